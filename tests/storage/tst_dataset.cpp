/*
 * Tests Dataset, the table-backed item model: opening with bound values, reading by row and field,
 * writing through append, edit, post and delete, and editing cells through setData. Cell edits
 * stay pending on one row until the row is left or the dataset is refreshed or closed. Values the
 * table cannot store are refused with a message. Calculated fields are worked out only for the
 * rows read, and they follow pending edits, cancels and removed rows. Each test works on its own
 * TempDatabase, mostly through datasets the module already owns.
 */
#include "base/dateformats.h"
#include "base/toplevel.h"
#include "tests/support/tempdatabase.h"

#include <QAbstractItemModelTester>

class TstDataset : public QObject
{
    Q_OBJECT

    static void addExpense(TDM &dm, const QString &project, double amount, const QDate &day)
    {
        // xmid is always 1, so a query filtered on xmid = 1 sees every added row.
        dm.RunSql(QStringLiteral("insert into xiaofei (xingmu, jine, xmid, datee) values (?,?,1,?)"),
                  {project, amount, day});
    }

private Q_SLOTS:
    void rowsAreReadableInAnyOrderAndModelIsSound()
    {
        TempDatabase t;
        for (int i = 0; i < 5; ++i)
            addExpense(t.dm, QStringLiteral("项目%1").arg(i), i * 1.5, QDate(2026, 1, 1 + i));
        Dataset &ds = t.dm.ADOQxiaofei;
        // The tester checks the model for consistency on every change and fails the test through
        // QtTest.
        QAbstractItemModelTester tester(&ds, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ds.setSql(QStringLiteral("select * from xiaofei where xmid = ? order by datee desc"));
        // The 1 binds to the ? in the query.
        ds.open({1});
        QCOMPARE(ds.recordCount(), 5);
        // Newest first: row 4 holds the oldest entry, i = 0.
        QCOMPARE(ds.value(4, QStringLiteral("xingmu")).toString(), QStringLiteral("项目0"));
        // Row 0 is i = 4, whose amount is 4 × 1.5 = 6.0.
        QCOMPARE(ds.value(0, QStringLiteral("jine")).toDouble(), 6.0);
        // A value written as a date reads back as a date-time at midnight.
        QCOMPARE(ds.value(2, QStringLiteral("datee")).toDateTime(), QDateTime(QDate(2026, 1, 3), QTime(0, 0)));
        // moveTo sets the current row that field reads; row 3 is i = 1.
        ds.moveTo(3);
        QCOMPARE(ds.field(QStringLiteral("xingmu")).toString(), QStringLiteral("项目1"));
    }

    void appendEditDeleteReachTheTableAtOnce()
    {
        TempDatabase t;
        Dataset &ds = t.dm.ADOQxiaofei;
        ds.open();
        ds.append();
        ds.setField(QStringLiteral("xingmu"), QStringLiteral("奶粉"));
        ds.setField(QStringLiteral("jine"), 99.5);
        ds.setField(QStringLiteral("xmid"), 1);
        ds.setField(QStringLiteral("datee"), QDate(2026, 3, 1));
        // post writes the new row straight to the table.
        ds.post();
        QCOMPARE(t.count(QStringLiteral("xiaofei")), 1);
        QVERIFY(ds.field(QStringLiteral("id")).toLongLong() > 0); // read back at once

        ds.edit();
        ds.setField(QStringLiteral("jine"), 100.0);
        ds.post();
        Query q(t.db());
        q.setSql(QStringLiteral("select jine from xiaofei"));
        q.open();
        QCOMPARE(q.number(QStringLiteral("jine")), 100.0);

        // Deleting removes the row from both the table and the dataset.
        ds.deleteCurrent();
        QCOMPARE(t.count(QStringLiteral("xiaofei")), 0);
        QCOMPARE(ds.recordCount(), 0);
    }

    void gridEditsStayPendingOnTheirRowUntilPosted()
    {
        TempDatabase t;
        addExpense(t.dm, QStringLiteral("A"), 1, QDate(2026, 1, 1));
        addExpense(t.dm, QStringLiteral("Z"), 2, QDate(2026, 1, 2));
        Dataset &ds = t.dm.ADOQxiaofei;
        ds.setSql(QStringLiteral("select * from xiaofei order by id"));
        ds.open();
        const int project = ds.fieldIndex(QStringLiteral("xingmu"));
        const int amount = ds.fieldIndex(QStringLiteral("jine"));
        const QModelIndex cell = ds.index(0, project);
        // The dataset starts read-only, so setData refuses until setEditable(true) is called.
        QVERIFY(!ds.setData(cell, QStringLiteral("B")));
        ds.setEditable(true);
        QVERIFY(ds.flags(cell) & Qt::ItemIsEditable);
        // The id column stays read-only even when editing is on.
        QVERIFY(!(ds.flags(ds.index(0, ds.fieldIndex(QStringLiteral("id")))) & Qt::ItemIsEditable));

        auto stored = [&t](int id) {
            Query q(t.db());
            q.setSql(QStringLiteral("select xingmu, jine from xiaofei where id = ?"));
            q.open({id});
            return q.text(QStringLiteral("xingmu")) + u'/' + QString::number(q.number(QStringLiteral("jine")));
        };
        // Two cells of one row, then cancel: both come back, nothing was written.
        QVERIFY(ds.setData(cell, QStringLiteral("B")));
        QVERIFY(ds.setData(ds.index(0, amount), 5.0));
        // The first setData put the dataset into Edit; the new values exist only in the dataset.
        QCOMPARE(ds.state(), Dataset::State::Edit);
        QCOMPARE(stored(1), QStringLiteral("A/1"));
        // cancel drops every pending cell of the row at once.
        ds.cancel();
        QCOMPARE(ds.value(0, project).toString(), QStringLiteral("A"));
        QCOMPARE(ds.value(0, amount).toDouble(), 1.0);

        // Leaving the row writes it; so does a refresh.
        QVERIFY(ds.setData(cell, QStringLiteral("B")));
        // Editing row 1 first writes row 0, then leaves row 1 pending.
        QVERIFY(ds.setData(ds.index(1, project), QStringLiteral("Y")));
        QCOMPARE(stored(1), QStringLiteral("B/1"));
        QCOMPARE(stored(2), QStringLiteral("Z/2"));
        // refresh writes the pending row before it reloads.
        ds.refresh();
        QCOMPARE(stored(2), QStringLiteral("Y/2"));

        // A row the table refuses stays pending with the error reported, and the cursor
        // stays on it.
        ds.moveTo(0);
        // 300 characters is more than the table accepts for this column, but setData only holds
        // the value as pending.
        QVERIFY(ds.setData(cell, QString(300, u'x')));
        // The write happens when the row is left, so moveTo throws, and both the cursor and the
        // state stay as they were.
        QVERIFY_THROWS_EXCEPTION(DbError, ds.moveTo(1));
        QCOMPARE(ds.currentRow(), 0);
        QCOMPARE(ds.state(), Dataset::State::Edit);
        ds.cancel();
        // cancel gives back the last stored value, B, not the refused one.
        QCOMPARE(ds.value(0, project).toString(), QStringLiteral("B"));
        QCOMPARE(ds.state(), Dataset::State::Browse);
    }

    void closingWritesAPendingRow()
    {
        TempDatabase t;
        addExpense(t.dm, QStringLiteral("A"), 1, QDate(2026, 1, 1));
        Dataset &ds = t.dm.ADOQxiaofei;
        ds.open();
        ds.setEditable(true);
        QVERIFY(ds.setData(ds.index(0, ds.fieldIndex(QStringLiteral("beizhu"))), QStringLiteral("留下")));
        // close writes the pending edit before closing.
        ds.close();
        Query q(t.db());
        q.setSql(QStringLiteral("select beizhu from xiaofei"));
        q.open();
        QCOMPARE(q.text(QStringLiteral("beizhu")), QStringLiteral("留下"));
    }

    // Each row gives a field, a value the table cannot store or give back, and the text the error
    // must contain. Years 10000 and -5 are refused, while year 9999 is accepted in
    // tabsAndLineBreaksAreText.
    void valuesTheTableCannotGiveBackAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        const QString control = QStringLiteral("控制字符");
        QTest::newRow("NUL in text") << "beizhu" << QVariant(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")) << control;
        QTest::newRow("bell in text") << "beizhu" << QVariant(QStringLiteral("a\x07")) << control;
        QTest::newRow("lone surrogate") << "beizhu" << QVariant(QString(QChar(0xD800))) << QStringLiteral("代理项");
        QTest::newRow("NaN") << "jine" << QVariant(qQNaN()) << QStringLiteral("数值无效");
        QTest::newRow("infinity") << "jine" << QVariant(qInf()) << QStringLiteral("数值无效");
        QTest::newRow("minus infinity") << "jine" << QVariant(-qInf()) << QStringLiteral("数值无效");
        QTest::newRow("year 10000") << "datee" << QVariant(QDate(10000, 1, 1)) << QStringLiteral("日期超出范围");
        QTest::newRow("negative year") << "datee" << QVariant(QDate(-5, 1, 1)) << QStringLiteral("日期超出范围");
    }
    void valuesTheTableCannotGiveBackAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        TempDatabase t;
        addExpense(t.dm, QStringLiteral("A"), 1, QDate(2026, 1, 1));
        // Through a statement...
        try {
            // Plain statements get the same check and throw DbError.
            t.dm.RunSql(QStringLiteral("update xiaofei set %1 = ?").arg(field), {value});
            QFAIL("stored");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        }
        // ...and through a grid cell, which keeps its value and reports why.
        Dataset &ds = t.dm.ADOQxiaofei;
        ds.open();
        ds.setEditable(true);
        const QModelIndex cell = ds.index(0, ds.fieldIndex(field));
        const QVariant before = ds.data(cell, Qt::EditRole);
        QString reported;
        // setData reports through the top-level error sink instead of throwing. The sink is reset
        // right after because the lambda refers to a local variable.
        SetTopLevelErrorSink([&](const QString &text) { reported = text; });
        QVERIFY(!ds.setData(cell, value));
        SetTopLevelErrorSink({});
        QVERIFY2(reported.contains(message), qPrintable(reported));
        // The refused value is not held: the cell keeps its earlier value and no edit is pending.
        QCOMPARE(ds.data(cell, Qt::EditRole), before);
        QCOMPARE(ds.state(), Dataset::State::Browse);
    }

    void tabsAndLineBreaksAreText()
    {
        TempDatabase t;
        // CR, LF and tab are stored as text, unlike the control characters refused above.
        const QString text = QStringLiteral("第一行\r\n第二行\t完");
        t.dm.RunSql(QStringLiteral("insert into xiaofei (xingmu, beizhu, jine, xmid, datee) values ('x', ?, 1, 1, ?)"),
                    {text, QDate(9999, 12, 31)});
        Query q(t.db());
        q.setSql(QStringLiteral("select beizhu, datee from xiaofei"));
        q.open();
        QCOMPARE(q.text(QStringLiteral("beizhu")), text);
        QCOMPARE(q.dateTime(QStringLiteral("datee")).date(), QDate(9999, 12, 31));
    }

    void refreshKeepsTheCurrentRow()
    {
        TempDatabase t;
        for (int i = 1; i <= 4; ++i)
            addExpense(t.dm, QStringLiteral("P%1").arg(i), i, QDate(2026, 1, i));
        Dataset &ds = t.dm.ADOQxiaofei;
        ds.setSql(QStringLiteral("select * from xiaofei order by datee"));
        ds.open();
        ds.moveTo(2);
        // The current row is remembered by its id.
        const QVariant id = ds.field(QStringLiteral("id"));
        addExpense(t.dm, QStringLiteral("earlier"), 9, QDate(2025, 1, 1)); // shifts every row down
        ds.refresh();
        QCOMPARE(ds.recordCount(), 5);
        // Refresh finds the same id, now one row further down.
        QCOMPARE(ds.currentRow(), 3);
        QCOMPARE(ds.field(QStringLiteral("id")), id);
    }

    void calculatedFieldsFollowEveryRow()
    {
        TempDatabase t;
        // Fixed formats make the expected texts below exact.
        DateFormats::setForTesting(QStringLiteral("yyyy/M/d"), QStringLiteral("H:mm:ss"));
        t.dm.RunSql(QStringLiteral("insert into tupianriji (title, leibie, datee) values (?,?,?)"),
                    {QStringLiteral("周岁"), QStringLiteral("生日"), QDate(2026, 5, 3)});
        t.dm.RunSql(QStringLiteral("insert into tupianriji (title, leibie, datee) values (?,?,?)"),
                    {QStringLiteral("公园"), QString(), QDateTime(QDate(2026, 5, 4), QTime(15, 30))});
        Dataset &themes = t.dm.ADOQtupianrji;
        themes.open();
        // shows is built as title[leibie][date]. A date with no time shows only the date, while
        // the second row also shows its time.
        QCOMPARE(themes.value(0, QStringLiteral("shows")).toString(), QStringLiteral("周岁[生日][2026/5/3]"));
        QCOMPARE(themes.value(1, QStringLiteral("shows")).toString(), QStringLiteral("公园[][2026/5/4 15:30:00]"));
        themes.moveTo(0);
        themes.setField(QStringLiteral("title"), QStringLiteral("一岁"));
        themes.post();
        // Posting works out shows again from the new title.
        QCOMPARE(themes.value(0, QStringLiteral("shows")).toString(), QStringLiteral("一岁[生日][2026/5/3]"));

        t.dm.RunSql(QStringLiteral("insert into tixing (datee, shengyin, neirong, chongfu) values (?, 'Normal.wav', ?, ?)"),
                    {QDateTime(QDate(2026, 12, 16), QTime(8, 0)), QStringLiteral("喂奶"), 1});
        t.dm.ADOQtixing.refresh();
        // A chongfu of 1 picks the prefix shown here, followed by the date-time in brackets and
        // the text.
        QCOMPARE(t.dm.ADOQtixing.value(0, QStringLiteral("str")).toString(),
                 QStringLiteral("每日提醒:[2026/12/16 8:00:00] 喂奶"));
        DateFormats::setForTesting({}, {});
    }

    void calculatedFieldsFollowEditsCancelsAndRemovedRows()
    {
        TempDatabase t;
        for (const char *title : {"甲", "乙", "丙"})
            t.dm.RunSql(QStringLiteral("insert into tupianriji (title, leibie, datee) values (?, '', '2026-05-03 00:00:00')"),
                        {QString::fromUtf8(title)});
        int calculations = 0;
        Dataset ds(t.db(), QStringLiteral("themes"), QStringLiteral("select * from tupianriji order by id"));
        // The counter records each time the calculation runs.
        ds.addCalculatedField(QStringLiteral("mark"), Dataset::FieldType::Text, [&calculations](const Dataset &d, int row) {
            ++calculations;
            return QVariant(d.storedValue(row, QStringLiteral("title")).toString() + u'!');
        });
        ds.open();
        QCOMPARE(calculations, 0); // a long list pays only for the rows read
        QCOMPARE(ds.value(1, QStringLiteral("mark")).toString(), QStringLiteral("乙!"));
        QCOMPARE(ds.storedValue(1, QStringLiteral("mark")).toString(), QStringLiteral("乙!"));
        // Both reads gave the same value from one calculation, so the result is kept per row.
        QCOMPARE(calculations, 1);

        ds.moveTo(1);
        ds.setField(QStringLiteral("title"), QStringLiteral("乙二"));
        // The calculation sees the pending title before it is posted.
        QCOMPARE(ds.value(1, QStringLiteral("mark")).toString(), QStringLiteral("乙二!"));
        ds.cancel();
        QCOMPARE(ds.value(1, QStringLiteral("mark")).toString(), QStringLiteral("乙!"));

        ds.moveTo(0);
        ds.deleteCurrent();
        // After row 0 is deleted the rows shift up, and each mark still matches its own title.
        QCOMPARE(ds.value(0, QStringLiteral("mark")).toString(), QStringLiteral("乙!"));
        QCOMPARE(ds.value(1, QStringLiteral("mark")).toString(), QStringLiteral("丙!"));
        ds.append();
        ds.setField(QStringLiteral("title"), QStringLiteral("丁"));
        QCOMPARE(ds.value(2, QStringLiteral("mark")).toString(), QStringLiteral("丁!"));
        // Cancelling an append removes the new row.
        ds.cancel();
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.value(1, QStringLiteral("title")).toString(), QStringLiteral("丙"));
    }

    void firedListNeverReachesTheTable()
    {
        TempDatabase t;
        Dataset &fired = t.dm.ADOQtx;
        // ADOQtx is open from the start and holds no rows.
        QVERIFY(fired.isOpen());
        QCOMPARE(fired.recordCount(), 0);
        fired.append();
        fired.setField(QStringLiteral("neirong"), QStringLiteral("吃药"));
        fired.setField(QStringLiteral("chongfu"), 0);
        fired.setField(QStringLiteral("datee"), QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        fired.setField(QStringLiteral("idtemp"), 7);
        fired.post();
        QCOMPARE(fired.recordCount(), 1);
        QCOMPARE(fired.value(0, QStringLiteral("idtemp")).toLongLong(), 7);
        // A chongfu of 0 gives a different prefix from the one seen with 1.
        QVERIFY(fired.value(0, QStringLiteral("str")).toString().startsWith(QStringLiteral("单次提醒:[")));
        // Posting keeps the row in the dataset only; tixing gets nothing.
        QCOMPARE(t.count(QStringLiteral("tixing")), 0);
    }
};

QTEST_GUILESS_MAIN(TstDataset)
#include "tst_dataset.moc"
