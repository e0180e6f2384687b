#pragma once

#include <QString>
#include <QStringList>

/// Lays out a program folder: the program files and assets (refreshed every time),
/// the media folders, the installation settings and an encrypted empty database.
/// An existing bbfile50.dat, media file or setting is never touched.
struct ProgramLayout
{
    QString folder;          // the program folder to lay out
    QString assetsFolder;    // generated assets: pics/, Wave/, images/default.jpg
    QStringList programFiles; // executables and other files copied into folder itself

    bool run(QString *error) const;
};

/// Creates a new encrypted database at path with every table and required row.
/// Refuses when the file exists.
bool CreateDatabase(const QString &path, const QString &key, QString *error);
