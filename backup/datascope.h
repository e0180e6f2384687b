#pragma once

#include <QByteArray>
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

/// A path inside the program folder as the archive stores it: the bytes of the name as
/// the file system has them ("/" between the parts), UTF-8 or not.
using EntryPath = QByteArray;

struct File
{
    EntryPath path;
    qint64 size = 0;
    QDateTime modified;
};

/// Something in a media folder that a backup leaves out, and why.
struct Omission
{
    EntryPath path;
    QString reason;
};

struct Listing
{
    QList<File> files;          // regular files, in archive order
    QList<EntryPath> folders;   // every folder, so that empty theme folders come back too
    QList<Omission> omitted;    // links inside, special files, unreadable folders
    qint64 bytes = 0;
};

/// Lists the media folders under programFolder by the bytes of their names. A media
/// folder that is itself a link (photos moved to a bigger disk) is followed and listed as
/// a folder; links further down are left out and named, never followed: they could lead
/// outside the folder or round in a circle.
Listing listMedia(const QString &programFolder);

/// The one rule for the names a backup writes and a restore accepts. Every name the
/// file system allows inside the program folder passes (":", "\\", tabs, bytes that are
/// not UTF-8); refused is only what leaves the folder, what cannot be a file name, and
/// what lies outside the data set (the database and the media folders).
enum class PathVerdict { Accepted, LeavesFolder, NotAFileName, NotOurData };
PathVerdict checkEntryPath(const EntryPath &path, bool isFolder);

/// An entry path for messages: as UTF-8, else as GBK, else with stand-ins for the bytes
/// that are neither.
QString shownPath(const EntryPath &path);
bool isUtf8(const QByteArray &bytes);
/// Whether path is UTF-8 in the composed form, as the ZIP's UTF-8 name flag promises.
bool isComposedUtf8(const EntryPath &path);
/// The entry path of a path written with QString (the database, a media folder).
EntryPath entryPath(const QString &path);

/// Pictures, videos and the encrypted database gain nothing from compression; text,
/// diary pages and sounds do.
bool worthCompressing(const QString &path);

/// "Pipalu备份_yyyyMMdd_HHmmss.zip", or "Pipalu自动备份_…" for the automatic backups, which
/// carry their own prefix so that keeping the newest seven never touches a backup the
/// user made by hand.
QString archiveName(const QDateTime &moment, bool automatic = false);
bool isAutomaticArchiveName(const QString &fileName);

} // namespace DataScope
