/*
 * Checks the growth page's record lists and chart points against a temporary database that holds
 * two babies. The list test inserts the same four rows into each record kind and expects only the
 * first baby's ids, sorted by date in the requested direction. The chart test expects one baby's
 * heights or weights, oldest first. It also checks that reading points leaves the borrowed query
 * closed.
 */
#include "growth/growthrecords.h"
#include "tests/support/tempdatabase.h"

#include <QTest>

// The lists and chart points of the growth page, read from a real database.
class TstGrowthRecords : public QObject
{
    Q_OBJECT

private:
    // Each test builds its own Db, so every test starts from a fresh database. The members
    // initialise in declaration order, so t exists before both babies are added to it.
    struct Db
    {
        TempDatabase t;
        int baby = t.addBaby(QStringLiteral("小明"));
        int other = t.addBaby(QStringLiteral("小红"));
    };

    // Binds only db.baby, so rows of the other baby must be filtered out by the list SQL itself.
    // The ids come back in the order the query returns them.
    static QList<int> listedIds(Db &db, GrowthKind kind, const QString &order)
    {
        Query q(db.t.db());
        q.setSql(GrowthListSql(kind, order));
        q.open({db.baby});
        QList<int> ids;
        for (q.first(); !q.eof(); q.next())
            ids.append(int(q.integer(QStringLiteral("id"))));
        return ids;
    }

private Q_SLOTS:
    void listsOneBabyInDateOrder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QList<int>>("expected");
        // Rows 1 and 3 share a date; row 4 is the other baby's.
        for (GrowthKind kind :
             {GrowthKind::Vaccinations, GrowthKind::Heights, GrowthKind::Weights, GrowthKind::Health}) {
            const QByteArray table = GrowthTable(kind).toLatin1();
            // Rows 1 and 3 share 2024-01-02, so the order among equal dates is tested as well.
            // Descending gives 3 before 1, and ascending (next row) gives 1 before 3.
            QTest::newRow(table + " newest first") << int(kind) << QStringLiteral("按日期降序") << QList<int>{3, 1, 2};
            QTest::newRow(table + " oldest first") << int(kind) << QStringLiteral("按日期升序") << QList<int>{2, 1, 3};
        }
        // An empty order string must give the same result as the ascending row.
        QTest::newRow("no order chosen") << int(GrowthKind::Heights) << QString() << QList<int>{2, 1, 3};
    }

    void listsOneBabyInDateOrder()
    {
        QFETCH(int, kind);
        QFETCH(QString, order);
        QFETCH(QList<int>, expected);
        Db db;
        const QString table = GrowthTable(GrowthKind(kind));
        // The expected ids assume the four inserts are numbered 1 to 4 in insert order on the
        // fresh database.
        const QString insert = QStringLiteral("insert into %1 (xmid, datee) values (?, ?)").arg(table);
        db.t.dm.RunSql(insert, {db.baby, QDate(2024, 1, 2)});
        db.t.dm.RunSql(insert, {db.baby, QDate(2024, 1, 1)});
        db.t.dm.RunSql(insert, {db.baby, QDate(2024, 1, 2)});
        db.t.dm.RunSql(insert, {db.other, QDate(2024, 1, 3)});
        QCOMPARE(listedIds(db, GrowthKind(kind), order), expected);
    }

    void chartPointsAreOneBabysMeasurementsOldestFirst()
    {
        Db db;
        auto add = [&db](const char *table, const char *column, int xmid, const QDate &date, double value) {
            db.t.dm.RunSql(QStringLiteral("insert into %1 (xmid, datee, %2) values (?, ?, ?)")
                               .arg(QLatin1String(table), QLatin1String(column)),
                           {xmid, date, value});
        };
        // The heights are inserted out of date order, so the expected list proves that
        // ReadGrowthPoints sorts them.
        add("shengaojilu", "shengao", db.baby, QDate(2024, 7, 1), 70.5);
        add("shengaojilu", "shengao", db.baby, QDate(2024, 1, 1), 52);
        add("shengaojilu", "shengao", db.other, QDate(2024, 1, 1), 99);
        // A zero measurement is still returned as a point. The two 2024-01-02 rows must come out
        // in insert order, 0 before 53.
        add("shengaojilu", "shengao", db.baby, QDate(2024, 1, 2), 0);
        add("shengaojilu", "shengao", db.baby, QDate(2024, 1, 2), 53);
        add("tizhongjilu", "tizhong", db.baby, QDate(2024, 1, 5), 3.45);

        // The same borrowed query is reused for all three reads below.
        const QueryLease lease = db.t.dm.borrowCommon();
        Query &q = *lease;
        const QList<GrowthPoint> heights = ReadGrowthPoints(q, GrowthChart::Height, db.baby);
        const QList<GrowthPoint> expected{{QDate(2024, 1, 1), 52}, {QDate(2024, 1, 2), 0}, {QDate(2024, 1, 2), 53},
                                          {QDate(2024, 7, 1), 70.5}};
        QCOMPARE(heights, expected);
        // ReadGrowthPoints must close the query after reading, so the next call can reuse it.
        QVERIFY(!q.isOpen());
        QCOMPARE(ReadGrowthPoints(q, GrowthChart::Weight, db.baby), (QList<GrowthPoint>{{QDate(2024, 1, 5), 3.45}}));
        // No baby has id 0, so the result is empty rather than the weights of every baby.
        QVERIFY(ReadGrowthPoints(q, GrowthChart::Weight, 0).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstGrowthRecords)
#include "tst_growthrecords.moc"
