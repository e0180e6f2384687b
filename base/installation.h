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

// The folder of the executable, with its trailing separator. Tests point it elsewhere.
QString ProgramFolder();
void SetProgramFolderForTesting(const QString &folder); // empty: the executable's folder again

/// Makes every folder and file this process creates from now on its owner's only
/// (0700 / 0600), whatever the user's umask: the program folder holds a family's
/// records and pictures. Called first thing by the program and the layout tool.
void RestrictNewFilesToOwner();
