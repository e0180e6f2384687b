#pragma once

#include <QString>
#include <QStringList>

/// Lays out a program folder: the program files and assets (refreshed every time),
/// the media folders, the installation settings and an encrypted empty database.
/// An existing bbfile50.dat, media file or setting is never touched; an existing
/// database that cannot be opened with the folder's settings fails the layout, with
/// the reason, and stays as it is.
struct ProgramLayout
{
    QString folder;          // the program folder to lay out
    QString assetsFolder;    // generated assets: pics/, Wave/, images/default.jpg; empty: none copied
    QStringList programFiles; // executables and other files copied into folder itself

    bool run(QString *error) const;
};

/// Lays out the data folder of an installed program when it holds no database yet: the
/// media folders, the installation settings and an empty database; the program's own
/// pictures and sounds stay in the installed assets. A folder that has a database (an
/// earlier installation's, a program folder of the set-up) is left exactly as it is.
bool PrepareDataFolder(const QString &folder, QString *error);

/// Creates a new encrypted database at path with every table and required row.
/// Refuses when the file exists. The database is made under a temporary name, readable
/// by its owner only from its first byte, and put in place only once complete, so an
/// interrupted creation never leaves a file at path.
bool CreateDatabase(const QString &path, const QString &key, QString *error);

/// Whether the database at path opens with key and is one this program can use; reads
/// only. On failure error says why in the user's words.
bool VerifyDatabase(const QString &path, const QString &key, QString *error);
