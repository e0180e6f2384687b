#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What makes up the data set of one program folder, and the names and paths the
// archive uses for it. Every path here is relative to the program folder and uses "/".
namespace DataScope {

QString databaseName();        // "bbfile50.dat"
QStringList databaseSidecars(); // its write-ahead log and shared-memory files
QString manifestName();        // the list of contents, inside the archive

/// The media folders, in the order they are archived.
QStringList mediaFolders();

struct File
{
    QString path; // relative
    qint64 size = 0;
    QDateTime modified;
};

struct Listing
{
    QList<File> files;     // regular files, in archive order
    QStringList folders;   // every folder, so that empty theme folders come back too
    QStringList skipped;   // links and special files, which are not data of ours
    qint64 bytes = 0;
};

/// Lists the media folders under programFolder. Links are skipped, never followed:
/// a link could lead outside the folder or round in a circle.
Listing listMedia(const QString &programFolder);

/// Whether an archive entry's path may be written under the program folder: relative,
/// no "." or ".." parts, no backslashes or control characters, and inside the database
/// name or one of the media folders.
bool isSafeEntryPath(const QString &path, bool isFolder);

/// Pictures, videos and the encrypted database gain nothing from compression; text,
/// diary pages and sounds do.
bool worthCompressing(const QString &path);

/// "Pipalu备份_yyyyMMdd_HHmmss.zip", or "Pipalu自动备份_…" for the automatic backups, which
/// carry their own prefix so that keeping the newest seven never touches a backup the
/// user made by hand.
QString archiveName(const QDateTime &moment, bool automatic = false);
bool isAutomaticArchiveName(const QString &fileName);

} // namespace DataScope
