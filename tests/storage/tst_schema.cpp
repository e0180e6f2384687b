/*
 * Tests the database schema. A fresh database must match the tables and column types that Schema
 * declares and have its indexes and default rows. Schema::migrate must step a database from its
 * stored version to the current one, refuse a newer version, and keep the earlier version when a
 * step fails. TempDatabase supplies a migrated database with a data module for the first three
 * tests. The migration tests open their own files through Database and call migrate and
 * storedVersion directly.
 */
#include "storage/schema.h"
#include "tests/support/tempdatabase.h"

#include <QFile>

class TstSchema : public QObject
{
    Q_OBJECT

    static QString declaredType(Schema::Type type)
    {
        switch (type) {
        case Schema::Type::AutoNumber:
        case Schema::Type::Integer:
            return QStringLiteral("INTEGER");
        case Schema::Type::Float:
            return QStringLiteral("REAL");
        case Schema::Type::DateTime:
            return QStringLiteral("DATETIME");
        case Schema::Type::Text:
            return QStringLiteral("TEXT");
        }
        return {};
    }

private Q_SLOTS:
    void everyTableAndColumnExists()
    {
        TempDatabase t;
        // The table count is fixed, so this number must change whenever Schema gains or loses a
        // table.
        QCOMPARE(int(Schema::tables().size()), 20);
        for (const Schema::Table &table : Schema::tables()) {
            Query q(t.db());
            q.setSql(QStringLiteral("PRAGMA table_info(%1)").arg(table.name));
            q.open();
            // The row count catches extra columns in the database; the loop below catches missing
            // columns or wrong types.
            QCOMPARE(q.recordCount(), int(table.columns.size()));
            for (const Schema::Column &column : table.columns) {
                bool found = false;
                // Rewinds the result set for each declared column and scans every row.
                for (q.first(); !q.eof(); q.next()) {
                    if (q.text(QStringLiteral("name")) == column.name) {
                        QCOMPARE(q.text(QStringLiteral("type")), declaredType(column.type));
                        found = true;
                    }
                }
                QVERIFY2(found, qPrintable(table.name + u'.' + column.name));
            }
        }
    }

    void perBabyTablesAreIndexed()
    {
        TempDatabase t;
        for (const char *table : {"xiaofei", "yasuiqian", "tongrentongyu", "ymiaojlu", "shengaojilu",
                                  "tizhongjilu", "jiankang", "onepic", "diyici"}) {
            Query q(t.db());
            // Index names are ix_ followed by the table name; index_info lists columns in key
            // order, so xmid must come first and datee second.
            q.setSql(QStringLiteral("PRAGMA index_info(ix_%1)").arg(QLatin1String(table)));
            q.open();
            QVERIFY2(q.recordCount() >= 2, table);
            q.first();
            QCOMPARE(q.text(QStringLiteral("name")), QStringLiteral("xmid"));
            q.next();
            QCOMPARE(q.text(QStringLiteral("name")), QStringLiteral("datee"));
        }
    }

    void requiredRowsAndDefaults()
    {
        TempDatabase t;
        QCOMPARE(t.count(QStringLiteral("admin")), 1);
        Query q(t.db());
        q.setSql(QStringLiteral("select yongh, mima from admin"));
        q.open();
        // Exactly one admin row, with an empty password.
        QVERIFY(q.text(QStringLiteral("mima")).isEmpty()); // no built-in password
        // One ziduan row per default setting.
        QCOMPARE(t.count(QStringLiteral("ziduan")), qint64(Schema::defaultSettings().size()));
        QCOMPARE(t.dm.ReadSetting(QStringLiteral("tixing")), QStringLiteral("Normal.wav"));
        QCOMPARE(t.dm.ReadSetting(QStringLiteral("Rzcombobox13")), QStringLiteral("月"));

        // The inserts leave the flag columns out, so their defaults apply; joining the three
        // one-row tables gives a single row, and all five flags must be 0.
        t.dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (1, 'a', 'b')"));
        t.dm.RunSql(QStringLiteral("insert into tixing (datee, shengyin, neirong, chongfu) values (?, 'Normal.wav', 'x', 0)"),
                    {QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
        t.dm.RunSql(QStringLiteral("insert into tupianriji (title, datee) values ('t', ?)"), {QDate(2026, 1, 1)});
        q.setSql(QStringLiteral("select x.flag as a, t.flag as b, p.tupianFlag as c, p.shipinFlag as d, p.rijiFlag as e "
                                "from xinxi x, tixing t, tupianriji p"));
        q.open();
        for (const char *col : {"a", "b", "c", "d", "e"})
            QCOMPARE(q.integer(QLatin1String(col)), 0);
    }

    void migrationStartsFromAnEmptyFileAndRefusesNewerOnes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v0.dat"));
        Database db;
        db.open(path, QStringLiteral("k"), Database::OpenMode::CreateIfMissing);
        // A newly created file reads version 0 before any migration.
        QCOMPARE(Schema::storedVersion(db), 0);
        Schema::migrate(db);
        QCOMPARE(Schema::storedVersion(db), Schema::currentVersion());
        db.exec(QStringLiteral("insert into bb (xingming) values ('留下')"));
        // A second migrate at the current version must do nothing and keep the row.
        Schema::migrate(db); // nothing to do: data stays
        Query q(db);
        q.setSql(QStringLiteral("select count(*) as n from bb"));
        q.open();
        QCOMPARE(q.integer(QStringLiteral("n")), 1);

        // One past the current version: migrate throws DbError instead of touching the file.
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(Schema::currentVersion() + 1));
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::migrate(db));
    }

    void aDatabaseOfTheFirstVersionGainsTheFirstsTableAndKeepsItsRows()
    {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath(QStringLiteral("v1.dat")), QStringLiteral("k"), Database::OpenMode::CreateIfMissing);
        // The second argument stops migration at version 1, giving a first-version database
        // without diyici.
        Schema::migrate(db, 1);
        QCOMPARE(Schema::storedVersion(db), 1);
        auto count = [&db](const QString &sql) {
            Query q(db);
            q.setSql(sql);
            q.open();
            return q.integer(QStringLiteral("n"));
        };
        QCOMPARE(count(QStringLiteral("select count(*) as n from sqlite_master where name = 'diyici'")), 0);
        db.exec(QStringLiteral("insert into bb (xingming) values ('留下')"));
        db.exec(QStringLiteral("insert into shengaojilu (xmid, datee, shengao) values (1, '2024-01-01', 60.5)"));

        Schema::migrate(db);
        QCOMPARE(Schema::storedVersion(db), Schema::currentVersion());
        QCOMPARE(count(QStringLiteral("select count(*) as n from bb where xingming = '留下'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) as n from shengaojilu where shengao = 60.5")), 1);
        // After the upgrade the settings table holds the full default list.
        QCOMPARE(count(QStringLiteral("select count(*) as n from ziduan")), qint64(Schema::defaultSettings().size()));
        db.exec(QStringLiteral("insert into diyici (xmid, datee, neirong) values (1, '2024-02-01', '第一次笑')"));
        QCOMPARE(count(QStringLiteral("select count(*) as n from diyici")), 1);
    }

    void aDatabaseOfTheSecondVersionGainsThePhotoHashesAndKeepsItsRows()
    {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath(QStringLiteral("v2.dat")), QStringLiteral("k"), Database::OpenMode::CreateIfMissing);
        Schema::migrate(db, 2);
        db.exec(QStringLiteral("insert into onepic (datee, xmid, fn) values ('2024-01-01', 1, '20240101.jpg')"));
        Query before(db);
        before.setSql(QStringLiteral("select count(*) as n from sqlite_master where name = 'photohash'"));
        before.open();
        QCOMPARE(before.integer(QStringLiteral("n")), 0);
        before.close();

        Schema::migrate(db);
        // From version 2 the migration ends at 3 here.
        QCOMPARE(Schema::storedVersion(db), 3);
        db.exec(QStringLiteral("insert into photohash (fpath, fsize, mtime, hash) values ('onepic/20240101.jpg', 10, 1, 'ab')"));
        Query q(db);
        // One onepic row plus one photohash row gives 2.
        q.setSql(QStringLiteral("select (select count(*) from onepic) + (select count(*) from photohash) as n"));
        q.open();
        QCOMPARE(q.integer(QStringLiteral("n")), 2);
    }

    void failedStepLeavesTheVersionBefore()
    {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath(QStringLiteral("half.dat")), QStringLiteral("k"), Database::OpenMode::CreateIfMissing);
        // The existing xiaofei table makes the first step's create fail; the version must stay 0
        // and bb must not exist either, so nothing of the failed step remains.
        db.exec(QStringLiteral("create table xiaofei (x)")); // collides with the first step
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::migrate(db));
        QCOMPARE(Schema::storedVersion(db), 0);
        Query q(db);
        q.setSql(QStringLiteral("select count(*) as n from sqlite_master where name = 'bb'"));
        q.open();
        QCOMPARE(q.integer(QStringLiteral("n")), 0);
    }
};

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
