/*
 * Exercises GrowthPage the way a user would: the baby combo, the sort-order combo, the four record
 * grids (vaccinations, heights, weights, health), the height and weight line charts, the entry
 * dialogs and the toolbar buttons. Every slot builds a fresh PageFixture with two babies, writes
 * rows straight into the database, opens the page, then clicks and selects widgets by object name.
 * Results are read back through the grids' datasets, the charts, and f.fake.prompter, which
 * records each question shown and answers from defaultAnswer or a queue. Buttons act on the
 * sub-page shown, so showKind comes before each click.
 */
#include "widgets/clickpanel.h"
#include "growth/ui/growthchartview.h"
#include "growth/ui/growthpage.h"
#include "growth/ui/tform26.h"
#include "tests/growth/pagefixture.h"
#include "widgets/modepair.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {
using Fixture = PageFixture<GrowthPage>;

// The kinds in tab order, vaccinations first and health last. showKind uses int(kind) as the tab
// index, so the enum values must follow the tabs.
const GrowthKind kAllKinds[] = {GrowthKind::Vaccinations, GrowthKind::Heights, GrowthKind::Weights,
                                GrowthKind::Health};

// ids 1..3 in each table for 小明 (dated 2024-01-01, 2024-07-01, 2024-01-02), 4 for 小红.
void addRecords(Fixture &f)
{
    // The dates are out of id order: by date descending the ids list as 2, 3, 1, and ascending as
    // 1, 3, 2.
    const QList<QPair<int, QDate>> rows{{f.baby, QDate(2024, 1, 1)},
                                        {f.baby, QDate(2024, 7, 1)},
                                        {f.baby, QDate(2024, 1, 2)},
                                        {f.other, QDate(2024, 3, 3)}};
    const double heights[] = {50, 68.5, 51, 80};
    const double weights[] = {3.2, 8, 3.45, 11};
    // Each pass writes one row into each of the four tables, so an id means the same baby and date
    // in all of them; text values carry i + 1 to tell rows apart.
    for (int i = 0; i < rows.size(); ++i) {
        const auto &[xmid, date] = rows[i];
        f.t.dm.RunSql(QStringLiteral("insert into ymiaojlu (xmid, datee, ymiao) values (?, ?, ?)"),
                      {xmid, date, QStringLiteral("乙肝%1").arg(i + 1)});
        f.t.dm.RunSql(QStringLiteral("insert into shengaojilu (xmid, datee, shengao) values (?, ?, ?)"),
                      {xmid, date, heights[i]});
        f.t.dm.RunSql(QStringLiteral("insert into tizhongjilu (xmid, datee, tizhong) values (?, ?, ?)"),
                      {xmid, date, weights[i]});
        f.t.dm.RunSql(QStringLiteral("insert into jiankang (xmid, datee, yiy) values (?, ?, ?)"),
                      {xmid, date, QStringLiteral("医院%1").arg(i + 1)});
    }
}

void insertHeight(Fixture &f, const QDate &date, double value)
{
    // Writes behind the page's back, so the page sees the row only when it reloads the heights.
    f.t.dm.RunSql(QStringLiteral("insert into shengaojilu (xmid, datee, shengao) values (?, ?, ?)"),
                  {f.baby, date, value});
}

void insertWeight(Fixture &f, const QDate &date, double value)
{
    f.t.dm.RunSql(QStringLiteral("insert into tizhongjilu (xmid, datee, tizhong) values (?, ?, ?)"),
                  {f.baby, date, value});
}

QList<int> listed(Fixture &f, GrowthKind kind)
{
    // Row ids of the kind's grid, in the order shown.
    return Fixture::ids(*f.page->grid(kind)->dataset());
}

void showKind(Fixture &f, GrowthKind kind)
{
    f.find<QTabWidget>(QStringLiteral("cxPageControl9"))->setCurrentIndex(int(kind));
}

void click(Fixture &f, const char *button)
{
    // Clicks a toolbar button by object name; it acts on the sub-page currently shown.
    QTest::mouseClick(f.find<QToolButton>(QString::fromLatin1(button)), Qt::LeftButton);
}
} // namespace

class TstGrowthPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstShowListsEveryKindAndDrawsBothCharts()
    {
        Fixture f;
        addRecords(f);
        f.open();
        auto *tabs = f.find<QTabWidget>(QStringLiteral("cxPageControl9"));
        // The page opens on the first tab, sorted by date descending (按日期降序).
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), QStringLiteral("疫苗接种记录"));
        QCOMPARE(tabs->tabText(3), QStringLiteral("健康信息管理"));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("czComboBox24"))->currentText(), QStringLiteral("按日期降序"));
        for (GrowthKind kind : kAllKinds) {
            // Every grid lists the first baby's three rows newest first, leaving out the second
            // baby's id 4, and shows xmid as the baby's name.
            QCOMPARE(listed(f, kind), (QList<int>{2, 3, 1}));
            QCOMPARE(f.page->grid(kind)->displayText(0, QStringLiteral("xmid")), QStringLiteral("小明"));
            QVERIFY(!f.page->modes(kind)->isModifyMode());
            // Each grid starts read-only, in browse mode.
            QVERIFY(!f.page->grid(kind)->dataset()->isEditable());
        }
        // The heights grid shows four columns: the third is titled 身高（cm） and the fourth is 300
        // pixels wide.
        const QList<DataGrid::Column> heightColumns = f.page->grid(GrowthKind::Heights)->visibleColumns();
        QCOMPARE(heightColumns.size(), 4);
        QCOMPARE(heightColumns.at(2).title, QStringLiteral("身高（cm）"));
        QCOMPARE(heightColumns.at(3).width, 300);
        QCOMPARE(f.page->grid(GrowthKind::Health)->visibleColumns().at(3).title, QStringLiteral("疾病描述"));

        // Unequal gaps between the dates, equal gaps between the points.
        GrowthChartView *heights = f.page->heightChart();
        // The chart orders by date ascending, giving 50, 51, 68.5 at positions 0, 1, 2, however
        // many days lie between them.
        QCOMPARE(heights->pointValues(), (QList<double>{50, 51, 68.5}));
        QCOMPARE(heights->pointPositions(), (QList<double>{0, 1, 2}));
        QCOMPARE(heights->pointLabels(),
                 (QStringList{QStringLiteral("2024-01-01"), QStringLiteral("2024-01-02"),
                              QStringLiteral("2024-07-01")}));
        // Legend entries are the values themselves, and neighbouring points get different colours.
        QCOMPARE(heights->legendTexts(),
                 (QStringList{QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("68.5")}));
        QVERIFY(heights->pointColor(0) != heights->pointColor(1));
        QVERIFY(heights->pointColor(1) != heights->pointColor(2));
        QVERIFY(heights->chart()->title().isEmpty());
        QCOMPARE(heights->rubberBand(), QChartView::NoRubberBand);
        // Only one line series holds points: the line joining the measurements.
        const QList<QAbstractSeries *> series = heights->chart()->series();
        QCOMPARE(std::count_if(series.begin(), series.end(),
                               [](QAbstractSeries *s) {
                                   auto *line = qobject_cast<QLineSeries *>(s);
                                   return line && line->count() > 0;
                               }),
                 1);
        QCOMPARE(f.page->weightChart()->pointValues(), (QList<double>{3.2, 3.45, 8}));
    }

    void aBabyWithoutMeasurementsHasEmptyCharts()
    {
        Fixture f;
        addRecords(f);
        f.t.addBaby(QStringLiteral("小刚"));
        f.open();
        // A third baby with no rows empties every grid and both charts. Choosing the second baby
        // then shows only her id 4 and her single height and weight.
        f.choose(QStringLiteral("RzComboBox6"), QStringLiteral("小刚"));
        for (GrowthKind kind : kAllKinds)
            QVERIFY(listed(f, kind).isEmpty());
        QCOMPARE(f.page->heightChart()->pointCount(), 0);
        QVERIFY(f.page->weightChart()->legendTexts().isEmpty());
        QVERIFY(f.page->heightChart()->pointLabels().isEmpty());

        f.choose(QStringLiteral("RzComboBox6"), QStringLiteral("小红"));
        QCOMPARE(listed(f, GrowthKind::Health), QList<int>{4});
        QCOMPARE(f.page->heightChart()->pointValues(), QList<double>{80});
        QCOMPARE(f.page->weightChart()->pointValues(), QList<double>{11});
    }

    void threeHeightsFromOneOpening()
    {
        Fixture f;
        addRecords(f);
        f.open();
        showKind(f, GrowthKind::Heights);
        // SpeedButton19 opens the entry dialog of the sub-page shown, here the TForm26 for
        // heights.
        click(f, "SpeedButton19");
        auto *dialog = qobject_cast<TForm26 *>(f.page->entryDialog(GrowthKind::Heights));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("录入身高"));
        QCOMPARE(dialog->datePicker()->date(), QDate(2024, 2, 20)); // set when the dialog was made
        QCOMPARE(dialog->measureEdit()->value(), 0.0);

        dialog->datePicker()->setDate(QDate(2024, 3, 1));
        auto *remark = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        auto *save = dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
        // Every confirmation is answered yes.
        f.fake.prompter.defaultAnswer = true;
        // 0 is saved like any other value; the dialog does not refuse it.
        const double entered[] = {55.5, 0, 56};
        for (int i = 0; i < 3; ++i) {
            dialog->measureEdit()->setValue(entered[i]);
            // Remarks are padded with spaces so the test can check they are saved trimmed.
            remark->setPlainText(QStringLiteral("  第%1次 ").arg(i + 1));
            QTest::mouseClick(save, Qt::LeftButton);
            // After each save the dialog stays open for the next entry. Value and remark are
            // cleared but the date is kept, the table gains a row (4 from addRecords plus i + 1),
            // and the first baby's chart gains a point (3 plus i + 1).
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->measureEdit()->value(), 0.0);
            QVERIFY(remark->toPlainText().isEmpty());
            QCOMPARE(dialog->datePicker()->date(), QDate(2024, 3, 1));
            QCOMPARE(f.t.count(QStringLiteral("shengaojilu")), qint64(5 + i));
            QCOMPARE(f.page->heightChart()->pointCount(), 4 + i);
        }
        // The first question asks whether to save this height record, shown with a warning icon.
        QCOMPARE(f.fake.prompter.shown.first().text, QStringLiteral("真的要保存该条身高记录吗？"));
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Warning);
        // Newest first in the grid, the later entry of one date first; the chart keeps date order.
        QCOMPARE(listed(f, GrowthKind::Heights), (QList<int>{2, 7, 6, 5, 3, 1}));
        // Dataset rows follow the grid order. Row 2 is id 6, the 0 entry. Row 3 is id 5, the first
        // entry, with its remark trimmed and its date stored at midnight.
        const Dataset *ds = f.page->grid(GrowthKind::Heights)->dataset();
        QCOMPARE(ds->value(2, QStringLiteral("shengao")).toDouble(), 0.0);
        QCOMPARE(ds->value(3, QStringLiteral("beizhu")).toString(), QStringLiteral("第1次"));
        QCOMPARE(ds->value(3, QStringLiteral("datee")).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        QCOMPARE(f.page->grid(GrowthKind::Heights)->currentIndex().row(), 1); // the last one entered
        // The chart keeps same-date points in entry order: 55.5, 0, 56 at indices 2 to 4.
        QCOMPARE(f.page->heightChart()->pointValues(), (QList<double>{50, 51, 55.5, 0, 56, 68.5}));
        QCOMPARE(f.page->heightChart()->pointLabels().at(3), QStringLiteral("2024-03-01"));
        // Saving a height leaves the weight chart untouched.
        QCOMPARE(f.page->weightChart()->pointCount(), 3);

        // No keeps the dialog as it is and saves nothing.
        f.fake.prompter.defaultAnswer = false;
        dialog->measureEdit()->setValue(60);
        // The No answer leaves the count at 7 and the typed 60 in the field.
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(f.t.count(QStringLiteral("shengaojilu")), qint64(7));
        QCOMPARE(dialog->measureEdit()->value(), 60.0);
    }

    void entryDialogsWriteTheirOwnTables_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        // Each row gives the kind, the dialog caption, the confirming question, the table, and its
        // text columns in the same order as the inputs they are written from.
        QTest::newRow("vaccination") << int(GrowthKind::Vaccinations) << QStringLiteral("录入疫苗接种记录")
                                     << QStringLiteral("真的要保存该条疫苗记录吗？") << QStringLiteral("ymiaojlu")
                                     << QStringList{QStringLiteral("ymiao"), QStringLiteral("beizhu")};
        QTest::newRow("health") << int(GrowthKind::Health) << QStringLiteral("录入健康信息")
                                << QStringLiteral("真的要保存该条健康信息吗？") << QStringLiteral("jiankang")
                                << QStringList{QStringLiteral("yiy"), QStringLiteral("zb"), QStringLiteral("xxi")};
    }

    void entryDialogsWriteTheirOwnTables()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, question);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        Fixture f;
        f.open();
        // Entries are made for the second baby, so the saved xmid must be f.other.
        f.choose(QStringLiteral("RzComboBox6"), QStringLiteral("小红"));
        showKind(f, GrowthKind(kind));
        click(f, "SpeedButton19");
        GrowthEntryDialog *dialog = f.page->entryDialog(GrowthKind(kind));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), caption);
        // Only the shown kind's dialog opens.
        for (GrowthKind k : kAllKinds) {
            if (k != GrowthKind(kind))
                QVERIFY(!f.page->entryDialog(k)->isVisible());
        }
        // The text inputs in order: Edit1, Memo1, Memo2.
        QList<QWidget *> inputs{dialog->findChild<QLineEdit *>(QStringLiteral("Edit1")),
                                dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))};
        if (columns.size() == 3)
            inputs.append(dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo2")));
        for (int i = 0; i < inputs.size(); ++i) {
            // Padding on both sides checks that every column is trimmed on save.
            const QString text = QStringLiteral("  值%1  ").arg(i);
            if (auto *line = qobject_cast<QLineEdit *>(inputs[i]))
                line->setText(text);
            else
                static_cast<QPlainTextEdit *>(inputs[i])->setPlainText(text);
        }
        // One queued yes; texts() then proves that exactly one question was asked.
        f.fake.prompter.answers.enqueue(true);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.texts(), QStringList{question});

        Query q(f.t.db());
        q.setSql(QStringLiteral("select * from %1").arg(table));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.integer(QStringLiteral("xmid")), qint64(f.other));
        // The date is the one the dialog starts with, 2024-02-20, saved at midnight.
        QCOMPARE(q.dateTime(QStringLiteral("datee")), QDateTime(QDate(2024, 2, 20), QTime(0, 0)));
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(q.text(columns[i]), QStringLiteral("值%1").arg(i));
        // The new row appears in the grid, and every input is cleared for the next entry.
        QCOMPARE(listed(f, GrowthKind(kind)).size(), 1);
        for (QWidget *input : inputs) {
            if (auto *line = qobject_cast<QLineEdit *>(input))
                QVERIFY(line->text().isEmpty());
            else
                QVERIFY(static_cast<QPlainTextEdit *>(input)->toPlainText().isEmpty());
        }
    }

    void aRefusedRecordLeavesNoRowBehind()
    {
        Fixture f;
        f.open();
        showKind(f, GrowthKind::Health);
        click(f, "SpeedButton19");
        GrowthEntryDialog *dialog = f.page->entryDialog(GrowthKind::Health);
        auto *illness = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        // 256 characters in Memo1, one past the 255 that the error names.
        illness->setPlainText(QString(256, u'病'));
        f.fake.prompter.defaultAnswer = true;
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
        // The save fails with one error. No row is written, the grid stays empty, and the dataset
        // is back in Browse rather than left mid-insert.
        QCOMPARE(f.errors.size(), 1);
        QVERIFY(f.errors.first().contains(QStringLiteral("255")));
        QCOMPARE(f.t.count(QStringLiteral("jiankang")), qint64(0));
        QVERIFY(listed(f, GrowthKind::Health).isEmpty());
        QCOMPARE(f.page->grid(GrowthKind::Health)->dataset()->state(), Dataset::State::Browse);
        QCOMPARE(illness->toPlainText().size(), 256); // kept for the user to shorten
    }

    void orderChangeReordersAllFourGridsAndSurvivesARestart()
    {
        Fixture f;
        addRecords(f);
        f.open();
        insertHeight(f, QDate(2024, 8, 1), 70); // the charts must not be rebuilt
        f.choose(QStringLiteral("czComboBox24"), QStringLiteral("按日期升序"));
        for (GrowthKind kind : kAllKinds) {
            // Changing the order requeries all four grids, so the height id 5 of 2024-08-01,
            // written after opening, comes last in ascending order. The chart is not redrawn and
            // keeps its three points.
            const QList<int> expected = kind == GrowthKind::Heights ? QList<int>{1, 3, 2, 5} : QList<int>{1, 3, 2};
            QCOMPARE(listed(f, kind), expected);
        }
        QCOMPARE(f.page->heightChart()->pointCount(), 3);
        // The choice is stored under the lower-case key czcombobox24.
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("czcombobox24")), QStringLiteral("按日期升序"));

        // A new run of the program on the same database file.
        f.page.reset();
        // The first page is destroyed before a new TDM opens the same file with the same key. A
        // second GrowthPage built on it loads in pageShown, and its combo and all four grids come
        // back in ascending order.
        TDM dm;
        QString error;
        QVERIFY2(dm.DataModuleCreate(f.t.path(), TempDatabase::key(), &error), qPrintable(error));
        AppContext context{dm, f.fake.services(), {}};
        GrowthPage again(context, f.shell, &f.shell.host);
        again.pageShown();
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("czComboBox24"))->currentText(),
                 QStringLiteral("按日期升序"));
        for (GrowthKind kind : kAllKinds) {
            const QList<int> expected = kind == GrowthKind::Heights ? QList<int>{1, 3, 2, 5} : QList<int>{1, 3, 2};
            QCOMPARE(Fixture::ids(*again.grid(kind)->dataset()), expected);
        }
    }

    void refreshReloadsOnlyTheSubPageShown()
    {
        Fixture f;
        addRecords(f);
        f.open();
        // Writes an id 5 row dated 2024-02-01 with no value into each table, behind the page's
        // back.
        for (const char *table : {"ymiaojlu", "shengaojilu", "tizhongjilu", "jiankang"}) {
            f.t.dm.RunSql(QStringLiteral("insert into %1 (xmid, datee) values (?, ?)").arg(QLatin1String(table)),
                          {f.baby, QDate(2024, 2, 1)});
        }
        showKind(f, GrowthKind::Health);
        // SpeedButton23 reloads only the sub-page shown. Health lists id 5 between 2 and 3, while
        // the other grids and both charts stay as first loaded.
        click(f, "SpeedButton23");
        QCOMPARE(listed(f, GrowthKind::Health), (QList<int>{2, 5, 3, 1}));
        for (GrowthKind kind : {GrowthKind::Vaccinations, GrowthKind::Heights, GrowthKind::Weights})
            QCOMPARE(listed(f, kind), (QList<int>{2, 3, 1}));
        QCOMPARE(f.page->heightChart()->pointCount(), 3);
        QCOMPARE(f.page->weightChart()->pointCount(), 3);

        showKind(f, GrowthKind::Heights);
        click(f, "SpeedButton23");
        // Refreshing heights reloads that grid and the height chart, but not the weights grid or
        // the weight chart.
        QCOMPARE(listed(f, GrowthKind::Heights), (QList<int>{2, 5, 3, 1}));
        QCOMPARE(f.page->heightChart()->pointValues(), (QList<double>{50, 51, 0, 68.5})); // an empty height reads 0
        QCOMPARE(f.page->weightChart()->pointCount(), 3);
        QCOMPARE(listed(f, GrowthKind::Weights), (QList<int>{2, 3, 1}));
    }

    void deletingUpdatesOnlyTheChartOfItsSubPage()
    {
        Fixture f;
        addRecords(f);
        f.open();
        insertHeight(f, QDate(2024, 8, 1), 70);
        f.fake.prompter.defaultAnswer = true;

        showKind(f, GrowthKind::Weights);
        clickRow(f.page->grid(GrowthKind::Weights), 0); // 8 kg on 2024-07-01
        // SpeedButton18 asks to delete the selected rows, naming their count. After yes, the
        // weights grid and its chart reload, while the height chart keeps 3 points and never picks
        // up the 70 cm row.
        click(f, "SpeedButton18");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("你选择了 1 条数据，真要删除吗？"));
        QCOMPARE(listed(f, GrowthKind::Weights), (QList<int>{3, 1}));
        QCOMPARE(f.page->weightChart()->pointValues(), (QList<double>{3.2, 3.45}));
        QCOMPARE(f.page->heightChart()->pointCount(), 3);

        insertWeight(f, QDate(2024, 8, 1), 9);
        showKind(f, GrowthKind::Vaccinations);
        // Row 1 of the vaccinations grid is id 3. Deleting it reloads neither chart, so the 9 kg
        // row written just before stays off the weight chart.
        clickRow(f.page->grid(GrowthKind::Vaccinations), 1);
        click(f, "SpeedButton18");
        QCOMPARE(listed(f, GrowthKind::Vaccinations), (QList<int>{2, 1}));
        QCOMPARE(f.page->heightChart()->pointCount(), 3);
        QCOMPARE(f.page->weightChart()->pointCount(), 2);

        // Nothing selected: the hint, no question; an empty list: nothing at all.
        f.fake.prompter.clear();
        showKind(f, GrowthKind::Health);
        // With no row selected, the button shows only a hint to click a single row. Later, with
        // the second baby and no health rows, it shows nothing at all.
        f.page->grid(GrowthKind::Health)->clearSelection();
        click(f, "SpeedButton18");
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        QVERIFY(f.fake.prompter.last().startsWith(QStringLiteral("请单击选择单条数据")));
        f.choose(QStringLiteral("RzComboBox6"), QStringLiteral("小红"));
        // The rows are deleted in the database and then refreshed with SpeedButton23, so the grid
        // is empty before the delete click.
        f.t.dm.RunSql(QStringLiteral("delete from jiankang"));
        click(f, "SpeedButton23");
        f.fake.prompter.clear();
        click(f, "SpeedButton18");
        QVERIFY(f.fake.prompter.shown.isEmpty());
    }

    void savingEditsInModifyModeRedrawsTheChart()
    {
        Fixture f;
        addRecords(f);
        f.open();
        showKind(f, GrowthKind::Weights);
        DataGrid *grid = f.page->grid(GrowthKind::Weights);
        Dataset *ds = grid->dataset();
        // Row 0 of the weights grid is id 2, the 8 kg of 2024-07-01.
        const QModelIndex cell = ds->index(0, ds->fieldIndex(QStringLiteral("tizhong")));
        QVERIFY(!(ds->flags(cell) & Qt::ItemIsEditable)); // browse mode
        // ClickPanel xxms12 switches only the shown kind to modify mode; the heights stay in
        // browse.
        QTest::mouseClick(f.find<ClickPanel>(QStringLiteral("xxms12")), Qt::LeftButton);
        QVERIFY(f.page->modes(GrowthKind::Weights)->isModifyMode());
        QVERIFY(!f.page->modes(GrowthKind::Heights)->isModifyMode());
        QVERIFY(ds->setData(cell, 8.5));
        // SpeedButton20 saves the edit, reports success and redraws the weight chart with 8.5 in
        // place of 8.
        click(f, "SpeedButton20");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("数据保存成功"));
        QCOMPARE(f.page->weightChart()->pointValues(), (QList<double>{3.2, 3.45, 8.5}));
        // xxms11 returns to browse mode, making the cell read-only again.
        QTest::mouseClick(f.find<ClickPanel>(QStringLiteral("xxms11")), Qt::LeftButton);
        QVERIFY(!(ds->flags(cell) & Qt::ItemIsEditable));
    }

    void entryNeedsABaby()
    {
        Fixture f;
        // With every row of bb removed, each kind's entry button warns that the baby information
        // must be filled in first, and opens no dialog.
        f.t.dm.RunSql(QStringLiteral("delete from bb"));
        f.open();
        for (GrowthKind kind : kAllKinds) {
            showKind(f, kind);
            click(f, "SpeedButton19");
            QCOMPARE(f.fake.prompter.last(), QStringLiteral("请先填写宝宝信息！"));
            QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Warning);
            QVERIFY(!f.page->entryDialog(kind)->isVisible());
            QVERIFY(listed(f, kind).isEmpty());
        }
    }

    void laterShowingKeepsTheChosenBaby()
    {
        Fixture f;
        addRecords(f);
        f.open();
        f.choose(QStringLiteral("RzComboBox6"), QStringLiteral("小红"));
        // Calling pageShown again keeps the second baby selected with her rows and chart, rather
        // than going back to the first baby.
        f.page->pageShown();
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox6"))->currentText(), QStringLiteral("小红"));
        QCOMPARE(listed(f, GrowthKind::Heights), QList<int>{4});
        QCOMPARE(f.page->heightChart()->pointValues(), QList<double>{80});
    }
};

// QTEST_MAIN creates the application object that the page and its dialogs need.
QTEST_MAIN(TstGrowthPage)
#include "tst_growthpage.moc"
