#pragma once

#include "diary/themes.h"
#include "storage/filecopy.h"

#include <QString>
#include <QStringList>

class TDM;
class ThumbnailCache;

// The files of a theme's picture and video folders: listing them, planning copies in
// and out, deleting and renaming, and the theme row's folder name and flag, which follow
// what the folder holds. The folder is the truth: a theme's pictures are the files it holds.

/// The folder of a theme's pictures or videos, with a trailing "/"; empty for an empty
/// name or a name that is no plain folder name.
QString ThemeMediaFolder(ThemeMedia kind, const QString &name);

/// The full paths of the files of folder, hidden ones included, in natural, case-blind
/// name order. Sub-folders and copies still being written are left out.
QStringList ListFolderFiles(const QString &folder);
/// Whether folder holds a file (as ListFolderFiles counts them).
bool FolderHoldsFiles(const QString &folder);

/// The name a caption edited from oldName to edited becomes: when the extensions (from
/// the last "." on, letter case included) differ, oldName's is appended ("y" over
/// "x.jpg" gives "y.jpg", "a.png" gives "a.png.jpg").
QString NameKeepingExtension(const QString &oldName, const QString &edited);

/// Chosen files to copy into folder. A name already in the folder, or chosen twice, is
/// skipped: the file in the folder stays.
struct CopyInPlan
{
    QList<Media::CopyItem> items;
    QStringList skipped;
};
CopyInPlan PlanCopyIn(const QStringList &chosenFiles, const QString &folder);
/// Files of folder to copy into target under their own names.
QList<Media::CopyItem> PlanCopyOut(const QString &folder, const QStringList &names, const QString &target);

/// Deleting files of a folder. A file already gone counts as deleted.
struct DeleteReport
{
    QStringList deleted;
    QList<Media::CopyFailure> failed;
};
DeleteReport DeleteMediaFiles(const QString &folder, const QStringList &names);
/// Deletes theme pictures as DeleteMediaFiles does; the thumbnails cache keeps of the
/// pictures deleted go with them.
DeleteReport DeletePictureFiles(const QString &folder, const QStringList &names, const ThumbnailCache &cache);

/// The paths of names in folder, one a line, each line ended by a line feed.
QString PathListText(const QString &folder, const QStringList &names);

/// Where a theme's new pictures or videos go: its folder, made when missing.
struct MediaFolderResult
{
    QString name;        // the folder's name, as the row keeps it
    QString path;        // ThemeMediaFolder of name
    QString error;       // why the folder could not be made
    bool themeGone = false;
};
/// Makes ready the folder of theme themeId: the stored name when there is one (the
/// folder made again if it went missing), otherwise a free time-stamp name, written to
/// the row as soon as its folder exists. Nothing is made for a theme that no longer exists.
MediaFolderResult PrepareThemeMediaFolder(TDM &dm, ThemeMedia kind, int themeId, const QString &storedName);

/// Sets the theme's flag from what folder holds now. False when the theme no longer exists.
bool UpdateThemeMediaFlag(TDM &dm, ThemeMedia kind, int themeId, const QString &folder);

/// "该主题已不存在…", for a theme deleted while it was shown.
QString ThemeGoneText();
