#pragma once

#include <QString>

// Settings of one installation, kept in "pipalu.ini" beside the executable:
// the database password (the encryption key of bbfile50.dat) and the maker's web page.
struct InstallationSettings
{
    QString databasePassword;
    QString makerUrl;

    static QString fileName(); // "pipalu.ini"
    static QString defaultDatabasePassword();
    static QString defaultMakerUrl();

    // Reads the file in folder; missing keys take their defaults.
    static InstallationSettings load(const QString &folder);
    // Writes the keys that the file does not have yet; existing values are kept.
    static bool writeMissing(const QString &folder, QString *error);
};

/// Where this program keeps the family's data and finds its own pictures and sounds.
///
/// A program folder laid out by the set-up holds both beside the executable. An installed
/// program (a package: the executable in /usr/lib/pipalu) is told so by a marker file
/// beside the executable, which names its read-only assets folder (/usr/share/pipalu)
/// relative to it; its data lives in a folder of the user's: PIPALU_HOME, else the folder
/// chosen at the first start (remembered in the user's configuration folder), else
/// ~/Pipalu.
struct Placement
{
    QString programFolder; // the data: database, media, pipalu.ini; with a trailing "/"
    QString assetsFolder;  // header pictures, sounds, default avatar; with a trailing "/"
    bool installed = false;
    bool dataFolderChosen = true; // false: an installed program with no folder chosen yet

    /// The placement of the program whose executable lies in executableFolder.
    static Placement of(const QString &executableFolder);

    static QString markerName();        // "installed.ini", beside the installed executable
    static QString configFolder();      // $XDG_CONFIG_HOME/Pipalu, or ~/.config/Pipalu
    static QString defaultDataFolder(); // ~/Pipalu
    /// Remembers the data folder an installed program was told to use.
    static bool rememberDataFolder(const QString &folder, QString *error);
};

/// The placement of this program, found on first use from the executable's folder.
const Placement &CurrentPlacement();
/// Uses folder for the data from now on (the answer to the first start's question).
void UseDataFolder(const QString &folder);

// The folder of the data (the program folder), with its trailing separator, and the
// folder of the program's own pictures and sounds: the same folder, unless installed.
// Tests point both elsewhere.
QString ProgramFolder();
QString AssetsFolder();
void SetProgramFolderForTesting(const QString &folder); // empty: the executable's folder again
void SetPlacementForTesting(const Placement &placement);

/// Makes every folder and file this process creates from now on its owner's only
/// (0700 / 0600), whatever the user's umask: the program folder holds a family's
/// records and pictures. Called first thing by the program and the layout tool.
void RestrictNewFilesToOwner();
