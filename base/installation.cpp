#include "base/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <sys/stat.h>

namespace {
QString g_programFolderOverride;

const char kPasswordKey[] = "database/password";
const char kMakerUrlKey[] = "maker/url";

QString withTrailingSeparator(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}
} // namespace

QString InstallationSettings::fileName()
{
    return QStringLiteral("pipalu.ini");
}

QString InstallationSettings::defaultDatabasePassword()
{
    return QStringLiteral("Wm7$Tz4!pR2&hx9Lq");
}

QString InstallationSettings::defaultMakerUrl()
{
    return QStringLiteral("https://pipalu.example.org/");
}

InstallationSettings InstallationSettings::load(const QString &folder)
{
    QSettings ini(QDir(folder).filePath(fileName()), QSettings::IniFormat);
    InstallationSettings s;
    s.databasePassword = ini.value(QLatin1String(kPasswordKey), defaultDatabasePassword()).toString();
    s.makerUrl = ini.value(QLatin1String(kMakerUrlKey), defaultMakerUrl()).toString();
    return s;
}

bool InstallationSettings::writeMissing(const QString &folder, QString *error)
{
    // The file holds the database key: it is made owner-only before anything is written,
    // and the settings writer keeps the permissions of the file it replaces.
    const QString path = QDir(folder).filePath(fileName());
    QFile created(path);
    if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        created.close();
    QSettings ini(path, QSettings::IniFormat);
    if (!ini.contains(QLatin1String(kPasswordKey)))
        ini.setValue(QLatin1String(kPasswordKey), defaultDatabasePassword());
    if (!ini.contains(QLatin1String(kMakerUrlKey)))
        ini.setValue(QLatin1String(kMakerUrlKey), defaultMakerUrl());
    ini.sync();
    const bool ownerOnly = QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (ini.status() != QSettings::NoError || !ownerOnly) {
        if (error)
            *error = QStringLiteral("无法写入设置文件 %1").arg(ini.fileName());
        return false;
    }
    return true;
}

QString ProgramFolder()
{
    if (!g_programFolderOverride.isEmpty())
        return g_programFolderOverride;
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

void SetProgramFolderForTesting(const QString &folder)
{
    g_programFolderOverride = folder.isEmpty() ? QString() : withTrailingSeparator(folder);
}

void RestrictNewFilesToOwner()
{
    ::umask(::umask(0) | S_IRWXG | S_IRWXO);
}
