#include "backup/archivewriter.h"

#include "backup/aeskeyschedule.h"
#include "backup/datascope.h"
#include "backup/growingfile.h"
#include "backup/filesystem.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {
void setCommon(archive_entry *entry, const QByteArray &path, const QDateTime &modified)
{
    // The bytes go into the name field as they are: no conversion touches them.
    archive_entry_set_pathname(entry, path.constData());
    const QDateTime when = modified.isValid() ? modified : QDateTime::currentDateTime();
    archive_entry_set_mtime(entry, when.toSecsSinceEpoch(), 0);
}
} // namespace

ArchiveWriter::ArchiveWriter(const QString &password)
    : m_archive(archive_write_new())
{
    archive_write_set_format_zip(m_archive);
    if (archive_write_set_options(m_archive, "zip:encryption=aes256") != ARCHIVE_OK)
        m_error = QStringLiteral("本机的压缩库不支持AES加密：%1").arg(QString::fromUtf8(archive_error_string(m_archive)));
    archive_write_set_passphrase(m_archive, password.toUtf8().constData());
    AesKeyScheduleKept(); // keeps the key-schedule shortcut linked in
    // No blocking: every piece goes straight to the file, and nothing pads the end.
    archive_write_set_bytes_per_block(m_archive, 0);
}

ArchiveWriter::~ArchiveWriter()
{
    archive_write_free(m_archive);
}

long ArchiveWriter::writeCallback(archive *a, void *self, const void *buffer, size_t length)
{
    auto *writer = static_cast<ArchiveWriter *>(self);
    const char *data = static_cast<const char *>(buffer);
    size_t left = length;
    while (left > 0) {
        if (writer->m_limit >= 0 && writer->m_written + qint64(left) > writer->m_limit) {
            archive_set_error(a, ENOSPC, "%s", std::strerror(ENOSPC));
            return -1;
        }
        const ssize_t n = ::write(writer->m_fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int code = n < 0 ? errno : ENOSPC;
            archive_set_error(a, code, "%s", std::strerror(code));
            return -1;
        }
        data += n;
        left -= size_t(n);
        writer->m_written += n;
    }
    // The reader is woken a megabyte at a time, not for every piece libarchive hands
    // over; close() publishes the rest.
    if (writer->m_feed && writer->m_written - writer->m_published >= (1 << 20)) {
        writer->m_published = writer->m_written;
        writer->m_feed->publish(writer->m_written);
    }
    return long(length);
}

bool ArchiveWriter::check(int status, const QString &what)
{
    if (status >= ARCHIVE_WARN)
        return true;
    if (m_error.isEmpty()) {
        // A system error (a full disk) in words; libarchive's own texts are English.
        const QString fault = BackupFs::diskFaultText(archive_errno(m_archive));
        m_error = !fault.isEmpty() ? QStringLiteral("%1：%2").arg(what, fault)
                                   : QStringLiteral("%1（%2）").arg(what, QString::fromLocal8Bit(archive_error_string(m_archive)));
    }
    return false;
}

bool ArchiveWriter::open(int fd)
{
    if (!m_error.isEmpty())
        return false;
    m_fd = fd;
    return check(archive_write_open2(m_archive, this, nullptr, &ArchiveWriter::writeCallback, nullptr, nullptr),
                 QStringLiteral("无法写入备份文件"));
}

bool ArchiveWriter::writeHeader(archive_entry *entry, const QByteArray &path)
{
    // The writer flags a name as UTF-8 when the thread's character set is UTF-8. A name
    // of other bytes (GBK from an old Windows copy) goes out unflagged, as those programs
    // wrote it; so does a decomposed one, which a reader would hand back composed.
    const bool utf8 = DataScope::isComposedUtf8(path);
    std::optional<ThreadLocale> plain;
    if (!utf8)
        plain.emplace("C");
    const bool ok = check(archive_write_header(m_archive, entry),
                          QStringLiteral("无法写入 %1").arg(DataScope::shownPath(path)));
    archive_entry_free(entry);
    return ok;
}

bool ArchiveWriter::addFolder(const QByteArray &path, const QDateTime &modified)
{
    archive_entry *entry = archive_entry_new();
    setCommon(entry, path + '/', modified);
    archive_entry_set_filetype(entry, AE_IFDIR);
    archive_entry_set_perm(entry, 0755);
    return writeHeader(entry, path);
}

bool ArchiveWriter::beginFile(const QByteArray &path, qint64 size, const QDateTime &modified, bool compress)
{
    // The zip writer takes the method per entry; only these two calls may change it
    // once the archive is open.
    if (compress)
        archive_write_zip_set_compression_deflate(m_archive);
    else
        archive_write_zip_set_compression_store(m_archive);
    archive_entry *entry = archive_entry_new();
    setCommon(entry, path, modified);
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, size);
    return writeHeader(entry, path);
}

bool ArchiveWriter::writeData(const char *data, qint64 size)
{
    while (size > 0) {
        const la_ssize_t n = archive_write_data(m_archive, data, size_t(size));
        if (n <= 0)
            return check(ARCHIVE_FATAL, QStringLiteral("无法写入备份文件"));
        data += n;
        size -= n;
    }
    return true;
}

bool ArchiveWriter::close()
{
    const bool closed = check(archive_write_close(m_archive), QStringLiteral("无法写完备份文件"));
    if (m_feed)
        m_feed->publish(m_written);
    return closed;
}
