/*
 * Drives the main window, built by StartUp, on a real encrypted database in a temporary program
 * folder, with fake services answering and recording prompts, file choices and browser starts. The
 * Fixture sets the program folder and writes three header pictures. It creates the database with
 * the default password unless told not to, builds the windows, and swaps the login hooks for
 * recorders, so tests can see when the login would show and on which page. The tests cover page
 * navigation and highlighting, login and logout, the tray and the exit question, the home page's
 * cards and links, and writing pending edits before exit. They also cover startup errors, keyboard
 * and accessibility rules, the About window, and the Chinese locale and translations.
 */
#include "app/aboutwindow.h"
#include "app/linkedlibraries.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "base/dateformats.h"
#include "diary/ui/diaryeditor.h"
#include "diary/ui/diarypage.h"
#include "diary/ui/diarytextedit.h"
#include "diary/ui/tform21.h"
#include "diary/ui/tform22.h"
#include "firsts/ui/firstspage.h"
#include "growth/ui/growthpage.h"
#include "growth/ui/vaccineplanview.h"
#include "growth/ui/wordspage.h"
#include "home/ui/babycard.h"
#include "home/ui/homepage.h"
#include "home/ui/memorystrip.h"
#include "storage/database.h"
#include "storage/programlayout.h"
#include "storage/datamodule.h"
#include "tests/diary/themefixture.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "widgets/clickpanel.h"
#include "widgets/icons.h"
#include "widgets/qtservices.h"
#include "widgets/uistate.h"
#include "widgets/recordpage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRegularExpression>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <zlib.h>

// The main window driven through fake services on a real encrypted database.
class TstMainWindow : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // The program folder for this fixture; it holds the pictures and the database file.
        QTemporaryDir dir;
        FakeServices fakes;
        std::unique_ptr<StartUp> app;
        // Hook calls in order: "login:" plus the page showing at that moment, or "clear".
        QStringList hookCalls;

        // withDatabase false leaves the folder without a database, for the connection-failure
        // test; a given prompter replaces the fake one, so real message boxes can be shown.
        explicit Fixture(bool withDatabase = true, Prompter *prompter = nullptr)
        {
            // Set before StartUp is made, so the program looks for its files in this folder.
            SetProgramFolderForTesting(dir.path());
            QDir(dir.path()).mkpath(QStringLiteral("pics"));
            // Writes lc1.jpg to lc3.jpg, 60×10 each, filled with red levels 60, 120 and 180; the
            // header picture panels need these files.
            for (int n = 1; n <= 3; ++n) {
                QImage picture(60, 10, QImage::Format_RGB32);
                picture.fill(QColor(n * 60, 0, 0));
                picture.save(dir.filePath(QStringLiteral("pics/lc%1.jpg").arg(n)));
            }
            if (withDatabase) {
                QString error;
                // The error is not checked here; a failing database shows up in the tests
                // themselves.
                CreateDatabase(dir.filePath(QStringLiteral("bbfile50.dat")),
                               InstallationSettings::defaultDatabasePassword(), &error);
            }
            Services services = fakes.services();
            if (prompter)
                services.prompter = prompter;
            app = std::make_unique<StartUp>(services);
            app->createWindows();
            // The hooks are replaced only after createWindows(), and they capture this, so the
            // Fixture must stay where it is for its whole life.
            ShellHooks &hooks = form().hooks();
            hooks.showLogin = [this] { hookCalls.append(QStringLiteral("login:") + form().currentPageName()); };
            hooks.clearLoginPassword = [this] { hookCalls.append(QStringLiteral("clear")); };
        }
        ~Fixture()
        {
            // The StartUp goes first, while this folder is still the program folder and the
            // temporary folder still exists.
            app.reset();
            SetProgramFolderForTesting({});
        }
        TForm1 &form() { return app->mainWindow(); }
        ClickPanel *panel(const char *name) { return form().findChild<ClickPanel *>(QLatin1String(name)); }
        TDM &dm() { return app->dataModule(); }
    };

    // Selection and hover share this colour, so "looks selected" also matches a hovered panel.
    static bool looksSelected(const ClickPanel *p) { return p->background() == QColor(204, 0, 1); }

private Q_SLOTS:
    // The display name becomes the window title checked in the first test.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Pipalu")); }

    void opensOnTheHomePageAndShowsTheLoginAfterItsFirstShow()
    {
        Fixture f;
        QCOMPARE(f.form().windowTitle(), QStringLiteral("Pipalu"));
        // The program opens on tsNev10 with the first panel highlighted.
        QCOMPARE(f.form().currentPageName(), QStringLiteral("tsNev10"));
        QVERIFY(looksSelected(f.panel("nev1")));
        QVERIFY(!f.panel("nev6")->isHidden());
        QCOMPARE(f.form().findChild<QLabel *>(QStringLiteral("RzStatusPane5"))->text(), QStringLiteral("版本v5.2"));
        f.form().show();
        // QTRY waits for the call, which comes once the window has been shown; no message is shown
        // on the way.
        QTRY_COMPARE(f.hookCalls, QStringList{QStringLiteral("login:tsNev10")});
        QVERIFY(f.fakes.prompter.shown.isEmpty());
        f.form().hide();
        // Shown again after hiding: the wait gives a second login time to appear, and the count
        // shows none did.
        f.form().show(); // the first-show sequence runs once
        QTest::qWait(150);
        QCOMPARE(f.hookCalls.size(), 1);
    }

    // The doses due or overdue of each baby show on its card of the home page, once the
    // user has logged in: the page shows behind the login window, and 注销 clears it.
    void theHomePageListsDosesDueAfterTheLogin()
    {
        // Created before the Fixture, so every date the window computes uses 2024-02-20 10:00.
        FakeClock clock(QDateTime(QDate(2024, 2, 20), QTime(10, 0)));
        Fixture f;
        // Inserted in this order; the cards below are checked by index in the same order.
        for (const char *name : {"小明", "小红", "小刚"})
            f.dm().RunSql(QStringLiteral("insert into bb (xingming) values (?)"), {QString::fromUtf8(name)});
        const int ming = f.dm().BabyIdByName(QStringLiteral("小明"));
        const int gang = f.dm().BabyIdByName(QStringLiteral("小刚"));
        // 小明 is two and has had nothing; 小刚 is born today; 小红 has no birth date.
        f.dm().RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, '出生日期', ?)"),
                      {ming, QStringLiteral("2022-01-01 08:00:00")});
        f.dm().RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, '出生日期', ?)"),
                      {gang, QStringLiteral("2024-02-20 08:00:00")});
        auto *home = qobject_cast<HomePage *>(f.form().page(QStringLiteral("tsNev10")));
        QVERIFY(home);
        QList<bool> shownDuringLogin;
        // Records, at each login, whether the cards were already filled; false means nothing shows
        // behind the login window.
        f.form().hooks().showLogin = [&] { shownDuringLogin.append(!home->cards().isEmpty()); };
        f.form().show();
        QTRY_COMPARE(shownDuringLogin, QList<bool>{false});
        QCOMPARE(home->cards().size(), 3);

        // Joins the texts of one card's dose list, one line per item, for the checks and their
        // failure messages.
        auto doses = [&](int card) {
            QStringList lines;
            QListWidget *list = home->cards().at(card)->doseList();
            for (int i = 0; i < list->count(); ++i)
                lines.append(list->item(i)->text());
            return lines.join(u'\n');
        };
        // Born 2022-01-01 with no dose recorded, the first baby's birth dose is overdue.
        QVERIFY2(doses(0).contains(QStringLiteral("乙肝疫苗 第1剂（出生时(24小时内)） 已逾期")), qPrintable(doses(0)));
        // With no birth date no dose can be due, so the list is empty and hidden.
        QVERIFY(doses(1).isEmpty());
        QVERIFY(home->cards().at(1)->doseList()->isHidden());
        // Born on the fake clock's day, the third baby's birth dose is about to fall due.
        QVERIFY2(doses(2).contains(QStringLiteral("卡介苗 第1剂（出生时） 即将到期")), qPrintable(doses(2)));

        QTest::mouseClick(f.form().findChild<QWidget *>(QStringLiteral("ToolButton5")), Qt::LeftButton); // 注销
        // The second login after logout again finds the cards empty.
        QCOMPARE(shownDuringLogin, (QList<bool>{false, false}));
        // Once the login hook returns, the cards are filled again.
        QCOMPARE(home->cards().size(), 3);
    }

    void theHomePageShowsEachBabysLastFirst()
    {
        FakeClock clock(QDateTime(QDate(2024, 2, 20), QTime(10, 0)));
        Fixture f;
        f.dm().RunSql(QStringLiteral("insert into bb (xingming) values ('小明'), ('小红')"));
        const int ming = f.dm().BabyIdByName(QStringLiteral("小明"));
        f.dm().RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, '出生日期', ?)"),
                      {ming, QStringLiteral("2022-10-08 08:00:00")});
        // Two firsts for the same baby; the card shows only the later one.
        f.dm().RunSql(QStringLiteral("insert into diyici (xmid, datee, neirong) values (?, ?, '第一次笑'), (?, ?, '第一次独走')"),
                      {ming, QDate(2022, 12, 1), ming, QDate(2024, 1, 20)});
        auto *home = qobject_cast<HomePage *>(f.form().page(QStringLiteral("tsNev10")));
        f.form().show();
        QTRY_COMPARE(home->cards().size(), 2);
        const QString text = home->cards().at(0)->lastFirst()->text();
        // From the birth on 2022-10-08 to 2024-01-20: one year brings 2023-10-08, three months
        // 2024-01-08, and 12 more days reach 2024-01-20.
        const QString line = QStringLiteral("第一次独走</a>（%1，1岁3个月12天）").arg(DateFormats::formatShortDate(QDate(2024, 1, 20)));
        QVERIFY2(text.contains(line), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("第一次笑")));
        // The second baby has no first, so its label is hidden.
        QVERIFY(home->cards().at(1)->lastFirst()->isHidden());
    }

    void navigationLooksAndPages()
    {
        Fixture f;
        ClickPanel *nev1 = f.panel("nev1");
        ClickPanel *nev3 = f.panel("nev3");
        // Hovering an unselected panel highlights it; leaving restores the white look.
        Q_EMIT nev3->entered();
        QVERIFY(looksSelected(nev3));
        Q_EMIT nev3->left();
        QCOMPARE(nev3->background(), QColor(Qt::white));
        // Hovering the selected panel and leaving keeps the highlight.
        Q_EMIT nev1->entered();
        Q_EMIT nev1->left();
        QVERIFY(looksSelected(nev1));

        QTest::mouseClick(nev3, Qt::LeftButton);
        QVERIFY(looksSelected(nev3));
        QVERIFY(!looksSelected(nev1));
        QCOMPARE(f.form().currentPageName(), QStringLiteral("tsNev3"));
        QVERIFY(f.form().page(QStringLiteral("tsNev3")));
        // Only pages that have been shown exist; tsNev4 was never shown.
        QVERIFY(!f.form().page(QStringLiteral("tsNev4"))); // pages are built on first show only
        Q_EMIT nev3->left();
        QVERIFY(looksSelected(nev3)); // the clicked panel keeps its look when the mouse leaves
        // Clicking the page already showing keeps both the page and the highlight.
        QTest::mouseClick(nev3, Qt::LeftButton);
        QVERIFY(looksSelected(nev3));
        QCOMPARE(f.form().currentPageName(), QStringLiteral("tsNev3"));
    }

    void closeHidesToTrayAndExitAsks()
    {
        Fixture f;
        f.form().setTrayAvailable(true);
        f.form().show();
        // close() returns false because the event is refused; the window goes to the tray instead.
        QVERIFY(!f.form().close());
        QVERIFY(f.form().isHidden());
        QVERIFY(f.fakes.prompter.shown.isEmpty()); // no question while MinimiseOnClose

        f.form().showFromTray();
        QVERIFY(f.form().isVisible());
        // The queued answer says no to the exit question, so the window stays and MinimiseOnClose
        // is left set.
        f.fakes.prompter.answers.enqueue(false);
        f.form().exitProgram();
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("真的要退出Pipalu吗？"));
        QVERIFY(f.form().isVisible());
        QVERIFY(f.form().MinimiseOnClose);
        // Empties the prompter's record, so the next check sees only what the second close shows.
        f.fakes.prompter.clear();
        QVERIFY(!f.form().close());
        QVERIFY(f.form().isHidden());
        QVERIFY(f.fakes.prompter.shown.isEmpty());
    }

    // The floating diary stays on top of the other windows; the exit question, asked by the
    // real message boxes, opens above it and is answered, rather than hidden beneath it.
    void theExitQuestionOpensAboveTheFloatingDiary()
    {
        // Real message boxes replace the fake prompter, so the box's flags and parent can be read.
        QtPrompter boxes;
        Fixture f(true, &boxes);
        f.form().setTrayAvailable(true);
        f.form().show();
        TForm22 floating(f.app->context());
        floating.show();
        floating.activateWindow();
        QVERIFY(floating.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        QString asked;
        bool onTop = false;
        QWidget *over = nullptr;
        // While exitProgram() waits on the modal box, this timer fires every 20 ms, records the
        // visible modal box and answers No.
        QTimer answer;
        answer.callOnTimeout([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            asked = box->text();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            over = box->parentWidget();
            box->button(QMessageBox::No)->click();
        });
        answer.start(20);
        f.form().exitProgram();
        QCOMPARE(asked, QStringLiteral("真的要退出Pipalu吗？"));
        QVERIFY(onTop);
        // The box's parent is the main window, not the floating diary.
        QCOMPARE(over, &f.form());
        QVERIFY(f.form().isVisible());
    }

    void closeWithoutATrayMinimisesInstead()
    {
        Fixture f;
        f.form().setTrayAvailable(false);
        f.form().show();
        f.form().close();
        // With no tray, close leaves the window visible and only minimises it.
        QVERIFY(f.form().isVisible());
        QVERIFY(f.form().isMinimized());
    }

    void logoutReturnsToTheHomePageBeforeTheLogin()
    {
        Fixture f;
        QTest::mouseClick(f.panel("nev2"), Qt::LeftButton);
        QCOMPARE(f.form().currentPageName(), QStringLiteral("tsNev2"));
        QTest::mouseClick(f.form().findChild<QWidget *>(QStringLiteral("ToolButton5")), Qt::LeftButton);
        // The password is cleared first, then the login shows with the home page behind it.
        QCOMPARE(f.hookCalls, (QStringList{QStringLiteral("clear"), QStringLiteral("login:tsNev10")}));
        // The home page has no entry in the strip: the page left is no longer highlighted.
        for (const char *nav : {"nev1", "nev2", "nev3"})
            QVERIFY2(!looksSelected(f.panel(nav)), nav);
        // After logging in again, the first-page button brings back the home page and clears the
        // other panel's highlight.
        QTest::mouseClick(f.panel("nev4"), Qt::LeftButton);
        QTest::mouseClick(f.form().findChild<QWidget *>(QStringLiteral("ToolButton3")), Qt::LeftButton); // 首页
        QCOMPARE(f.form().currentPageName(), QStringLiteral("tsNev10"));
        QVERIFY(!looksSelected(f.panel("nev4")));
    }

    // 注销 leaves no window of the family's records over the login window.
    void logoutClosesTheWindowsBesideTheMainWindow()
    {
        Fixture f;
        f.form().show();
        TForm22 floating(f.app->context());
        floating.show();
        // A free top-level window that stays on top, standing for any other window of the program.
        QWidget searchBox(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        searchBox.show();
        QTest::mouseClick(f.form().findChild<QWidget *>(QStringLiteral("ToolButton5")), Qt::LeftButton);
        // Logout closes both; the main window stays, and the login follows on the home page.
        QVERIFY(!floating.isVisible());
        QVERIFY(!searchBox.isVisible());
        QVERIFY(f.form().isVisible());
        QCOMPARE(f.hookCalls.last(), QStringLiteral("login:tsNev10"));
    }

    // 注销 hides every window that shows a baby's data until the next login: the floating
    // diary, the emoticon picker, the home page's viewer; one that cannot close (its text
    // could not be saved) is hidden with its text and comes back after the login.
    void logoutHidesEveryWindowWithABabysDataUntilTheNextLogin()
    {
        // Refuses every close event, as a window whose text could not be saved does; logout can
        // only hide it.
        class Unsaved : public QWidget
        {
        public:
            Unsaved() : QWidget(nullptr, Qt::Window) {}
            void closeEvent(QCloseEvent *event) override { event->ignore(); }
        };
        FakeClock clock(QDateTime(QDate(2024, 2, 20), QTime(10, 0)));
        Fixture f;
        f.dm().RunSql(QStringLiteral("insert into bb (xingming) values ('小明')"));
        f.form().show();
        auto *home = qobject_cast<HomePage *>(f.form().page(QStringLiteral("tsNev10")));
        // Waits until the home page shows the inserted baby's records.
        QTRY_VERIFY(home->recordsShown());
        TForm22 floating(f.app->context());
        floating.show();
        // The picker is given a provider that always returns null.
        TForm21 emoticons(nullptr, [] { return nullptr; });
        emoticons.showPicker();
        Unsaved unsaved;
        unsaved.show();

        QStringList seenDuringLogin;
        // At login time, lists every visible top-level window other than the main one, and notes
        // the home page if it still shows cards or memories.
        f.form().hooks().showLogin = [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w != &f.form() && w->isVisible())
                    seenDuringLogin.append(w->objectName() + u'/' + QLatin1String(w->metaObject()->className()));
            }
            if (!home->cards().isEmpty() || home->memories()->list()->count() > 0)
                seenDuringLogin.append(QStringLiteral("home page"));
        };
        QTest::mouseClick(f.form().findChild<QWidget *>(QStringLiteral("ToolButton5")), Qt::LeftButton);
        QVERIFY2(seenDuringLogin.isEmpty(), qPrintable(seenDuringLogin.join(u' ')));
        QVERIFY(!floating.isVisible());
        QVERIFY(!emoticons.isVisible());
        // The window that refused to close is visible again once the login hook has returned.
        QVERIFY(unsaved.isVisible()); // back after the login
        QCOMPARE(home->cards().size(), 1);
    }

    // The home page's links open each record where it lives, on the baby it belongs to.
    void theHomePagesLinksReachTheirPlaces()
    {
        FakeClock clock(QDateTime(QDate(2024, 2, 20), QTime(10, 0)));
        Fixture f;
        f.dm().RunSql(QStringLiteral("insert into bb (xingming) values ('小明'), ('小红')"));
        const int hong = f.dm().BabyIdByName(QStringLiteral("小红"));
        const QDate day(2023, 2, 20);
        f.dm().RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, '出生日期', '2022-01-01 08:00:00')"),
                      {hong});
        f.dm().RunSql(QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (?, ?, '我要当宇航员')"), {hong, day});
        f.dm().RunSql(QStringLiteral("insert into diyici (xmid, datee, neirong) values (?, ?, '第一次滑雪')"), {hong, day});
        // The id of the first just inserted, checked later as the row the firsts page opens on.
        const int first = int(f.dm().db().lastInsertId());
        const int theme = ThemeData::addTheme(f.dm(), QStringLiteral("滑雪场"), QDateTime(day, QTime(0, 0)));
        // Marks the theme as having a saved diary page, so the memory strip offers a diary link
        // for it.
        f.dm().RunSql(QStringLiteral("update tupianriji set rijiName = 'p.rtf', rijiFlag = 1 where id = ?"), {theme});
        f.form().show();
        auto *home = qobject_cast<HomePage *>(f.form().page(QStringLiteral("tsNev10")));
        QTRY_VERIFY(home->recordsShown());
        QListWidget *strip = home->memories()->list();
        // Goes to the home page first, processes events so the strip is laid out, scrolls the item
        // into view and clicks its centre; QFAIL returns from the lambda only, after marking the
        // test failed.
        auto clickMemory = [&](const QString &text) {
            f.form().findChild<QToolButton *>(QStringLiteral("ToolButton3"))->click(); // 首页
            QApplication::processEvents();
            for (int row = 0; row < strip->count(); ++row) {
                if (strip->item(row)->text().contains(text)) {
                    strip->scrollToItem(strip->item(row));
                    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualItemRect(strip->item(row)).center());
                    return;
                }
            }
            QFAIL(qPrintable(text));
        };

        clickMemory(QStringLiteral("我要当宇航员"));
        // A words record opens tsNev8 with its baby selected.
        QCOMPARE(f.form().currentPageName(), QStringLiteral("tsNev8"));
        QCOMPARE(qobject_cast<WordsPage *>(f.form().page(QStringLiteral("tsNev8")))->babySelector()->currentText(),
                 QStringLiteral("小红"));

        clickMemory(QStringLiteral("第一次滑雪"));
        auto *firsts = qobject_cast<FirstsPage *>(f.form().page(QStringLiteral("tsNev6")));
        QCOMPARE(f.form().currentPageName(), QStringLiteral("tsNev6"));
        QCOMPARE(firsts->babySelector()->currentText(), QStringLiteral("小红"));
        // The firsts page opens on the record itself, not only on its baby.
        QCOMPARE(firsts->currentId(), first);

        clickMemory(QStringLiteral("日记：滑雪场"));
        auto *diary = qobject_cast<DiaryPage *>(f.form().page(QStringLiteral("tsNev1")));
        QCOMPARE(f.form().currentPageName(), QStringLiteral("tsNev1"));
        QCOMPARE(diary->activeSubPage(), ThemeSubPage::Kind::Diary);
        // The theme query's current row is the clicked theme.
        QCOMPARE(f.dm().ADOQtupianrji.value(f.dm().ADOQtupianrji.currentRow(), QStringLiteral("id")).toInt(), theme);

        f.form().findChild<QToolButton *>(QStringLiteral("ToolButton3"))->click();
        QListWidget *doses = home->cards().at(1)->doseList();
        // Clicks the second dose line on the second baby's card, born 2022-01-01.
        QTest::mouseClick(doses->viewport(), Qt::LeftButton, {}, doses->visualItemRect(doses->item(1)).center());
        auto *growth = qobject_cast<GrowthPage *>(f.form().page(QStringLiteral("tsNev7")));
        QCOMPARE(f.form().currentPageName(), QStringLiteral("tsNev7"));
        QCOMPARE(growth->babySelector()->currentText(), QStringLiteral("小红"));
        QVERIFY(growth->vaccinePlan()->isVisible());
        const int row = growth->vaccinePlan()->table()->currentRow();
        QVERIFY(row >= 0);
        // The plan's selected row is the clicked dose: its title equals the line's text before the
        // full-width opening parenthesis.
        QCOMPARE(growth->vaccinePlan()->plan().doses.at(row).title(),
                 home->cards().at(1)->doseList()->item(1)->text().section(u'（', 0, 0));
        QVERIFY(f.fakes.prompter.shown.isEmpty());
    }

    // On a 1280×800 screen every page fits in the main window: a page taller than the
    // room scrolls inside it, the window never grows past the screen.
    void noPageGrowsTheMainWindowPastASmallScreen()
    {
        Fixture f;
        const QSize screen(1280, 800);
        // 1280×740 is the room left on an 800-pixel screen under a panel and a title bar.
        f.form().resize(1280, 740); // maximised under a desktop panel and a title bar
        f.form().show();
        for (int n = 1; n <= 10; ++n) {
            const QString name = QStringLiteral("tsNev%1").arg(n);
            f.form().showPage(name);
            QApplication::processEvents();
            QVERIFY2(f.form().height() <= 740 && f.form().width() <= screen.width(),
                     qPrintable(QStringLiteral("%1: %2×%3").arg(name).arg(f.form().width()).arg(f.form().height())));
            // The least size is the larger of the size hint and the set minimum, in each
            // direction.
            const QSize least = f.form().minimumSizeHint().expandedTo(f.form().minimumSize());
            QVERIFY2(least.height() <= 740 && least.width() <= screen.width(),
                     qPrintable(QStringLiteral("%1 needs %2×%3").arg(name).arg(least.width()).arg(least.height())));
        }
        QVERIFY(f.fakes.prompter.shown.isEmpty());
    }

    void goingToTheTrayPutsEverySavedRecordIntoTheDatabaseFile()
    {
        Fixture f;
        f.form().setTrayAvailable(true);
        f.form().show();
        f.dm().RunSql(QStringLiteral("insert into bb (xingming) values ('托盘里')"));
        const QString wal = f.dir.filePath(QStringLiteral("bbfile50.dat-wal"));
        // Right after the insert the record sits in the write-ahead log beside the database file.
        QVERIFY(QFileInfo(wal).size() > 0); // saved, but in the log only
        f.form().close(); // to the tray
        // Going to the tray leaves the log empty, so the database file alone holds every saved
        // record.
        QCOMPARE(QFileInfo(wal).size(), 0);

        // The database file alone, as a parent would copy it, holds the record.
        QTemporaryDir copy;
        QVERIFY(QFile::copy(f.dir.filePath(QStringLiteral("bbfile50.dat")), copy.filePath(QStringLiteral("bbfile50.dat"))));
        // A second data module opens the copy with the default password and finds the inserted
        // baby.
        TDM other;
        QString error;
        QVERIFY2(other.DataModuleCreate(copy.filePath(QStringLiteral("bbfile50.dat")),
                                        InstallationSettings::defaultDatabasePassword(), &error),
                 qPrintable(error));
        QCOMPARE(other.BabyNames(), QStringList{QStringLiteral("托盘里")});

        // Its size and place come back at the next start.
        f.form().showFromTray();
        // The size is set while shown; going to the tray stores it.
        f.form().resize(900, 640);
        f.form().hideToTray();
        // A second Fixture, with its own folder and database, stands for the next start and
        // restores 900×640.
        Fixture next;
        QVERIFY(next.form().restoreWindowGeometry());
        QCOMPARE(next.form().size(), QSize(900, 640));
    }

    void aRowStillBeingEditedIsWrittenBeforeTheProgramEnds()
    {
        Fixture f;
        f.dm().RunSql(QStringLiteral("insert into bb (xingming) values ('小明')"));
        f.dm().RunSql(QStringLiteral("insert into xiaofei (xmid, datee, xingmu, jine, beizhu) values (1, ?, '奶粉', 10, '')"),
                      {QDate::currentDate()});
        f.form().show();
        f.form().showPage(QStringLiteral("tsNev3"));
        QCOMPARE(f.dm().ADOQxiaofei.recordCount(), 1);
        // This panel switches the spending grid into modify mode, so the change below stays a
        // pending edit.
        QTest::mouseClick(f.panel("xxms4"), Qt::LeftButton); // modify mode
        auto *grid = f.form().findChild<QAbstractItemView *>(QStringLiteral("DBGridEh2"));
        const int remark = f.dm().ADOQxiaofei.fieldIndex(QStringLiteral("beizhu"));
        // The change goes through the grid's model, as typing in the cell would.
        QVERIFY(grid->model()->setData(grid->model()->index(0, remark), QStringLiteral("退出前写好")));
        // Yes to the exit question; the pending edit must be written before the program ends.
        f.fakes.prompter.answers.enqueue(true);
        f.form().exitProgram();
        // Reads the table with a direct query rather than the data module's own query.
        Query q(f.dm().db());
        q.setSql(QStringLiteral("select beizhu from xiaofei"));
        q.open();
        QCOMPARE(q.text(QStringLiteral("beizhu")), QStringLiteral("退出前写好"));
    }

    void unsavedDiaryTextAsksBeforeTheProgramEnds()
    {
        Fixture f;
        const int theme = ThemeData::addTheme(f.dm(), QStringLiteral("春游"), QDateTime::currentDateTime());
        f.form().show();
        f.form().showPage(QStringLiteral("tsNev1"));
        auto *editor = f.form().findChild<DiaryEditor *>(QStringLiteral("DiaryEditor"));
        QVERIFY(editor);
        editor->openPage(theme, QString());
        editor->textEdit()->insertPlainText(QStringLiteral("还没保存"));

        // Cancel keeps the program running, with the text.
        f.fakes.prompter.answers.enqueue(true);
        f.fakes.prompter.choices.enqueue(Prompter::Answer::Cancel);
        f.form().exitProgram();
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("日记已改变，是否要保存？"));
        QVERIFY(f.form().isVisible());
        // The program still runs, with the unsaved text still in the editor.
        QVERIFY(editor->isModified());

        // Yes saves the page before the program ends.
        f.fakes.prompter.answers.enqueue(true);
        f.fakes.prompter.choices.enqueue(Prompter::Answer::Yes);
        f.form().exitProgram();
        QVERIFY(!f.form().isVisible());
        // Saying yes writes the page, so the theme's diary flag becomes 1 before the window goes.
        QCOMPARE(ColumnValues(f.dm(), QStringLiteral("select rijiFlag as v from tupianriji")), QStringList{QStringLiteral("1")});
    }

    void headerPictureClickStoresItsDigit()
    {
        Fixture f;
        QTest::mouseClick(f.panel("lmtp3"), Qt::LeftButton);
        // Clicking the third header picture stores the digit 3.
        QCOMPARE(f.dm().ReadSetting(QStringLiteral("image15")), QStringLiteral("3"));
        QVERIFY(f.fakes.prompter.shown.isEmpty());
        QTest::mouseClick(f.panel("lmtp3"), Qt::LeftButton); // the picture in use: same value again
        QCOMPARE(f.dm().ReadSetting(QStringLiteral("image15")), QStringLiteral("3"));

        // With lc2.jpg removed, choosing that picture shows one error naming the file and stores
        // nothing.
        QFile::remove(f.dir.filePath(QStringLiteral("pics/lc2.jpg")));
        QTest::mouseClick(f.panel("lmtp2"), Qt::LeftButton);
        QCOMPARE(f.fakes.prompter.shown.size(), 1);
        QCOMPARE(f.fakes.prompter.shown.first().icon, Prompter::Icon::Error);
        QVERIFY(f.fakes.prompter.last().contains(QStringLiteral("lc2.jpg")));
        QCOMPARE(f.dm().ReadSetting(QStringLiteral("image15")), QStringLiteral("3")); // nothing stored
    }

    void connectionFailureIsShownOnceWithItsCauseAndTheWindowStillOpens()
    {
        Fixture f(false);
        const QString missing = QDir(f.dir.path()).filePath(QStringLiteral("bbfile50.dat"));
        // Exactly one message: the missing-database problem, followed by the maker's address.
        QCOMPARE(f.fakes.prompter.texts(),
                 QStringList{QStringLiteral("程序有误，请联系开发者（") + OpenProblemText(OpenProblem::Missing, missing)
                             + QStringLiteral("。") + InstallationSettings::defaultMakerUrl() + QStringLiteral("）")});
        QCOMPARE(f.fakes.prompter.shown.first().icon, Prompter::Icon::Error);
        QVERIFY(!f.dm().isConnected());
        // A missing database is reported, not created.
        QVERIFY(!QFileInfo::exists(missing));
        f.form().show();
        QVERIFY(f.form().isVisible());
        // The login still follows the first show, and no second message appears.
        QTRY_COMPARE(f.hookCalls.size(), 1); // the login still follows
        QCOMPARE(f.fakes.prompter.shown.size(), 1); // and nothing else is reported
    }

    void aDamagedDatabaseIsNamedAndLeftAsItIs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bbfile50.dat"));
        // An empty file where the database should be.
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // A StartUp made without a Fixture, which would create a new database.
        SetProgramFolderForTesting(dir.path());
        {
            FakeServices fakes;
            StartUp app(fakes.services());
            app.createWindows();
            QVERIFY2(fakes.prompter.last().contains(QStringLiteral("文件是空的")), qPrintable(fakes.prompter.last()));
            QVERIFY(!app.dataModule().isConnected());
        }
        SetProgramFolderForTesting({});
        // The empty file is left untouched, and no log or other companion file appears beside it.
        QCOMPARE(QFileInfo(path).size(), 0);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("bbfile50.dat*")}), QStringList{QStringLiteral("bbfile50.dat")});
    }

    void databaseErrorsReachTheTopLevelHandler()
    {
        Fixture f;
        // With the connection closed, each statement fails.
        f.dm().db().close(); // every statement now fails
        QTest::mouseClick(f.panel("lmtp1"), Qt::LeftButton);
        // A failing click leads to one message from the top-level handler and nothing else.
        QCOMPARE(f.fakes.prompter.texts(), QStringList{QStringLiteral("数据库未连接")});
    }

    void everyControlIsNamedAndReachableFromTheKeyboard()
    {
        Fixture f;
        // Each page is shown once, so every page's controls exist before the search.
        for (int n = 1; n <= 10; ++n)
            f.form().showPage(QStringLiteral("tsNev%1").arg(n));
        QStringList unnamed;
        QStringList unreachable;
        QList<QWidget *> windows{&f.form()};
        // Collects every top-level window besides the main one, leaving out the combo boxes' popup
        // containers.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // A combo box's drop-down list is part of the combo box.
            if (!windows.contains(w) && !w->inherits("QComboBoxPrivateContainer"))
                windows.append(w);
        }
        for (QWidget *window : windows) {
            for (QWidget *control : window->findChildren<QWidget *>()) {
                // Parts of a composite control (a combo box's editor, a calendar's cells)
                // are named and reached through the control itself.
                bool inner = false;
                // A control counts as inner if any ancestor below its window is an input control
                // or a calendar.
                for (QWidget *p = control->parentWidget(); p && p != window; p = p->parentWidget())
                    inner = inner || IsInputControl(p) || p->inherits("QCalendarWidget");
                if (inner || !IsInputControl(control))
                    continue;
                if (control->accessibleName().isEmpty())
                    unnamed.append(control->objectName() + u'@' + window->objectName());
                if (control->focusPolicy() == Qt::NoFocus)
                    unreachable.append(control->objectName() + u'@' + window->objectName());
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(u' ')));
    }

    // "关于..." opens the About window: the licence, the libraries as they report their
    // versions at run time, and the maker's web page behind a button.
    void aboutShowsTheLicenceTheLibrariesAndTheMakersPage()
    {
        Fixture f;
        f.form().findChild<QAction *>(QStringLiteral("N32"))->trigger();
        auto *about = f.form().findChild<AboutWindow *>();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("关于 Pipalu"));
        const QString licence = about->findChild<QLabel *>(QStringLiteral("LicenceLabel"))->text();
        QVERIFY2(licence.contains(QStringLiteral("GNU 通用公共许可证")) && licence.contains(QStringLiteral("GPL-3.0-or-later")),
                 qPrintable(licence));
        const QString libraries = about->findChild<QLabel *>(QStringLiteral("LibrariesLabel"))->text();
        QVERIFY2(libraries.contains(QStringLiteral("Qt ") + QLatin1String(qVersion())), qPrintable(libraries));
        QVERIFY2(libraries.contains(QStringLiteral("zlib ") + QLatin1String(zlibVersion())), qPrintable(libraries));
        // Every library answered with a version of the form 1.2(.3).
        for (const LinkedLibrary &library : LinkedLibraries())
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+")).match(library.version).hasMatch(),
                     qPrintable(library.name + u' ' + library.version));
        QStringList names;
        for (const LinkedLibrary &library : LinkedLibraries())
            names.append(library.name);
        // Each of these libraries must be reported by name.
        for (const char *name : {"Qt", "SQLCipher", "SQLite", "OpenSSL", "zlib", "libarchive", "libheif", "Exiv2",
                                 "FFmpeg libavcodec"})
            QVERIFY2(names.contains(QLatin1String(name)), name);

        auto *homePage = about->findChild<QPushButton *>(QStringLiteral("HomePageButton"));
        homePage->click();
        QCOMPARE(f.fakes.desktop.urls, QList<QUrl>{QUrl(InstallationSettings::defaultMakerUrl())});
        QVERIFY(f.fakes.prompter.shown.isEmpty());
        // Without a browser the address is shown, so that it can be typed elsewhere.
        f.fakes.desktop.browserStarts = false;
        homePage->click();
        QVERIFY(f.fakes.prompter.last().contains(InstallationSettings::defaultMakerUrl()));
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Information);
        about->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        QVERIFY(!about->isVisible());
    }

    void qtsOwnDialogsSpeakChinese()
    {
        // Fails with the name of the missing translations package when the Chinese Qt translations
        // cannot be installed.
        QVERIFY2(InstallQtChineseTranslation(), "qt6-translations-l10n is not installed");
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QFileDialog chooser;
        // The non-native dialog is used, so its labels exist as widgets findChild can reach.
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        auto *fileName = chooser.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        QVERIFY(fileName);
        QVERIFY2(fileName->text().contains(QStringLiteral("文件")), qPrintable(fileName->text()));
        QLineEdit edit;
        // createStandardContextMenu() hands ownership of the new menu to the caller, so the
        // unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (QAction *action : menu->actions())
            texts.append(action->text());
        QVERIFY2(texts.join(u' ').contains(QStringLiteral("粘贴")), qPrintable(texts.join(u' ')));
        QCalendarWidget calendar;
        calendar.ensurePolished();
        QCOMPARE(calendar.locale().monthName(1), QStringLiteral("一月"));
    }

    // The file chooser's type and date columns follow the default locale: Chinese for the
    // whole program, whatever the desktop's.
    void theProgramsLocaleIsChinese()
    {
        // Sets the program's look, which includes the default locale the checks below read.
        ApplyApplicationLook();
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().territory(), QLocale::China);
        const QString folder = QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
        QVERIFY2(folder == QStringLiteral("文件夹"), qPrintable(folder));
        // A short date must not carry the English month name.
        QVERIFY(!QLocale().toString(QDate(2026, 12, 16), QLocale::ShortFormat).contains(QStringLiteral("Dec")));
    }

    void windowsWithoutAParentCarryTheProgramsIcon()
    {
        ApplyApplicationLook();
        QWidget entryWindow;
        QVERIFY(!entryWindow.windowIcon().isNull());
        // A window made without a parent gets the application icon, compared as 32-pixel images.
        QCOMPARE(entryWindow.windowIcon().pixmap(32).toImage(), Icons::application().pixmap(32).toImage());
    }
};

// QTEST_MAIN creates the QApplication each test needs and runs the private slots in order.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
