#include "backup/owneronlyini.h"

#include "base/installation.h"

#include <QDir>
#include <QFile>

namespace {

// The file holds passwords: it is made owner-only before anything is written into it,
// so that not even a new file is readable by others for a moment.
bool makeOwnerOnly(const QString &path)
{
    QFile file(path);
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.close();
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

namespace OwnerOnlyIni {

QString path(const QString &programFolder)
{
    return QDir(programFolder).filePath(InstallationSettings::fileName());
}

bool save(const QString &programFolder, const std::function<void(QSettings &)> &write, QString *error)
{
    const QString file = path(programFolder);
    bool ok = makeOwnerOnly(file);
    if (ok) {
        QSettings ini(file, QSettings::IniFormat);
        write(ini);
        ini.sync();
        ok = ini.status() == QSettings::NoError && makeOwnerOnly(file);
    }
    if (!ok && error)
        *error = QStringLiteral("无法写入设置文件 %1").arg(file);
    return ok;
}

} // namespace OwnerOnlyIni
