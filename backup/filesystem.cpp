#include "backup/filesystem.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace BackupFs {

bool renameNoReplace(const QString &from, const QString &to, QString *error)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int code = errno;
    // Some file systems (and old kernels) do not know the flag; a plain rename after a
    // check is then the best there is, and a folder of one user has no one racing it.
    if (code == EINVAL || code == ENOSYS) {
        if (QFile::exists(to) || QFile::symLinkTarget(to).size() > 0) {
            code = EEXIST;
        } else if (::rename(a.constData(), b.constData()) == 0) {
            return true;
        } else {
            code = errno;
        }
    }
    if (error) {
        *error = code == EEXIST ? QStringLiteral("%1 已经存在").arg(to)
                                : QStringLiteral("无法把 %1 移到 %2：%3")
                                      .arg(from, to, QString::fromLocal8Bit(std::strerror(code)));
    }
    return false;
}

bool syncPath(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

qint64 systemFreeSpace(const QString &folder)
{
    QStorageInfo storage(folder);
    storage.refresh();
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    if (bytes < 1024LL * 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(bytes) / (1024.0 * 1024 * 1024), 0, 'f', 2);
}

QString backupWorkFolderTemplate()
{
    return QStringLiteral(".pipalu-backup-XXXXXX");
}

QString restoreWorkFolderTemplate()
{
    return QStringLiteral(".pipalu-restore-XXXXXX");
}

void removeStaleWorkFolders(const QString &programFolder)
{
    QStringList patterns;
    for (const QString &work : {backupWorkFolderTemplate(), restoreWorkFolderTemplate()})
        patterns << QString(work).replace(QStringLiteral("XXXXXX"), QStringLiteral("??????"));
    const QDir program(programFolder);
    const auto stale = program.entryList(patterns, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : stale)
        QDir(program.filePath(name)).removeRecursively();
}

} // namespace BackupFs
