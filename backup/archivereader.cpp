#include "backup/archivereader.h"

#include "backup/filesystem.h"
#include "backup/growingfile.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

ArchiveReader::ArchiveReader(const QString &password)
    : m_archive(archive_read_new())
{
    archive_read_support_format_zip(m_archive);
    if (!password.isEmpty())
        archive_read_add_passphrase(m_archive, password.toUtf8().constData());
}

ArchiveReader::~ArchiveReader()
{
    archive_read_free(m_archive);
}

bool ArchiveReader::fail(const QString &what)
{
    const char *engineText = archive_error_string(m_archive);
    const QString detail = engineText ? QString::fromLocal8Bit(engineText) : QString();
    const QString fault = BackupFs::diskFaultText(archive_errno(m_archive));
    // libarchive tells a wrong password by the two check bytes WinZip AES stores.
    if (detail.contains(QLatin1String("passphrase"), Qt::CaseInsensitive)) {
        m_failure = Failure::WrongPassword;
        m_error = QStringLiteral("密码不正确");
    } else if (!fault.isEmpty()) {
        m_failure = Failure::Damaged;
        m_error = QStringLiteral("无法读取备份文件%1：%2").arg(m_name.isEmpty() ? QString() : u' ' + m_name, fault);
    } else {
        // libarchive's own texts are English and name ZIP internals; what the user can
        // act on is that the file is not a whole backup.
        m_failure = Failure::Damaged;
        m_error = m_entries == 0 ? QStringLiteral("这不是Pipalu的备份文件，或者备份文件已损坏或不完整") : what;
    }
    return false;
}

bool ArchiveReader::open(const QString &path)
{
    m_name = path;
    if (archive_read_open_filename(m_archive, QFile::encodeName(path).constData(), 1 << 20) != ARCHIVE_OK)
        return fail(QStringLiteral("无法读取备份文件 %1").arg(path));
    return true;
}

bool ArchiveReader::openGrowing(int fd, GrowingFile &feed)
{
    m_fd = fd;
    m_feed = &feed;
    m_offset = 0;
    m_block.resize(1 << 20);
    if (archive_read_open2(m_archive, this, nullptr, &ArchiveReader::readGrowing, nullptr, nullptr) != ARCHIVE_OK)
        return fail(QStringLiteral("无法读取备份文件"));
    return true;
}

ssize_t ArchiveReader::readGrowing(archive *a, void *self, const void **buffer)
{
    auto *reader = static_cast<ArchiveReader *>(self);
    const qint64 length = reader->m_feed->waitBeyond(reader->m_offset);
    if (length < 0) {
        archive_set_error(a, ECANCELED, "%s", std::strerror(ECANCELED));
        return -1;
    }
    const size_t wanted = size_t(std::min<qint64>(length - reader->m_offset, reader->m_block.size()));
    if (wanted == 0)
        return 0; // the file is complete and read to its end
    ssize_t n;
    do
        n = ::pread(reader->m_fd, reader->m_block.data(), wanted, reader->m_offset);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        const int code = n < 0 ? errno : EIO;
        archive_set_error(a, code, "%s", std::strerror(code));
        return -1;
    }
    reader->m_offset += n;
    *buffer = reader->m_block.constData();
    return n;
}

bool ArchiveReader::next()
{
    const int status = archive_read_next_header(m_archive, &m_entry);
    if (status == ARCHIVE_EOF) {
        m_atEnd = true;
        return false;
    }
    if (status < ARCHIVE_WARN)
        return fail(QStringLiteral("备份文件已损坏或不完整"));
    ++m_entries;
    return true;
}

QByteArray ArchiveReader::rawPath() const
{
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
    return archive_entry_size_is_set(m_entry) ? archive_entry_size(m_entry) : -1;
}

QDateTime ArchiveReader::modified() const
{
    return archive_entry_mtime_is_set(m_entry) ? QDateTime::fromSecsSinceEpoch(archive_entry_mtime(m_entry))
                                               : QDateTime();
}

bool ArchiveReader::encrypted() const
{
    return archive_entry_is_data_encrypted(m_entry) != 0;
}

qint64 ArchiveReader::read(char *buffer, qint64 max)
{
    const la_ssize_t n = archive_read_data(m_archive, buffer, size_t(max));
    if (n < 0) {
        fail(QStringLiteral("备份文件已损坏或不完整"));
        return -1;
    }
    return n;
}

bool ArchiveReader::skip()
{
    if (archive_read_data_skip(m_archive) != ARCHIVE_OK)
        return fail(QStringLiteral("备份文件已损坏或不完整"));
    return true;
}
