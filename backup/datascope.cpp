#include "backup/datascope.h"

#include "storage/filecopy.h"
#include "storage/mediafolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace DataScope {

QString databaseName()
{
    return QStringLiteral("bbfile50.dat");
}

QStringList databaseSidecars()
{
    return {databaseName() + QStringLiteral("-wal"), databaseName() + QStringLiteral("-shm"),
            databaseName() + QStringLiteral("-journal")};
}

QString manifestName()
{
    return QStringLiteral("pipalu-backup.json");
}

QStringList mediaFolders()
{
    return Media::topFolders();
}

Listing listMedia(const QString &programFolder)
{
    Listing listing;
    const QDir root(programFolder);
    for (const QString &top : mediaFolders()) {
        const QFileInfo topInfo(root.filePath(top));
        if (!topInfo.isDir() || topInfo.isSymLink())
            continue;
        listing.folders.append(top);
        QList<File> files;
        QStringList folders;
        QDirIterator it(topInfo.filePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const QString relative = root.relativeFilePath(info.filePath());
            if (Media::isUnfinishedCopyName(info.fileName()))
                continue; // a copy under way or killed: not data yet
            if (info.isSymLink() || (!info.isFile() && !info.isDir()))
                listing.skipped.append(relative);
            else if (info.isDir())
                folders.append(relative);
            else
                files.append({relative, info.size(), info.lastModified()});
        }
        // QDirIterator does not descend into linked folders, so everything listed lies inside.
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end(), [](const File &a, const File &b) { return a.path < b.path; });
        listing.folders += folders;
        for (const File &f : files)
            listing.bytes += f.size;
        listing.files += files;
    }
    return listing;
}

bool isSafeEntryPath(const QString &path, bool isFolder)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(u':'))
        return false;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    if (path == databaseName() || path == manifestName())
        return !isFolder;
    if (isFolder && path == QLatin1String("files"))
        return true;
    for (const QString &top : mediaFolders()) {
        if (path.startsWith(top + u'/') || (isFolder && path == top))
            return true;
    }
    return false;
}

bool worthCompressing(const QString &path)
{
    static const QStringList compressible = {
        QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("json"), QStringLiteral("wav"),
        QStringLiteral("bmp"), QStringLiteral("ini"), QStringLiteral("xml"), QStringLiteral("svg"),
        QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("tif"), QStringLiteral("tiff"),
    };
    return compressible.contains(QFileInfo(path).suffix().toLower());
}

QString archiveName(const QDateTime &moment, bool automatic)
{
    const QString prefix = automatic ? QStringLiteral("Pipalu自动备份_") : QStringLiteral("Pipalu备份_");
    return prefix + moment.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".zip");
}

bool isAutomaticArchiveName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^Pipalu自动备份_\\d{8}_\\d{6}\\.zip$"));
    return pattern.match(fileName).hasMatch();
}

} // namespace DataScope
