/*
 * Writes an encrypted ZIP archive to a descriptor the caller owns. Headers, salt, verifier,
 * encrypted data and authentication codes collect in m_pending and go out with pwrite once
 * m_pending passes a block. m_written is how much has reached the file, and m_pending.size() is
 * added to it to find where the next byte will land. A deflated entry is given a provisional local
 * header. finishEntry() overwrites that header once the packed size is known, and publish() keeps
 * the reader of the growing file behind that header until then. close() writes the central
 * directory from the Entry list kept in m_entries.
 */
#include "backup/archivewriter.h"

#include "backup/datascope.h"
#include "backup/filesystem.h"
#include "backup/growingfile.h"
#include "backup/zipaes.h"
#include "backup/zipformat.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace ZipFormat;

namespace {
constexpr qint64 kBlock = 1 << 20;
constexpr qint64 kWriteBack = 16 << 20;
// Deflate never grows data by more than this, so an entry this much below 4 GB keeps
// 32-bit sizes; one above it carries them in a Zip64 field.
constexpr quint64 kZip64From = kMax32 - (64 << 20);
// The high byte 3 marks the entry as made on Unix, so the external attributes below are read as
// Unix modes.
constexpr uint16_t kMadeByUnix = 3 << 8 | 63;
constexpr uint16_t kNeededPlain = 20;
constexpr uint16_t kNeededZip64 = 45;
constexpr uint16_t kNeededAes = 51;
// The Unix mode goes in the high 16 bits. Folders also set 0x10, the DOS directory bit.
constexpr uint32_t kFileAttributes = 0100644u << 16;
constexpr uint32_t kFolderAttributes = 040755u << 16 | 0x10;

uint32_t low32(quint64 v, bool zip64)
{
    // When the value is carried in a Zip64 field, the 32-bit field holds the kMax32 marker
    // instead.
    return zip64 ? kMax32 : uint32_t(v);
}

void putAesField(QByteArray &out, uint16_t method)
{
    put16(out, kExtraAes);
    // The data is 7 bytes: a version (2), the "AE" vendor id (2), the key strength (1) and the
    // method inside the encryption (2). With its 4-byte header the field takes 11 bytes.
    put16(out, 7);
    put16(out, kAesVersion2);
    out.append("AE", 2);
    out.append(char(kAes256));
    put16(out, method);
}

void putTimestampField(QByteArray &out, qint64 mtime)
{
    put16(out, kExtraTimestamp);
    // The data is 5 bytes: a flags byte and the 32-bit time. With its 4-byte header the field
    // takes 9 bytes.
    put16(out, 5);
    out.append(char(1)); // the modification time follows
    put32(out, uint32_t(mtime));
}
} // namespace

ArchiveWriter::ArchiveWriter(const QString &password)
    : m_password(password.toUtf8())
{
    // The extra 64 KB lets a header or a small write land past the block size without a
    // reallocation.
    m_pending.reserve(kBlock + (64 << 10));
}

ArchiveWriter::~ArchiveWriter()
{
    if (m_deflate)
        deflateEnd(m_deflate.get());
}

bool ArchiveWriter::fail(int code, const QString &what)
{
    // Only the first error is kept, so later failures caused by it do not hide the cause.
    if (m_error.isEmpty()) {
        // A system error (a full disk) in words.
        const QString fault = BackupFs::diskFaultText(code);
        m_error = fault.isEmpty() ? what : QStringLiteral("%1：%2").arg(what, fault);
    }
    return false;
}

bool ArchiveWriter::open(int fd)
{
    m_fd = fd;
    return true;
}

bool ArchiveWriter::writeOut(const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        // The test limit makes the write fail with ENOSPC, like a full disk would.
        if (m_limit >= 0 && offset + size > m_limit)
            return fail(ENOSPC, QStringLiteral("无法写入备份文件"));
        const ssize_t n = ::pwrite(m_fd, data, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is treated as a full disk. Partial writes loop until every byte is
        // out.
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC, QStringLiteral("无法写入备份文件"));
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool ArchiveWriter::flush()
{
    if (m_pending.isEmpty())
        return true;
    if (!writeOut(m_pending.constData(), m_pending.size(), m_written))
        return false;
    m_written += m_pending.size();
    // Clearing the buffer keeps its allocated room, so no new allocation is made for each block.
    m_pending.resize(0); // keeps its room: no allocation for every block
    // The disk starts on what is written while the rest is encrypted, instead of all
    // of it waiting for the fsync at the end.
    if (m_written - m_flushing >= kWriteBack) {
        ::sync_file_range(m_fd, m_flushing, m_written - m_flushing, SYNC_FILE_RANGE_WRITE);
        m_flushing = m_written;
    }
    // The reader is woken a megabyte at a time; finishing an entry publishes the rest.
    if (m_written - m_published >= kBlock)
        publish();
    return true;
}

void ArchiveWriter::publish()
{
    // A deflated entry's header gets its sizes when the entry ends: until then the
    // reader may see no further than its start.
    const bool holding = m_inFile && m_deflate;
    // While a deflated entry is open, the reader is held at that entry's header offset, even if
    // data past it is already on disk.
    const qint64 readable = holding ? qint64(m_entries.last().offset) : m_written;
    if (m_feed && readable > m_published) {
        m_published = readable;
        m_feed->publish(readable);
    }
}

bool ArchiveWriter::queue(const char *data, qint64 size)
{
    m_pending.append(data, size);
    return m_pending.size() < kBlock || flush();
}

bool ArchiveWriter::writeAt(const QByteArray &bytes, quint64 offset)
{
    // A non-negative inPending means the target bytes are still in m_pending and can be patched
    // there. Otherwise they are already in the file and are rewritten with pwrite.
    const qint64 inPending = qint64(offset) - m_written;
    if (inPending >= 0) {
        std::memcpy(m_pending.data() + inPending, bytes.constData(), size_t(bytes.size()));
        return true;
    }
    return writeOut(bytes.constData(), bytes.size(), qint64(offset));
}

QByteArray ArchiveWriter::localHeader(const Entry &e) const
{
    QByteArray h;
    h.reserve(kLocalHeaderSize + e.path.size() + 40);
    put32(h, kLocalHeader);
    // Folders are stored without encryption, so they need version 20, or 45 with Zip64. Files need
    // 51 for AES.
    put16(h, e.folder ? (e.zip64 ? kNeededZip64 : kNeededPlain) : kNeededAes);
    put16(h, uint16_t((e.folder ? 0 : kFlagEncrypted) | (DataScope::isComposedUtf8(e.path) ? kFlagUtf8 : 0)));
    put16(h, e.folder ? kStored : kWinZipAes);
    put32(h, e.dosTime);
    // The CRC field is 0 because the authentication code covers the data instead.
    put32(h, 0); // no CRC in AE-2: the authentication code covers the data
    put32(h, low32(e.packed, e.zip64));
    put32(h, low32(e.size, e.zip64));
    put16(h, uint16_t(e.path.size()));
    // The extra length depends only on zip64 and folder. A plain file gets 9 + 11 = 20 bytes, and
    // a Zip64 file gets 20 + 9 + 11 = 40. Because of this, the header rewritten by finishEntry()
    // is exactly as long as the provisional one.
    put16(h, uint16_t((e.zip64 ? 20 : 0) + 9 + (e.folder ? 0 : 11)));
    h.append(e.path);
    if (e.zip64) {
        put16(h, kExtraZip64);
        put16(h, 16);
        put64(h, e.size);
        put64(h, e.packed);
    }
    putTimestampField(h, e.mtime);
    if (!e.folder)
        putAesField(h, e.method);
    return h;
}

QByteArray ArchiveWriter::centralHeader(const Entry &e) const
{
    // Only the values that reach kMax32 go into the Zip64 field, in the order size, packed,
    // offset. For example, an offset past 4 GB alone gives 8 bytes, so the extra length is 4 + 8 +
    // 9 + 11 = 32.
    QByteArray zip64;
    if (e.size >= kMax32)
        put64(zip64, e.size);
    if (e.packed >= kMax32)
        put64(zip64, e.packed);
    if (e.offset >= kMax32)
        put64(zip64, e.offset);
    const bool big = !zip64.isEmpty();
    QByteArray h;
    put32(h, kCentralHeader);
    put16(h, kMadeByUnix);
    put16(h, e.folder ? (big ? kNeededZip64 : kNeededPlain) : kNeededAes);
    put16(h, uint16_t((e.folder ? 0 : kFlagEncrypted) | (DataScope::isComposedUtf8(e.path) ? kFlagUtf8 : 0)));
    put16(h, e.folder ? kStored : kWinZipAes);
    put32(h, e.dosTime);
    put32(h, 0);
    put32(h, low32(e.packed, e.packed >= kMax32));
    put32(h, low32(e.size, e.size >= kMax32));
    put16(h, uint16_t(e.path.size()));
    put16(h, uint16_t((big ? 4 + zip64.size() : 0) + 9 + (e.folder ? 0 : 11)));
    put16(h, 0); // comment
    put16(h, 0); // disk
    put16(h, 0); // internal attributes
    put32(h, e.folder ? kFolderAttributes : kFileAttributes);
    put32(h, low32(e.offset, e.offset >= kMax32));
    h.append(e.path);
    if (big) {
        put16(h, kExtraZip64);
        put16(h, uint16_t(zip64.size()));
        h.append(zip64);
    }
    putTimestampField(h, e.mtime);
    if (!e.folder)
        putAesField(h, e.method);
    return h;
}

QByteArray ArchiveWriter::endOfDirectory(quint64 start, quint64 length) const
{
    const quint64 count = quint64(m_entries.size());
    QByteArray out;
    // A Zip64 end record and its locator are written when the entry count, the directory's start
    // or its length overflows the classic fields.
    if (count >= kMax16 || start >= kMax32 || length >= kMax32) {
        // The Zip64 record begins right after the central directory, and the locator points there.
        const quint64 record = start + length;
        put32(out, kZip64EndOfDirectory);
        // The size field leaves out the record's own 4-byte signature and the 8-byte size field
        // itself.
        put64(out, kZip64EndOfDirectorySize - 12);
        put16(out, kMadeByUnix);
        put16(out, kNeededZip64);
        put32(out, 0);
        put32(out, 0);
        put64(out, count);
        put64(out, count);
        put64(out, length);
        put64(out, start);
        put32(out, kZip64Locator);
        put32(out, 0);
        put64(out, record);
        put32(out, 1);
    }
    put32(out, kEndOfDirectory);
    put16(out, 0);
    put16(out, 0);
    // The classic record clamps each value to its field's maximum; readers then take the true
    // value from the Zip64 record.
    put16(out, uint16_t(std::min<quint64>(count, kMax16)));
    put16(out, uint16_t(std::min<quint64>(count, kMax16)));
    put32(out, uint32_t(std::min<quint64>(length, kMax32)));
    put32(out, uint32_t(std::min<quint64>(start, kMax32)));
    put16(out, 0);
    return out;
}

bool ArchiveWriter::startEntry(Entry entry)
{
    // Starting an entry while a file is still open finishes that file first. Once an error is
    // stored, nothing more is written.
    if (!m_error.isEmpty() || (m_inFile && !finishEntry()))
        return false;
    // The entry's offset is where its header will land in the file, which counts the bytes still
    // in m_pending.
    entry.offset = quint64(m_written + m_pending.size());
    m_entries.append(entry);
    const QByteArray header = localHeader(entry);
    return queue(header.constData(), header.size());
}

bool ArchiveWriter::addFolder(const QByteArray &path, const QDateTime &modified)
{
    Entry e;
    e.path = path + '/';
    e.folder = true;
    const QDateTime when = modified.isValid() ? modified : QDateTime::currentDateTime();
    e.dosTime = dosDateTime(when);
    e.mtime = when.toSecsSinceEpoch();
    return startEntry(e);
}

bool ArchiveWriter::beginFile(const QByteArray &path, qint64 size, const QDateTime &modified, bool compress)
{
    Entry e;
    e.path = path;
    e.method = compress ? kDeflated : kStored;
    const QDateTime when = modified.isValid() ? modified : QDateTime::currentDateTime();
    e.dosTime = dosDateTime(when);
    e.mtime = when.toSecsSinceEpoch();
    e.size = quint64(size);
    // A stored entry's packed size is known now: its size plus the encryption overhead. A deflated
    // entry starts at 0 and grows in deflateInto().
    e.packed = compress ? 0 : quint64(size) + ZipAes::kOverhead; // a deflated entry's is known at its end
    // Zip64 is chosen from the declared size, before any data is seen. The threshold sits 64 MB
    // below kMax32, so an entry below it keeps 32-bit sizes even if deflate grows it.
    e.zip64 = quint64(size) >= kZip64From;
    if (!startEntry(e))
        return false;
    const QByteArray salt = ZipAes::newSalt();
    m_cipher = std::make_unique<ZipAes>(m_password, reinterpret_cast<const uint8_t *>(salt.constData()));
    if (compress) {
        m_deflate = std::make_unique<z_stream_s>();
        // A negative window size makes zlib produce raw deflate data, with no zlib header or
        // trailer, as ZIP stores it.
        if (deflateInit2(m_deflate.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            m_deflate.reset();
            return fail(0, QStringLiteral("无法压缩 %1").arg(DataScope::shownPath(path)));
        }
    }
    m_inFile = true;
    m_left = size;
    // The salt and the password verifier come right after the local header, ahead of the data.
    return queue(salt.constData(), salt.size()) && queue(m_cipher->verifier().constData(), ZipAes::kVerifierSize);
}

bool ArchiveWriter::encryptAndQueue(char *data, qint64 size)
{
    m_cipher->encrypt(data, size_t(size));
    return queue(data, size);
}

bool ArchiveWriter::deflateInto(const char *data, qint64 size, int flushMode)
{
    z_stream_s &z = *m_deflate;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    // The 256 KB output buffer is reused for every deflate call.
    m_packed.resize(256 << 10);
    int status = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef *>(m_packed.data());
        z.avail_out = uInt(m_packed.size());
        status = deflate(&z, flushMode);
        const qint64 produced = m_packed.size() - qint64(z.avail_out);
        // Packed counts only the compressed bytes here. finishEntry() adds the encryption
        // overhead.
        m_entries.last().packed += quint64(produced);
        if (produced > 0 && !encryptAndQueue(m_packed.data(), produced))
            return false;
    } while (z.avail_out == 0 || (flushMode == Z_FINISH && status != Z_STREAM_END));
    return status != Z_STREAM_ERROR;
}

bool ArchiveWriter::writeData(const char *data, qint64 size)
{
    if (!m_error.isEmpty() || !m_inFile)
        return false;
    // A file may not give more bytes than beginFile() declared, because a stored entry's header
    // already holds that size.
    if (size > m_left)
        return fail(0, QStringLiteral("文件 %1 在备份时变长了，请重新备份").arg(DataScope::shownPath(m_entries.last().path)));
    m_left -= size;
    if (m_deflate)
        return deflateInto(data, size, Z_NO_FLUSH);
    // Straight into the block that goes out next.
    while (size > 0) {
        const qint64 n = std::min(size, kBlock);
        const qsizetype at = m_pending.size();
        m_pending.resize(at + n);
        // Stored data is encrypted from the caller's buffer straight into m_pending, without an
        // intermediate copy. Each chunk is at most 1 MB, so m_pending stays under about 2 MB.
        m_cipher->encrypt(data, m_pending.data() + at, size_t(n));
        if (m_pending.size() >= kBlock && !flush())
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool ArchiveWriter::finishEntry()
{
    Entry &e = m_entries.last();
    // Fewer bytes than declared is also an error, for the same reason as more.
    if (m_left != 0)
        return fail(0, QStringLiteral("文件 %1 在备份时变短了，请重新备份").arg(DataScope::shownPath(e.path)));
    if (m_deflate) {
        if (!deflateInto(nullptr, 0, Z_FINISH))
            return fail(0, QStringLiteral("无法压缩 %1").arg(DataScope::shownPath(e.path)));
        deflateEnd(m_deflate.get());
        e.packed += ZipAes::kOverhead;
    }
    const QByteArray code = m_cipher->authCode();
    if (!queue(code.constData(), code.size()))
        return false;
    // The data is flushed first, so the header's bytes are in the file when the header is
    // rewritten in place with the final packed size.
    if (m_deflate && (!flush() || !writeAt(localHeader(e), e.offset)))
        return false;
    m_deflate.reset();
    m_cipher.reset();
    m_inFile = false;
    // Publishing here lets the reader past the finished entry, including a tail shorter than a
    // block.
    publish();
    return true;
}

bool ArchiveWriter::close()
{
    if (!m_error.isEmpty() || (m_inFile && !finishEntry()))
        return false;
    // The central directory starts where the next byte will land, after the last entry's
    // authentication code.
    const quint64 start = quint64(m_written + m_pending.size());
    QByteArray directory;
    for (const Entry &e : std::as_const(m_entries))
        directory.append(centralHeader(e));
    const quint64 length = quint64(directory.size());
    directory.append(endOfDirectory(start, length));
    if (!queue(directory.constData(), directory.size()) || !flush())
        return false;
    // The final publish lets the reader see the end records.
    publish();
    return true;
}
