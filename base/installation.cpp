/*
 * Works out where the program keeps its data and where it finds its own pictures and sounds, and
 * reads and writes the settings file kept with the data. Placement::of checks for a marker file
 * beside the executable. Without the marker, both folders are the executable's folder. With it,
 * the assets folder comes from the marker, and the data folder comes from an environment variable,
 * then a remembered choice, then a default under the home folder. CurrentPlacement computes this
 * once into g_placement, and UseDataFolder may change it later. ProgramFolder and AssetsFolder
 * read it unless a test override is set.
 */
#include "base/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

#include <sys/stat.h>

namespace {
// When not empty, this is returned by both ProgramFolder and AssetsFolder, ahead of the placement.
QString g_programFolderOverride;
// Empty until the first CurrentPlacement call or a test sets it.
std::optional<Placement> g_placement;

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

// A missing file or missing keys read as nothing, so each field falls back to its default.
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
    // NewOnly makes this open fail when the file already exists, so only a newly made file gets
    // created here, already owner-only.
    QFile created(path);
    if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        created.close();
    QSettings ini(path, QSettings::IniFormat);
    if (!ini.contains(QLatin1String(kPasswordKey)))
        ini.setValue(QLatin1String(kPasswordKey), defaultDatabasePassword());
    if (!ini.contains(QLatin1String(kMakerUrlKey)))
        ini.setValue(QLatin1String(kMakerUrlKey), defaultMakerUrl());
    ini.sync();
    // Permissions are set again after the write, and failing to set them counts as a failure just
    // like a write error.
    const bool ownerOnly = QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (ini.status() != QSettings::NoError || !ownerOnly) {
        if (error)
            *error = QStringLiteral("无法写入设置文件 %1").arg(ini.fileName());
        return false;
    }
    return true;
}

namespace {
const char kAssetsKey[] = "assets";
const char kDataFolderKey[] = "data/folder";

QString dataFolderSettingsPath()
{
    return QDir(Placement::configFolder()).filePath(QStringLiteral("datafolder.ini"));
}

// PIPALU_HOME, else the remembered choice; empty when neither names a folder.
QString chosenDataFolder()
{
    const QString home = qEnvironmentVariable("PIPALU_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QSettings(dataFolderSettingsPath(), QSettings::IniFormat).value(QLatin1String(kDataFolderKey)).toString();
}
} // namespace

QString Placement::markerName()
{
    return QStringLiteral("installed.ini");
}

QString Placement::configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Pipalu");
}

QString Placement::defaultDataFolder()
{
    return QDir::home().filePath(QStringLiteral("Pipalu"));
}

// Example: with no marker in /opt/x, both folders are "/opt/x/". With a marker, a relative assets
// path is resolved against the executable's folder and cleaned.
Placement Placement::of(const QString &executableFolder)
{
    const QDir executable(executableFolder);
    const QString marker = executable.filePath(markerName());
    if (!QFileInfo(marker).isFile())
        return {withTrailingSeparator(executable.absolutePath()), withTrailingSeparator(executable.absolutePath())};
    const QString assets = QSettings(marker, QSettings::IniFormat).value(QLatin1String(kAssetsKey)).toString();
    Placement placement;
    placement.installed = true;
    placement.assetsFolder = withTrailingSeparator(QDir::cleanPath(executable.absoluteFilePath(assets)));
    const QString chosen = chosenDataFolder();
    // False only when neither the environment variable nor the remembered setting names a folder;
    // the default home folder is used meanwhile.
    placement.dataFolderChosen = !chosen.isEmpty();
    placement.programFolder = withTrailingSeparator(chosen.isEmpty() ? defaultDataFolder() : chosen);
    return placement;
}

bool Placement::rememberDataFolder(const QString &folder, QString *error)
{
    QSettings ini(dataFolderSettingsPath(), QSettings::IniFormat);
    ini.setValue(QLatin1String(kDataFolderKey), QDir(folder).absolutePath());
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("无法写入设置文件 %1").arg(ini.fileName());
        return false;
    }
    return true;
}

const Placement &CurrentPlacement()
{
    if (!g_placement)
        g_placement = Placement::of(QCoreApplication::applicationDirPath());
    return *g_placement;
}

void UseDataFolder(const QString &folder)
{
    // Called only for its effect, so that g_placement holds a value before its fields are written
    // below.
    CurrentPlacement();
    g_placement->programFolder = withTrailingSeparator(QDir(folder).absolutePath());
    g_placement->dataFolderChosen = true;
}

QString ProgramFolder()
{
    if (!g_programFolderOverride.isEmpty())
        return g_programFolderOverride;
    return CurrentPlacement().programFolder;
}

QString AssetsFolder()
{
    if (!g_programFolderOverride.isEmpty())
        return g_programFolderOverride;
    return CurrentPlacement().assetsFolder;
}

void SetPlacementForTesting(const Placement &placement)
{
    // The override is cleared so that the given placement's own folders are what the accessors
    // return.
    g_programFolderOverride.clear();
    g_placement = placement;
}

void SetProgramFolderForTesting(const QString &folder)
{
    g_programFolderOverride = folder.isEmpty() ? QString() : withTrailingSeparator(folder);
}

// umask returns the old mask, so the inner call reads it, and the outer call puts it back with
// group and other bits added. For example, 022 becomes 077.
void RestrictNewFilesToOwner()
{
    ::umask(::umask(0) | S_IRWXG | S_IRWXO);
}
