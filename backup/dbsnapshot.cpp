#include "backup/dbsnapshot.h"

#include "storage/database.h"
#include "storage/query.h"
#include "storage/schema.h"

#include <QFile>
#include <QFileInfo>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace DbSnapshot {

bool copyTo(sqlite3 *source, const QString &target, const QString &key, QString *error)
{
    if (QFileInfo::exists(target)) {
        if (error)
            *error = QStringLiteral("%1 已经存在").arg(target);
        return false;
    }
    bool ok = false;
    try {
        Database copy;
        copy.open(target, key, Database::OpenMode::CreateIfMissing);
        sqlite3_backup *backup = sqlite3_backup_init(copy.handle(), "main", source, "main");
        if (!backup)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(copy.handle())));
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE || finished != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(copy.handle())));
        ok = true;
    } catch (const DbError &e) {
        if (error)
            *error = QStringLiteral("无法复制数据库：%1").arg(e.text());
    }
    if (!ok)
        QFile::remove(target);
    else
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return ok;
}

bool copyFile(const QString &source, const QString &sourceKey, const QString &target, const QString &targetKey,
              QString *error)
{
    try {
        Database from;
        from.open(source, sourceKey);
        return copyTo(from.handle(), target, targetKey, error);
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
}

bool check(const QString &path, const QString &key, QString *error)
{
    try {
        Database db;
        db.open(path, key);
        Query q(db);
        q.setSql(QStringLiteral("PRAGMA integrity_check"));
        q.open();
        if (q.eof() || q.text(QStringLiteral("integrity_check")) != QLatin1String("ok"))
            throw DbError(QStringLiteral("备份中的数据库已损坏"));
        q.setSql(QStringLiteral("select count(*) as n from sqlite_master where type = 'table' and name in ('bb', 'ziduan')"));
        q.open();
        if (q.integer(QStringLiteral("n")) != 2)
            throw DbError(QStringLiteral("备份中的数据库不是本程序的数据库"));
        if (Schema::storedVersion(db) > Schema::currentVersion())
            throw DbError(QStringLiteral("这个备份由更新版本的程序建立，请使用新版本的程序恢复"));
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
    return true;
}

} // namespace DbSnapshot
