/*
 * Manages the picture and video folders of picture-diary themes. The kind chooses the root folder,
 * and the tupianriji columns that hold a theme's folder name and its has-files flag.
 * PrepareThemeMediaFolder gives a theme a usable folder, creating it and storing a new name in the
 * theme's row when needed. The listing, copy-planning and deletion functions then work on that
 * folder, and UpdateThemeMediaFlag records afterwards whether it still holds files. Listings count
 * only regular files and skip unfinished copies.
 */
#include "diary/thememedia.h"

#include "base/regularfile.h"
#include "diary/thumbnailcache.h"
#include "storage/datamodule.h"
#include "storage/mediafiles.h"
#include "storage/mediafolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

QString rootOf(ThemeMedia kind)
{
    return kind == ThemeMedia::Videos ? Media::videoRoot() : Media::picsRoot();
}

QString folderColumn(ThemeMedia kind)
{
    return kind == ThemeMedia::Videos ? QStringLiteral("shipinDir") : QStringLiteral("tupianDir");
}

QString flagColumn(ThemeMedia kind)
{
    return kind == ThemeMedia::Videos ? QStringLiteral("shipinFlag") : QStringLiteral("tupianFlag");
}

// A link counts even when its target is gone, so a dangling link still blocks a copy under its
// name.
bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool themeExists(TDM &dm, int themeId)
{
    Query q(dm.db());
    q.setSql(QStringLiteral("select id from tupianriji where id = ?"));
    q.open({themeId});
    return !q.eof();
}

QString extensionOf(const QString &name)
{
    // The extension includes its dot and only the last dot counts: "a.b.jpg" gives ".jpg", and a
    // name without a dot gives an empty string.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QStringList fileNames(const QString &folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    // Regular files only (links to them too): a FIFO or a device that looks like a
    // picture would block whoever reads it.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (!Media::isUnfinishedCopyName(it.fileName()) && IsRegularFile(it.filePath()))
            names.append(it.fileName());
    }
    return names;
}

} // namespace

QString ThemeMediaFolder(ThemeMedia kind, const QString &name)
{
    // An empty name, or one Media::fileNameProblem objects to, has no folder;
    // PrepareThemeMediaFolder reads this empty result as a theme still needing one.
    if (name.isEmpty() || !Media::fileNameProblem(name).isEmpty())
        return {};
    return rootOf(kind) + name + u'/';
}

QStringList ListFolderFiles(const QString &folder)
{
    QStringList names = fileNames(folder);
    Media::sortNaturally(names);
    const QDir dir(folder);
    for (QString &name : names)
        name = dir.filePath(name);
    return names;
}

bool FolderHoldsFiles(const QString &folder)
{
    return !fileNames(folder).isEmpty();
}

QString NameKeepingExtension(const QString &oldName, const QString &edited)
{
    const QString oldExtension = extensionOf(oldName);
    // The old extension is added when the edited name lacks it: "beach.jpg" edited to "sea" gives
    // "sea.jpg", and edited to "sea.png" gives "sea.png.jpg".
    return extensionOf(edited) == oldExtension ? edited : edited + oldExtension;
}

CopyInPlan PlanCopyIn(const QStringList &chosenFiles, const QString &folder)
{
    CopyInPlan plan;
    QSet<QString> taken;
    for (const QString &file : chosenFiles) {
        const QString name = QFileInfo(file).fileName();
        // A name already planned from an earlier chosen file, or already present in the folder, is
        // skipped, so nothing is overwritten and the first chosen file with a name wins.
        if (taken.contains(name) || entryExists(QDir(folder).filePath(name))) {
            plan.skipped.append(name);
            continue;
        }
        taken.insert(name);
        plan.items.append({file, folder, name});
    }
    return plan;
}

QList<Media::CopyItem> PlanCopyOut(const QString &folder, const QStringList &names, const QString &target)
{
    QList<Media::CopyItem> items;
    for (const QString &name : names)
        items.append({QDir(folder).filePath(name), target, name});
    return items;
}

DeleteReport DeleteMediaFiles(const QString &folder, const QStringList &names)
{
    DeleteReport report;
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        // A name with a problem is reported with that problem and nothing is removed for it.
        if (!Media::fileNameProblem(name).isEmpty()) {
            report.failed.append({name, Media::fileNameProblem(name)});
            continue;
        }
        QFile file(path);
        // An entry already gone counts as deleted.
        if (!entryExists(path) || file.remove())
            report.deleted.append(name);
        else
            report.failed.append({name, file.errorString()});
    }
    return report;
}

DeleteReport DeletePictureFiles(const QString &folder, const QStringList &names, const ThumbnailCache &cache)
{
    // Named while the pictures are still there: the cache knows them by size and time too.
    QHash<QString, QString> entries;
    for (const QString &name : names)
        entries.insert(name, cache.entryOf(QFileInfo(QDir(folder).filePath(name))));
    const DeleteReport report = DeleteMediaFiles(folder, names);
    for (const QString &name : report.deleted)
        cache.removeEntry(entries.value(name));
    return report;
}

QString PathListText(const QString &folder, const QStringList &names)
{
    QString text;
    for (const QString &name : names)
        text += QDir(folder).filePath(name) + u'\n';
    return text;
}

MediaFolderResult PrepareThemeMediaFolder(TDM &dm, ThemeMedia kind, int themeId, const QString &storedName)
{
    MediaFolderResult result;
    if (!themeExists(dm, themeId)) {
        result.themeGone = true;
        return result;
    }
    // A stored name that is empty or has a problem is replaced with a new one from
    // NewThemeMediaName.
    const bool isNew = ThemeMediaFolder(kind, storedName).isEmpty();
    result.name = isNew ? NewThemeMediaName(dm, kind) : storedName;
    result.path = ThemeMediaFolder(kind, result.name);
    const QString root = rootOf(kind);
    if (!QFileInfo(result.path).isDir()) {
        // One level only: a missing files/pics/ is a broken installation, not ours to mend.
        if (entryExists(result.path) || !QDir(root).mkdir(result.name)) {
            result.error = QStringLiteral("无法建立文件夹 %1").arg(QDir::cleanPath(result.path));
            return result;
        }
    }
    // An update count of zero means the theme was deleted meanwhile. The folder just made is
    // removed again, which rmdir does only while it is empty, and the theme is reported as gone.
    if (isNew
        && dm.RunSqlCount(QStringLiteral("update tupianriji set %1 = ? where id = ?").arg(folderColumn(kind)),
                          {result.name, themeId})
               == 0) {
        QDir(root).rmdir(result.name);
        result.themeGone = true;
    }
    return result;
}

bool UpdateThemeMediaFlag(TDM &dm, ThemeMedia kind, int themeId, const QString &folder)
{
    // True when a row was updated; the flag is 1 while the folder holds at least one listed file.
    return dm.RunSqlCount(QStringLiteral("update tupianriji set %1 = ? where id = ?").arg(flagColumn(kind)),
                          {FolderHoldsFiles(folder) ? 1 : 0, themeId})
           > 0;
}

QString ThemeGoneText()
{
    return QStringLiteral("该主题已不存在，请重新选择主题");
}
