#include "backup/filesystem.h"

#include "base/textutil.h"
#include "storage/filecopy.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <fcntl.h>
#include <unistd.h>

namespace BackupFs {

bool renameNoReplace(const QString &from, const QString &to, QString *error)
{
    return Media::renameNoReplace(from, to, error);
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
    return SizeText(bytes);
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
