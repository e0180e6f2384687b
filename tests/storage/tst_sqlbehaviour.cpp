/*
 * Checks the SQL behaviours the record pages depend on, against one encrypted database file made
 * for the whole run. initTestCase installs a fake clock and seeds five xiaofei rows. Each
 * behaviour row then runs one statement, binds its parameters and compares the result, flattened
 * to text, with the expected string. The remaining tests check that the file is encrypted, the
 * error texts for a wrong key and a missing file, the 250-character limit on a text column, and
 * that a failing batch leaves no trace. cleanupTestCase drops the database before the clock, the
 * reverse of the order they were made in.
 */
#include "tests/support/fakeclock.h"
#include "tests/support/tempdatabase.h"

#include <QFile>

// The SQL behaviours the pages rely on, on a real encrypted file.
class TstSqlBehaviour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The clock is set before the database opens and stays installed for every test, so SQL
        // Date() reads 2026-12-16, as the "Date() is today from the clock" row expects.
        m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
        m_db = std::make_unique<TempDatabase>();
        TDM &dm = m_db->dm;
        // Columns follow the insert below: xingmu, jine, beizhu, xmid, datee. The expected results
        // assume these rows get ids 1 to 5 in this order. Two rows fall on 2026-12-16, one at
        // midnight and one at 14:05, and only the last row has xmid 2.
        const QVariantList rows[] = {
            {QStringLiteral("Milk"), 10.5, QStringLiteral("早上"), 1, QDateTime(QDate(2026, 12, 16), QTime(0, 0))},
            {QStringLiteral("milk powder"), 20.0, QString(), 1, QDateTime(QDate(2026, 12, 16), QTime(14, 5))},
            {QStringLiteral("尿布"), 30.25, QStringLiteral("大包"), 1, QDateTime(QDate(2026, 11, 30), QTime(0, 0))},
            {QStringLiteral("玩具"), 5.0, QString(), 1, QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
            {QStringLiteral("玩具"), 7.0, QString(), 2, QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
        };
        for (const auto &r : rows)
            dm.RunSql(QStringLiteral("insert into xiaofei (xingmu, jine, beizhu, xmid, datee) values (?,?,?,?,?)"), r);
    }

    void behaviour_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("expected"); // rows joined by '|', columns by ','

        // Id 3 is the row dated 2026-11-30.
        QTest::newRow("Year and Month") << QStringLiteral("select Year(datee) as y, Month(datee) as m from xiaofei where id = 3")
                                        << QVariantList{} << QStringLiteral("2026,11");
        // Ids 1 and 2 both fall on 2026-12-16, one at midnight and one at 14:05, so stripping the
        // time matches both.
        QTest::newRow("DateValue drops the time")
            << QStringLiteral("select count(*) from xiaofei where DateValue(datee) = ?")
            << QVariantList{QDate(2026, 12, 16)} << QStringLiteral("2");
        QTest::newRow("Date() is today from the clock")
            << QStringLiteral("select count(*) from xiaofei where DateValue(datee) = Date()") << QVariantList{}
            << QStringLiteral("2");
        // A bare date compares as midnight, so only id 1 matches and the 14:05 row does not.
        QTest::newRow("date-time equality includes the time")
            << QStringLiteral("select count(*) from xiaofei where datee = ?") << QVariantList{QDate(2026, 12, 16)}
            << QStringLiteral("1");
        // The amounts in descending order begin 30.25 (id 3) and 20.0 (id 2).
        QTest::newRow("top N in order") << QStringLiteral("select id from xiaofei order by jine desc limit 2")
                                        << QVariantList{} << QStringLiteral("3|2");
        // Ordered by datee then id, the rows run 4, 3, 5, 1, 2. Excluding the first two leaves 5
        // and 1 as the next page.
        QTest::newRow("paging with not in the first N")
            << QStringLiteral("select id from xiaofei where id not in (select id from xiaofei order by datee, id limit 2) "
                              "order by datee, id limit 2")
            << QVariantList{} << QStringLiteral("5|1");
        QTest::newRow("distinct") << QStringLiteral("select distinct Year(datee) from xiaofei order by 1")
                                  << QVariantList{} << QStringLiteral("2025|2026");
        QTest::newRow("count") << QStringLiteral("select count(id) from xiaofei where xmid = ?") << QVariantList{1}
                               << QStringLiteral("4");
        // The xmid 1 rows sum as 10.5 + 20.0 + 30.25 + 5.0 = 65.75.
        QTest::newRow("sum") << QStringLiteral("select sum(jine) from xiaofei where xmid = ?") << QVariantList{1}
                             << QStringLiteral("65.75");
        // A NULL sum becomes an empty string through QVariant::toString in behaviour().
        QTest::newRow("sum over no rows is NULL") << QStringLiteral("select sum(jine) from xiaofei where xmid = ?")
                                                  << QVariantList{99} << QStringLiteral("");
        // The pattern matches "Milk" and "milk powder".
        QTest::newRow("like with %, case-blind") << QStringLiteral("select count(*) from xiaofei where xingmu like ?")
                                                 << QVariantList{QStringLiteral("MILK%")} << QStringLiteral("2");
        // Equality ignores case but not extra text, so "milk powder" stays out.
        QTest::newRow("= is case-blind") << QStringLiteral("select id from xiaofei where xingmu = ?")
                                         << QVariantList{QStringLiteral("MILK")} << QStringLiteral("1");
        // The range covers ids 3, 5 and 1. Id 2, at 14:05, lies past the upper end, which is
        // midnight.
        QTest::newRow("between includes both ends")
            << QStringLiteral("select count(*) from xiaofei where datee between ? and ?")
            << QVariantList{QDate(2026, 11, 30), QDateTime(QDate(2026, 12, 16), QTime(0, 0))} << QStringLiteral("3");
        // Only ids 1 and 2 fall in [12-16, 12-17) with xmid 1: 10.5 + 20.0 = 30.5.
        QTest::newRow("range on the indexed column")
            << QStringLiteral("select sum(jine) from xiaofei where xmid = ? and datee >= ? and datee < ?")
            << QVariantList{1, QDate(2026, 12, 16), QDate(2026, 12, 17)} << QStringLiteral("30.5");
        // The text is bound as a value, so no row matches and the quotes never reach the
        // statement's syntax.
        QTest::newRow("quotes in values are data") << QStringLiteral("select count(*) from xiaofei where xingmu = ?")
                                                   << QVariantList{QStringLiteral("x' or '1'='1")} << QStringLiteral("0");
    }
    void behaviour()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, expected);
        // Statement works on the raw handle of the open connection, and step() is true once for
        // each result row.
        Statement st(m_db->db().handle(), sql);
        st.bindAll(params);
        QStringList rows;
        while (st.step()) {
            QStringList cols;
            for (int c = 0; c < st.columnCount(); ++c)
                cols.append(st.value(c).toString());
            rows.append(cols.join(u','));
        }
        QCOMPARE(rows.join(u'|'), expected);
    }

    void fileIsEncrypted()
    {
        QFile file(m_db->path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // An unencrypted SQLite file begins with this header and carries table names in its schema
        // pages.
        QVERIFY(!content.startsWith("SQLite format 3"));
        QVERIFY(!content.contains("xiaofei"));
    }

    void wrongKeyAndMissingFileGiveClearErrors()
    {
        // A second Database is opened on the same file, so the fixture's own connection stays
        // open.
        Database other;
        try {
            other.open(m_db->path(), QStringLiteral("wrong"));
            QFAIL("opened with a wrong key");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("密码不正确")), qPrintable(e.text()));
        }
        try {
            other.open(m_db->dir.filePath(QStringLiteral("missing.dat")), TempDatabase::key());
            QFAIL("opened a missing file");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("找不到数据库文件")), qPrintable(e.text()));
        }
        // Trying to open a missing file must not create an empty one.
        QVERIFY(!QFile::exists(m_db->dir.filePath(QStringLiteral("missing.dat"))));
    }

    void textLongerThanItsColumnIsRefused()
    {
        // The 251-character insert must throw with exactly this text, while 250 characters are
        // stored. The accepted row is deleted again so the table holds only the seeded rows.
        const qint64 before = m_db->count(QStringLiteral("xiaofei"));
        try {
            m_db->dm.RunSql(QStringLiteral("insert into xiaofei (xingmu, jine, xmid, datee) values (?,?,?,?)"),
                            {QString(251, u'费'), 1.0, 1, QDate(2026, 1, 1)});
            QFAIL("a 251-character project name was stored");
        } catch (const DbError &e) {
            QCOMPARE(e.text(), QStringLiteral("文本太长：xiaofei.xingmu 最多只能保存 250 个字符"));
        }
        m_db->dm.RunSql(QStringLiteral("insert into xiaofei (xingmu, jine, xmid, datee) values (?,?,?,?)"),
                        {QString(250, u'费'), 1.0, 1, QDate(2026, 1, 1)});
        QCOMPARE(m_db->count(QStringLiteral("xiaofei")), before + 1);
        m_db->dm.RunSql(QStringLiteral("delete from xiaofei where id = ?"), {m_db->db().lastInsertId()});
    }

    void batchIsAllOrNothing()
    {
        const qint64 before = m_db->count(QStringLiteral("bb"));
        // The second statement fails, so the first insert must be rolled back with it. The
        // single-statement batch afterwards shows the table still takes inserts.
        QVERIFY_THROWS_EXCEPTION(DbError, m_db->dm.RunSqlBatch({
            {QStringLiteral("insert into bb (xingming) values (?)"), {QStringLiteral("甲")}},
            {QStringLiteral("insert into nosuchtable values (1)"), {}},
        }));
        QCOMPARE(m_db->count(QStringLiteral("bb")), before);
        m_db->dm.RunSqlBatch({{QStringLiteral("insert into bb (xingming) values (?)"), {QStringLiteral("乙")}}});
        QCOMPARE(m_db->count(QStringLiteral("bb")), before + 1);
    }

    void cleanupTestCase()
    {
        // The database goes first, while the clock it was opened under still exists.
        m_db.reset();
        m_clock.reset();
    }

private:
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<TempDatabase> m_db;
};

QTEST_GUILESS_MAIN(TstSqlBehaviour)
#include "tst_sqlbehaviour.moc"
