#include "storage/programlayout.h"

#include "base/installation.h"
#include "storage/database.h"
#include "storage/filecopy.h"
#include "storage/mediafolders.h"
#include "storage/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

bool copyRefreshed(const QString &source, const QString &targetFolder, QString *error)
{
    const QFileInfo info(source);
    if (!Media::copyInto(source, targetFolder, info.fileName(), Media::IfExists::Replace, error))
        return false;
    // The program stays executable; nothing in the folder is for other users.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                         | QFile::WriteUser | QFile::ExeUser;
    QFile::setPermissions(QDir(targetFolder).filePath(info.fileName()), info.permissions() & ownerOnly);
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

namespace {

QString partialPath(const QString &path)
{
    return path + QStringLiteral(".new");
}

// What an interrupted creation may have left: only ever files of our own making.
void removePartial(const QString &path)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(partialPath(path) + suffix);
}

// Puts the finished file at path without ever replacing a file there: a hard link fails
// when path exists; file systems without links (a FAT stick) get a checked rename.
bool publish(const QString &from, const QString &path, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(path);
    int failure = 0;
    if (::link(source.constData(), target.constData()) == 0)
        ::unlink(source.constData());
    else if (errno == EEXIST || QFileInfo::exists(path))
        failure = EEXIST;
    else if (::rename(source.constData(), target.constData()) != 0)
        failure = errno;
    if (failure != 0) {
        if (error)
            *error = failure == EEXIST ? QStringLiteral("数据库文件 %1 已经存在").arg(path)
                                       : QStringLiteral("无法建立数据库文件 %1：%2")
                                             .arg(path, QString::fromLocal8Bit(std::strerror(failure)));
        return false;
    }
    Media::syncToDisk(QFileInfo(path).absolutePath());
    return true;
}

} // namespace

bool CreateDatabase(const QString &path, const QString &key, QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("数据库文件 %1 已经存在").arg(path);
        return false;
    }
    removePartial(path);
    const QString partial = partialPath(path);
    // Made owner-only before the engine writes its first byte; its log files take the
    // same permissions.
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        if (error)
            *error = QStringLiteral("无法建立数据库文件 %1：%2").arg(partial, file.errorString());
        return false;
    }
    file.close();
    try {
        Database db;
        db.open(partial, key, Database::OpenMode::CreateIfMissing);
        Schema::migrate(db);
    } catch (const DbError &e) {
        removePartial(path);
        if (error)
            *error = e.text();
        return false;
    }
    if (!Media::syncToDisk(partial) || !publish(partial, path, error)) {
        removePartial(path);
        if (error && error->isEmpty())
            *error = QStringLiteral("无法写入数据库文件 %1").arg(partial);
        return false;
    }
    return true;
}

bool VerifyDatabase(const QString &path, const QString &key, QString *error)
{
    try {
        Database db;
        db.open(path, key, Database::OpenMode::CheckOnly, &Schema::checkOpenable);
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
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
    if (!assetsFolder.isEmpty() && !copyAssets(assetsFolder, folder, error))
        return false;
    if (!InstallationSettings::writeMissing(folder, error))
        return false;
    const QString dbPath = QDir(folder).filePath(QStringLiteral("bbfile50.dat"));
    const QString key = InstallationSettings::load(folder).databasePassword;
    // An existing file is the family's data even when it cannot be opened: it is
    // reported, never replaced.
    if (QFileInfo::exists(dbPath))
        return VerifyDatabase(dbPath, key, error);
    return CreateDatabase(dbPath, key, error);
}

bool PrepareDataFolder(const QString &folder, QString *error)
{
    // A folder with a database is the family's, whoever made it: it is opened as it is.
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("bbfile50.dat"))))
        return true;
    return ProgramLayout{folder, QString(), {}}.run(error);
}
