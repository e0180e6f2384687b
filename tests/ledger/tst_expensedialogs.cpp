/*
 * Drives the expense page's dialogs through the widgets a user touches: the entry dialog TForm3
 * opened from the page, the project dialog found as the top-level Form4, and the TForm5 pick list
 * of the grid's project cell. Each test starts from an ExpensePageFixture, clicks or types, then
 * checks the xiaofei and xiangmu tables, the grid, the footer and the messages the fake prompter
 * recorded. The prompter's queued answers decide each confirmation. The option check boxes are
 * read from and written to settings, so a test sets them before opening the page.
 */
#include "ledger/money.h"
#include "ledger/ui/expensechartspanel.h"
#include "ledger/ui/tform3.h"
#include "ledger/ui/tform5.h"
#include "tests/ledger/expensepagefixture.h"
#include "tests/support/widgetfinder.h"
#include "widgets/clickpanel.h"
#include "widgets/gridfooter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>

class TstExpenseDialogs : public QObject
{
    Q_OBJECT

private:
    // The entry dialog, opened from the page's "录入" button.
    static TForm3 &openEntry(ExpensePageFixture &f)
    {
        // If the click does not show the dialog, qFatal ends the whole run, since no later step
        // could work on a hidden dialog.
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton7")), Qt::LeftButton);
        TForm3 &form = f.page->entryDialog();
        if (!form.isVisible())
            qFatal("entry dialog not shown");
        return form;
    }
    static void fill(TForm3 &form, const QString &project, double amount, const QString &remark)
    {
        // Fills the fields by their object names without saving; save clicks RzBitBtn1.
        form.projectBox()->setEditText(project);
        child<QDoubleSpinBox>(form, "cxCalcEdit1")->setValue(amount);
        child<QLineEdit>(form, "Edit1")->setText(remark);
    }
    static void save(TForm3 &form) { QTest::mouseClick(child<QPushButton>(form, "RzBitBtn1"), Qt::LeftButton); }
    static QDialog &form4()
    {
        // The project dialog is a top-level widget found by its object name; if it is missing, the
        // run ends.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("Form4"))
                return *static_cast<QDialog *>(w);
        }
        qFatal("no Form4");
    }
    static QStringList listItems(const QListWidget *list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }
    static QStringList projects(ExpensePageFixture &f)
    {
        // Project names in insertion order, by rowid.
        return ColumnValues(f.t.dm, QStringLiteral("select xiangmu as v from xiangmu order by rowid"));
    }

private Q_SLOTS:
    void savingAddsTheRowToTheGridAndTheFigures()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        TForm3 &form = openEntry(f);
        // The date starts on the fixture's today, the day of its newest expenses.
        QCOMPARE(child<QDateEdit>(form, "DateTimePicker1")->date(), QDate(2024, 2, 20));
        QCOMPARE(listItems(form.projectList()), (QStringList{QStringLiteral("奶粉"), QStringLiteral("尿布"), QStringLiteral("玩具")}));
        // The blanks around the project are dropped on saving, as the stored xingmu shows.
        fill(form, QStringLiteral(" 尿布 "), 12.5, QStringLiteral("大包"));
        save(form);

        Query q(f.t.db());
        q.setSql(QStringLiteral("select * from xiaofei order by id desc"));
        q.open();
        QCOMPARE(int(q.integer(QStringLiteral("xmid"))), f.baby);
        QCOMPARE(q.dateTime(QStringLiteral("datee")), QDateTime(QDate(2024, 2, 20), QTime(0, 0)));
        QCOMPARE(q.text(QStringLiteral("xingmu")), QStringLiteral("尿布"));
        QCOMPARE(q.number(QStringLiteral("jine")), 12.5);
        QCOMPARE(q.text(QStringLiteral("beizhu")), QStringLiteral("大包"));
        // The list keeps its order (newest first): the new row stands among this day's
        // rows, as the current row, and is not selected.
        const int id = int(q.integer(QStringLiteral("id")));
        const int row = f.listedIds().indexOf(id);
        // The two rows already dated 20 February plus the new one take the first three places.
        QVERIFY(row >= 0 && row < 2 + 1);
        QCOMPARE(f.grid()->currentIndex().row(), row);
        QVERIFY(f.grid()->selectionModel()->selectedRows().isEmpty());
        // February's total: 10 + 20 + 30 plus the new 12.5 gives 72.5.
        QCOMPARE(f.page->footer()->value(QStringLiteral("jine")).toDouble(), 72.5);
        QVERIFY(f.caption(QStringLiteral("RzPanel105")).contains(MoneyText(22.5)));
        QVERIFY(f.fake.prompter.shown.isEmpty()); // no options checked: no questions, no report
        QVERIFY(form.isVisible()); // ready for the next entry
        // Unchecked per-field boxes clear their fields; the date stays.
        QCOMPARE(form.projectBox()->currentText(), QString());
        QCOMPARE(child<QDoubleSpinBox>(form, "cxCalcEdit1")->value(), 0.0);
        QCOMPARE(child<QLineEdit>(form, "Edit1")->text(), QString());
    }

    void savedRowsFollowThePeriodAndNeverStaySelected()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open(); // this month, newest first
        TForm3 &form = openEntry(f);
        auto *date = child<QDateEdit>(form, "DateTimePicker1");
        // Entries on 3, 5 and 7 February get ids 9, 10 and 11, after the fixture's eight.
        for (int day : {3, 5, 7}) {
            date->setDate(QDate(2024, 2, day));
            fill(form, QStringLiteral("奶粉"), day, QString());
            save(form);
        }
        // Newest first by date and time: id 2 at 15:30 and id 1 at 00:00 on the 20th, then 11, 10
        // and 9, and id 3 of 1 February.
        QCOMPARE(f.listedIds(), (QList<int>{2, 1, 11, 10, 9, 3}));
        QCOMPARE(f.grid()->currentIndex().row(), 2); // the last one entered
        QVERIFY(f.grid()->selectionModel()->selectedRows().isEmpty());
        // With no row selected, delete only shows how to select, and the count stays at 8 + 3 =
        // 11.
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton6")), Qt::LeftButton); // 删除
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("请单击选择单条数据,Ctrl+单击选择多条数据,shift+单击选择连续多条数据"));
        QCOMPARE(f.t.count(QStringLiteral("xiaofei")), 11);

        // Last year's expense is stored but lies outside this month: not listed, not summed.
        const double sum = f.page->footer()->value(QStringLiteral("jine")).toDouble();
        // 2023-05-05 lies outside February 2024.
        date->setDate(QDate(2023, 5, 5));
        fill(form, QStringLiteral("奶粉"), 99, QString());
        save(form);
        QCOMPARE(f.t.count(QStringLiteral("xiaofei")), 12);
        QCOMPARE(f.listedIds().size(), 6);
        QCOMPARE(f.page->footer()->value(QStringLiteral("jine")).toDouble(), sum);
    }

    void aBabysFirstExpenseShowsInTheCharts()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        // 小红 has a single expense, in 2024, so her year lists hold 2024.
        f.choose(QStringLiteral("RzComboBox2"), QStringLiteral("小红"));
        auto *dayYear = f.find<QComboBox>(QStringLiteral("RzComboBox16"));
        auto *monthYear = f.find<QComboBox>(QStringLiteral("RzComboBox18"));
        QCOMPARE(dayYear->currentText(), QStringLiteral("2024年"));
        // A baby with no expense at all: empty year lists until the first one is saved.
        f.t.addBaby(QStringLiteral("小刚"));
        // The baby added outside the page appears in RzComboBox2 only after pageShown.
        f.page->pageShown();
        f.choose(QStringLiteral("RzComboBox2"), QStringLiteral("小刚"));
        QCOMPARE(dayYear->count(), 0);
        TForm3 &form = openEntry(f);
        child<QDateEdit>(form, "DateTimePicker1")->setDate(QDate(2023, 11, 2));
        fill(form, QStringLiteral("奶粉"), 45, QString());
        save(form);
        // Saving fills all three year lists with the year of the first expense, and sets the chart
        // total to its amount.
        QCOMPARE(dayYear->currentText(), QStringLiteral("2023年"));
        QCOMPARE(monthYear->currentText(), QStringLiteral("2023年"));
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox11"))->currentText(), QStringLiteral("2023年"));
        QCOMPARE(f.find<QLabel>(QStringLiteral("RzPanel121"))->text(), ChartTotalText(45));
    }

    void entryWindowHasRoomForChineseTexts()
    {
        ExpensePageFixture f;
        f.open();
        TForm3 &form = openEntry(f);
        // The width of one Chinese character in the dialog's font, the unit for the two minimum
        // widths below.
        const int character = form.fontMetrics().horizontalAdvance(QStringLiteral("汉"));
        QVERIFY(form.projectBox()->lineEdit()->width() >= 12 * character);
        QVERIFY(child<QLineEdit>(form, "Edit1")->width() >= 24 * character);
        // The longest date of the format fits with a margin before the drop-down button.
        auto *date = child<QDateEdit>(form, "DateTimePicker1");
        date->setDate(QDate(2088, 12, 28));
        // Builds the spin-box style option as the date edit would, to get the width of the edit
        // field beside the drop-down button.
        QStyleOptionSpinBox option;
        option.initFrom(date);
        option.subControls = QStyle::SC_SpinBoxEditField;
        const QRect field = date->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, date);
        // The shown text must fit with at least 8 pixels to spare.
        QVERIFY(field.width() >= date->fontMetrics().horizontalAdvance(date->text()) + 8);
    }

    void savingRefusesIncompleteInput_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("message");
        // Blanks alone count as no project.
        QTest::newRow("no project") << QStringLiteral("  ") << 5.0 << QStringLiteral("请输入消费项目！");
        QTest::newRow("zero amount") << QStringLiteral("奶粉") << 0.0 << QStringLiteral("消费金额不能为0！");
    }

    void savingRefusesIncompleteInput()
    {
        QFETCH(QString, project);
        QFETCH(double, amount);
        QFETCH(QString, message);
        ExpensePageFixture f;
        f.open();
        TForm3 &form = openEntry(f);
        // Ctrl+S reaches the dialog only while it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        fill(form, project, amount, QStringLiteral("备注"));
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        // Exactly one message, a warning, and no row is written.
        QCOMPARE(f.fake.prompter.texts(), QStringList{message});
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Warning);
        QCOMPARE(f.t.count(QStringLiteral("xiaofei")), qint64(0));
        QCOMPARE(child<QLineEdit>(form, "Edit1")->text(), QStringLiteral("备注")); // nothing lost
    }

    void optionsAskReportAndKeepFields()
    {
        ExpensePageFixture f;
        f.t.dm.WriteSetting(QStringLiteral("CheckBox1"), QStringLiteral("2")); // any whole number but 0 is checked
        f.t.dm.WriteSetting(QStringLiteral("CheckBox4"), QStringLiteral("1"));
        f.t.dm.WriteSetting(QStringLiteral("CheckBox5"), QStringLiteral("1"));
        f.open();
        TForm3 &form = openEntry(f);
        // The boxes take their settings when the dialog opens. CheckBox3 has no setting and stays
        // unchecked.
        QVERIFY(child<QCheckBox>(form, "CheckBox1")->isChecked());
        QVERIFY(!child<QCheckBox>(form, "CheckBox3")->isChecked());

        fill(form, QStringLiteral("奶粉"), 8, QStringLiteral("a"));
        // The first question is answered no: nothing is saved, and the question is the only
        // message.
        f.fake.prompter.answers.enqueue(false);
        save(form);
        QCOMPARE(f.t.count(QStringLiteral("xiaofei")), qint64(0));
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        QVERIFY(f.fake.prompter.shown.first().question);

        f.fake.prompter.clear();
        // A yes saves one row and adds a second message, with the information icon, after the
        // question.
        f.fake.prompter.answers.enqueue(true);
        save(form);
        QCOMPARE(f.t.count(QStringLiteral("xiaofei")), qint64(1));
        QCOMPARE(f.fake.prompter.shown.size(), 2);
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Information);
        QCOMPARE(form.projectBox()->currentText(), QStringLiteral("奶粉")); // kept by CheckBox1
        QCOMPARE(child<QDoubleSpinBox>(form, "cxCalcEdit1")->value(), 0.0);
    }

    void optionBoxesStoreThemselves()
    {
        ExpensePageFixture f;
        f.open();
        TForm3 &form = openEntry(f);
        QTest::mouseClick(child<QCheckBox>(form, "CheckBox5"), Qt::LeftButton);
        // A click stores the box's new state at once.
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("CheckBox5")), QStringLiteral("1"));
        // CheckBox6 sets the three per-field boxes, and each of them is stored.
        QTest::mouseClick(child<QCheckBox>(form, "CheckBox6"), Qt::LeftButton);
        for (const char *name : {"CheckBox1", "CheckBox2", "CheckBox3"}) {
            QVERIFY(child<QCheckBox>(form, name)->isChecked());
            QCOMPARE(f.t.dm.ReadSetting(QString::fromLatin1(name)), QStringLiteral("1"));
        }
        // A second click unchecks the three boxes again, and each is stored as "0".
        QTest::mouseClick(child<QCheckBox>(form, "CheckBox6"), Qt::LeftButton);
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("CheckBox2")), QStringLiteral("0"));
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("CheckBox6")), QString()); // not a setting
    }

    void newProjectNamesAreMarkedAndAddedWithCtrlD()
    {
        ExpensePageFixture f;
        f.open();
        TForm3 &form = openEntry(f);
        QVERIFY(QTest::qWaitForWindowActive(&form)); // the shortcuts belong to the active window
        // A known name with blanks around it is not new, so Ctrl+D adds nothing and three projects
        // remain.
        form.projectBox()->setEditText(QStringLiteral(" 玩具 ")); // blanks around a known name
        QVERIFY(!form.isNewName());
        QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(projects(f).size(), 3);

        form.projectBox()->setEditText(QString());
        QVERIFY(form.isNewName()); // the empty text counts as new, but adds nothing
        QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(projects(f).size(), 3);

        // A new name is stored trimmed at the end of xiangmu. It becomes the list's current item
        // and combo index 3, and stops counting as new.
        form.projectBox()->setEditText(QStringLiteral(" 早教 "));
        QVERIFY(form.isNewName());
        QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(projects(f).last(), QStringLiteral("早教"));
        QVERIFY(!form.isNewName());
        QCOMPARE(form.projectList()->currentItem()->text(), QStringLiteral("早教"));
        QCOMPARE(form.projectBox()->findText(QStringLiteral("早教")), 3);

        // Closing the dialog gives the search panel the new list.
        form.close();
        // RzComboBox10 now holds the three fixture projects plus 早教.
        QCOMPARE(f.find<QComboBox>(QStringLiteral("RzComboBox10"))->count(), 4);
    }

    void listClickFillsTheProjectBox()
    {
        ExpensePageFixture f;
        f.open();
        TForm3 &form = openEntry(f);
        form.projectBox()->setEditText(QStringLiteral("新的"));
        QListWidget *list = form.projectList();
        // Clicking row 1, 尿布, replaces the typed text, which was not a known name.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(form.projectBox()->currentText(), QStringLiteral("尿布"));
        QVERIFY(!form.isNewName());
    }

    void renamingAProject()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        TForm3 &form = openEntry(f);
        // Choosing a row puts that project's name into the project dialog's Edit1.
        form.projectList()->setCurrentRow(0); // 奶粉
        QDialog &dialog = form4();
        dialog.show();
        auto *name = child<QLineEdit>(dialog, "Edit1");
        QCOMPARE(name->text(), QStringLiteral("奶粉"));
        auto *rename = child<QToolButton>(dialog, "SpeedButton17");

        // Renaming a project to its own name does nothing and asks nothing.
        QTest::mouseClick(rename, Qt::LeftButton); // to itself: nothing, nothing asked
        name->setText(QStringLiteral("尿布"));
        QTest::mouseClick(rename, Qt::LeftButton);
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("已存在相同的消费项目，不能修改")});

        f.fake.prompter.clear();
        // The new name is trimmed in the question. Answering no leaves xiangmu as it was.
        name->setText(QStringLiteral(" 配方奶 "));
        f.fake.prompter.answers.enqueue(false);
        QTest::mouseClick(rename, Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("真的要将项目 [奶粉] 改成 [配方奶] 吗？"));
        QCOMPARE(projects(f).first(), QStringLiteral("奶粉"));

        f.fake.prompter.answers.enqueue(true);
        QTest::mouseClick(rename, Qt::LeftButton);
        // Yes renames the xiangmu row and, in the entry dialog, the list item, the combo item and
        // the current text.
        QCOMPARE(projects(f).first(), QStringLiteral("配方奶"));
        QCOMPARE(form.projectList()->item(0)->text(), QStringLiteral("配方奶"));
        QCOMPARE(form.projectBox()->itemText(0), QStringLiteral("配方奶"));
        QCOMPARE(form.projectBox()->currentText(), QStringLiteral("配方奶"));
        QVERIFY(dialog.isVisible());
        // Expenses keep the name they were saved with.
        Query q(f.t.db());
        q.setSql(QStringLiteral("select count(*) as n from xiaofei where xingmu = '奶粉'"));
        q.open();
        // The four 奶粉 expenses, ids 1, 4, 6 and 8, keep that name.
        QCOMPARE(q.integer(QStringLiteral("n")), qint64(4));
        dialog.close();
    }

    void deletingProjects()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        TForm3 &form = openEntry(f);
        form.projectList()->setCurrentRow(1); // 尿布
        QDialog &dialog = form4();
        dialog.show();
        f.fake.prompter.answers.enqueue(true);
        // SpeedButton15 deletes the current project after a yes, updates the list and the combo,
        // and closes the project dialog.
        QTest::mouseClick(child<QToolButton>(dialog, "SpeedButton15"), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("真的要删除项目 [尿布] 吗？"));
        QCOMPARE(projects(f), (QStringList{QStringLiteral("奶粉"), QStringLiteral("玩具")}));
        QCOMPARE(listItems(form.projectList()), projects(f));
        QCOMPARE(form.projectBox()->count(), 2);
        QVERIFY(!dialog.isVisible());

        form.projectList()->setCurrentRow(0);
        dialog.show();
        f.fake.prompter.answers.enqueue(false);
        // SpeedButton16 deletes every project. The first answer is no, so both remain.
        QTest::mouseClick(child<QToolButton>(dialog, "SpeedButton16"), Qt::LeftButton);
        QCOMPARE(projects(f).size(), 2);
        f.fake.prompter.answers.enqueue(true);
        QTest::mouseClick(child<QToolButton>(dialog, "SpeedButton16"), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("真的要删除所有项目的数据吗？删除后不能恢复的"));
        QVERIFY(projects(f).isEmpty());
        QCOMPARE(form.projectList()->count(), 0);
        QCOMPARE(form.projectBox()->count(), 0);
        // Deleting projects leaves all eight expenses in place.
        QCOMPARE(f.t.count(QStringLiteral("xiaofei")), qint64(8)); // no expense goes
    }

    // On a 1080-pixel-high screen the list is placed at the cell's bottom when at least 346 pixels
    // remain below it; otherwise it is moved up by 323. For 735: 1080 − 735 = 345, so the top
    // becomes 735 − 323 = 412.
    void pickListPosition_data()
    {
        QTest::addColumn<int>("cellBottom");
        QTest::addColumn<int>("expectedTop");
        QTest::newRow("room below") << 700 << 700;
        QTest::newRow("exactly 346 left") << 1080 - 346 << 1080 - 346;
        QTest::newRow("345 left: above the cell") << 1080 - 345 << 1080 - 345 - 323;
    }

    void pickListPosition()
    {
        QFETCH(int, cellBottom);
        QFETCH(int, expectedTop);
        // The x coordinate passes through unchanged.
        QCOMPARE(PickListPosition(QPoint(50, cellBottom), 1080), QPoint(50, expectedTop));
    }

    void pickListChangesTheRowsProjectUntilSaved()
    {
        ExpensePageFixture f;
        f.addExpenses();
        f.open();
        // ClickPanel xxms4 puts the grid into modify mode so its cells can be edited.
        QTest::mouseClick(f.find<ClickPanel>(QStringLiteral("xxms4")), Qt::LeftButton); // modify mode
        DataGrid *grid = f.grid();
        const int xingmu = f.t.dm.ADOQxiaofei.fieldIndex(QStringLiteral("xingmu"));
        // In this month's newest-first list, row 1 is id 1, 奶粉, behind id 2 at 15:30.
        grid->setCurrentIndex(grid->model()->index(1, xingmu)); // 奶粉, id 1
        grid->edit(grid->currentIndex());
        // The open cell editor carries a button named EditButton that opens the pick list.
        auto *button = grid->viewport()->findChild<QToolButton *>(QStringLiteral("EditButton"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        TForm5 &pick = f.page->pickList();
        QVERIFY(pick.isVisible());
        QCOMPARE(pick.list()->currentItem()->text(), QStringLiteral("奶粉"));
        QListWidget *list = pick.list();
        // Clicking row 2, 玩具, closes the list and writes the name into the dataset's current row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QVERIFY(!pick.isVisible());
        QCOMPARE(f.t.dm.ADOQxiaofei.field(QStringLiteral("xingmu")).toString(), QStringLiteral("玩具"));
        // The cell editor still open on the row shows the new name at once.
        auto *editorText = button->parentWidget()->findChild<QLineEdit *>();
        QVERIFY(editorText);
        QCOMPARE(editorText->text(), QStringLiteral("玩具"));
        Query q(f.t.db());
        q.setSql(QStringLiteral("select xingmu from xiaofei where id = 1"));
        q.open();
        QCOMPARE(q.text(QStringLiteral("xingmu")), QStringLiteral("奶粉")); // pending

        // SpeedButton8 saves the pending change, which is confirmed by a message with no icon.
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton8")), Qt::LeftButton);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("数据保存成功"));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::None);
        q.open();
        QCOMPARE(q.text(QStringLiteral("xingmu")), QStringLiteral("玩具"));
    }
};

QTEST_MAIN(TstExpenseDialogs)
#include "tst_expensedialogs.moc"
