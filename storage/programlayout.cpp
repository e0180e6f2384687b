#include "storage/programlayout.h"

#include "base/installation.h"
#include "storage/database.h"
#include "storage/mediafolders.h"
#include "storage/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool copyRefreshed(const QString &source, const QString &targetFolder, QString *error)
{
    const QFileInfo info(source);
    if (!Media::copyInto(source, targetFolder, info.fileName(), Media::IfExists::Replace, error))
        return false;
    QFile::setPermissions(QDir(targetFolder).filePath(info.fileName()), info.permissions());
    return true;
}

// Assets the program owns (header pictures, sounds) are refreshed; the default avatar
// lives among the user's pictures, so it is only put there when missing.
bool copyAssets(const QString &assets, const QString &folder, QString *error)
{
    const QDir from(assets);
    for (const QString &sub : {QStringLiteral("pics"), QStringLiteral("Wave")}) {
        const QDir dir(from.filePath(sub));
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files)) {
            if (!copyRefreshed(file.filePath(), QDir(folder).filePath(sub), error))
                return false;
        }
    }
    return Media::copyInto(from.filePath(QStringLiteral("images/default.jpg")),
                           QDir(folder).filePath(QStringLiteral("images")), QStringLiteral("default.jpg"),
                           Media::IfExists::Keep, error);
}

} // namespace

bool CreateDatabase(const QString &path, const QString &key, QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("数据库文件 %1 已经存在").arg(path);
        return false;
    }
    try {
        Database db;
        db.open(path, key, Database::OpenMode::CreateIfMissing);
        Schema::migrate(db);
    } catch (const DbError &e) {
        QFile::remove(path);
        if (error)
            *error = e.text();
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool ProgramLayout::run(QString *error) const
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法建立程序文件夹 %1").arg(folder);
        return false;
    }
    if (!Media::ensureTopFolders(error, folder))
        return false;
    for (const QString &file : programFiles) {
        if (!copyRefreshed(file, folder, error))
            return false;
    }
    if (!copyAssets(assetsFolder, folder, error))
        return false;
    if (!InstallationSettings::writeMissing(folder, error))
        return false;
    const QString dbPath = QDir(folder).filePath(QStringLiteral("bbfile50.dat"));
    if (QFileInfo::exists(dbPath))
        return true;
    return CreateDatabase(dbPath, InstallationSettings::load(folder).databasePassword, error);
}
