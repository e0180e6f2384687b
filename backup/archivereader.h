#pragma once

#include "backup/utf8locale.h"
#include "backup/zipreader.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sys/types.h>

#include <memory>

struct archive;
struct archive_entry;

/// Reads a ZIP archive entry by entry, with one password. The archives the backup writes
/// go through ZipReader; any other (an older backup, another program's ZIP) through
/// libarchive.
class ArchiveReader
{
public:
    using Kind = ZipReader::Kind;
    using Failure = ZipReader::Failure;

    explicit ArchiveReader(const QString &password);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    bool open(const QString &path);
    /// Reads, as a stream from its start, the archive that ArchiveWriter is writing into
    /// fd; feed says how far the file has grown. The reader sees the entries in the order
    /// they were written.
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
    bool failWith(Failure kind, int code, const QString &what);

    Utf8ThreadLocale m_locale; // first: in force before libarchive sees a name
    QByteArray m_password;
    archive *m_archive;
    archive_entry *m_entry = nullptr;
    std::unique_ptr<ZipReader> m_zip; // instead of libarchive when set
    int m_zipFd = -1;                 // the file it reads, when opened here
    bool m_atEnd = false;
    QString m_name;   // the archive's path, for messages
    int m_entries = 0; // read so far
    Failure m_failure = Failure::None;
    QString m_error;
};
