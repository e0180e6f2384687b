#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class ZipAes;
struct z_stream_s;

/// Writes a ZIP archive whose every file entry is encrypted with AES-256 (WinZip AE-2,
/// readable by 7-Zip, bsdtar and most unzip programs of today) under one password.
/// The container is written here, so that the encryption runs on whole blocks of data
/// (see ZipAes); the bytes go onto a file descriptor the caller owns, so that a failed
/// write is seen at once. Every local header carries the entry's final sizes, so the
/// archive can be read as a stream while it grows.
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
    struct Entry
    {
        QByteArray path; // as stored: a folder's ends with "/"
        bool folder = false;
        uint16_t method = 0; // of the data inside the encryption
        uint32_t dosTime = 0;
        qint64 mtime = 0;
        quint64 size = 0;
        quint64 packed = 0; // the bytes after the local header
        quint64 offset = 0; // of the local header
        bool zip64 = false; // the local header carries the sizes in a Zip64 field
    };

    bool startEntry(Entry entry);
    bool finishEntry();
    QByteArray localHeader(const Entry &e) const;
    QByteArray centralHeader(const Entry &e) const;
    QByteArray endOfDirectory(quint64 start, quint64 length) const;
    bool encryptAndQueue(char *data, qint64 size);
    bool deflateInto(const char *data, qint64 size, int flush);
    bool queue(const char *data, qint64 size);
    bool flush();
    bool writeAt(const QByteArray &bytes, quint64 offset);
    bool writeOut(const char *data, qint64 size, qint64 offset);
    bool fail(int code, const QString &what);
    void publish();

    QByteArray m_password;
    int m_fd = -1;
    QList<Entry> m_entries;
    bool m_inFile = false;
    qint64 m_left = 0; // bytes still due for the current file
    std::unique_ptr<ZipAes> m_cipher;
    std::unique_ptr<z_stream_s> m_deflate;
    QByteArray m_pending; // written out a block at a time
    QByteArray m_packed;  // deflate's output before it is encrypted
    class GrowingFile *m_feed = nullptr;
    qint64 m_published = 0;
    qint64 m_written = 0; // to the file
    qint64 m_flushing = 0; // the disk has been asked to write this much
    qint64 m_limit = -1;
    QString m_error;
};
