/*
 * Copies a live SQLCipher database into a new encrypted file through SQLite's online backup API,
 * and checks a database restored from a backup. copyFile opens an encrypted source and hands its
 * handle to copyTo, while check opens a file and runs its checks one after another. Both go
 * through failingInWords, which turns the storage layer's DbOpenError and DbError into false plus
 * a readable reason. Open failures are reworded so that they speak of the backup's password
 * instead of the installation's settings.
 */
#include "backup/dbsnapshot.h"

#include "storage/database.h"
#include "storage/engineerror.h"
#include "storage/query.h"
#include "storage/schema.h"

#include <QFile>
#include <QFileInfo>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace DbSnapshot {
namespace {
// The installation's own messages for a database that does not open speak of its
// pipalu.ini; a copy in a backup is opened with the backup password instead.
QString openFailure(const DbOpenError &e)
{
    // Each known open problem gets a message about the backup's contents; any other problem keeps
    // the storage layer's own text.
    switch (e.problem()) {
    case OpenProblem::WrongKey:
        return QStringLiteral("备份密码打不开其中的数据库，备份文件可能已损坏");
    case OpenProblem::Damaged:
        return QStringLiteral("其中的数据库已损坏");
    case OpenProblem::NotADatabase:
        return QStringLiteral("其中的数据库不是Pipalu的数据库");
    default:
        return e.text();
    }
}

QString stepFailure(sqlite3 *db, int code)
{
    // Prefers the program's own wording for an SQLite result code and falls back to the
    // connection's message when there is none.
    const QString words = EngineErrorText(code);
    return words.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : words;
}

// Runs work; a database that fails on the way gives false and its reason in *error.
template<typename Work>
bool failingInWords(QString *error, Work &&work)
{
    try {
        // Only the two storage exceptions are caught, DbOpenError listed first so it gets
        // openFailure's wording; any other exception passes through to the caller.
        return work();
    } catch (const DbOpenError &e) {
        if (error)
            *error = openFailure(e);
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
    }
    return false;
}
} // namespace

bool copyTo(sqlite3 *source, const QString &target, const QString &key, QString *error)
{
    // An existing target is refused, so a copy never overwrites a file, and the removal on failure
    // below never deletes a file this call did not make.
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
            throw DbError(stepFailure(copy.handle(), sqlite3_extended_errcode(copy.handle())));
        // A page count of -1 copies every page in one step, so the whole copy happens under a
        // single read of the source.
        const int stepped = sqlite3_backup_step(backup, -1);
        // finish is called before either result is checked, so the backup object is freed whether
        // or not the step succeeded.
        const int finished = sqlite3_backup_finish(backup);
        // The backup object keeps its own result; the connection's message may be a
        // stale "SQL logic error" for a full disk.
        if (stepped != SQLITE_DONE)
            throw DbError(stepFailure(copy.handle(), stepped));
        if (finished != SQLITE_OK)
            throw DbError(stepFailure(copy.handle(), finished));
        ok = true;
    } catch (const DbError &e) {
        if (error)
            *error = QStringLiteral("无法复制数据库：%1").arg(e.text());
    }
    // A failed copy deletes the partial target; a finished one is made readable and writable by
    // its owner only.
    if (!ok)
        QFile::remove(target);
    else
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return ok;
}

bool copyFile(const QString &source, const QString &sourceKey, const QString &target, const QString &targetKey,
              QString *error)
{
    return failingInWords(error, [&] {
        Database from;
        from.open(source, sourceKey);
        return copyTo(from.handle(), target, targetKey, error);
    });
}

bool check(const QString &path, const QString &key, QString *error)
{
    return failingInWords(error, [&] {
        Database db;
        db.open(path, key);
        Query q(db);
        q.setSql(QStringLiteral("PRAGMA integrity_check"));
        q.open();
        if (q.eof() || q.text(QStringLiteral("integrity_check")) != QLatin1String("ok"))
            throw DbError(QStringLiteral("备份中的数据库已损坏"));
        // The count is 2 only when both tables exist, so a database holding just one of them
        // fails.
        q.setSql(QStringLiteral("select count(*) as n from sqlite_master where type = 'table' and name in ('bb', 'ziduan')"));
        q.open();
        if (q.integer(QStringLiteral("n")) != 2)
            throw DbError(QStringLiteral("备份中的数据库不是本程序的数据库"));
        // A schema newer than this build handles is refused; an equal or older one passes.
        if (Schema::storedVersion(db) > Schema::currentVersion())
            throw DbError(QStringLiteral("这个备份由更新版本的程序建立，请使用新版本的程序恢复"));
        return true;
    });
}

} // namespace DbSnapshot
