/*
 * Drives the WordsPage widget through PageFixture against a temporary database, acting as a user
 * would by clicking, choosing combo items and double-clicking grid rows. After each action it
 * checks the grid, the prompter's recorded messages and the stored rows. Helpers insert sayings
 * and read back what the page shows: the current and total page labels, the items of the page
 * combo, and the ids held by ADOQtrty. Answers to confirmations are queued on the fake prompter
 * before the click that asks for them. Sayings are listed twenty to a page, newest first unless
 * the stored sort setting says otherwise.
 */
#include "growth/ui/tform11.h"
#include "growth/ui/tform12.h"
#include "growth/ui/wordspage.h"
#include "tests/growth/pagefixture.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
using Fixture = PageFixture<WordsPage>;

// Adds count sayings for xmid, one a day from firstDay on; returns their ids.
QList<int> addSayings(Fixture &f, int xmid, int count, const QDate &firstDay = QDate(2023, 1, 1))
{
    QList<QPair<QString, QVariantList>> inserts;
    for (int i = 0; i < count; ++i) {
        // The i-th saying is dated firstDay + i and its text is numbered from 1, so later tests
        // can predict both the date and the text of any id.
        inserts.append({QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (?, ?, ?)"),
                        {xmid, firstDay.addDays(i), QStringLiteral("第%1句").arg(i + 1)}});
    }
    // The row count before the batch serves as the offset, so the query returns only the ids this
    // batch added, in id order; limit -1 lets the offset stand without a row limit.
    const qint64 before = f.t.count(QStringLiteral("tongrentongyu"));
    f.t.dm.RunSqlBatch(inserts);
    QList<int> ids;
    Query q(f.t.db());
    q.setSql(QStringLiteral("select id from tongrentongyu order by id limit -1 offset ?"));
    q.open({before});
    for (q.first(); !q.eof(); q.next())
        ids.append(int(q.integer(QStringLiteral("id"))));
    return ids;
}

QString pageBar(Fixture &f)
{
    // Puts the current-page and total-page labels into the same form the tests compare against.
    return QStringLiteral("第%1页/共%2页")
        .arg(f.find<QLabel>(QStringLiteral("RzPanel213"))->text(),
             f.find<QLabel>(QStringLiteral("RzPanel215"))->text());
}

QStringList pageItems(Fixture &f)
{
    auto *pages = f.find<QComboBox>(QStringLiteral("RzComboBox23"));
    QStringList items;
    for (int i = 0; i < pages->count(); ++i)
        items.append(pages->itemText(i));
    return items;
}

QList<int> listed(Fixture &f)
{
    // Ids in the order the dataset holds them, which is the order the grid lists them.
    return Fixture::ids(f.t.dm.ADOQtrty);
}

QList<int> reversed(QList<int> list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// Aims at the centre of the trty cell; the single click first selects the row, and the double
// click then acts on it.
void doubleClickRow(DataGrid *grid, int row)
{
    const QModelIndex index = grid->model()->index(row, grid->dataset()->fieldIndex(QStringLiteral("trty")));
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}
} // namespace

class TstWordsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesFollowTheNumberOfSayings_data()
    {
        QTest::addColumn<int>("sayings");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("onLastPage");
        // Rows are (sayings, page count, rows on the last page). No sayings still gives one empty
        // page.
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("20") << 20 << 1 << 20;
        QTest::newRow("21") << 21 << 2 << 1;
        QTest::newRow("40") << 40 << 2 << 20;
        QTest::newRow("41") << 41 << 3 << 1;
    }

    void pagesFollowTheNumberOfSayings()
    {
        QFETCH(int, sayings);
        QFETCH(int, pages);
        QFETCH(int, onLastPage);
        Fixture f;
        addSayings(f, f.baby, sayings);
        f.open();
        QCOMPARE(pageBar(f), QStringLiteral("第1页/共%1页").arg(pages));
        QCOMPARE(pageItems(f).size(), pages);
        QCOMPARE(pageItems(f).last(), QString::number(pages));
        // The first page shows at most twenty rows.
        QCOMPARE(f.t.dm.ADOQtrty.recordCount(), qMin(sayings, 20));
        // Choosing the last page number in the page combo must move the label and reload the
        // dataset.
        f.choose(QStringLiteral("RzComboBox23"), QString::number(pages));
        QCOMPARE(pageBar(f), QStringLiteral("第%1页/共%1页").arg(pages));
        QCOMPARE(f.t.dm.ADOQtrty.recordCount(), onLastPage);
    }

    void gridShowsSayingsWithoutTitlesAndRefusesEdits()
    {
        Fixture f;
        addSayings(f, f.baby, 3);
        // Makes saying id 1 about 210 characters long, so that its row has to wrap.
        f.t.dm.RunSql(QStringLiteral("update tongrentongyu set trty = ? where id = 1"),
                      {QStringLiteral("很长的一句话，").repeated(30)});
        f.open();
        DataGrid *grid = f.page->grid();
        QVERIFY(grid->horizontalHeader()->isHidden());
        QVERIFY(grid->verticalHeader()->isHidden());
        QCOMPARE(grid->toolTip(), QStringLiteral("请双击记录进行修改操作"));
        QCOMPARE(grid->displayText(0, QStringLiteral("xmid")), QStringLiteral("小明"));
        // Row 0 is the newest saying, dated 2023-01-03, and the xmid column shows the baby's name
        // instead of its number.
        QCOMPARE(grid->displayText(0, QStringLiteral("datee")), QStringLiteral("2023-01-03"));
        const QList<DataGrid::Column> columns = grid->visibleColumns();
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns.at(2).width, 510);
        Dataset &ds = f.t.dm.ADOQtrty;
        // The trty cell is not editable in the dataset itself; changes go only through the
        // double-click dialog.
        QVERIFY(!(ds.flags(ds.index(0, ds.fieldIndex(QStringLiteral("trty")))) & Qt::ItemIsEditable));
        // The long saying (the oldest, last row) gets a taller row than the others.
        QVERIFY(grid->rowHeight(2) > grid->rowHeight(0) * 2);
    }

    void deletingTheOnlySayingOfTheLastPageMovesToTheNewLastPage()
    {
        Fixture f;
        // 41 sayings make pages of 20, 20 and 1, so page 3 holds only the oldest saying.
        const QList<int> ids = addSayings(f, f.baby, 41);
        f.open();
        f.choose(QStringLiteral("RzComboBox23"), QStringLiteral("3"));
        QCOMPARE(listed(f), QList<int>{ids.first()}); // the oldest, newest first
        clickRow(f.page->grid(), 0);
        f.fake.prompter.answers.enqueue(true);
        // The delete button asks once, naming the number of selected rows, and acts on the queued
        // yes.
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton12")), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("你选择了 1 条数据，真要删除吗？")});
        // Page 3 no longer exists, so the page falls back to the new last page, 2.
        QCOMPARE(pageBar(f), QStringLiteral("第2页/共2页"));
        QCOMPARE(pageItems(f), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        // Indices 1 to 40 remain. Page 2 holds the 20 oldest of them, indices 1 to 20, listed
        // newest first.
        QCOMPARE(listed(f), reversed(ids.mid(1, 20)));

        // Several rows of a middle page: the page stays, the rows after it move up.
        f.choose(QStringLiteral("RzComboBox23"), QStringLiteral("1"));
        clickRow(f.page->grid(), 0);
        // A shift-click selects rows 0 to 2, which are indices 40, 39 and 38. That leaves indices
        // 1 to 37, so page 1 now shows indices 37 down to 18 and the page count stays at 2.
        clickRow(f.page->grid(), 2, Qt::ShiftModifier);
        f.fake.prompter.answers.enqueue(true);
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton12")), Qt::LeftButton);
        QCOMPARE(pageBar(f), QStringLiteral("第1页/共2页"));
        QCOMPARE(listed(f), reversed(ids.mid(18, 20)));
    }

    void anotherBabyWithFewerPagesShowsItsOnlyPage()
    {
        Fixture f;
        addSayings(f, f.baby, 45);
        // The second baby's 12 sayings fit on one page.
        const QList<int> others = addSayings(f, f.other, 12);
        f.open();
        f.choose(QStringLiteral("RzComboBox23"), QStringLiteral("3"));
        QCOMPARE(f.t.dm.ADOQtrty.recordCount(), 5);
        // Switching baby while page 3 is shown must fall back to the new baby's only page.
        f.choose(QStringLiteral("RzComboBox7"), QStringLiteral("小红"));
        QCOMPARE(pageBar(f), QStringLiteral("第1页/共1页"));
        QCOMPARE(pageItems(f), QStringList{QStringLiteral("1")});
        QCOMPARE(listed(f), reversed(others));
        QCOMPARE(f.page->grid()->displayText(0, QStringLiteral("xmid")), QStringLiteral("小红"));
    }

    void sortOrderIsStoredAndKeepsThePage()
    {
        Fixture f;
        const QList<int> ids = addSayings(f, f.baby, 25);
        // Two more on the first day, entered later: the tie keeps the order of entry.
        const QList<int> sameDay = addSayings(f, f.baby, 2);
        f.t.dm.RunSql(QStringLiteral("update tongrentongyu set datee = ? where id in (?, ?)"),
                      {QDate(2023, 1, 1), sameDay[0], sameDay[1]});
        f.open();
        // Newest first, page 1 holds indices 24 down to 5. Page 2 holds indices 4 to 1 and then
        // the three first-day sayings in ascending id order, because ties keep the order of entry
        // even when dates descend.
        QCOMPARE(listed(f), reversed(ids.mid(5, 20)));
        f.choose(QStringLiteral("RzComboBox23"), QStringLiteral("2"));
        QCOMPARE(listed(f), reversed(ids.mid(1, 4)) + QList<int>({ids[0], sameDay[0], sameDay[1]}));

        // Choosing ascending order is stored under the Rzcombobox22 key and keeps page 2, which
        // now holds the seven newest, indices 18 to 24.
        f.choose(QStringLiteral("RzComboBox22"), QStringLiteral("按日期升序"));
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("Rzcombobox22")), QStringLiteral("按日期升序"));
        QCOMPARE(pageBar(f), QStringLiteral("第2页/共2页"));
        QCOMPARE(listed(f), ids.mid(18));
        f.choose(QStringLiteral("RzComboBox23"), QStringLiteral("1"));
        QCOMPARE(listed(f).mid(0, 4), (QList<int>{ids[0], sameDay[0], sameDay[1], ids[1]}));

        // The next run of the program lists oldest first from the start.
        f.page.reset();
        f.open();
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox22"))->currentText(), QStringLiteral("按日期升序"));
        QCOMPARE(listed(f).first(), ids[0]);
    }

    void doubleClickCorrectsTheSayingInPlace()
    {
        Fixture f;
        const QList<int> ids = addSayings(f, f.baby, 3);
        f.open();
        // Row 1 of the three, listed newest first, is the second saying, so the dialog must be
        // prefilled with its date and text.
        doubleClickRow(f.page->grid(), 1);
        TForm12 *dialog = f.page->changeDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("童人童语修改"));
        QCOMPARE(dialog->datePicker()->date(), QDate(2023, 1, 2));
        QCOMPARE(dialog->memo()->toPlainText(), QStringLiteral("第2句"));

        // A memo of only spaces counts as empty and gets an information prompt.
        dialog->memo()->setPlainText(QStringLiteral("   "));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("请先录入你宝宝有趣的话语")});
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Information);

        f.fake.prompter.clear();
        // 256 characters are refused with a message that quotes the limit and the actual count.
        dialog->memo()->setPlainText(QString(256, u'长'));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.texts(),
                 QStringList{QStringLiteral("童语最多只能保存 255 个字符，现在有 256 个字符，请删减后再保存！")});

        f.fake.prompter.clear();
        // The surrounding spaces are trimmed on saving. Declining the confirmation leaves the row
        // as it was.
        dialog->memo()->setPlainText(QStringLiteral("  妈妈，月亮跟着我走  "));
        dialog->datePicker()->setDate(QDate(2024, 2, 1));
        f.fake.prompter.answers.enqueue(false);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(f.t.dm.ADOQtrty.value(1, QStringLiteral("trty")).toString(), QStringLiteral("第2句"));

        f.fake.prompter.clear();
        f.fake.prompter.answers.enqueue(true);
        // Once confirmed, a success message follows the question, and the dialog stays open.
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.texts(),
                 (QStringList{QStringLiteral("真的要修改该条数据吗？"), QStringLiteral("数据修改成功")}));
        QVERIFY(dialog->isVisible());
        // Changed where it stands, although its new date is now the newest.
        QCOMPARE(listed(f), (QList<int>{ids[2], ids[1], ids[0]}));
        QCOMPARE(f.t.dm.ADOQtrty.value(1, QStringLiteral("trty")).toString(), QStringLiteral("妈妈，月亮跟着我走"));
        Query q(f.t.db());
        q.setSql(QStringLiteral("select datee, trty from tongrentongyu where id = ?"));
        q.open({ids[1]});
        QCOMPARE(q.text(QStringLiteral("trty")), QStringLiteral("妈妈，月亮跟着我走"));
        // The date is stored as a date and time at midnight.
        QCOMPARE(q.dateTime(QStringLiteral("datee")), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    }

    void doubleClickOnAnEmptyGridOpensNothing()
    {
        Fixture f;
        f.open();
        // A double click with no rows in the grid must neither open the dialog nor prompt.
        QTest::mouseDClick(f.page->grid()->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
        QVERIFY(!f.page->changeDialog()->isVisible());
        QVERIFY(f.fake.prompter.shown.isEmpty());
    }

    void enteringSayingsUpdatesTheCountAndTheList()
    {
        Fixture f;
        addSayings(f, f.baby, 20);
        f.open();
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton14")), Qt::LeftButton);
        TForm11 *dialog = f.page->entryDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("童人童语录入"));
        QCOMPARE(dialog->datePicker()->date(), QDate(2024, 2, 20));
        QVERIFY(dialog->memo()->toPlainText().isEmpty());

        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("请先录入你宝宝有趣的话语"));

        // Too long: refused whole, nothing cut, nothing written.
        f.fake.prompter.clear();
        const QString emoji = QString::fromUcs4(U"\U0001F600");
        // 256 emoji take 512 UTF-16 units but count as 256 characters. The whole text is refused
        // with a warning, no row is written, and the memo keeps the text.
        dialog->memo()->setPlainText(emoji.repeated(256));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.texts(),
                 QStringList{QStringLiteral("童语最多只能保存 255 个字符，现在有 256 个字符，请删减后再保存！")});
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Warning);
        QCOMPARE(f.t.count(QStringLiteral("tongrentongyu")), qint64(20));
        QCOMPARE(dialog->memo()->toPlainText(), emoji.repeated(256));

        // 255 characters fit, however many UTF-16 units they take.
        f.fake.prompter.clear();
        // From here on every confirmation is answered yes.
        f.fake.prompter.defaultAnswer = true;
        dialog->memo()->setPlainText(emoji.repeated(255));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.texts(),
                 (QStringList{QStringLiteral("真的要保存该条数据吗？"), QStringLiteral("数据保存成功")}));
        // 21 sayings now give 2 pages, and the new saying, the newest, shows as row 0. The dialog
        // clears its memo and stays open for the next entry.
        QCOMPARE(pageBar(f), QStringLiteral("第1页/共2页"));
        QCOMPARE(f.t.dm.ADOQtrty.value(0, QStringLiteral("trty")).toString(), emoji.repeated(255));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->memo()->toPlainText().isEmpty());

        // 2020-05-05 is older than every other saying. With 22 sayings, page 2 then holds two
        // rows, and this one is last.
        dialog->datePicker()->setDate(QDate(2020, 5, 5));
        dialog->memo()->setPlainText(QStringLiteral("最早的一句"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        f.choose(QStringLiteral("RzComboBox23"), QStringLiteral("2"));
        QCOMPARE(f.t.dm.ADOQtrty.recordCount(), 2);
        QCOMPARE(f.t.dm.ADOQtrty.value(1, QStringLiteral("trty")).toString(), QStringLiteral("最早的一句"));
        QCOMPARE(f.t.dm.ADOQtrty.value(1, QStringLiteral("xmid")).toInt(), f.baby);
    }

    void entryNeedsABaby()
    {
        Fixture f;
        // With no rows in bb, the page still opens on one empty page, but the entry button refuses
        // with a warning instead of opening the dialog.
        f.t.dm.RunSql(QStringLiteral("delete from bb"));
        f.open();
        QCOMPARE(pageBar(f), QStringLiteral("第1页/共1页"));
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton14")), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("请先填写宝宝信息！"));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Warning);
        QVERIFY(!f.page->entryDialog()->isVisible());
    }
};

QTEST_MAIN(TstWordsPage)
#include "tst_wordspage.moc"
