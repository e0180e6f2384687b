#include "backup/archivereader.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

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
    const QString detail = QString::fromLocal8Bit(archive_error_string(m_archive));
    // libarchive tells a wrong password by the two check bytes WinZip AES stores.
    if (detail.contains(QLatin1String("passphrase"), Qt::CaseInsensitive)) {
        m_failure = Failure::WrongPassword;
        m_error = QStringLiteral("密码不正确");
    } else {
        m_failure = Failure::Damaged;
        m_error = QStringLiteral("%1：%2").arg(what, detail);
    }
    return false;
}

bool ArchiveReader::open(const QString &path)
{
    if (archive_read_open_filename(m_archive, QFile::encodeName(path).constData(), 1 << 20) != ARCHIVE_OK)
        return fail(QStringLiteral("无法读取备份文件"));
    return true;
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
    return true;
}

QString ArchiveReader::path() const
{
    const char *utf8 = archive_entry_pathname_utf8(m_entry);
    QString p = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(m_entry));
    while (p.endsWith(u'/'))
        p.chop(1);
    return p;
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
