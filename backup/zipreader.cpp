/*
 * Reads WinZip AES ZIP archives in one of two ways. openDirectory() finds the end record in the
 * file's tail, follows the Zip64 records when fields are saturated, and parses each central entry
 * into m_directory; it fails at the first entry that takes() refuses. openStream() instead walks
 * the local headers from offset 0 while a GrowingFile reports more bytes. next() selects an entry.
 * On the first read(), startData() checks the password verifier and sets up the cipher and the
 * inflater; the data is then decrypted in place, and at the end finishData() compares the HMAC
 * and, for AE-1, the CRC. Errors go through damaged(), which keeps only the first.
 */
#include "backup/zipreader.h"

#include "backup/growingfile.h"
#include "backup/zipaes.h"
#include "backup/zipformat.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace ZipFormat;

namespace {
// The end record is 22 bytes plus a comment of at most 65535, so it starts within this many bytes
// of the file's end.
constexpr qint64 kTailSearch = kEndOfDirectorySize + 0xffff;
// Central directories over 256 MB are refused instead of being read into memory.
constexpr quint64 kDirectoryLimit = 256 << 20;
// Ciphertext for inflate is read and decrypted 256 KB at a time.
constexpr qint64 kInflateInput = 256 << 10;

struct Extras
{
    bool aes = false;
    quint16 aesVersion = 0;
    quint8 aesStrength = 0;
    quint16 aesMethod = 0;
    // -1 means there was no extended timestamp, so the DOS time is used.
    qint64 mtime = -1;
    // Cleared when the Zip64 field is too short for a value it has to replace.
    bool zip64Ok = true;
};

// Reads the extra fields; the Zip64 one replaces the values that are 0xffffffff, in
// the format's order.
Extras parseExtras(const char *p, const char *end, quint64 *size, quint64 *packed, quint64 *offset)
{
    Extras x;
    // Each field is an id, a length and the data. A length that runs past end stops the scan
    // without an error.
    while (end - p >= 4) {
        const quint16 id = get16(p);
        const quint16 length = get16(p + 2);
        p += 4;
        if (end - p < length)
            break;
        const char *field = p;
        const char *fieldEnd = p + length;
        if (id == kExtraZip64) {
            // Only saturated values take 8 bytes, in the order size, packed, offset. A null
            // pointer is skipped and takes none; the local header passes no offset. Example: size
            // 0xffffffff and packed 1000 means only size is read, from the field's first 8 bytes.
            for (quint64 *v : {size, packed, offset}) {
                if (!v || *v != kMax32)
                    continue;
                if (fieldEnd - field < 8) {
                    x.zip64Ok = false;
                    break;
                }
                *v = get64(field);
                field += 8;
            }
        } else if (id == kExtraAes && length == 7) {
            // The AES field is the version (2 bytes), the vendor "AE", the strength (1 byte) and
            // the inner method (2 bytes): 7 bytes in all.
            x.aes = field[2] == 'A' && field[3] == 'E';
            x.aesVersion = get16(field);
            x.aesStrength = quint8(field[4]);
            x.aesMethod = get16(field + 5);
        } else if (id == kExtraTimestamp && length >= 5 && (field[0] & 1)) {
            // Flag bit 0 means the field starts with the modification time, as 32-bit Unix
            // seconds.
            x.mtime = qint64(get32(field + 1));
        }
        p = fieldEnd;
    }
    return x;
}

// Whether the entry is one this reader takes: a WinZip AES-256 file, stored or deflated
// inside, or an entry without data.
bool takes(const ZipReader::Entry &e, quint16 method, const Extras &x)
{
    if (e.flags & kFlagStrongEncryption)
        return false;
    // An unencrypted entry is taken only when it is stored and empty, such as a folder. Any
    // unencrypted file data makes openDirectory() fail.
    if (!(e.flags & kFlagEncrypted))
        return method == kStored && e.packed == 0 && e.size == 0;
    // Encrypted entries need method 99 and an AES field of version 1 or 2, with 256-bit strength
    // and a stored or deflated method inside.
    return method == kWinZipAes && x.aes && (x.aesVersion == 1 || x.aesVersion == kAesVersion2) && x.aesStrength == kAes256
           && (x.aesMethod == kStored || x.aesMethod == kDeflated);
}

ZipReader::Kind kindOf(const QByteArray &name, quint16 madeBy, quint32 attributes)
{
    // The Unix mode sits in the top 16 bits of the external attributes. It is used only when the
    // high byte of version-made-by is 3 (Unix) and a file type is set.
    const mode_t mode = attributes >> 16;
    if (madeBy >> 8 == 3 && (mode & S_IFMT) != 0) {
        switch (mode & S_IFMT) {
        case S_IFREG:
            return ZipReader::Kind::File;
        case S_IFDIR:
            return ZipReader::Kind::Folder;
        case S_IFLNK:
            return ZipReader::Kind::Link;
        default:
            return ZipReader::Kind::Other;
        }
    }
    // Otherwise a trailing slash or the MS-DOS directory attribute (0x10) marks a folder.
    return name.endsWith('/') || (attributes & 0x10) ? ZipReader::Kind::Folder : ZipReader::Kind::File;
}

QDateTime modifiedAt(const Extras &x, quint32 dosTime)
{
    // The extended timestamp counts Unix seconds and takes precedence over the local-time DOS
    // field.
    return x.mtime >= 0 ? QDateTime::fromSecsSinceEpoch(x.mtime) : fromDosDateTime(dosTime);
}
} // namespace

ZipReader::ZipReader(const QByteArray &password)
    : m_password(password)
{}

ZipReader::~ZipReader()
{
    if (m_inflate)
        inflateEnd(m_inflate.get());
}

bool ZipReader::damaged(int code)
{
    // Only the first failure and its errno are kept, so a later error that follows from it cannot
    // hide the cause. Returning false lets callers write return damaged().
    if (m_failure == Failure::None) {
        m_failure = Failure::Damaged;
        m_errorCode = code;
    }
    return false;
}

bool ZipReader::readAt(quint64 offset, char *buffer, qint64 size)
{
    if (m_feed) {
        // In stream mode, feed must first report a length that reaches the last byte wanted. A
        // negative answer becomes ECANCELED, and a shorter length counts as a damaged archive.
        const qint64 length = m_feed->waitBeyond(qint64(offset) + size - 1);
        if (length < 0)
            return damaged(ECANCELED);
        if (quint64(length) < offset + quint64(size))
            return damaged();
    }
    while (size > 0) {
        // pread needs no file position. Short reads loop, and EINTR retries.
        const ssize_t n = ::pread(m_fd, buffer, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 means the file ended before size bytes; it is reported as damage with code
        // 0.
        if (n <= 0)
            return damaged(n < 0 ? errno : 0);
        buffer += n;
        size -= n;
        offset += quint64(n);
    }
    return true;
}

bool ZipReader::openDirectory(int fd)
{
    m_fd = fd;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || st.st_size < kEndOfDirectorySize)
        return false;
    const quint64 fileSize = quint64(st.st_size);
    // A file smaller than kTailSearch is read whole; otherwise only its last kTailSearch bytes are
    // read.
    const qint64 tailSize = std::min<qint64>(qint64(fileSize), kTailSearch);
    QByteArray tail(tailSize, Qt::Uninitialized);
    if (!readAt(fileSize - quint64(tailSize), tail.data(), tailSize))
        return false;
    // The end record, found from the back: its comment must reach the file's end.
    qint64 at = tailSize - kEndOfDirectorySize;
    // Scans backward for a signature whose comment length ends exactly at the file's end, so a
    // stray signature inside data or a comment is skipped. For example, with tailSize 100 and a
    // comment length of 10, only at = 68 is accepted.
    for (; at >= 0; --at) {
        const char *p = tail.constData() + at;
        if (get32(p) == kEndOfDirectory && at + kEndOfDirectorySize + get16(p + 20) == tailSize)
            break;
    }
    if (at < 0)
        return false;
    const char *end = tail.constData() + at;
    quint64 count = get16(end + 10);
    quint64 length = get32(end + 12);
    quint64 start = get32(end + 16);
    // The end record's absolute offset. The directory must end at or before it.
    const quint64 endOffset = fileSize - quint64(tailSize) + quint64(at);
    // A saturated field means the real values are in the Zip64 record, which is found through the
    // locator just before the end record.
    if (count == kMax16 || length == kMax32 || start == kMax32) {
        if (endOffset < kZip64LocatorSize + kZip64EndOfDirectorySize)
            return false;
        char locator[kZip64LocatorSize];
        char record[kZip64EndOfDirectorySize];
        // Bytes 8 to 15 of the locator hold the Zip64 record's offset. The record's count, length
        // and start are at offsets 32, 40 and 48.
        if (!readAt(endOffset - kZip64LocatorSize, locator, sizeof locator) || get32(locator) != kZip64Locator
            || !readAt(get64(locator + 8), record, sizeof record) || get32(record) != kZip64EndOfDirectory)
            return false;
        count = get64(record + 32);
        length = get64(record + 40);
        start = get64(record + 48);
    }
    // Checks start <= endOffset first, so endOffset - start cannot wrap around.
    if (start > endOffset || length > endOffset - start || length > kDirectoryLimit)
        return false;
    m_failure = Failure::None;
    return readDirectory(start, length, count);
}

bool ZipReader::readDirectory(quint64 start, quint64 length, quint64 count)
{
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (!readAt(start, bytes.data(), qint64(length)))
        return false;
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    // Each parseCentral call advances p by one whole record. One bad record refuses the whole
    // directory.
    while (p < end) {
        if (!parseCentral(p, end))
            return false;
    }
    // Entry data must lie before this offset; startData() checks this.
    m_directoryStart = start;
    char signature[4];
    // Data in front of the first entry (a self-extractor) shifts every offset.
    if (quint64(m_directory.size()) != count
        || (!m_directory.isEmpty() && (!readAt(m_directory.first().offset, signature, 4) || get32(signature) != kLocalHeader)))
        return false;
    return true;
}

bool ZipReader::parseCentral(const char *&p, const char *end)
{
    if (end - p < kCentralHeaderSize || get32(p) != kCentralHeader)
        return false;
    const quint16 nameLength = get16(p + 28);
    const quint16 extraLength = get16(p + 30);
    const quint16 commentLength = get16(p + 32);
    // The whole record, with its three variable fields, must fit in what is left of the directory.
    if (end - p < kCentralHeaderSize + nameLength + extraLength + commentLength)
        return false;
    Entry e;
    e.flags = get16(p + 8);
    const quint16 method = get16(p + 10);
    e.packed = get32(p + 20);
    e.size = get32(p + 24);
    e.offset = get32(p + 42);
    e.name = QByteArray(p + kCentralHeaderSize, nameLength);
    const char *extra = p + kCentralHeaderSize + nameLength;
    // Zip64 values replace size, packed and offset in place before takes() tests the entry.
    const Extras x = parseExtras(extra, extra + extraLength, &e.size, &e.packed, &e.offset);
    if (!x.zip64Ok || !takes(e, method, x))
        return false;
    e.kind = kindOf(e.name, get16(p + 4), get32(p + 38));
    e.encrypted = e.flags & kFlagEncrypted;
    // method keeps the inner method from the AES field, not the 99 from the header.
    e.method = x.aesMethod;
    // AE-1 stores a real CRC, so it is checked. For AE-2, the HMAC is the only check.
    e.checkCrc = x.aesVersion == 1;
    e.crc = get32(p + 16);
    e.modified = modifiedAt(x, get32(p + 12));
    m_directory.append(e);
    // Skips the comment as well, so p lands on the next record.
    p += kCentralHeaderSize + nameLength + extraLength + commentLength;
    return true;
}

void ZipReader::openStream(int fd, GrowingFile &feed)
{
    m_fd = fd;
    // Nothing is read here. m_next starts at 0, so the first next() reads the header at the file's
    // start.
    m_feed = &feed;
}

bool ZipReader::readLocalHeader(quint64 offset, Entry *entry)
{
    char h[kLocalHeaderSize];
    if (!readAt(offset, h, kLocalHeaderSize) || get32(h) != kLocalHeader)
        return damaged();
    const quint16 nameLength = get16(h + 26);
    const quint16 extraLength = get16(h + 28);
    QByteArray rest(nameLength + extraLength, Qt::Uninitialized);
    if (!readAt(offset + kLocalHeaderSize, rest.data(), rest.size()))
        return false;
    // The data follows the local header's own name and extra lengths, which can differ from the
    // central record's.
    entry->dataStart = offset + kLocalHeaderSize + nameLength + extraLength;
    const QByteArray name = rest.left(nameLength);
    if (m_feed) {
        // Read as a stream, the local header is all there is.
        Entry e;
        e.flags = get16(h + 6);
        e.packed = get32(h + 18);
        e.size = get32(h + 22);
        e.offset = offset;
        e.dataStart = entry->dataStart;
        e.name = name;
        const Extras x = parseExtras(rest.constData() + nameLength, rest.constData() + rest.size(), &e.size, &e.packed, nullptr);
        // With a data descriptor, the sizes come after the data, so the next header's offset could
        // not be known. Such entries are refused.
        if (!x.zip64Ok || (e.flags & kFlagDataDescriptor) || !takes(e, get16(h + 8), x))
            return damaged();
        // A local header has no external attributes, so only a trailing slash marks a folder.
        e.kind = name.endsWith('/') ? Kind::Folder : Kind::File;
        e.encrypted = e.flags & kFlagEncrypted;
        e.method = x.aesMethod;
        e.checkCrc = x.aesVersion == 1;
        e.crc = get32(h + 14);
        e.modified = modifiedAt(x, get32(h + 10));
        *entry = e;
    } else if (name != entry->name) {
        // In directory mode, the local name must match the central one; otherwise the offset
        // points at some other entry.
        return damaged();
    }
    return true;
}

bool ZipReader::next()
{
    if (m_atEnd || m_failure != Failure::None)
        return false;
    // Drops the previous entry's cipher and inflater, even when its data was not read to the end.
    m_cipher.reset();
    if (m_inflate) {
        inflateEnd(m_inflate.get());
        m_inflate.reset();
    }
    m_dataDone = false;
    m_crc = 0;
    if (m_feed) {
        char signature[4];
        if (!readAt(m_next, signature, 4))
            return false;
        // The stream ends at the first central or end record signature.
        if (get32(signature) == kCentralHeader || get32(signature) == kEndOfDirectory) {
            m_atEnd = true;
            return false;
        }
        if (!readLocalHeader(m_next, &m_entry))
            return false;
        // The next header sits right after this entry's packed bytes, which is why data
        // descriptors are refused.
        m_next = m_entry.dataStart + m_entry.packed;
        return true;
    }
    // m_index starts at -1, so the first call selects entry 0.
    if (++m_index >= m_directory.size()) {
        m_atEnd = true;
        return false;
    }
    m_entry = m_directory.at(m_index);
    return true;
}

bool ZipReader::startData()
{
    const Entry &e = m_entry;
    // Directory mode reads the local header now, to learn dataStart; in stream mode next() has
    // already read it.
    if (!m_feed && !readLocalHeader(e.offset, &m_entry))
        return false;
    // The data must lie before the central directory (a stream has none to know yet).
    if (e.packed < ZipAes::kOverhead
        || (!m_feed && (e.dataStart > m_directoryStart || e.packed > m_directoryStart - e.dataStart)))
        return damaged();
    // The encrypted data opens with the salt and then the verifier: 18 bytes.
    char head[ZipAes::kSaltSize + ZipAes::kVerifierSize];
    if (!readAt(e.dataStart, head, sizeof head))
        return false;
    m_cipher = std::make_unique<ZipAes>(m_password, reinterpret_cast<const uint8_t *>(head));
    // A verifier mismatch means a wrong password, not damage. It is set directly, so m_errorCode
    // keeps its value.
    if (m_cipher->verifier() != QByteArray::fromRawData(head + ZipAes::kSaltSize, ZipAes::kVerifierSize)) {
        m_cipher.reset();
        m_failure = Failure::WrongPassword;
        return false;
    }
    m_position = e.dataStart + sizeof head;
    // Example: with packed 1000, the ciphertext runs from dataStart + 18 to dataStart + 990, and
    // the last 10 bytes are the code.
    m_end = e.dataStart + e.packed - ZipAes::kAuthSize;
    if (e.method == kDeflated) {
        m_inflate = std::make_unique<z_stream_s>();
        // Negative window bits select raw deflate, without a zlib header, which is how ZIP stores
        // deflated data.
        if (inflateInit2(m_inflate.get(), -MAX_WBITS) != Z_OK) {
            m_inflate.reset();
            return damaged(ENOMEM);
        }
        m_in.resize(kInflateInput);
    }
    return true;
}

qint64 ZipReader::read(char *buffer, qint64 max)
{
    if (m_failure != Failure::None)
        return -1;
    // Unencrypted entries are the empty ones that takes() allows, so they have no data.
    if (m_dataDone || !m_entry.encrypted)
        return 0;
    // Setup runs on the first read, so an entry that is only listed never has keys derived for it.
    if (!m_cipher && !startData())
        return -1;
    const qint64 n = m_inflate ? readDeflated(buffer, max) : readStored(buffer, max);
    // The CRC covers the plaintext handed out, so it is complete only when finishData() compares
    // it.
    if (n > 0 && m_entry.checkCrc)
        m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef *>(buffer), uInt(n)));
    return n;
}

qint64 ZipReader::readStored(char *buffer, qint64 max)
{
    const qint64 n = qint64(std::min<quint64>(quint64(max), m_end - m_position));
    // Once nothing is left, the authentication code is checked before 0 is returned.
    if (n == 0)
        return finishData();
    if (!readAt(m_position, buffer, n))
        return -1;
    m_cipher->decrypt(buffer, size_t(n));
    m_position += quint64(n);
    return n;
}

qint64 ZipReader::readDeflated(char *buffer, qint64 max)
{
    z_stream_s &z = *m_inflate;
    z.next_out = reinterpret_cast<Bytef *>(buffer);
    // avail_out is a uInt, so requests over 1 GB are capped.
    z.avail_out = uInt(std::min<qint64>(max, 1 << 30));
    for (;;) {
        // Input is refilled only once inflate has used all of it. m_in holds plaintext decrypted
        // ahead of inflate.
        if (z.avail_in == 0 && m_position < m_end) {
            const qint64 n = qint64(std::min<quint64>(quint64(m_in.size()), m_end - m_position));
            if (!readAt(m_position, m_in.data(), n))
                return -1;
            m_cipher->decrypt(m_in.data(), size_t(n));
            m_position += quint64(n);
            z.next_in = reinterpret_cast<Bytef *>(m_in.data());
            z.avail_in = uInt(n);
        }
        const uInt before = z.avail_out;
        const int status = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = qint64(before - z.avail_out);
        if (status == Z_STREAM_END) {
            // Whatever follows the deflate stream inside the encryption is not ours.
            if (z.avail_in != 0 || m_position != m_end)
                return damaged();
            // Output from the final step is returned first. The next read() reaches the end again
            // with nothing produced and then calls finishData().
            if (produced > 0)
                return produced;
            return finishData();
        }
        // Z_BUF_ERROR only means no progress this round. The loop either refills or finds an early
        // end below.
        if (status != Z_OK && status != Z_BUF_ERROR)
            return damaged();
        if (produced > 0)
            return produced;
        if (z.avail_in == 0 && m_position == m_end)
            return damaged(); // the stream stops short
    }
}

qint64 ZipReader::finishData()
{
    char code[ZipAes::kAuthSize];
    // The code is the kAuthSize bytes that start at m_end.
    if (!readAt(m_end, code, sizeof code))
        return -1;
    if (m_cipher->authCode() != QByteArray::fromRawData(code, sizeof code)
        || (m_entry.checkCrc && m_crc != m_entry.crc))
        return damaged();
    // Later reads return 0 at once, without checking the code again.
    m_dataDone = true;
    return 0;
}
