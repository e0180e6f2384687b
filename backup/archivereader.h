#pragma once

#include "backup/utf8locale.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sys/types.h>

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
    /// Reads, as a stream from its start, the archive that is being written into fd;
    /// feed says how far the file has grown. The reader never seeks, so it sees the
    /// entries in the order they were written.
    bool openGrowing(int fd, class GrowingFile &feed);
    /// Moves to the next entry; false at the end or on an error (see failure()).
    bool next();
    bool atEnd() const { return m_atEnd; }

    // The current entry.
    QByteArray rawPath() const; // the name's bytes, without a trailing "/" for folders
    QString path() const;       // the same for messages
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
    static ssize_t readGrowing(archive *a, void *self, const void **buffer);

    Utf8ThreadLocale m_locale; // first: in force before libarchive sees a name
    archive *m_archive;
    archive_entry *m_entry = nullptr;
    // Reading a file that grows: where it is, how far it may be read, the block read.
    int m_fd = -1;
    class GrowingFile *m_feed = nullptr;
    qint64 m_offset = 0;
    QByteArray m_block;
    bool m_atEnd = false;
    QString m_name;   // the archive's path, for messages
    int m_entries = 0; // read so far
    Failure m_failure = Failure::None;
    QString m_error;
};
