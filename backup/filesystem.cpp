#include "backup/filesystem.h"

#include "base/textutil.h"
#include "storage/filecopy.h"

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

} // namespace BackupFs
