#include "backup/autobackup.h"

#include "backup/datascope.h"
#include "base/installation.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <algorithm>

namespace {
const char kEnabledKey[] = "backup/auto";
const char kFolderKey[] = "backup/folder";
const char kPasswordKey[] = "backup/password";
const char kLastKey[] = "backup/last";

QString iniPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(InstallationSettings::fileName());
}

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

AutoBackupSettings AutoBackupSettings::load(const QString &programFolder)
{
    const QSettings ini(iniPath(programFolder), QSettings::IniFormat);
    AutoBackupSettings s;
    s.enabled = ini.value(QLatin1String(kEnabledKey), false).toBool();
    s.folder = ini.value(QLatin1String(kFolderKey)).toString();
    s.password = ini.value(QLatin1String(kPasswordKey)).toString();
    s.lastDone = QDate::fromString(ini.value(QLatin1String(kLastKey)).toString(), Qt::ISODate);
    return s;
}

bool AutoBackupSettings::save(const QString &programFolder, QString *error) const
{
    const QString path = iniPath(programFolder);
    bool ok = makeOwnerOnly(path);
    if (ok) {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QLatin1String(kEnabledKey), enabled);
        ini.setValue(QLatin1String(kFolderKey), folder);
        ini.setValue(QLatin1String(kPasswordKey), password);
        ini.setValue(QLatin1String(kLastKey), lastDone.isValid() ? lastDone.toString(Qt::ISODate) : QString());
        ini.sync();
        ok = ini.status() == QSettings::NoError && makeOwnerOnly(path);
    }
    if (!ok && error)
        *error = QStringLiteral("无法写入设置文件 %1").arg(path);
    return ok;
}

bool AutoBackupSettings::dueOn(const QDate &today) const
{
    return enabled && !folder.isEmpty() && !password.isEmpty() && lastDone != today;
}

namespace AutoBackup {

QString archivePath(const QString &folder, const QDateTime &now)
{
    return QDir(folder).filePath(DataScope::archiveName(now, true));
}

QStringList keepNewest(const QString &folder, int keep)
{
    const QDir dir(folder);
    QStringList ours;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (DataScope::isAutomaticArchiveName(name))
            ours.append(name);
    }
    // The names carry the time stamp, so their order is their age.
    std::sort(ours.begin(), ours.end());
    QStringList removed;
    for (qsizetype i = 0; i + keep < ours.size(); ++i) {
        if (QFile::remove(dir.filePath(ours.at(i))))
            removed.append(ours.at(i));
    }
    return removed;
}

} // namespace AutoBackup
