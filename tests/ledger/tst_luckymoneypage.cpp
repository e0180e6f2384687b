/*
 * Exercises the lucky-money page through its widgets: the year filter RzComboBox20, the order box
 * RzComboBox19, the baby selector RzComboBox3, the grid with its footer, and the yearly chart.
 * LuckyMoneyPageFixture opens the page over a temporary database of yasuiqian gifts. Its fake
 * prompter records each message and answers questions from a queue, which a test fills before the
 * click that asks. The entry dialog opens through SpeedButton10 and saves with RzBitBtn1 or
 * Ctrl+S; its option boxes are read from settings when it opens and written on each click. The
 * tests check that the list and the footer follow the filters, while the chart covers all of the
 * selected baby's gifts.
 */
#include "ledger/money.h"
#include "ledger/ui/expensechartspanel.h"
#include "ledger/ui/tform6.h"
#include "tests/ledger/luckymoneypagefixture.h"
#include "tests/support/widgetfinder.h"
#include "widgets/clickpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

namespace {
// The year filter items once 小明's gifts are loaded: 全部, then each year that has a gift, ascending.
const QStringList kFilterOf小明{QStringLiteral("全部"), QStringLiteral("2022年"), QStringLiteral("2023年"),
                               QStringLiteral("2024年")};
}

class TstLuckyMoneyPage : public QObject
{
    Q_OBJECT

private:
    // Finds the tool button by its object name and left-clicks it.
    static void click(LuckyMoneyPageFixture &f, const char *button)
    {
        QTest::mouseClick(f.find<QToolButton>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // Stops the whole run with qFatal if the dialog is not shown, since every later step would act
    // on a hidden form.
    static TForm6 &openEntry(LuckyMoneyPageFixture &f)
    {
        click(f, "SpeedButton10");
        TForm6 &form = f.page->entryDialog();
        if (!form.isVisible())
            qFatal("entry dialog not shown");
        return form;
    }
    // Sets the amount and remark fields without saving.
    static void fill(TForm6 &form, double amount, const QString &remark)
    {
        child<QDoubleSpinBox>(form, "cxCalcEdit1")->setValue(amount);
        child<QLineEdit>(form, "Edit1")->setText(remark);
    }
    // Saves through the dialog's RzBitBtn1 button.
    static void save(TForm6 &form) { QTest::mouseClick(child<QPushButton>(form, "RzBitBtn1"), Qt::LeftButton); }

private Q_SLOTS:
    void firstShowListsEveryGiftWithFooterAndChart()
    {
        LuckyMoneyPageFixture f;
        f.addGifts();
        f.open();
        QCOMPARE(f.items(f.find<QComboBox>(QStringLiteral("RzComboBox20"))), kFilterOf小明);
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox20"))->currentText(), QStringLiteral("全部"));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox19"))->currentText(), QStringLiteral("按日期降序"));
        // Newest first lists 小明's gifts as ids 5 down to 1.
        QCOMPARE(f.listedIds(), (QList<int>{5, 4, 3, 2, 1}));
        QCOMPARE(f.grid()->displayText(0, QStringLiteral("xmid")), QStringLiteral("小明"));
        QVERIFY(!f.grid()->isEditing()); // browse mode first
        QCOMPARE(f.page->footer()->text(QStringLiteral("xmid")), QStringLiteral("合计"));
        // 200 (2022) + 600.5 (2023) + 850 (2024) = 1650.5.
        QCOMPARE(f.footerSum(), 1650.5);
        // The footer amount is written the way YuanText writes it, trailing space included.
        QCOMPARE(f.page->footer()->text(QStringLiteral("jine")), QStringLiteral("￥1,650.50 "));
        QCOMPARE(f.chart()->barLabels(),
                 (QStringList{QStringLiteral("2022年"), QStringLiteral("2023年"), QStringLiteral("2024年")}));
        // One bar per year of 小明's gifts, each holding that year's sum.
        QCOMPARE(f.chart()->barValues(), (QList<double>{200, 600.5, 850}));
        QCOMPARE(f.chartTotal(), ChartTotalText(1650.5));

        // The baby selector ignores the wheel.
        auto *selector = f.find<QComboBox>(QStringLiteral("RzComboBox3"));
        // One wheel notch downward on the selector. The selection staying on 小明 shows that the
        // wheel is ignored.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(selector, &wheel);
        QCOMPARE(selector->currentText(), QStringLiteral("小明"));
    }

    void yearAndOrderSelectTheListAndTheFooterFollows_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<double>("sum");
        // Each row runs after 2024年 has been chosen in the test body. 2023 holds ids 3 and 2, 500
        // + 100.5 = 600.5.
        QTest::newRow("one year") << QStringLiteral("RzComboBox20") << QStringLiteral("2023年") << QList<int>{3, 2} << 600.5;
        QTest::newRow("all again") << QStringLiteral("RzComboBox20") << QStringLiteral("全部")
                                   << QList<int>{5, 4, 3, 2, 1} << 1650.5;
        // Changing the order keeps the 2024 filter, so oldest first lists ids 4 and 5, still
        // summing to 850.
        QTest::newRow("oldest first, year kept") << QStringLiteral("RzComboBox19") << QStringLiteral("按日期升序")
                                                 << QList<int>{4, 5} << 850.0;
    }

    void yearAndOrderSelectTheListAndTheFooterFollows()
    {
        QFETCH(QString, combo);
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        QFETCH(double, sum);
        LuckyMoneyPageFixture f;
        f.addGifts();
        f.open();
        f.choose(QStringLiteral("RzComboBox20"), QStringLiteral("2024年"));
        QCOMPARE(f.footerSum(), 850.0);
        f.choose(combo, text);
        QCOMPARE(f.listedIds(), ids);
        QCOMPARE(f.footerSum(), sum);
        QCOMPARE(f.chartTotal(), ChartTotalText(1650.5)); // the chart does not follow the filter
    }

    void storedOrderIsReadBackAtTheNextRun()
    {
        LuckyMoneyPageFixture f;
        f.addGifts();
        f.open();
        f.choose(QStringLiteral("RzComboBox19"), QStringLiteral("按日期升序"));
        // Choosing an order stores its text as a setting under the box's object name.
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("RzComboBox19")), QStringLiteral("按日期升序"));
        // Dropping the page and opening it again builds it anew, so the order must come back from
        // the setting.
        f.page.reset();
        f.open();
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox19"))->currentText(), QStringLiteral("按日期升序"));
        QCOMPARE(f.listedIds(), (QList<int>{1, 2, 3, 4, 5}));

        // A value that is no item leaves the order unselected, which sorts oldest first.
        f.t.dm.WriteSetting(QStringLiteral("RzComboBox19"), QStringLiteral("按金额"));
        f.page.reset();
        f.open();
        // The stored text is no item, so no order is selected and the list falls back to oldest
        // first.
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox19"))->currentIndex(), -1);
        QCOMPARE(f.listedIds(), (QList<int>{1, 2, 3, 4, 5}));
    }

    void switchingToABabyWhoseGiftsLieInOtherYears()
    {
        LuckyMoneyPageFixture f;
        f.addGifts();
        f.open();
        f.choose(QStringLiteral("RzComboBox20"), QStringLiteral("2023年"));
        // The filter is not rebuilt for 小红, so 2023年 stays chosen and lists nothing.
        f.choose(QStringLiteral("RzComboBox3"), QStringLiteral("小红"));
        // The filter keeps its items and its choice: nothing of 小红 lies in 2023.
        auto *filter = f.find<QComboBox>(QStringLiteral("RzComboBox20"));
        QCOMPARE(f.items(filter), kFilterOf小明);
        QCOMPARE(filter->currentText(), QStringLiteral("2023年"));
        QVERIFY(f.listedIds().isEmpty());
        QCOMPARE(f.footerSum(), 0.0);
        // The chart is 小红's.
        QCOMPARE(f.chart()->barLabels(), (QStringList{QStringLiteral("2020年"), QStringLiteral("2021年")}));
        // 小红's gifts: 300 in 2020 and 66 in 2021.
        QCOMPARE(f.chart()->barValues(), (QList<double>{300, 66}));
        QCOMPARE(f.chartTotal(), ChartTotalText(366));

        f.choose(QStringLiteral("RzComboBox20"), QStringLiteral("全部"));
        // 全部 lists 小红's two gifts newest first, 300 + 66 = 366.
        QCOMPARE(f.listedIds(), (QList<int>{7, 6}));
        QCOMPARE(f.grid()->displayText(0, QStringLiteral("xmid")), QStringLiteral("小红"));
        QCOMPARE(f.footerSum(), 366.0);

        // Showing the page again keeps the baby whose gifts are listed.
        f.page->pageShown();
        // Showing the page again keeps 小红 rather than returning to the first baby.
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox3"))->currentText(), QStringLiteral("小红"));
        QCOMPARE(f.listedIds(), (QList<int>{7, 6}));
    }

    void aBabyWithoutGifts()
    {
        LuckyMoneyPageFixture f;
        // Only 小红 gets a gift, so 小明's page starts empty.
        f.addGift(f.other, QDate(2021, 2, 12), 66);
        f.open(); // 小明, the first baby, has no gifts
        // With no gift years, the filter holds only 全部.
        QCOMPARE(f.items(f.find<QComboBox>(QStringLiteral("RzComboBox20"))), QStringList{QStringLiteral("全部")});
        QVERIFY(f.listedIds().isEmpty());
        QCOMPARE(f.footerSum(), 0.0);
        QVERIFY(f.chart()->barLabels().isEmpty());
        QCOMPARE(f.chartTotal(), ChartTotalText(0));

        f.choose(QStringLiteral("RzComboBox3"), QStringLiteral("小红"));
        QCOMPARE(f.chartTotal(), ChartTotalText(66));
        // 小刚 has no gifts either, and the chart empties again.
        f.choose(QStringLiteral("RzComboBox3"), QStringLiteral("小刚"));
        QVERIFY(f.listedIds().isEmpty());
        QVERIFY(f.chart()->barValues().isEmpty());
        QCOMPARE(f.chartTotal(), ChartTotalText(0));
    }

    void deletingRowsUpdatesChartAndFooterAtOnce()
    {
        LuckyMoneyPageFixture f;
        f.addGifts();
        f.open();
        // Row 0 holds id 5, and a Ctrl-click adds row 4 (id 1) to the selection.
        clickRow(f.grid(), 0);                       // id 5, 2024
        clickRow(f.grid(), 4, Qt::ControlModifier); // id 1, the only gift of 2022
        // The queued false refuses the deletion, so all 7 rows stay.
        f.fake.prompter.answers.enqueue(false);
        click(f, "SpeedButton9");
        // The question states how many rows are selected.
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("你选择了 2 条数据，真要删除吗？"));
        QCOMPARE(f.t.count(QStringLiteral("yasuiqian")), qint64(7));

        f.fake.prompter.answers.enqueue(true);
        click(f, "SpeedButton9");
        // The true answer deletes both rows.
        QCOMPARE(f.t.count(QStringLiteral("yasuiqian")), qint64(5));
        QCOMPARE(f.listedIds(), (QList<int>{4, 3, 2}));
        // 1650.5 − 200 (id 1) − 50 (id 5) = 1400.5.
        QCOMPARE(f.footerSum(), 1400.5);
        QCOMPARE(f.chart()->barLabels(), (QStringList{QStringLiteral("2023年"), QStringLiteral("2024年")}));
        // The 2022 bar disappears because id 1 was its only gift, and 2024 drops from 850 to 800.
        QCOMPARE(f.chart()->barValues(), (QList<double>{600.5, 800}));
        QCOMPARE(f.chartTotal(), ChartTotalText(1400.5));
    }

    void savingEditsMadeInTheGridRebuildsTheChart()
    {
        LuckyMoneyPageFixture f;
        f.addGifts();
        f.open();
        DataGrid *grid = f.grid();
        // The grid's column index for jine, taken from the query the grid shows.
        const int jine = f.t.dm.ADOQyasuiqian.fieldIndex(QStringLiteral("jine"));
        QVERIFY(!(grid->model()->flags(grid->model()->index(4, jine)) & Qt::ItemIsEditable)); // browse mode
        // Clicking the xxms6 panel switches the grid into editing mode.
        QTest::mouseClick(f.find<ClickPanel>(QStringLiteral("xxms6")), Qt::LeftButton);
        QVERIFY(grid->isEditing());
        grid->setCurrentIndex(grid->model()->index(4, jine)); // id 1, 2022
        // Changing id 1 from 200 to 260 raises the total by 60, to 1710.5.
        QVERIFY(grid->model()->setData(grid->currentIndex(), 260.0));
        // SpeedButton11 saves the grid's edits; the chart and the footer are rebuilt after it.
        click(f, "SpeedButton11");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("数据保存成功"));
        // The first bar is 2022, which holds only id 1.
        QCOMPARE(f.chart()->barValues().first(), 260.0);
        QCOMPARE(f.chartTotal(), ChartTotalText(1710.5));
        QCOMPARE(f.footerSum(), 1710.5);
    }

    void entryNeedsABaby()
    {
        // Built with false, the fixture gives a page where SpeedButton10 warns instead of opening
        // the entry dialog.
        LuckyMoneyPageFixture f(false);
        f.open();
        click(f, "SpeedButton10");
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("请先填写宝宝信息！")});
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Warning);
        QVERIFY(!f.page->entryDialog().isVisible());
        // The year filter still holds only 全部.
        QCOMPARE(f.items(f.find<QComboBox>(QStringLiteral("RzComboBox20"))), QStringList{QStringLiteral("全部")});
    }

    void savingAGiftShowsItInGridFooterAndChart()
    {
        LuckyMoneyPageFixture f;
        f.addGifts();
        f.open();
        TForm6 &form = openEntry(f);
        QCOMPARE(form.windowTitle(), QStringLiteral("压岁钱录入"));
        auto *date = child<QDateEdit>(form, "DateTimePicker1");
        // The dialog's date starts at the fixture's today, 2024-02-20.
        QCOMPARE(date->date(), QDate(2024, 2, 20));
        QCOMPARE(child<QDoubleSpinBox>(form, "cxCalcEdit1")->value(), 0.0);
        fill(form, 88.8, QStringLiteral("阿姨"));
        save(form);

        Query q(f.t.db());
        q.setSql(QStringLiteral("select * from yasuiqian order by id desc"));
        q.open();
        QCOMPARE(int(q.integer(QStringLiteral("xmid"))), f.baby);
        QCOMPARE(q.dateTime(QStringLiteral("datee")), QDateTime(QDate(2024, 2, 20), QTime(0, 0)));
        QCOMPARE(q.number(QStringLiteral("jine")), 88.8);
        QCOMPARE(q.text(QStringLiteral("beizhu")), QStringLiteral("阿姨"));
        // Newest first: the new gift heads the list as its current row, not selected.
        const int id = int(q.integer(QStringLiteral("id")));
        QCOMPARE(f.listedIds().first(), id);
        QCOMPARE(f.grid()->currentIndex().row(), 0);
        QVERIFY(f.grid()->selectionModel()->selectedRows().isEmpty());
        // 1650.5 + 88.8 = 1739.3. The 2024 bar becomes 850 + 88.8 = 938.8.
        QCOMPARE(f.footerSum(), 1739.3);
        QCOMPARE(f.chart()->barValues().last(), 938.8);
        QCOMPARE(f.chartTotal(), ChartTotalText(1739.3));
        QVERIFY(f.fake.prompter.shown.isEmpty()); // no option checked: no question, no report
        QVERIFY(form.isVisible());                // ready for the next gift
        QCOMPARE(child<QDoubleSpinBox>(form, "cxCalcEdit1")->value(), 0.0);
        QCOMPARE(child<QLineEdit>(form, "Edit1")->text(), QString());

        // A gift that opens a new year has its bar and its item in the year filter at
        // once; the filter keeps its choice.
        date->setDate(QDate(2025, 1, 29));
        fill(form, 100, QString());
        save(form);
        QCOMPARE(f.chart()->barLabels().last(), QStringLiteral("2025年"));
        // The new year's item is appended after the existing ones.
        QCOMPARE(f.items(f.find<QComboBox>(QStringLiteral("RzComboBox20"))), kFilterOf小明 + QStringList{QStringLiteral("2025年")});
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox20"))->currentText(), QStringLiteral("全部"));
        QCOMPARE(date->date(), QDate(2025, 1, 29)); // the date stays for the next gift

        // With a year chosen, a gift of another year is stored but not listed or summed.
        f.choose(QStringLiteral("RzComboBox20"), QStringLiteral("2023年"));
        const QList<int> listed = f.listedIds();
        // A gift of 5 on 2025-01-29 is saved while 2023年 is chosen, so the list stays as it was
        // and the footer stays at 600.5.
        fill(form, 5, QString());
        save(form);
        QCOMPARE(f.listedIds(), listed);
        QCOMPARE(f.footerSum(), 600.5);
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox20"))->currentText(), QStringLiteral("2023年"));

        // 删除 without a click of the user's own asks the user to choose first.
        f.choose(QStringLiteral("RzComboBox20"), QStringLiteral("全部"));
        save(form);
        // After a save the new row is current but not selected, so the deletion asks the user to
        // choose rows first.
        click(f, "SpeedButton9");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("请单击选择单条数据,Ctrl+单击选择多条数据,shift+单击选择连续多条数据"));
    }

    void savingRefusesAZeroAmount()
    {
        LuckyMoneyPageFixture f;
        f.open();
        TForm6 &form = openEntry(f);
        QVERIFY(QTest::qWaitForWindowActive(&form)); // the shortcut belongs to the active window
        fill(form, 0, QStringLiteral("红包"));
        // Ctrl+S saves just as RzBitBtn1 does.
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("压岁钱金额不能为0！")});
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Warning);
        // A zero amount stores nothing and keeps the typed remark.
        QCOMPARE(f.t.count(QStringLiteral("yasuiqian")), qint64(0));
        QCOMPARE(child<QLineEdit>(form, "Edit1")->text(), QStringLiteral("红包")); // nothing lost

        // Empties the record of shown messages, so the next check sees only new ones.
        f.fake.prompter.clear();
        fill(form, 20, QStringLiteral("红包"));
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(f.fake.prompter.shown.isEmpty());
        QCOMPARE(f.t.count(QStringLiteral("yasuiqian")), qint64(1));
    }

    void optionsAskReportAndKeepFields()
    {
        LuckyMoneyPageFixture f;
        f.t.dm.WriteSetting(QStringLiteral("yCheckBox7"), QStringLiteral("2")); // any whole number but 0 is checked
        f.t.dm.WriteSetting(QStringLiteral("yCheckBox9"), QStringLiteral("1"));
        f.t.dm.WriteSetting(QStringLiteral("yCheckBox10"), QStringLiteral("1"));
        f.open();
        TForm6 &form = openEntry(f);
        QVERIFY(child<QCheckBox>(form, "yCheckBox7")->isChecked());
        QVERIFY(!child<QCheckBox>(form, "yCheckBox8")->isChecked());
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("yCheckBox7")), QStringLiteral("2")); // loading writes nothing

        fill(form, 66, QStringLiteral("大伯"));
        // With these options set, saving first asks a question. The queued false cancels it, so
        // nothing is stored and only the question is shown.
        f.fake.prompter.answers.enqueue(false);
        save(form);
        QCOMPARE(f.t.count(QStringLiteral("yasuiqian")), qint64(0));
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        QVERIFY(f.fake.prompter.shown.first().question);

        f.fake.prompter.clear();
        f.fake.prompter.answers.enqueue(true);
        // The true answer stores the gift, and an information report follows the question.
        save(form);
        QCOMPARE(f.t.count(QStringLiteral("yasuiqian")), qint64(1));
        QCOMPARE(f.fake.prompter.shown.size(), 2);
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Information);
        QCOMPARE(child<QDoubleSpinBox>(form, "cxCalcEdit1")->value(), 66.0); // kept by yCheckBox7
        // yCheckBox8 is unchecked, so the remark is cleared while the amount is kept.
        QCOMPARE(child<QLineEdit>(form, "Edit1")->text(), QString());
    }

    void optionBoxesStoreThemselves()
    {
        LuckyMoneyPageFixture f;
        f.open();
        TForm6 &form = openEntry(f);
        // A click stores the new state at once, as 1.
        QTest::mouseClick(child<QCheckBox>(form, "yCheckBox10"), Qt::LeftButton);
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("yCheckBox10")), QStringLiteral("1"));
        // CheckBox6 sets the amount and remark boxes, and both are stored.
        QTest::mouseClick(child<QCheckBox>(form, "CheckBox6"), Qt::LeftButton);
        // One click on CheckBox6 checks yCheckBox7 and yCheckBox8 and stores both.
        for (const char *name : {"yCheckBox7", "yCheckBox8"}) {
            QVERIFY(child<QCheckBox>(form, name)->isChecked());
            QCOMPARE(f.t.dm.ReadSetting(QString::fromLatin1(name)), QStringLiteral("1"));
        }
        // A second click unchecks them, and 0 is stored.
        QTest::mouseClick(child<QCheckBox>(form, "CheckBox6"), Qt::LeftButton);
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("yCheckBox8")), QStringLiteral("0"));
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("yCheckBox9")), QStringLiteral("0"));
        // CheckBox6's own state is never written as a setting.
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("CheckBox6")), QString()); // not a setting
    }
};

QTEST_MAIN(TstLuckyMoneyPage)
#include "tst_luckymoneypage.moc"
