/*
 * Tests how one baby's sayings in the tongrentongyu table are split into pages, using a temporary
 * database. WordPageCount and CountWordPages must agree on twenty sayings a page. The pages from
 * WordsPageSql must join back into the full date order. ChooseWordPage picks the page to show
 * after a change, and SayingLength and SayingFits must count characters the way the column's
 * 255-character limit does. Each test builds its own TempDatabase, so no state carries over
 * between tests.
 */
#include "growth/wordpages.h"
#include "tests/support/tempdatabase.h"

#include <QTest>

// Paging of the child's sayings, checked on a real database.
class TstWordPages : public QObject
{
    Q_OBJECT

private:
    // The ids of one page as the page's statement reads them.
    static QList<int> pageIds(TempDatabase &t, int baby, int page, bool newestFirst)
    {
        // Reads the ids in the order the statement returns them, so the caller's comparisons check
        // the order as well as the membership.
        const WordsPageStatement st = WordsPageSql(baby, page, newestFirst);
        Query q(t.db());
        q.setSql(st.sql);
        q.open(st.params);
        QList<int> ids;
        for (q.first(); !q.eof(); q.next())
            ids.append(int(q.integer(QStringLiteral("id"))));
        return ids;
    }

private Q_SLOTS:
    void pageCount_data()
    {
        QTest::addColumn<int>("sayings");
        QTest::addColumn<int>("pages");
        // Pairs of (sayings, expected pages). Zero sayings still give one page, and each further
        // twenty add one: for example, 41 = 20 + 20 + 1 gives 3 pages.
        const int rows[][2] = {{0, 1}, {1, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}, {45, 3}, {60, 3}, {61, 4}};
        for (const auto &[sayings, pages] : rows)
            QTest::addRow("%d sayings", sayings) << sayings << pages;
    }

    void pageCount()
    {
        QFETCH(int, sayings);
        QFETCH(int, pages);
        // The pure count is checked first, then the database count for the same number of rows
        // must match it.
        QCOMPARE(WordPageCount(sayings), pages);
        TempDatabase t;
        const int baby = t.addBaby(QStringLiteral("小明"));
        // A second baby with one saying shows that the count filters by xmid. If it were counted,
        // 20 sayings would read as 21 and give 2 pages.
        const int other = t.addBaby(QStringLiteral("小红"));
        QList<QPair<QString, QVariantList>> inserts;
        for (int i = 0; i < sayings; ++i) {
            inserts.append({QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (?, ?, ?)"),
                            {baby, QDate(2024, 1, 1), QStringLiteral("话")}});
        }
        inserts.append({QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (?, ?, ?)"),
                        {other, QDate(2024, 1, 1), QStringLiteral("别人的话")}});
        t.dm.RunSqlBatch(inserts);
        // Counting goes through the shared ADOQcom query, which must be closed again afterwards so
        // that the next user of it finds it free.
        QCOMPARE(CountWordPages(t.dm.ADOQcom, baby), pages);
        QVERIFY(!t.dm.ADOQcom.isOpen());
    }

    void pagesCoverEverySayingOnceInATotalOrder_data()
    {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("newest first") << true;
        QTest::newRow("oldest first") << false;
    }

    void pagesCoverEverySayingOnceInATotalOrder()
    {
        QFETCH(bool, newestFirst);
        TempDatabase t;
        const int baby = t.addBaby(QStringLiteral("小明"));
        const int other = t.addBaby(QStringLiteral("小红"));
        // 45 sayings on 5 dates, entered out of date order, so that every page boundary
        // falls inside a run of one date; the other baby's sayings are mixed in.
        QList<QPair<QString, QVariantList>> inserts;
        const QString insert = QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (?, ?, ?)");
        for (int i = 0; i < 45; ++i) {
            // (i * 3) % 5 cycles 0, 3, 1, 4, 2, so each of the 5 dates gets 9 sayings. In date
            // order the runs end at 9, 18, 27, 36 and 45, so the boundaries at 20 and 40 fall
            // inside the third and fifth runs, where only the id tie-break decides the order.
            inserts.append({insert, {baby, QDate(2024, 1, 1).addDays((i * 3) % 5), QString::number(i)}});
            // For i = 0, 7, …, 42 the other baby gets a row, so this baby's ids are not
            // contiguous.
            if (i % 7 == 0)
                inserts.append({insert, {other, QDate(2024, 1, 2), QStringLiteral("x")}});
        }
        t.dm.RunSqlBatch(inserts);

        Query q(t.db());
        // The expected order is built independently: date in the chosen direction, then id
        // ascending in both directions. The pages must reproduce exactly this order.
        q.setSql(QStringLiteral("select id from tongrentongyu where xmid = ? order by datee %1, id")
                     .arg(newestFirst ? QStringLiteral("desc") : QStringLiteral("asc")));
        q.open({baby});
        QList<int> expected;
        for (q.first(); !q.eof(); q.next())
            expected.append(int(q.integer(QStringLiteral("id"))));

        const QList<int> first = pageIds(t, baby, 1, newestFirst);
        const QList<int> second = pageIds(t, baby, 2, newestFirst);
        const QList<int> third = pageIds(t, baby, 3, newestFirst);
        QCOMPARE(first.size(), 20);
        QCOMPARE(second.size(), 20);
        QCOMPARE(third.size(), 5);
        // Equal concatenation proves that no saying is missed, repeated or reordered across the
        // page boundaries.
        QCOMPARE(first + second + third, expected);
        // A page past the last one comes back empty rather than wrapping around.
        QVERIFY(pageIds(t, baby, 4, newestFirst).isEmpty());
        QCOMPARE(pageIds(t, baby, 0, newestFirst), first); // no page chosen reads as the first
        QCOMPARE(pageIds(t, baby, 2, newestFirst), second); // the same again
    }

    void pageToShowAfterAChange_data()
    {
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        // Rows are (previous page, page count after the change, page to show). The previous page
        // is kept while it still exists, otherwise the last page is shown, and 0 (none chosen)
        // gives page 1.
        QTest::newRow("still there") << 2 << 3 << 2;
        QTest::newRow("last page gone") << 3 << 2 << 2;
        QTest::newRow("fewer pages") << 3 << 1 << 1;
        QTest::newRow("none chosen") << 0 << 2 << 1;
    }

    void pageToShowAfterAChange()
    {
        QFETCH(int, previous);
        QFETCH(int, count);
        QFETCH(int, page);
        QCOMPARE(ChooseWordPage(previous, count), page);
    }

    void sayingLengthCountsCharactersAsTheDatabaseDoes()
    {
        // One emoji is one code point but two UTF-16 units, so QString::size would report 6 for
        // three of them, while SayingLength must say 3.
        const QString emoji = QString::fromUcs4(U"\U0001F600");
        QCOMPARE(SayingLength(emoji.repeated(3)), 3);
        QVERIFY(SayingFits(emoji.repeated(255)));
        // 256 characters of one UTF-16 unit each are still refused: the limit counts characters,
        // not units.
        QVERIFY(!SayingFits(QString(256, u'话')));

        // The database takes exactly what SayingFits lets through.
        TempDatabase t;
        const QString insert = QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (1, ?, ?)");
        // The database accepts 255 emoji (510 UTF-16 units) and throws DbError for 256, which
        // matches SayingFits exactly at the boundary.
        t.dm.RunSql(insert, {QDate(2024, 1, 1), emoji.repeated(255)});
        QVERIFY_THROWS_EXCEPTION(DbError, t.dm.RunSql(insert, {QDate(2024, 1, 1), emoji.repeated(256)}));
    }
};

QTEST_GUILESS_MAIN(TstWordPages)
#include "tst_wordpages.moc"
