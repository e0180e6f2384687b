/*
 * Tests the database class over a temporary database: finding babies by name, reading and writing
 * settings by name, listing settings by prefix, counting changed rows, the lease on the shared
 * query, and a failed connection. Each test makes its own TempDatabase, so nothing carries over
 * between tests.
 */
#include "tests/support/tempdatabase.h"

class TstDataModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void babyIdByName()
    {
        TempDatabase t;
        // No match, and an empty name before any unnamed baby exists, both give 0.
        QCOMPARE(t.dm.BabyIdByName(QStringLiteral("没有")), 0);
        QCOMPARE(t.dm.BabyIdByName(QString()), 0);
        const int mimi = t.addBaby(QStringLiteral("Mimi"));
        const int second = t.addBaby(QStringLiteral("小明"));
        QCOMPARE(t.dm.BabyIdByName(QStringLiteral("Mimi")), mimi);
        QCOMPARE(t.dm.BabyIdByName(QStringLiteral("MIMI")), mimi); // the database compares case-blind
        QCOMPARE(t.dm.BabyIdByName(QStringLiteral("小明")), second);
        // The quotes are taken as part of the name, so this matches no baby.
        QCOMPARE(t.dm.BabyIdByName(QStringLiteral("x' or '1'='1")), 0);
        QCOMPARE(t.dm.BabyNames(), (QStringList{QStringLiteral("Mimi"), QStringLiteral("小明")}));
        const int unnamed = t.addBaby(QString());
        // Once a baby with no name exists, the empty name finds it.
        QCOMPARE(t.dm.BabyIdByName(QString()), unnamed);
    }

    void settingsAreCaseBlindAndMissingRowsChangeNothing()
    {
        TempDatabase t;
        t.dm.WriteSetting(QStringLiteral("RzComboBox12"), QStringLiteral("按日期升序"));
        QCOMPARE(t.dm.ReadSetting(QStringLiteral("Rzcombobox12")), QStringLiteral("按日期升序"));
        const qint64 rows = t.count(QStringLiteral("ziduan"));
        // Writing a setting that has no row changes nothing and adds no row.
        t.dm.WriteSetting(QStringLiteral("NoSuchSetting"), QStringLiteral("1"));
        QCOMPARE(t.count(QStringLiteral("ziduan")), rows);
        QCOMPARE(t.dm.ReadSetting(QStringLiteral("NoSuchSetting")), QString());
    }

    void prefixLoadingMatchesTheNameStartOnly()
    {
        TempDatabase t;
        QStringList names;
        for (const auto &row : t.dm.SettingsWithPrefix(QStringLiteral("CheckBox")))
            names.append(row.first);
        // Five rows in the starting data begin with CheckBox.
        QCOMPARE(names.size(), 5);
        names.clear();
        for (const auto &row : t.dm.SettingsWithPrefix(QStringLiteral("dlu")))
            names.append(row.first);
        // Only names that begin with dlu are listed, in this order.
        QCOMPARE(names, (QStringList{QStringLiteral("dluLieJu"), QStringLiteral("dluAuto")}));
        // yCheckBox rows do not begin with "CheckBox"; % and _ in a prefix are literal.
        QVERIFY(t.dm.SettingsWithPrefix(QStringLiteral("%")).isEmpty());
    }

    void countingWritesTellAMissingRowFromAChangedOne()
    {
        TempDatabase t;
        t.dm.RunSql(QStringLiteral("insert into tupianriji (title) values (?)"), {QStringLiteral("春游")});
        const qint64 id = t.db().lastInsertId();
        const QString setFolder = QStringLiteral("update tupianriji set tupianDir = ?, tupianFlag = 1 where id = ?");
        // RunSqlCount returns the number of rows changed: 1 for the existing row, and 0 once it is
        // deleted.
        QCOMPARE(t.dm.RunSqlCount(setFolder, {QStringLiteral("20240101120000"), id}), 1);
        t.dm.RunSql(QStringLiteral("delete from tupianriji where id = ?"), {id});
        QCOMPARE(t.dm.RunSqlCount(setFolder, {QStringLiteral("20240101120000"), id}), 0);
    }

    // Two users of the shared query at once would read each other's rows: the second
    // one (here a setting read in the middle of a listing) is refused, and the query is
    // closed and free again once the first lease ends.
    void theSharedQueryIsLentToOneScopeAtATime()
    {
        TempDatabase t;
        {
            const QueryLease listing = t.dm.borrowCommon();
            listing->setSql(QStringLiteral("select ziduan from ziduan"));
            listing->open();
            QVERIFY(!listing->eof());
            // ReadSetting needs the shared query too, so it throws while listing holds it, and the
            // listing stays open.
            QVERIFY_THROWS_EXCEPTION(DbError, t.dm.ReadSetting(QStringLiteral("image15")));
            QVERIFY(listing->isOpen());
        }
        const QueryLease again = t.dm.borrowCommon();
        // Ending the lease closed the query.
        QVERIFY(!again->isOpen());
    }

    void connectionFailureLeavesTheModuleClosed()
    {
        QTemporaryDir dir;
        TDM dm;
        QString error;
        // Opening a file that is not in the empty folder fails and reports why.
        QVERIFY(!dm.DataModuleCreate(dir.filePath(QStringLiteral("bbfile50.dat")), QStringLiteral("k"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!dm.isConnected());
        // ADOQtixing is not opened when the connection fails, and later statements throw.
        QVERIFY(!dm.ADOQtixing.isOpen());
        QVERIFY_THROWS_EXCEPTION(DbError, dm.RunSql(QStringLiteral("select 1")));
    }
};

QTEST_GUILESS_MAIN(TstDataModule)
#include "tst_datamodule.moc"
