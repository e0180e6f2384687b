/*
 * Tests the expense page's list, period selectors, totals captions, bar charts, search, deletion,
 * find dialog, row editing, layout and stored settings. Each test builds a fresh
 * ExpensePageFixture, usually seeds it with the same expenses through addExpenses, and opens the
 * page. It then drives widgets by object name and checks the listed ids, the grid footer, the
 * panel captions and the BarChartView contents. Questions and messages go through the fixture's
 * fake prompter, whose queued answers decide each question. Settings the page stores outlive one
 * fixture, which the splitter test relies on when it opens a second one.
 */
#include "ledger/money.h"
#include "ledger/ui/barchartview.h"
#include "ledger/ui/expensechartspanel.h"
#include "ledger/ui/tform3.h"
#include "tests/ledger/expensepagefixture.h"
#include "tests/support/widgetfinder.h"
#include "widgets/clickpanel.h"
#include "widgets/gridfind.h"
#include "widgets/gridfooter.h"

#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Builds the expected text of a period caption, e.g. periodCaption(2, "月", 60) gives "2月消费[ " +
// MoneyText(60) + "元 ]".
QString periodCaption(int number, const QString &unit, double total)
{
    return QString::number(number) + unit + QStringLiteral("消费[ ") + MoneyText(total) + QStringLiteral("元 ]");
}

// Both bounds are inclusive, e.g. numbers(1, 3, "月") gives 1月, 2月, 3月. It gives an empty list when
// from is greater than to.
QStringList numbers(int from, int to, const QString &suffix = {})
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list.append(QString::number(i) + suffix);
    return list;
}
} // namespace

class TstExpensePage : public QObject
{
    Q_OBJECT

private:
private Q_SLOTS:
    void firstShowListsThisMonthAndFillsEveryFigure()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        // The stored defaults: "月", newest first.
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox13"))->currentText(), QStringLiteral("月"));
        // The month list in the stored default order, newest first.
        QCOMPARE(f.listedIds(), (QList<int>{2, 1, 3}));
        QCOMPARE(f.grid()->displayText(0, QStringLiteral("xmid")), QStringLiteral("小明"));
        QCOMPARE(f.page->footer()->text(QStringLiteral("xmid")), QStringLiteral("合计"));
        QCOMPARE(f.page->footer()->value(QStringLiteral("jine")).toDouble(), 60.0);
        QCOMPARE(f.page->footer()->text(QStringLiteral("jine")), YuanText(60));
        QVERIFY(!f.page->isSearchMode());

        // The 15:30 row counts for February and 2024, not for the 20th.
        QCOMPARE(f.caption(QStringLiteral("RzPanel105")), periodCaption(20, QStringLiteral("日"), 10));
        // The month caption's 60 matches the footer sum above, since both cover the listed month.
        QCOMPARE(f.caption(QStringLiteral("RzPanel106")), periodCaption(2, QStringLiteral("月"), 60));
        QCOMPARE(f.caption(QStringLiteral("RzPanel107")), periodCaption(2024, QStringLiteral("年"), 100));

        auto *day = f.find<BarChartView>(QStringLiteral("Chart1"));
        // 29 bars, one per day of February 2024. Bar index i is day i + 1.
        QCOMPARE(day->barLabels(), numbers(1, 29)); // February of a leap year
        QCOMPARE(day->barValues().at(19), 10.0);
        // Index 0 is the 1st, whose rows add up to 30.
        QCOMPARE(day->barValues().at(0), 30.0);
        QCOMPARE(day->legendTexts().at(0), QStringLiteral("1日 30")); // which day, and its sum
        QCOMPARE(day->legendTexts().at(19), QStringLiteral("20日 10"));
        // Neighbouring bars are drawn in different colours.
        QVERIFY(day->barColor(0) != day->barColor(1));
        QCOMPARE(f.caption(QStringLiteral("RzPanel119")), ChartTotalText(40));
        auto *month = f.find<BarChartView>(QStringLiteral("Chart2"));
        QCOMPARE(month->barLabels(), numbers(1, 12, QStringLiteral("月")));
        QCOMPARE(month->barValues().mid(0, 3), (QList<double>{40, 60, 0}));
        QCOMPARE(f.caption(QStringLiteral("RzPanel121")), ChartTotalText(100));
        auto *year = f.find<BarChartView>(QStringLiteral("Chart3"));
        QCOMPARE(year->barLabels(), numbers(2021, 2024, QStringLiteral("年")));
        // One bar per year from the first year with expenses to the last. The total 215 is 5 + 60
        // + 50 + 100.
        QCOMPARE(year->barValues(), (QList<double>{5, 60, 50, 100}));
        QCOMPARE(f.caption(QStringLiteral("RzPanel123")), ChartTotalText(215));

        // Each of these year selectors offers the same four years, with the current year chosen.
        for (const char *name : {"RzComboBox11", "RzComboBox14", "RzComboBox16", "RzComboBox18"}) {
            auto *combo = f.find<QComboBox>(QString::fromLatin1(name));
            QCOMPARE(combo->count(), 4);
            QCOMPARE(combo->currentText(), QStringLiteral("2024年"));
        }
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox17"))->currentText(), QStringLiteral("2月"));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox10"))->count(), 3);
        // The tab chosen when the page first opens.
        QCOMPARE(f.find<QTabWidget>(QStringLiteral("cxPageControl2"))->tabText(
                     f.find<QTabWidget>(QStringLiteral("cxPageControl2"))->currentIndex()),
                 QStringLiteral("自定义"));
    }

    // Each row names a selector, the text to choose and the ids expected afterwards. 全部 lists all
    // seven of this baby's expenses, and id 8 belongs to another baby.
    void selectorsAreStoredAndReloadTheList_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("全部") << QStringLiteral("RzComboBox13") << QStringLiteral("全部") << QList<int>{2, 1, 3, 4, 5, 6, 7};
        QTest::newRow("年") << QStringLiteral("RzComboBox13") << QStringLiteral("年") << QList<int>{2, 1, 3, 4};
        QTest::newRow("日") << QStringLiteral("RzComboBox13") << QStringLiteral("日") << QList<int>{1};
        QTest::newRow("oldest first") << QStringLiteral("RzComboBox12") << QStringLiteral("按日期升序") << QList<int>{3, 1, 2};
    }

    void selectorsAreStoredAndReloadTheList()
    {
        QFETCH(QString, combo);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        // The chart year and the totals date are moved away from today first, so the checks after
        // the reload prove they were reset.
        f.find<QComboBox>(QStringLiteral("RzComboBox16"))->setCurrentIndex(0);
        f.find<QDateEdit>(QStringLiteral("DateTimePicker4"))->setDate(QDate(2021, 3, 3));
        f.choose(combo, text);
        QCOMPARE(f.listedIds(), expected);
        // The setting key is lower-case "rzcombobox" plus the combo's number. mid(10) skips the
        // ten letters of "RzComboBox", so RzComboBox13 is stored as rzcombobox13.
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("rzcombobox") + combo.mid(10)), text);
        // Reloading puts the chart selectors and the totals back on today.
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox16"))->currentText(), QStringLiteral("2024年"));
        QCOMPARE(f.caption(QStringLiteral("RzPanel107")), periodCaption(2024, QStringLiteral("年"), 100));
    }

    void selectorsWithoutAStoredChoiceListEverythingOldestFirst()
    {
        ExpensePageFixture f;
        f.addExpenses();
        // 周 is not one of the items, so the combo opens with no choice, and RzComboBox12 loses its
        // stored row entirely.
        f.t.dm.WriteSetting(QStringLiteral("RzComboBox13"), QStringLiteral("周"));
        f.t.dm.RunSql(QStringLiteral("delete from ziduan where ziduan = 'RzComboBox12'"));
        f.open();
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox13"))->currentIndex(), -1);
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox12"))->currentIndex(), -1);
        // With neither choice, every row is listed oldest first.
        QCOMPARE(f.listedIds(), (QList<int>{7, 6, 5, 4, 3, 1, 2}));
    }

    void searchShowsItsBannerUntilClosed()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        const QString yearTotal = f.caption(QStringLiteral("RzPanel107"));
        auto *tabs = f.find<QTabWidget>(QStringLiteral("cxPageControl2"));
        // Tab index 4 is the 全部 tab.
        tabs->setCurrentIndex(4); // 全部
        // The padded term still finds ids 1, 4 and 6, so the search ignores the surrounding
        // spaces.
        f.find<QComboBox>(QStringLiteral("RzComboBox10"))->setEditText(QStringLiteral(" 奶粉 "));
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
        QCOMPARE(f.listedIds(), (QList<int>{1, 4, 6}));
        QVERIFY(f.page->isSearchMode());
        QVERIFY(f.find<QFrame>(QStringLiteral("RzPanel116"))->isVisible());
        QCOMPARE(f.page->footer()->value(QStringLiteral("jine")).toDouble(), 110.0);
        // The footer follows the searched rows (110), while the year caption stays as before the
        // search.
        QCOMPARE(f.caption(QStringLiteral("RzPanel107")), yearTotal); // figures ignore the grid

        // A second term in Edit1 narrows the same search down to id 1.
        f.find<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral("早"));
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
        QCOMPARE(f.listedIds(), (QList<int>{1}));

        // SpeedButton30 closes the search and brings back this month's list.
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton30")), Qt::LeftButton);
        QVERIFY(!f.page->isSearchMode());
        QCOMPARE(f.listedIds(), (QList<int>{2, 1, 3}));
    }

    void deletingSelectedRowsAsksOnceAndRefreshesFigures()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        f.choose(QStringLiteral("RzComboBox13"), QStringLiteral("全部"));
        auto *remove = f.find<QToolButton>(QStringLiteral("SpeedButton6"));

        // With no row selected, one hint is shown and no question is asked.
        QTest::mouseClick(remove, Qt::LeftButton); // nothing selected: a hint, no question
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        QVERIFY(!f.fake.prompter.shown.first().question);
        QVERIFY(f.fake.prompter.last().startsWith(QStringLiteral("请单击选择单条数据")));

        // Click, Shift+click for a run, Ctrl+click to add one more: rows 1, 2 and 5.
        clickRow(f.grid(), 1);
        clickRow(f.grid(), 2, Qt::ShiftModifier);
        clickRow(f.grid(), 5, Qt::ControlModifier);
        f.fake.prompter.clear();
        // Answering no keeps all eight rows in the table.
        f.fake.prompter.answers.enqueue(false);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(f.t.count(QStringLiteral("xiaofei")), qint64(8));

        f.fake.prompter.clear();
        f.fake.prompter.answers.enqueue(true);
        QTest::mouseClick(remove, Qt::LeftButton);
        // A single question covers all three selected rows.
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("你选择了 3 条数据，真要删除吗？")});
        // Ids 2, 4, 5 and 7 remain, and the footer sums their amounts to 115.
        QCOMPARE(f.listedIds(), (QList<int>{2, 4, 5, 7}));
        QCOMPARE(f.t.count(QStringLiteral("xiaofei")), qint64(5));
        QCOMPARE(f.page->footer()->value(QStringLiteral("jine")).toDouble(), 115.0);
        // Rows 1, 3 and 6 were the 10, 30 and 60: the figures follow at once.
        QCOMPARE(f.caption(QStringLiteral("RzPanel106")), periodCaption(2, QStringLiteral("月"), 20));
        // With the 2022 row gone, that year loses its bar and drops from the year selector, so
        // years without expenses are not shown.
        QCOMPARE(f.find<BarChartView>(QStringLiteral("Chart3"))->barLabels(),
                 numbers(2021, 2024, QStringLiteral("年")).mid(0, 1) + numbers(2023, 2024, QStringLiteral("年")));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox11"))->count(), 3);
    }

    void deletingInAnEmptyListDoesNothing()
    {
        ExpensePageFixture f;
        f.open();
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton6")), Qt::LeftButton);
        QVERIFY(f.fake.prompter.shown.isEmpty());
    }

    void babyWithoutExpensesHasEmptySelectorsAndZeroBars()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.t.addBaby(QStringLiteral("小刚"));
        f.open();
        // 小刚 has no expenses.
        f.choose(QStringLiteral("RzComboBox2"), QStringLiteral("小刚"));
        QVERIFY(f.listedIds().isEmpty());
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox16"))->count(), 0);
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox11"))->currentIndex(), -1);
        const QList<double> days = f.find<BarChartView>(QStringLiteral("Chart1"))->barValues();
        // The day chart still shows every day of February at zero, while the year chart has no
        // bars at all.
        QCOMPARE(days.size(), 29);
        QVERIFY(std::all_of(days.begin(), days.end(), [](double v) { return v == 0.0; }));
        QVERIFY(f.find<BarChartView>(QStringLiteral("Chart3"))->barValues().isEmpty());
        QCOMPARE(f.caption(QStringLiteral("RzPanel123")), ChartTotalText(0));
    }

    void laterShowingKeepsTheChosenBaby()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        f.choose(QStringLiteral("RzComboBox2"), QStringLiteral("小红"));
        QCOMPARE(f.listedIds(), QList<int>{8});
        // Showing the page again keeps the chosen baby and its list.
        f.page->pageShown();
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox2"))->currentText(), QStringLiteral("小红"));
        QCOMPARE(f.listedIds(), QList<int>{8});

        // Renamed on the profile page: the selector names another baby, and the page follows it.
        f.t.dm.RunSql(QStringLiteral("update bb set xingming = '红红' where id = ?"), {f.other});
        f.page->pageShown();
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox2"))->currentText(), QStringLiteral("小明"));
        QCOMPARE(f.listedIds(), (QList<int>{2, 1, 3}));
    }

    void picksAChartMonthAndATotalsDate()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        f.choose(QStringLiteral("RzComboBox17"), QStringLiteral("4月"));
        // April has 30 days, so the day chart has 30 bars.
        QCOMPARE(f.find<BarChartView>(QStringLiteral("Chart1"))->barLabels().size(), 30);
        f.choose(QStringLiteral("RzComboBox18"), QStringLiteral("2022年"));
        // Index 5 is June 2022, whose 60 is also that year's whole total.
        QCOMPARE(f.find<BarChartView>(QStringLiteral("Chart2"))->barValues().at(5), 60.0);
        QCOMPARE(f.caption(QStringLiteral("RzPanel121")), ChartTotalText(60));
        const QString yearChart = f.caption(QStringLiteral("RzPanel123"));
        // The date picker only moves the period captions. The chart totals checked below stay as
        // they were.
        f.find<QDateEdit>(QStringLiteral("DateTimePicker4"))->setDate(QDate(2023, 12, 31));
        QCOMPARE(f.caption(QStringLiteral("RzPanel105")), periodCaption(31, QStringLiteral("日"), 50));
        QCOMPARE(f.caption(QStringLiteral("RzPanel107")), periodCaption(2023, QStringLiteral("年"), 50));
        QCOMPARE(f.caption(QStringLiteral("RzPanel121")), ChartTotalText(60)); // charts stay
        QCOMPARE(f.caption(QStringLiteral("RzPanel123")), yearChart);
    }

    void findGoesFromRowToRowAsShown()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        f.choose(QStringLiteral("RzComboBox13"), QStringLiteral("全部"));
        DataGrid *grid = f.grid();
        grid->setFocus();
        // The search starts from row 0, column 1.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        auto *dialog = grid->findChild<GridFindDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        auto *text = dialog->findChild<QLineEdit *>();
        text->setText(QStringLiteral("奶粉"));
        QList<int> rows;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(dialog->findNext());
            rows.append(grid->currentIndex().row());
        }
        // The matches are rows 1, 3 and 5. A fourth search wraps around to row 1.
        QCOMPARE(rows, (QList<int>{1, 3, 5, 1})); // round again from the top
        // The amount is matched as the grid displays it, with currency sign and two decimals.
        text->setText(QStringLiteral("￥60.00")); // the amount as the grid shows it
        QVERIFY(dialog->findNext());
        QCOMPARE(grid->currentIndex().row(), 5);
        text->setText(QStringLiteral("没有"));
        const auto buttons = dialog->findChildren<QPushButton *>();
        // Clicking the dialog's first button with a term that is not present shows a not-found
        // message instead of moving.
        QTest::mouseClick(buttons.first(), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("找不到“没有”"));
    }

    void readsOnA1280By800Screen()
    {
        // The page as a maximised main window on a 1280 × 800 screen leaves it.
        ExpensePageFixture f;
        f.addExpenses();
        // Nineteen more February rows give most days a value and the grid enough rows to scroll.
        for (int d = 1; d <= 19; ++d)
            f.addExpense(f.baby, QDateTime(QDate(2024, 2, d), QTime(0, 0)), QStringLiteral("奶粉"), 1000 + d);
        // Opens through the base fixture at an explicit size, to check the layout under that
        // space.
        f.RecordPageFixture::open(1270, 540);
        auto *day = f.find<BarChartView>(QStringLiteral("Chart1"));
        QVERIFY2(day->height() >= 170, qPrintable(QString::number(day->height())));
        // At least eight rows of default height must be visible.
        QVERIFY(f.grid()->viewport()->height() >= 8 * f.grid()->verticalHeader()->defaultSectionSize());
        // Every day's value stands in the legend, clear of the bars.
        const QList<QRectF> entries = day->legendEntryRects();
        // One legend entry per February day.
        QCOMPARE(entries.size(), 29);
        // The plot area is read only after the chart has laid itself out on this event pass.
        QCoreApplication::processEvents(); // the chart lays itself out on its next event
        const QRectF plot = day->chart()->plotArea();
        for (const QRectF &entry : entries) {
            QVERIFY(day->rect().contains(entry.toRect()));
            QVERIFY(!entry.intersects(plot));
        }
        // The amounts of a selected row turn white on the highlight.
        clickRow(f.grid(), 0);
        const int jine = f.t.dm.ADOQxiaofei.fieldIndex(QStringLiteral("jine"));
        // Reports whether the amount cell of the given row holds any strongly red pixel, checked
        // by grabbing that cell from the viewport.
        auto redIn = [&](int row) {
            const QImage cell = f.grid()->viewport()->grab(f.grid()->visualRect(f.grid()->model()->index(row, jine))).toImage();
            for (int y = 0; y < cell.height(); ++y)
                for (int x = 0; x < cell.width(); ++x)
                    if (cell.pixelColor(x, y).red() > 200 && cell.pixelColor(x, y).green() < 80 && cell.pixelColor(x, y).blue() < 80)
                        return true;
            return false;
        };
        QVERIFY(!redIn(0));
        // An unselected row keeps its amount red, while the selected row 0 has none.
        QVERIFY(redIn(1));
    }

    void aRowIsEditedAsAWholeAndEscTakesItBack()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open(); // this month: ids 2, 1, 3
        // xxms4 switches the page into modify mode.
        QTest::mouseClick(f.find<ClickPanel>(QStringLiteral("xxms4")), Qt::LeftButton); // modify mode
        DataGrid *grid = f.grid();
        Dataset &ds = f.t.dm.ADOQxiaofei;
        const int remark = ds.fieldIndex(QStringLiteral("beizhu"));
        const int amount = ds.fieldIndex(QStringLiteral("jine"));
        // Reads the row straight from the table through a new query, so it shows only what has
        // been written, not the dataset's pending values.
        auto stored = [&](int id) {
            Query q(f.t.db());
            q.setSql(QStringLiteral("select beizhu, jine from xiaofei where id = ?"));
            q.open({id});
            return q.text(QStringLiteral("beizhu")) + u'/' + QString::number(q.number(QStringLiteral("jine")));
        };
        clickRow(grid, 0);
        QVERIFY(grid->model()->setData(grid->model()->index(0, remark), QStringLiteral("改了")));
        QVERIFY(grid->model()->setData(grid->model()->index(0, amount), 99.0));
        // Both edits stay pending and are not written cell by cell.
        QCOMPARE(stored(2), QStringLiteral("下午/20")); // pending, not written cell by cell
        grid->setFocus();
        // Esc restores both fields of the row in the dataset.
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(ds.value(0, remark).toString(), QStringLiteral("下午"));
        QCOMPARE(ds.value(0, amount).toDouble(), 20.0);
        QCOMPARE(stored(2), QStringLiteral("下午/20"));

        // A row the table refuses keeps the grid on it, with the reason shown.
        QVERIFY(grid->model()->setData(grid->model()->index(0, remark), QString(300, u'长')));
        clickRow(grid, 2);
        QVERIFY2(f.errors.value(0).contains(QStringLiteral("文本太长")), qPrintable(f.errors.value(0)));
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(ds.currentRow(), 0);
        // Esc drops the refused edit, after which the grid can move to row 2 and nothing was
        // written.
        QTest::keyClick(grid, Qt::Key_Escape);
        clickRow(grid, 2);
        QCOMPARE(ds.currentRow(), 2);
        QCOMPARE(stored(2), QStringLiteral("下午/20"));
    }

    void splitterPositionsAreRemembered()
    {
        // Declared outside the block so the sizes outlive the first fixture.
        QList<int> moved;
        {
            ExpensePageFixture f;
            f.open();
            auto *body = f.find<ExpenseChartsPanel>(QStringLiteral("ExpenseChartsPanel"))->parentWidget();
            auto *splitter = qobject_cast<QSplitter *>(body);
            QVERIFY(splitter);
            const QList<int> before = splitter->sizes();
            QSplitterHandle *handle = splitter->handle(1);
            const QPoint from = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, from);
            // Drags the second handle up by 60 pixels.
            QTest::mouseMove(handle, from - QPoint(0, 60));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, from - QPoint(0, 60));
            moved = splitter->sizes();
            QVERIFY(moved != before);
        }
        // A second fixture opens the page afresh and must restore the stored sizes.
        ExpensePageFixture again; // the next start
        again.open();
        auto *splitter = qobject_cast<QSplitter *>(again.find<ExpenseChartsPanel>(QStringLiteral("ExpenseChartsPanel"))->parentWidget());
        QCOMPARE(splitter->sizes(), moved);
    }

    void entryNeedsABaby()
    {
        ExpensePageFixture f;
        // With every baby deleted, there is nothing to enter an expense for.
        f.t.dm.RunSql(QStringLiteral("delete from bb"));
        f.open();
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton7")), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("请先填写宝宝信息！"));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Warning);
        // Only the warning appears, and the entry dialog stays hidden.
        QVERIFY(!f.page->entryDialog().isVisible());
    }
};

QTEST_MAIN(TstExpensePage)
#include "tst_expensepage.moc"
