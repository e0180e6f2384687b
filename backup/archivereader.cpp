/*
 * Reads a ZIP backup entry by entry through one of two engines. ZipReader handles archives it can
 * open by their central directory, and growing archives read as a stream. libarchive handles every
 * other archive. Each accessor forwards to ZipReader when m_zip is set and otherwise reads
 * libarchive's current entry. Errors from either engine go through fail() and failWith(), which
 * store a Failure kind and a message for the user.
 */
#include "backup/archivereader.h"

#include "backup/filesystem.h"
#include "backup/growingfile.h"
#include "backup/zipreader.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

ArchiveReader::ArchiveReader(const QString &password)
    : m_password(password.toUtf8())
    , m_archive(archive_read_new())
{
    // Only the ZIP format is enabled, so any other kind of file fails at open or at its first
    // header.
    archive_read_support_format_zip(m_archive);
    if (!password.isEmpty())
        archive_read_add_passphrase(m_archive, password.toUtf8().constData());
}

ArchiveReader::~ArchiveReader()
{
    archive_read_free(m_archive);
    if (m_zipFd >= 0)
        ::close(m_zipFd);
}

bool ArchiveReader::fail(const QString &what)
{
    // ZipReader already knows whether the password was wrong, so its classification and error code
    // are used as they are.
    if (m_zip)
        return failWith(m_zip->failure(), m_zip->errorCode(), what);
    const char *engineText = archive_error_string(m_archive);
    const QString detail = engineText ? QString::fromLocal8Bit(engineText) : QString();
    // libarchive tells a wrong password by the two check bytes WinZip AES stores.
    const bool wrongPassword = detail.contains(QLatin1String("passphrase"), Qt::CaseInsensitive);
    return failWith(wrongPassword ? Failure::WrongPassword : Failure::Damaged, archive_errno(m_archive), what);
}

bool ArchiveReader::failWith(Failure kind, int code, const QString &what)
{
    const QString fault = BackupFs::diskFaultText(code);
    if (kind == Failure::WrongPassword) {
        m_failure = Failure::WrongPassword;
        m_error = QStringLiteral("密码不正确");
    } else if (!fault.isEmpty()) {
        m_failure = Failure::Damaged;
        m_error = QStringLiteral("无法读取备份文件%1：%2").arg(m_name.isEmpty() ? QString() : u' ' + m_name, fault);
    } else {
        // libarchive's own texts are English and name ZIP internals; what the user can
        // act on is that the file is not a whole backup.
        m_failure = Failure::Damaged;
        // When no entry has been read yet, libarchive's message is replaced by one saying the file
        // is not a backup or is damaged. After the first entry, the caller's own message is shown.
        m_error = m_entries == 0 ? QStringLiteral("这不是Pipalu的备份文件，或者备份文件已损坏或不完整") : what;
    }
    return false;
}

bool ArchiveReader::open(const QString &path)
{
    m_name = path;
    // ZipReader is tried first on a descriptor of our own. If it cannot read the central
    // directory, that descriptor is closed and libarchive opens the path itself.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        auto zip = std::make_unique<ZipReader>(m_password);
        if (zip->openDirectory(fd)) {
            m_zip = std::move(zip);
            m_zipFd = fd;
            return true;
        }
        ::close(fd);
    }
    // libarchive reads the file in 1 MB blocks.
    if (archive_read_open_filename(m_archive, QFile::encodeName(path).constData(), 1 << 20) != ARCHIVE_OK)
        return fail(QStringLiteral("无法读取备份文件 %1").arg(path));
    return true;
}

bool ArchiveReader::openGrowing(int fd, GrowingFile &feed)
{
    // m_zipFd stays -1, so the destructor leaves this descriptor to the caller.
    m_zip = std::make_unique<ZipReader>(m_password);
    m_zip->openStream(fd, feed);
    return true;
}

bool ArchiveReader::next()
{
    if (m_zip) {
        if (m_zip->next()) {
            ++m_entries;
            return true;
        }
        m_atEnd = m_zip->atEnd();
        // ZipReader returns false both at the end and on an error; atEnd() tells the two apart.
        return m_atEnd ? false : fail(QStringLiteral("备份文件已损坏或不完整"));
    }
    const int status = archive_read_next_header(m_archive, &m_entry);
    if (status == ARCHIVE_EOF) {
        m_atEnd = true;
        return false;
    }
    // ARCHIVE_WARN still counts as success; only the worse statuses, failed and fatal, are errors.
    if (status < ARCHIVE_WARN)
        return fail(QStringLiteral("备份文件已损坏或不完整"));
    ++m_entries;
    return true;
}

QByteArray ArchiveReader::rawPath() const
{
    if (m_zip) {
        QByteArray p = m_zip->entry().name;
        // Every trailing slash is removed, so a folder stored as "a/" comes back as "a".
        while (p.endsWith('/'))
            p.chop(1);
        return p;
    }
    // Under C.UTF-8 a name flagged UTF-8 comes back as it was written, and an unflagged
    // one as its bytes. A name that cannot be converted has none, which no rule accepts.
    const char *name = archive_entry_pathname(m_entry);
    QByteArray p = name ? QByteArray(name) : QByteArray();
    while (p.endsWith('/'))
        p.chop(1);
    return p;
}

QString ArchiveReader::path() const
{
    return QString::fromUtf8(rawPath());
}

ArchiveReader::Kind ArchiveReader::kind() const
{
    if (m_zip)
        return m_zip->entry().kind;
    if (archive_entry_hardlink(m_entry) || archive_entry_symlink(m_entry))
        return Kind::Link;
    switch (archive_entry_filetype(m_entry)) {
    case AE_IFREG:
        return Kind::File;
    case AE_IFDIR:
        return Kind::Folder;
    case AE_IFLNK:
        return Kind::Link;
    default:
        return Kind::Other;
    }
}

qint64 ArchiveReader::size() const
{
    if (m_zip)
        return qint64(m_zip->entry().size);
    // Returns -1 when the header has no size, so callers can tell an unknown size from zero.
    return archive_entry_size_is_set(m_entry) ? archive_entry_size(m_entry) : -1;
}

QDateTime ArchiveReader::modified() const
{
    if (m_zip)
        return m_zip->entry().modified;
    // Returns an invalid QDateTime when the entry has no modification time.
    return archive_entry_mtime_is_set(m_entry) ? QDateTime::fromSecsSinceEpoch(archive_entry_mtime(m_entry))
                                               : QDateTime();
}

bool ArchiveReader::encrypted() const
{
    if (m_zip)
        return m_zip->entry().encrypted;
    return archive_entry_is_data_encrypted(m_entry) != 0;
}

qint64 ArchiveReader::read(char *buffer, qint64 max)
{
    if (m_zip) {
        const qint64 n = m_zip->read(buffer, max);
        if (n < 0)
            fail(QStringLiteral("备份文件已损坏或不完整"));
        return n;
    }
    const la_ssize_t n = archive_read_data(m_archive, buffer, size_t(max));
    if (n < 0) {
        fail(QStringLiteral("备份文件已损坏或不完整"));
        return -1;
    }
    return n;
}

bool ArchiveReader::skip()
{
    if (m_zip)
        return true; // next() finds the next entry by its offset
    if (archive_read_data_skip(m_archive) != ARCHIVE_OK)
        return fail(QStringLiteral("备份文件已损坏或不完整"));
    return true;
}
