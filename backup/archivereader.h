#pragma once

#include "backup/utf8locale.h"

#include <QDateTime>
#include <QString>

struct archive;
struct archive_entry;

/// Reads a ZIP archive entry by entry through libarchive, with one password.
class ArchiveReader
{
public:
    enum class Kind { File, Folder, Link, Other };
    enum class Failure { None, WrongPassword, Damaged };

    explicit ArchiveReader(const QString &password);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    bool open(const QString &path);
    /// Moves to the next entry; false at the end or on an error (see failure()).
    bool next();
    bool atEnd() const { return m_atEnd; }

    // The current entry.
    QString path() const; // without a trailing "/" for folders
    Kind kind() const;
    qint64 size() const;
    QDateTime modified() const;
    bool encrypted() const;

    /// Reads the current entry's data; 0 at its end, -1 on an error.
    qint64 read(char *buffer, qint64 max);
    bool skip();

    Failure failure() const { return m_failure; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &what);

    Utf8ThreadLocale m_locale; // first: in force before libarchive sees a name
    archive *m_archive;
    archive_entry *m_entry = nullptr;
    bool m_atEnd = false;
    Failure m_failure = Failure::None;
    QString m_error;
};
