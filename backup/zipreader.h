#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <memory>

class GrowingFile;
class ZipAes;
struct z_stream_s;

/// Reads the ZIP archives the backup writes, and those of older backups: entries that are
/// folders or WinZip AES-256 files (AE-2, or AE-1 with its CRC; stored or deflated inside
/// the encryption), with the decryption on whole blocks (see ZipAes). An entry's
/// authentication code (and CRC) is checked when its data has been read to the end; a
/// read that finds it wrong fails. Any other kind of archive is left to libarchive
/// (openDirectory() says so).
class ZipReader
{
public:
    enum class Kind { File, Folder, Link, Other };
    enum class Failure { None, WrongPassword, Damaged };

    struct Entry
    {
        QByteArray name; // as stored
        Kind kind = Kind::File;
        quint64 size = 0;
        QDateTime modified;
        bool encrypted = false;
        // Where and how its data is stored.
        quint16 flags = 0;
        quint16 method = 0; // inside the encryption
        bool checkCrc = false; // AE-1
        quint32 crc = 0;
        quint64 packed = 0;
        quint64 offset = 0; // of the local header
        quint64 dataStart = 0;
    };

    explicit ZipReader(const QByteArray &password);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    /// Reads the central directory of the archive in fd; false when it cannot be read or
    /// lists an entry of another kind than the ones above.
    bool openDirectory(int fd);
    /// Reads the archive being written into fd from its start, local header by local
    /// header, as far as feed says it has grown.
    void openStream(int fd, GrowingFile &feed);

    /// Moves to the next entry; false at the end or on an error (see failure()).
    bool next();
    bool atEnd() const { return m_atEnd; }
    const Entry &entry() const { return m_entry; }
    /// Reads the current entry's data; 0 at its end, -1 on an error.
    qint64 read(char *buffer, qint64 max);

    Failure failure() const { return m_failure; }
    int errorCode() const { return m_errorCode; } // errno of a failed read, or 0

private:
    bool readAt(quint64 offset, char *buffer, qint64 size);
    bool readDirectory(quint64 start, quint64 length, quint64 count);
    bool parseCentral(const char *&p, const char *end);
    bool readLocalHeader(quint64 offset, Entry *entry);
    bool startData();
    qint64 readStored(char *buffer, qint64 max);
    qint64 readDeflated(char *buffer, qint64 max);
    qint64 finishData();
    bool damaged(int code = 0);

    QByteArray m_password;
    int m_fd = -1;
    GrowingFile *m_feed = nullptr; // reading as a stream when set
    QList<Entry> m_directory;
    quint64 m_directoryStart = 0;
    qsizetype m_index = -1;
    quint64 m_next = 0; // the stream's next local header
    Entry m_entry;
    bool m_atEnd = false;

    // The current entry's data.
    std::unique_ptr<ZipAes> m_cipher;
    std::unique_ptr<z_stream_s> m_inflate;
    QByteArray m_in;
    quint64 m_position = 0; // next encrypted byte to read
    quint64 m_end = 0;      // where the encrypted bytes end and the code begins
    bool m_dataDone = false;
    quint32 m_crc = 0; // of the data handed out, for AE-1

    Failure m_failure = Failure::None;
    int m_errorCode = 0;
};
