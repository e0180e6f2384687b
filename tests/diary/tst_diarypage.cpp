/*
 * Drives the picture-diary page through DiaryPageFixture and checks what the user sees: the theme
 * list as filtered and sorted by saved settings, the status counts, the grid's icons and hints,
 * and the three sub-pages. Each slot builds a fresh fixture, adds themes and then calls open(). A
 * click only starts single-shot timers, and the tests fire them by hand, so the sub-pages load
 * whatever row is current at that moment. Deleting through the popup entry N27 is checked for
 * refusals, for its Yes/No question and for what the sub-pages show afterwards. The switch panels
 * and picture panels are checked for their hover colours and for the dialogs they open.
 */
#include "diary/ui/picturepanel.h"
#include "diary/ui/tform14.h"
#include "diary/ui/tform16.h"
#include "diary/ui/tform17.h"
#include "diary/ui/tform18.h"
#include "storage/mediafolders.h"
#include "tests/diary/diarypagefixture.h"
#include "widgets/clickpanel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace {
using Fixture = DiaryPageFixture;
using Kind = ThemeSubPage::Kind;

// Builds a whole-hour time on the given day. The hour defaults to 0, so most themes fall at
// midnight and only the shows text's date part differs between them.
QDateTime at(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// Three themes: two this year (2024) in two categories, one the year before.
void addThemes(Fixture &f)
{
    f.addTheme(QStringLiteral("春游"), at(2024, 2, 10), QStringLiteral("出游"));
    f.addTheme(QStringLiteral("周岁"), at(2024, 1, 5, 14), QStringLiteral("生日"));
    // Dated a year before the other two, so the default year filter leaves it out (2 of 3 listed).
    // Setting trComboBox3 to 全部 brings it back.
    f.addTheme(QStringLiteral("去年"), at(2023, 6, 1), QStringLiteral("出游"));
}

// Finds the action by object name inside PopupMenu5, so a test triggers the same QAction the menu
// would. findChild returns null when no action has that name.
QAction *popupEntry(Fixture &f, const char *name)
{
    return f.find<QMenu>(QStringLiteral("PopupMenu5"))->findChild<QAction *>(QLatin1String(name));
}
} // namespace

class TstDiaryPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstShowLoadsTheInitialValuesAndCounts()
    {
        Fixture f;
        addThemes(f);
        // Written before open(), so the first showing reads it both into the list order and into
        // TForm17's combo box. With ascending dates, the January theme lists before the February
        // one.
        f.dm.WriteSetting(QStringLiteral("trComboBox1"), QStringLiteral("按日期升序"));
        f.open();
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("周岁"), QStringLiteral("春游")})); // this year only
        // The status line reads listed/total: 2 shown of 3 stored.
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 2/3 个主题"));
        TForm17 *form17 = f.page->initialValuesDialog();
        QCOMPARE(form17->findChild<QComboBox *>(QStringLiteral("trComboBox1"))->currentText(),
                 QStringLiteral("按日期升序"));

        // Later showings do nothing; the sub-pages show no theme until a click.
        f.addTheme(QStringLiteral("新的"), at(2024, 2, 19));
        // The theme added after opening is not picked up, because the list is only loaded on the
        // first showing; the count stays at 2.
        f.page->pageShown();
        QCOMPARE(f.listed().size(), 2);
        // headers() holds one entry per sub-page, three in all, each empty until a theme is
        // loaded. A themeId of 0 means no theme.
        QCOMPARE(f.headers(), (QStringList{QString(), QString(), QString()}));
        QCOMPARE(f.sub(Kind::Pictures)->themeId(), 0);
    }

    void gridShowsIconsAndTheDisplayText()
    {
        Fixture f;
        // The brace form gives title, time, category, then the picture, video and diary flags
        // (here 1, 0, 1), which the iconIndex checks below read back.
        f.addTheme({QStringLiteral("有图"), at(2024, 2, 1), QStringLiteral("家"), 1, 0, 1});
        f.addTheme({QStringLiteral("空的"), at(2024, 1, 1), QString()});
        // A SQL null flag checks that a missing value draws icon 0 and gets the no-pictures hint.
        f.dm.RunSql(QStringLiteral("update tupianriji set tupianFlag = null where title = ?"), {QStringLiteral("空的")});
        f.open();
        DataGrid *grid = f.grid();
        const QList<DataGrid::Column> columns = grid->visibleColumns();
        // Four visible columns: the picture flag first at 18 pixels wide, and the combined shows
        // text last at index 3.
        QCOMPARE(columns.size(), 4);
        QCOMPARE(columns.at(0).field, QStringLiteral("tupianFlag"));
        QCOMPARE(columns.at(0).width, 18);
        QCOMPARE(columns.at(3).field, QStringLiteral("shows"));
        // shows joins the title, the category in brackets and the date in brackets as yyyy-MM-dd.
        QCOMPARE(grid->displayText(0, QStringLiteral("shows")), QStringLiteral("有图[家][2024-02-01]"));
        QCOMPARE(grid->iconIndex(0, QStringLiteral("tupianFlag")), 1);
        QCOMPARE(grid->iconIndex(0, QStringLiteral("shipinFlag")), 0);
        QCOMPARE(grid->iconIndex(0, QStringLiteral("rijiFlag")), 1);
        QCOMPARE(grid->iconIndex(1, QStringLiteral("tupianFlag")), 0); // a missing value reads 0
        QCOMPARE(grid->cellHint(0, QStringLiteral("tupianFlag")), QStringLiteral("该主题拥有图片"));
        QCOMPARE(grid->cellHint(1, QStringLiteral("tupianFlag")), QStringLiteral("该主题没有图片"));
        QCOMPARE(grid->cellHint(1, QStringLiteral("shows")), QStringLiteral("请双击记录进行修改操作"));
        // Cells of model column 1 are not editable in place; the shows hint points the user to a
        // double-click instead.
        QVERIFY(!(f.themes.flags(f.themes.index(0, 1)) & Qt::ItemIsEditable));
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);

        // The tab bar of the sub-page widget is hidden, so the ClickPanels switch pages. The
        // pictures page tsTuPian1 is current at start.
        auto *subPages = f.find<QTabWidget>(QStringLiteral("cxPageControl6"));
        QVERIFY(subPages->tabBar()->isHidden());
        QCOMPARE(subPages->currentWidget()->objectName(), QStringLiteral("tsTuPian1"));
        // The icon label TuPian11 sits inside the panel TuPian1, which is what lets a click on the
        // icon count as a click on the panel.
        QCOMPARE(f.find<QLabel>(QStringLiteral("TuPian11"))->parentWidget()->objectName(), QStringLiteral("TuPian1"));
    }

    void aClickStartsTheTimersThatLoadTheRowCurrentWhenTheyFire()
    {
        Fixture f;
        addThemes(f);
        f.dm.WriteSetting(QStringLiteral("trComboBox3"), QStringLiteral("全部"));
        f.open();
        QCOMPARE(f.listed().size(), 3);
        // clickRow only starts the timers. Each is single-shot at 10 ms, and nothing has loaded
        // yet when the next check runs.
        f.clickRow(0);
        QVERIFY(f.timersRunning());
        for (QTimer *timer : f.timers()) {
            QVERIFY(timer->isSingleShot());
            QCOMPARE(timer->interval(), 10);
        }
        QCOMPARE(f.headers().first(), QString()); // the click itself loads nothing
        // fireTimers runs the pending timers at once. Each of the three sub-pages then loads the
        // clicked row and shows its shows text.
        f.fireTimers();
        QVERIFY(!f.timersRunning());
        const QString shows = QStringLiteral("春游[出游][2024-02-10]");
        QCOMPARE(f.headers(), (QStringList{shows, shows, shows}));
        const int shownId = f.sub(Kind::Pictures)->themeId();
        QVERIFY(shownId != 0);

        // The theme already shown: nothing is reloaded.
        f.clickRow(0);
        // Clicking the row whose theme is already shown starts no timer.
        QVERIFY(!f.timers().first()->isActive());
        // A keyboard move loads nothing; the timers load the row current when they fire.
        QTest::keyClick(f.grid(), Qt::Key_Down);
        QVERIFY(!f.timers().first()->isActive());
        QCOMPARE(f.sub(Kind::Videos)->themeId(), shownId);
        // Row 1 is clicked and Down then makes row 2 current before the timers fire. The third
        // header shows row 2, the year-earlier theme, so the row is read at firing time and not at
        // click time.
        f.clickRow(1);
        QTest::keyClick(f.grid(), Qt::Key_Down);
        f.fireTimers();
        QCOMPARE(f.headers().at(2), QStringLiteral("去年[出游][2023-06-01]"));
        QVERIFY(f.fake.prompter.shown.isEmpty());
    }

    void nothingIsReadFromAListWithoutRows()
    {
        Fixture f;
        f.open();
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 0/0 个主题"));
        // The click at (20, 10) lands on an empty viewport, so there is no row to start the timers
        // for.
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(!f.timers().first()->isActive());
        // With no rows, ModifyTheme opens no dialog and N27 shows no prompt.
        f.page->findChild<QAction *>(QStringLiteral("ModifyTheme"))->trigger();
        QVERIFY(!f.page->modifyDialog()->isVisible());
        popupEntry(f, "N27")->trigger();
        QVERIFY(f.fake.prompter.shown.isEmpty());

        // A search that empties the list between the click and the timers: the sub-pages stay.
        f.addTheme(QStringLiteral("春游"), at(2024, 2, 10));
        // LoadThemeList reloads the list so that it picks up the theme added after opening.
        f.page->LoadThemeList();
        f.clickRow(0);
        QVERIFY(f.timersRunning());
        // No title matches the search, so the status drops to 0/1 while the timers are still
        // running. When they fire there is no current row, and the sub-pages stay empty without
        // any error.
        Q_EMIT f.page->searchDialog()->searchRequested(ThemeTitleSearchSql(QStringLiteral("没有")));
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 0/1 个主题"));
        f.fireTimers();
        QCOMPARE(f.headers(), (QStringList{QString(), QString(), QString()}));
        QCOMPARE(f.sub(Kind::Diary)->themeId(), 0);
        QVERIFY(f.errors.isEmpty());
    }

    void deletingARefusedTheme_data()
    {
        QTest::addColumn<int>("tupianFlag");
        QTest::addColumn<int>("rijiFlag");
        QTest::addColumn<QString>("fileInVideoFolder");
        QTest::addColumn<QString>("guard");
        QTest::addColumn<QString>("message");
        const QString content = QStringLiteral("该主题拥有图片、视频、日记等内容或其中之一，不能删除");
        // The first three rows all give the same content message: a picture flag, a diary flag, or
        // a file in the video folder even with every flag at 0. In the last row the guard's own
        // text is shown as it is.
        QTest::newRow("pictures flag") << 1 << 0 << QString() << QString() << content;
        QTest::newRow("only a diary page") << 0 << 1 << QString() << QString() << content;
        QTest::newRow("a file in its folder") << 0 << 0 << QStringLiteral("clip.mp4") << QString() << content;
        QTest::newRow("held by the floating diary")
            << 0 << 0 << QString() << QStringLiteral("浮动日记正在编辑这个主题，不能删除")
            << QStringLiteral("浮动日记正在编辑这个主题，不能删除");
    }

    void deletingARefusedTheme()
    {
        QFETCH(int, tupianFlag);
        QFETCH(int, rijiFlag);
        QFETCH(QString, fileInVideoFolder);
        QFETCH(QString, guard);
        QFETCH(QString, message);
        Fixture f;
        const QString folder = QStringLiteral("20240210120000");
        // The last field names the theme's media folder. dropFile puts a file into videoRoot()
        // plus that folder, which refuses the delete even though all flags are 0.
        const int id = f.addTheme({QStringLiteral("春游"), at(2024, 2, 10), {}, tupianFlag, 0, rijiFlag, {}, folder});
        if (!fileInVideoFolder.isEmpty())
            ThemeData::dropFile(Media::videoRoot() + folder, fileInVideoFolder);
        f.open();
        // The guard returns a reason only for this theme's id. An empty string adds no refusal.
        f.page->setDeleteGuard([id, guard](int themeId) { return themeId == id ? guard : QString(); });
        f.clickRow(0);
        popupEntry(f, "N27")->trigger();
        // Exactly one message is shown, as information rather than a question, and nothing is
        // removed: one row is still listed and the table still holds one row.
        QCOMPARE(f.fake.prompter.texts(), QStringList{message});
        QCOMPARE(f.fake.prompter.shown.first().question, false);
        QCOMPARE(f.listed().size(), 1);
        QCOMPARE(f.t.count(QStringLiteral("tupianriji")), 1);
    }

    void deletingAnEmptyThemeAsksAndClearsTheSubPagesShowingIt()
    {
        Fixture f;
        // All flags are 0 and both named folders hold no files, so the theme counts as empty. The
        // picture folder is created to show that it survives the delete.
        f.addTheme({QStringLiteral("春游"), at(2024, 2, 10), {}, 0, 0, 0, QStringLiteral("20240210120000"),
                    QStringLiteral("20240210120001")});
        f.addTheme(QStringLiteral("周岁"), at(2024, 1, 5));
        QDir().mkpath(Media::picsRoot() + QStringLiteral("20240210120000"));
        f.open();
        f.clickRow(0);
        f.fireTimers();

        // Prompter answers are taken from a queue. false answers No, so the theme stays and two
        // rows remain.
        f.fake.prompter.answers.enqueue(false);
        popupEntry(f, "N27")->trigger();
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("真的要删除标题为 [春游] 的主题吗？")});
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Question);
        QCOMPARE(f.listed().size(), 2);

        f.fake.prompter.answers.enqueue(true);
        popupEntry(f, "N27")->trigger();
        // After Yes only the other theme is left, and the status becomes 1/1.
        QCOMPARE(f.listed(), QStringList{QStringLiteral("周岁")});
        QCOMPARE(f.t.count(QStringLiteral("tupianriji")), 1);
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 1/1 个主题"));
        // Nothing can be added to it any more: the sub-pages show no theme.
        for (Kind kind : {Kind::Pictures, Kind::Videos, Kind::Diary}) {
            QCOMPARE(f.sub(kind)->themeId(), 0);
            QCOMPARE(f.sub(kind)->headerText(), QString());
        }
        QVERIFY(QFileInfo(Media::picsRoot() + QStringLiteral("20240210120000")).isDir()); // folders stay
    }

    void theGridMarksTheRowThePopupActsOn()
    {
        Fixture f;
        f.addTheme(QStringLiteral("甲"), at(2024, 2, 10));
        f.addTheme(QStringLiteral("乙"), at(2024, 2, 1));
        f.open();
        QCOMPARE(f.grid()->currentIndex().row(), 0); // marked after loading, nothing loaded
        QVERIFY(!f.timers().first()->isActive());
        // Clicking row 1 moves the current row that the popup acts on, so the question names 乙.
        f.clickRow(1);
        f.fake.prompter.answers.enqueue(true);
        popupEntry(f, "N27")->trigger();
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("真的要删除标题为 [乙] 的主题吗？"));
        // The last row went: the one before it is current and marked, and the popup's
        // "修改所选主题" opens it.
        QCOMPARE(f.themes.currentRow(), 0);
        // The model's current row and the grid's marked index agree after the delete.
        QCOMPARE(f.grid()->currentIndex().row(), 0);
        popupEntry(f, "ModifyTheme")->trigger();
        QVERIFY(f.page->modifyDialog()->isVisible());
        // The modify dialog is filled from the current row, the one left after the delete.
        QCOMPARE(f.page->modifyDialog()->titleEdit()->text(), QStringLiteral("甲"));
        f.page->modifyDialog()->close();
    }

    void switchPanelsChooseTheSubPage()
    {
        Fixture f;
        f.open();
        auto *pictures = f.find<ClickPanel>(QStringLiteral("TuPian1"));
        auto *videos = f.find<ClickPanel>(QStringLiteral("TuPian2"));
        auto *diary = f.find<ClickPanel>(QStringLiteral("TuPian3"));
        // The background of the selected switch panel. Unselected panels are black, and a hovered
        // one turns yellow.
        const QColor selected(231, 242, 248);
        QCOMPARE(pictures->background(), selected);
        QCOMPARE(videos->toolTip(), QStringLiteral("视频页面"));
        QCOMPARE(videos->size(), QSize(20, 20));
        // Emitting entered and left directly runs the hover handlers without any mouse movement.
        Q_EMIT videos->entered();
        QCOMPARE(videos->background(), QColor(255, 255, 0));
        Q_EMIT videos->left();
        QCOMPARE(videos->background(), QColor(Qt::black));

        QTest::mouseClick(f.find<QLabel>(QStringLiteral("TuPian33")), Qt::LeftButton); // the icon acts as its panel
        QCOMPARE(f.page->activeSubPage(), Kind::Diary);
        QCOMPARE(diary->background(), selected);
        QCOMPARE(pictures->background(), QColor(Qt::black));
        Q_EMIT diary->entered(); // the selected panel does not react to hovering
        Q_EMIT diary->left();
        QCOMPARE(diary->background(), selected);
    }

    void picturePanelsCentreOnHoverAndOpenTheirDialogs()
    {
        Fixture f;
        f.open();
        auto *search = f.find<PicturePanel>(QStringLiteral("RzPanel226"));
        QCOMPARE(search->toolTip(), QStringLiteral("搜索"));
        QCOMPARE(search->image()->objectName(), QStringLiteral("Image33"));
        // A QEnterEvent sent straight to the panel makes it draw its image centred; the Leave
        // event undoes that.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(search, &enter);
        QVERIFY(search->drawsCentred());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(search, &leave);
        QVERIFY(!search->drawsCentred());

        QTest::mouseClick(search, Qt::LeftButton);
        TForm18 *form18 = f.page->searchDialog();
        QVERIFY(form18->isVisible());
        // The search dialog TForm18 is modeless and stays on top, whereas the initial-values and
        // new-theme dialogs open modal.
        QVERIFY(!form18->isModal());
        QVERIFY(form18->windowFlags() & Qt::WindowStaysOnTopHint);
        form18->close();
        QTest::mouseClick(f.find<PicturePanel>(QStringLiteral("RzPanel227")), Qt::LeftButton);
        QVERIFY(f.page->initialValuesDialog()->isVisible());
        QVERIFY(f.page->initialValuesDialog()->isModal());
        f.page->initialValuesDialog()->close();
        // Image37 is a label; its parent panel carries the tooltip, and clicking the label opens
        // the new-theme dialog.
        QCOMPARE(f.find<QLabel>(QStringLiteral("Image37"))->parentWidget()->toolTip(), QStringLiteral("新建主题"));
        QTest::mouseClick(f.find<QLabel>(QStringLiteral("Image37")), Qt::LeftButton);
        QVERIFY(f.page->newThemeDialog()->isVisible());
        QVERIFY(f.page->newThemeDialog()->isModal());
        f.page->newThemeDialog()->close();

        // With the search box open, which stays on top, the modal theme dialog opens above it.
        QTest::mouseClick(search, Qt::LeftButton);
        QVERIFY(form18->isVisible());
        QTest::mouseClick(f.find<QLabel>(QStringLiteral("Image37")), Qt::LeftButton);
        QVERIFY(f.page->newThemeDialog()->isVisible());
        // The modal dialog takes the stay-on-top flag as well, so it is not hidden behind the
        // search box.
        QVERIFY(f.page->newThemeDialog()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        f.page->newThemeDialog()->close();
        form18->close();
    }
};

QTEST_MAIN(TstDiaryPage)
#include "tst_diarypage.moc"
