/*
 * Tests the reminder manager window TForm33 and the alarm window built by ReminderWindows, driving
 * both through their named child controls as a user would. The fixture fills the manager's date
 * and time pickers, radio buttons and text field and clicks its add button. Fake services record
 * every prompt and sound, and a fake shell stands for the main window and its toolbar hook. Tests
 * cover the controls and timers at start, the sound setting, adding with its refusals, and
 * deleting with its confirmation. They also cover the check that opens the alarm window, red
 * painting of fired single reminders, error reporting after a failed check, and the modal
 * hand-offs between the alarm window, the manager and the main window.
 */
#include "base/toplevel.h"
#include "widgets/appcontext.h"
#include "reminders/ui/reminderwindows.h"
#include "reminders/ui/tform33.h"
#include "reminders/ui/tform34.h"
#include "storage/mediafolders.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/fakeshell.h"
#include "tests/support/tempdatabase.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// The same fixed day the scheduler tests use.
const QDate kToday(2026, 12, 16);

// The reminder windows of a program started at 09:30:00, over a fresh database.
struct Fixture
{
    // Declared first, so the clock exists before the windows that read the time are built.
    FakeClock clock{QDateTime(kToday, QTime(9, 30))};
    TempDatabase t;
    FakeServices fakes;
    FakeShell shell;
    // The context bundles the database, the fake services and default installation settings; the
    // windows are built from it and the fake shell.
    AppContext context{t.dm, fakes.services(), InstallationSettings{}};
    ReminderWindows windows{context, shell};
    // A reference into windows, valid only as long as the fixture.
    TForm33 &form = windows.manager();

    // Finds a control under the manager by object name and stops the run if it is missing, so the
    // object names are part of what these tests hold fixed.
    template<typename T>
    T *child(const char *name)
    {
        T *w = form.findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Fills in the manager and clicks 确认添加.
    void add(const QString &text, const QTime &time, bool daily = false, const QDate &day = kToday)
    {
        child<QDateEdit>("DateTimePicker1")->setDate(day);
        child<QTimeEdit>("DateTimePicker2")->setTime(time);
        (daily ? child<QRadioButton>("RadioButton2") : child<QRadioButton>("RadioButton1"))->setChecked(true);
        child<QLineEdit>("Edit1")->setText(text);
        child<QPushButton>("RzBitBtn1")->click();
    }
    DataGrid *grid() { return child<DataGrid>("DBGridEh4"); }
    // Counts rows in the table itself, not in the grid or dataset.
    int reminders() { return int(t.count(QStringLiteral("tixing"))); }
};

// Grabs the given area and returns at the first strongly red pixel: red above 180 with green and
// blue below 90. For example (200, 40, 40) counts, while (200, 120, 40) does not.
bool hasRedText(QWidget *widget, const QRect &area)
{
    const QImage image = widget->grab(area).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    }
    return false;
}

} // namespace

class TstReminderWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The alarm window has no parent and stays on top, and its grid shows only the str column.
    // Both pickers start at 09:30, and the toolbar hook is installed as soon as the windows exist.
    void controlsAndWindows()
    {
        Fixture f;
        QCOMPARE(f.form.windowTitle(), QStringLiteral("提醒"));
        QCOMPARE(f.windows.alarm().windowTitle(), QStringLiteral("闹钟提醒"));
        // The alarm window has no owner and stays above the others.
        QCOMPARE(f.windows.alarm().parentWidget(), nullptr);
        QVERIFY(f.windows.alarm().windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(f.windows.alarm().findChild<DataGrid *>(QStringLiteral("DBGridEh4")));
        QCOMPARE(f.child<QToolButton>("SpeedButton1")->toolTip(), QStringLiteral("试听"));
        QCOMPARE(f.child<QToolButton>("SpeedButton2")->text(), QStringLiteral("删除提醒"));
        QVERIFY(f.child<QRadioButton>("RadioButton1")->isChecked());
        QCOMPARE(f.grid()->visibleColumns().size(), 1);
        QCOMPARE(f.grid()->visibleColumns().first().field, QStringLiteral("str"));

        // Both pickers start at the moment the window was made; the check is running.
        QCOMPARE(f.child<QDateEdit>("DateTimePicker1")->date(), kToday);
        QCOMPARE(f.child<QTimeEdit>("DateTimePicker2")->time(), QTime(9, 30));
        // warnClock is already running every 10000 ms before the manager is shown, so due
        // reminders are checked while it is hidden.
        QTimer *check = f.form.findChild<QTimer *>(QStringLiteral("warnClock"));
        QVERIFY(check && check->isActive());
        QCOMPARE(check->interval(), 10000);
        QVERIFY(f.shell.hooks().showReminders);
    }

    // Timer1 starts on show and stops on hide; the panel shows the fake clock's time.
    void clockRunsOnlyWhileShown()
    {
        Fixture f;
        QTimer *clock = f.form.findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(!clock->isActive());
        f.form.show();
        QVERIFY(clock->isActive());
        auto *panel = f.child<QLabel>("RzPanel1");
        QCOMPARE(panel->text(), QStringLiteral("当前时间：2026年12月16日 09:30:00"));
        f.clock.set(QDateTime(QDate(2027, 1, 2), QTime(18, 4, 5)));
        // The clock jump shows only at the timer's next tick, so QTRY_COMPARE keeps polling until
        // the text changes.
        QTRY_COMPARE(panel->text(), QStringLiteral("当前时间：2027年01月02日 18:04:05"));
        f.form.hide();
        QVERIFY(!clock->isActive());
    }

    // The list equals Media::soundNames and cannot be edited. The first show selects the sound
    // stored under setting tixing, and activating an item stores its name. A later show does not
    // read the setting again, and the preview button plays the selected file.
    void soundListPreviewAndSetting()
    {
        Fixture f;
        f.t.dm.WriteSetting(QStringLiteral("tixing"), QStringLiteral("DayRemind.wav"));
        auto *sounds = f.child<QComboBox>("ComboBox1");
        QStringList items;
        for (int i = 0; i < sounds->count(); ++i)
            items.append(sounds->itemText(i));
        QCOMPARE(items, Media::soundNames());
        QCOMPARE(sounds->isEditable(), false);

        f.form.show();
        QCOMPARE(sounds->currentText(), QStringLiteral("DayRemind.wav"));
        sounds->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so it is
        // emitted by hand to reach the code that saves the setting.
        Q_EMIT sounds->activated(1);
        QCOMPARE(f.t.dm.ReadSetting(QStringLiteral("tixing")), QStringLiteral("Agent.wav"));
        // The setting is read on the first show only.
        f.form.hide();
        f.t.dm.WriteSetting(QStringLiteral("tixing"), QStringLiteral("Normal.wav"));
        f.form.show();
        QCOMPARE(sounds->currentText(), QStringLiteral("Agent.wav"));

        QDir().mkpath(Media::wavesDir());
        QFile wav(Media::wavesDir() + QStringLiteral("Agent.wav"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.close();
        f.child<QToolButton>("SpeedButton1")->click();
        QCOMPARE(f.fakes.sound.playing, Media::wavesDir() + QStringLiteral("Agent.wav"));
    }

    // A stored name matching no listed sound leaves the combo box with no selection, index -1.
    void settingMatchingNoSoundSelectsNone()
    {
        Fixture f;
        f.t.dm.WriteSetting(QStringLiteral("tixing"), QStringLiteral("Gone.wav"));
        f.form.show();
        QCOMPARE(f.child<QComboBox>("ComboBox1")->currentIndex(), -1);
    }

    void dailyChoiceShowsItsNotice()
    {
        Fixture f;
        f.child<QRadioButton>("RadioButton2")->click();
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("你选择了每日提醒，提醒将从你选择的日期开始每日提醒"));
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Warning);
    }

    // The check at start found nothing and rests; the add wakes it, but the alarm only opens at
    // the next check, ten seconds on. The fired list shows the trimmed text, the text field is
    // cleared after a successful add, and closing the alarm window keeps the fired list.
    void addedReminderForEarlierTodayFiresAtTheNextCheck()
    {
        Fixture f;
        f.form.show();
        // The check at start found nothing and rests; adding wakes it.
        f.form.CheckDueReminders();
        QVERIFY(f.form.scheduler().isResting());
        f.add(QStringLiteral("  量体温 "), QTime(9, 0));
        QCOMPARE(f.reminders(), 1);
        QVERIFY(f.child<QLineEdit>("Edit1")->text().isEmpty());
        QVERIFY(!f.windows.alarm().isVisible());

        f.clock.advanceSeconds(10);
        f.form.CheckDueReminders();
        QVERIFY(f.windows.alarm().isVisible());
        QCOMPARE(f.t.dm.ADOQtx.recordCount(), 1);
        auto *alarmGrid = f.windows.alarm().findChild<DataGrid *>(QStringLiteral("DBGridEh4"));
        QCOMPARE(alarmGrid->displayText(0, QStringLiteral("str")),
                 ReminderText(0, QDateTime(kToday, QTime(9, 0)), QStringLiteral("量体温")));
        QCOMPARE(f.fakes.sound.played.size(), 1);

        // Closing the alarm window keeps its list.
        f.windows.alarm().close();
        QCOMPARE(f.t.dm.ADOQtx.recordCount(), 1);
    }

    // Focus is moved to the combo box first, so returning it to Edit1 shows the blank add ended
    // there; the window must be active for focus to be checked at all.
    void emptyTextAddsNothingAndAsksNothing()
    {
        Fixture f;
        f.form.show();
        f.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        f.child<QComboBox>("ComboBox1")->setFocus();
        f.add(QStringLiteral("   "), QTime(9, 0));
        QCOMPARE(f.reminders(), 0);
        QVERIFY(f.fakes.prompter.shown.isEmpty());
        QVERIFY(f.child<QLineEdit>("Edit1")->hasFocus());
    }

    // 251 characters are refused with a warning, and the text stays in the field so it can be
    // shortened.
    void overlongTextIsRefusedNotCut()
    {
        Fixture f;
        const QString text(251, QChar(0x6C34));
        f.add(text, QTime(9, 0));
        QCOMPARE(f.reminders(), 0);
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("提示文字最多只能输入250个字，现在是251个字，请删减后再添加"));
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Warning);
        QCOMPARE(f.child<QLineEdit>("Edit1")->text(), text);
    }

    // Twelve reminders go in at 10:00 through 21:00 and a thirteenth at 23:00 is refused, keeping
    // its text. After one row is deleted, clicking add again with that text still in the field
    // succeeds.
    void thirteenthIsRefusedUntilOneIsDeleted()
    {
        Fixture f;
        for (int i = 0; i < 12; ++i)
            f.add(QStringLiteral("提醒%1").arg(i), QTime(10 + i, 0));
        QCOMPARE(f.reminders(), 12);
        f.add(QStringLiteral("第十三个"), QTime(23, 0));
        QCOMPARE(f.reminders(), 12);
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("最多只能添加12个提醒"));
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Warning);
        QCOMPARE(f.child<QLineEdit>("Edit1")->text(), QStringLiteral("第十三个"));

        f.grid()->selectRow(4);
        // The fake prompter answers the next question with the queued value, so the confirmation
        // is accepted.
        f.fakes.prompter.answers.enqueue(true);
        f.child<QToolButton>("SpeedButton2")->click();
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("你选择了 1 条数据，真要删除吗？"));
        QCOMPARE(f.reminders(), 11);
        QCOMPARE(f.t.dm.ADOQtixing.recordCount(), 11);

        f.child<QPushButton>("RzBitBtn1")->click();
        QCOMPARE(f.reminders(), 12);
    }

    // With an empty list the button does nothing; with rows but no selection it explains how to
    // select. Answering no to the question about two rows deletes nothing. Answering yes removes
    // rows 0 and 2, leaving 提醒1 and 提醒3 in that order.
    void deletingAsksFirstAndNeedsASelection()
    {
        Fixture f;
        f.child<QToolButton>("SpeedButton2")->click(); // empty list: nothing happens
        QVERIFY(f.fakes.prompter.shown.isEmpty());

        for (int i = 0; i < 4; ++i)
            f.add(QStringLiteral("提醒%1").arg(i), QTime(10 + i, 0));
        f.grid()->clearSelection();
        f.child<QToolButton>("SpeedButton2")->click();
        QCOMPARE(f.fakes.prompter.last(),
                 QStringLiteral("请单击选择单条数据,Ctrl+单击选择多条数据,shift+单击选择连续多条数据"));
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Information);

        auto *selection = f.grid()->selectionModel();
        const int str = f.t.dm.ADOQtixing.fieldIndex(QStringLiteral("str"));
        for (int row : {0, 2})
            selection->select(f.t.dm.ADOQtixing.index(row, str),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        f.fakes.prompter.answers.enqueue(false);
        f.child<QToolButton>("SpeedButton2")->click();
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("你选择了 2 条数据，真要删除吗？"));
        QVERIFY(f.fakes.prompter.shown.last().question);
        QCOMPARE(f.reminders(), 4);

        f.fakes.prompter.answers.enqueue(true);
        f.child<QToolButton>("SpeedButton2")->click();
        QCOMPARE(f.reminders(), 2);
        QCOMPARE(f.t.dm.ADOQtixing.value(0, QStringLiteral("neirong")).toString(), QStringLiteral("提醒1"));
        QCOMPARE(f.t.dm.ADOQtixing.value(1, QStringLiteral("neirong")).toString(), QStringLiteral("提醒3"));
    }

    // Rows are the single reminder at 09:00, which fires, the one at 11:00, which does not, and a
    // daily one from yesterday at 08:00, which fires. Only the first is painted red. Selection and
    // the current index are cleared first so highlighting does not cover the text colour.
    void firedSingleReminderStaysRed()
    {
        Fixture f;
        f.add(QStringLiteral("已经过了"), QTime(9, 0));
        f.add(QStringLiteral("还没到"), QTime(11, 0));
        f.add(QStringLiteral("每天"), QTime(8, 0), true, kToday.addDays(-1));
        f.form.show();
        f.form.CheckDueReminders();
        QCOMPARE(f.t.dm.ADOQtx.recordCount(), 2);
        f.grid()->clearSelection();
        f.grid()->setCurrentIndex({});
        QApplication::processEvents();

        // The rectangle of a row's str cell, in the viewport's coordinates that grab expects.
        auto rowArea = [&](int row) { return f.grid()->visualRect(f.t.dm.ADOQtixing.index(row, f.t.dm.ADOQtixing.fieldIndex(QStringLiteral("str")))); };
        QVERIFY(hasRedText(f.grid()->viewport(), rowArea(0)));
        QVERIFY(!hasRedText(f.grid()->viewport(), rowArea(1)));
        // A daily reminder that went off today is not done for good.
        QVERIFY(!hasRedText(f.grid()->viewport(), rowArea(2)));

        // Still red on a later day and after the window was shown again.
        f.form.hide();
        // Two days later, after another check and a fresh show, the fired single reminder is still
        // red.
        f.clock.set(QDateTime(kToday.addDays(2), QTime(12, 0)));
        f.form.CheckDueReminders();
        f.form.show();
        f.grid()->clearSelection();
        QApplication::processEvents();
        QVERIFY(hasRedText(f.grid()->viewport(), rowArea(0)));
    }

    // A trigger makes marking the second reminder fail. The error sink checks, when called, that
    // the alarm window is already visible, so what fired is shown before the error. The sink is
    // cleared afterwards so later code does not reach this lambda.
    void aFailedCheckStillShowsWhatWentOff()
    {
        Fixture f;
        f.add(QStringLiteral("吃药"), QTime(9, 0));
        f.add(QStringLiteral("喝水"), QTime(9, 10));
        const qint64 second = f.t.dm.ADOQtixing.value(1, QStringLiteral("id")).toLongLong();
        f.t.dm.RunSql(QStringLiteral("create trigger fail before update on tixing when old.id = %1 "
                                     "begin select raise(abort, '磁盘写入失败'); end").arg(second));
        QStringList reported;
        SetTopLevelErrorSink([&](const QString &text) {
            QVERIFY(f.windows.alarm().isVisible()); // shown before the error box opens
            reported.append(text);
        });
        f.form.CheckDueReminders();
        SetTopLevelErrorSink({});
        QCOMPARE(reported, QStringList{QStringLiteral("磁盘写入失败")});
        QCOMPARE(f.t.dm.ADOQtx.recordCount(), 1);
    }

    // The main window starts hidden in the tray. The alarm window's SpeedButton1 hides the alarm,
    // shows the main window and opens the manager modally.
    void alarmWindowAddsThroughTheMainWindow()
    {
        Fixture f;
        f.add(QStringLiteral("吃药"), QTime(9, 0));
        f.form.CheckDueReminders();
        QVERIFY(f.windows.alarm().isVisible());
        QVERIFY(!f.shell.host.isVisible()); // the main window sits in the tray

        bool managerWasModal = false;
        // The click does not return while the manager runs modally, so this zero-time timer fires
        // inside that modal loop, records the state and rejects the dialog to end it.
        QTimer::singleShot(0, &f.form, [&] {
            managerWasModal = f.form.isVisible() && f.form.isModal();
            f.form.reject();
        });
        f.windows.alarm().findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
        QVERIFY(managerWasModal);
        QVERIFY(!f.windows.alarm().isVisible());
        QVERIFY(f.shell.host.isVisible());
    }

    // The shell's toolbar hook must make the manager the active modal widget; the timer inspects
    // it and rejects it as above.
    void toolbarHookShowsTheManagerModally()
    {
        Fixture f;
        bool shown = false;
        QTimer::singleShot(0, &f.form, [&] {
            shown = f.form.isVisible() && QApplication::activeModalWidget() == &f.form;
            f.form.reject();
        });
        f.shell.hooks().showReminders();
        QVERIFY(shown);
    }
};

// These tests show widgets, so they need a full QApplication.
QTEST_MAIN(TstReminderWindows)
#include "tst_reminderwindows.moc"
