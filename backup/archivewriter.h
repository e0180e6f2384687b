#pragma once

#include "backup/utf8locale.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct archive;

/// Writes a ZIP archive whose every entry is encrypted with AES-256 (WinZip AE-2,
/// readable by 7-Zip, bsdtar and most unzip programs of today) under one password.
/// libarchive does the format; the bytes go out through our own callback onto a file
/// descriptor the caller owns, so that a failed write is seen at once.
class ArchiveWriter
{
public:
    explicit ArchiveWriter(const QString &password);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter &) = delete;
    ArchiveWriter &operator=(const ArchiveWriter &) = delete;

    bool open(int fd);
    /// path: the entry path's bytes, see DataScope::EntryPath.
    bool addFolder(const QByteArray &path, const QDateTime &modified);
    /// Starts a file entry of exactly size bytes; writeData() follows with its contents.
    bool beginFile(const QByteArray &path, qint64 size, const QDateTime &modified, bool compress);
    bool writeData(const char *data, qint64 size);
    /// Finishes the last entry and writes the central directory.
    bool close();

    QString errorString() const { return m_error; }
    qint64 bytesWritten() const { return m_written; }

    /// Tells feed how much of the archive is in the file after every write, so that it
    /// can be read back while it is written.
    void setFeed(class GrowingFile *feed) { m_feed = feed; }

    /// Makes every write past limit bytes fail as a full disk would (tests only).
    void setDiskLimitForTesting(qint64 limit) { m_limit = limit; }

private:
    static long writeCallback(archive *a, void *self, const void *buffer, size_t length);
    bool check(int status, const QString &what);
    bool writeHeader(struct archive_entry *entry, const QByteArray &path); // frees entry

    Utf8ThreadLocale m_locale; // first: in force before libarchive sees a name
    class GrowingFile *m_feed = nullptr;
    qint64 m_published = 0;
    archive *m_archive;
    int m_fd = -1;
    qint64 m_written = 0;
    qint64 m_limit = -1;
    QString m_error;
};
