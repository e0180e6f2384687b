/*
 * Exercises the diary page's theme dialogs through a DiaryPageFixture: creating and modifying
 * themes, editing categories, the floating diary's theme line, the initial-values form and the
 * search box. Each test seeds themes and categories into the fixture's database, opens the page
 * and drives the dialogs by clicking child widgets by object name or triggering page actions. It
 * then checks the listed titles, the status line, the sub-page headers and the messages the fake
 * prompter recorded. Answers to questions are queued on the prompter before the click that raises
 * them, so their order must match the order the dialogs ask in.
 */
#include "diary/categories.h"
#include "diary/ui/tform14.h"
#include "diary/ui/tform15.h"
#include "diary/ui/tform16.h"
#include "diary/ui/tform17.h"
#include "diary/ui/tform18.h"
#include "diary/ui/tform22.h"
#include "tests/diary/diarypagefixture.h"
#include "tests/support/widgetfinder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {
using Fixture = DiaryPageFixture;
using Kind = ThemeSubPage::Kind;

// Looks the button up by object name inside window and sends a left click to it, so tests address
// dialog buttons such as RzBitBtn1 exactly as the forms name them.
void click(QWidget *window, const char *name)
{
    QTest::mouseClick(child(window, name), Qt::LeftButton);
}

// Selects an item the way a user would: the page's slots react to activated, which setCurrentIndex
// does not emit, so the signal is emitted by hand after the index is set.
void choose(QComboBox *box, const QString &text)
{
    // findText returns -1 when no item matches; QVERIFY2 then records the failure with the missing
    // text and returns from this helper.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// Collects the item texts in display order so a whole combo box can be compared with one QCOMPARE.
QStringList items(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list.append(box->itemText(i));
    return list;
}

// Same as the combo box overload, for the category list in the category dialog.
QStringList items(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Reads each theme row's own category text in id order, straight from the table, so tests can see
// whether renaming or deleting a category changed the themes or left them alone.
QStringList themeCategories(Fixture &f)
{
    return ColumnValues(f.dm, QStringLiteral("select leibie as v from tupianriji order by id"));
}
} // namespace

// Each slot builds its own Fixture, so no theme, category or open dialog carries over from one
// test to the next.
class TstThemeDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new theme is inserted in date order, becomes current in grid and model, loads its
    // sub-pages, and is refused or reported when its title is too long or its date falls outside
    // the listed year.
    void aNewThemeBecomesTheCurrentRowAndTheDialogCloses()
    {
        Fixture f;
        addCategory(f, QStringLiteral("旅行"));
        f.addTheme(QStringLiteral("早的"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        f.addTheme(QStringLiteral("晚的"), QDateTime(QDate(2024, 2, 19), QTime(0, 0)));
        f.open();
        TForm14 *form = f.page->newThemeDialog();
        // Only the form's title and date picker are checked here; the picker starts at 2024-02-20
        // 10:00, not at either seeded theme's date.
        QCOMPARE(form->windowTitle(), QStringLiteral("新建主题"));
        QCOMPARE(form->datePicker()->dateTime(), QDateTime(QDate(2024, 2, 20), QTime(10, 0)));
        form->titleEdit()->setText(QStringLiteral("上次的"));
        form->show();
        // Showing the form clears text typed while it was hidden and fills the category box with
        // the stored categories only.
        QCOMPARE(form->titleEdit()->text(), QString());
        QCOMPARE(items(form->categoryBox()), QStringList{QStringLiteral("旅行")});

        form->datePicker()->setDate(QDate(2024, 2, 10));
        // Both texts carry surrounding spaces: the theme is listed as 公园 and the new category is
        // stored as 散步, so the input is trimmed before it is written.
        form->titleEdit()->setText(QStringLiteral("  公园  "));
        form->categoryBox()->setEditText(QStringLiteral(" 散步 "));
        click(form, "RzBitBtn1");
        QVERIFY(!form->isVisible());
        // The list runs newest first: 晚的 (Feb 19), 公园 (Feb 10), 早的 (Jan 1), so the new theme lands
        // in row 1.
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("晚的"), QStringLiteral("公园"), QStringLiteral("早的")}));
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 3/3 个主题"));
        // The grid's current index and the fixture's theme model must agree on the new row, or
        // later actions would act on another theme.
        QCOMPARE(f.grid()->currentIndex().row(), 1);
        QCOMPARE(f.themes.currentRow(), 1);
        QCOMPARE(ThemeCategoryNames(f.dm), (QStringList{QStringLiteral("旅行"), QStringLiteral("散步")}));
        // Its sub-pages load as after a click, and the picker's time of day is kept.
        QVERIFY(f.timersRunning());
        f.fireTimers();
        // The header keeps 10:00 because only the picker's date was changed, so its time of day
        // survives into the stored value.
        QCOMPARE(f.headers().first(), QStringLiteral("公园[散步][2024-02-10 10:00:00]"));
        QVERIFY(f.fake.prompter.shown.isEmpty());

        // A theme dated outside the year the list shows is kept, and the user is told.
        form->show();
        // 2023 lies outside the year the list shows, which exercises the informational path
        // instead of the insert-into-list path.
        form->datePicker()->setDate(QDate(2023, 5, 1));
        form->titleEdit()->setText(QStringLiteral("去年的"));
        click(form, "RzBitBtn1");
        QVERIFY(!form->isVisible());
        // The table now holds four rows while the list still shows three, proving the theme was
        // written and only left out of view.
        QCOMPARE(f.t.count(QStringLiteral("tupianriji")), 4);
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("晚的"), QStringLiteral("公园"), QStringLiteral("早的")}));
        QCOMPARE(f.fake.prompter.texts(),
                 QStringList{QStringLiteral("主题已建立，但它不在“设置初始值”所选的范围内，所以列表中没有显示。")});
        f.fake.prompter.shown.clear();

        // A title too long for the column is refused before anything is written.
        form->show();
        // 256 characters do not fit the title column; the form stays open and the row count stays
        // at 4, so the check runs before any write.
        form->titleEdit()->setText(QString(256, u'长'));
        click(form, "RzBitBtn1");
        QVERIFY(form->isVisible());
        // The refusal is the first message shown since the prompter was cleared, and it carries a
        // warning icon.
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Warning);
        QCOMPARE(f.t.count(QStringLiteral("tupianriji")), 4);
        form->close();
    }

    // The modify dialog works on the current row even when it was reached by keyboard, asks before
    // writing, stays open after saving and refreshes the headers only when they show the modified
    // theme.
    void modifyingAsksWritesTheRowAndUpdatesOnlyTheHeadersShowingIt()
    {
        Fixture f;
        f.addTheme(QStringLiteral("甲"), QDateTime(QDate(2024, 2, 10), QTime(14, 0)), QStringLiteral("家"));
        f.addTheme(QStringLiteral("乙"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
        f.open();
        f.clickRow(0);
        f.fireTimers();
        const QString shownA = f.headers().first();

        // The list's current row moves to 乙 with the keyboard: nothing loads.
        QTest::keyClick(f.grid(), Qt::Key_Down);
        // The dialog is fetched before the action fires so the same form can be inspected after
        // the page shows it.
        TForm16 *form = f.page->modifyDialog();
        f.page->findChild<QAction *>(QStringLiteral("ModifyTheme"))->trigger();
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("修改主题"));
        QCOMPARE(form->titleEdit()->text(), QStringLiteral("乙"));
        QCOMPARE(form->datePicker()->date(), QDate(2024, 2, 1));
        form->titleEdit()->setText(QStringLiteral("  乙改  "));
        form->categoryBox()->setEditText(QStringLiteral("新类"));

        // The queued false answers the confirmation question, so nothing is written: the list
        // keeps 乙 and no category is created.
        f.fake.prompter.answers.enqueue(false);
        click(form, "RzBitBtn1");
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("真的要修改该主题吗？")});
        QCOMPARE(f.listed().at(1), QStringLiteral("乙"));
        QVERIFY(ThemeCategoryNames(f.dm).isEmpty());

        // Clearing the prompter makes last() and texts() report only what the next save shows.
        f.fake.prompter.clear();
        f.fake.prompter.answers.enqueue(true);
        click(form, "RzBitBtn1");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("成功修改主题"));
        // After a successful save the dialog remains open, so later saves from it must still
        // target the same theme.
        QVERIFY(form->isVisible()); // stays open
        QCOMPARE(f.listed().at(1), QStringLiteral("乙改"));
        QCOMPARE(ThemeCategoryNames(f.dm), QStringList{QStringLiteral("新类")});
        QVERIFY(items(form->categoryBox()).contains(QStringLiteral("新类")));
        // All three headers still equal what 甲 showed before, since 乙 was never loaded into the
        // sub-pages.
        QCOMPARE(f.headers(), (QStringList{shownA, shownA, shownA})); // 甲 is shown, not 乙
        form->close();

        // Modifying the theme shown: its headers follow; the date loses its time of day.
        QTest::keyClick(f.grid(), Qt::Key_Up);
        // Saving 甲 unchanged rewrites it from the picker, whose date carries no 14:00, so the
        // headers change even with the same title.
        form->show();
        f.fake.prompter.answers.enqueue(true);
        click(form, "RzBitBtn1");
        const QString shows = QStringLiteral("甲[家][2024-02-10]");
        QCOMPARE(f.headers(), (QStringList{shows, shows, shows}));
        form->close();
    }

    // The modify dialog remembers the id of the theme it opened for: after that theme leaves the
    // list, a second save still updates it and not whichever row became current.
    void modifyingActsOnTheThemeItWasOpenedForAfterItLeavesTheList()
    {
        Fixture f;
        f.addTheme(QStringLiteral("甲"), QDateTime(QDate(2024, 2, 10), QTime(0, 0)));
        // The id of 乙 is kept so the test can later prove the current row moved to 乙 without its
        // data being touched.
        const int other = f.addTheme(QStringLiteral("乙"), QDateTime(QDate(2024, 2, 5), QTime(0, 0)));
        f.addTheme(QStringLiteral("丙"), QDateTime(QDate(2024, 2, 3), QTime(0, 0)));
        f.addTheme(QStringLiteral("丁"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
        f.open();
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 4/4 个主题"));
        f.clickRow(0);
        f.fireTimers();
        TForm16 *form = f.page->modifyDialog();
        f.page->findChild<QAction *>(QStringLiteral("ModifyTheme"))->trigger();
        QCOMPARE(form->titleEdit()->text(), QStringLiteral("甲"));

        // Dated last year, it leaves the list that shows this year only.
        form->datePicker()->setDate(QDate(2023, 6, 1));
        // The dialog stays open after this save, so the following save reuses it without
        // reopening.
        f.fake.prompter.answers.enqueue(true);
        click(form, "RzBitBtn1");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("主题已修改，但它不在当前列出的范围内"));
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}));
        // The status reads listed/stored: three of four rows are visible after 甲 moves to 2023.
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 3/4 个主题"));
        const QString shown = QStringLiteral("甲[][2023-06-01]");
        // Empty brackets mean 甲 has no category; the headers follow the saved theme even though it
        // is no longer listed.
        QCOMPARE(f.headers(), (QStringList{shown, shown, shown}));

        // Saved again from the still open dialog: the same theme, never the row now current.
        form->titleEdit()->setText(QStringLiteral("甲改"));
        f.fake.prompter.answers.enqueue(true);
        click(form, "RzBitBtn1");
        // Titles read by id from the table show that only the first row, 甲, was renamed.
        QCOMPARE(ColumnValues(f.dm, QStringLiteral("select title as v from tupianriji order by id")),
                 (QStringList{QStringLiteral("甲改"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}));
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}));
        // Row 0 is now 乙, the row current at the second save, and it still has its own id, so the
        // save did not fall onto it.
        QCOMPARE(f.themes.value(0, QStringLiteral("id")).toInt(), other); // 乙 kept its date
        QCOMPARE(f.headers().first(), QStringLiteral("甲改[][2023-06-01]"));
        form->close();
    }

    // The category dialog adds, renames and deletes categories, compares names without regard to
    // letter case, carries a case-only rename into the themes and keeps the open new-theme form's
    // category box in step.
    void categoriesAreAddedRenamedAndDeleted()
    {
        Fixture f;
        addCategory(f, QStringLiteral("abc"));
        addCategory(f, QStringLiteral("生日"));
        f.addTheme(QStringLiteral("t"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)), QStringLiteral("abc"));
        f.open();
        f.clickRow(0);
        f.fireTimers();
        TForm14 *form14 = f.page->newThemeDialog();
        form14->show();
        click(form14, "SpeedButton1"); // 编辑分类
        TForm15 *form = f.page->categoryDialog();
        QVERIFY(form->isVisible());
        QCOMPARE(form->window()->windowTitle(), QStringLiteral("编辑分类"));
        QCOMPARE(items(form->list()), (QStringList{QStringLiteral("abc"), QStringLiteral("生日")}));

        // Add: an empty name, a name that exists in other letter case, then a new one.
        click(form, "SpeedButton4");
        // An empty name is refused without a question, so this message is the first one recorded.
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("请先填写新的类别名称"));
        // " ABC " is trimmed and then matches the existing abc despite the case difference, so the
        // question is asked and only then is the name refused.
        form->nameEdit()->setText(QStringLiteral(" ABC "));
        f.fake.prompter.answers.enqueue(true);
        click(form, "SpeedButton4");
        // mid(1) skips the empty-name message from the previous click.
        QCOMPARE(f.fake.prompter.texts().mid(1), (QStringList{QStringLiteral("你真的要添加新类别 [ABC] 吗？"),
                                                             QStringLiteral("已存在相同的类别名称，不能添加")}));
        form->nameEdit()->setText(QStringLiteral("旅行"));
        f.fake.prompter.answers.enqueue(true);
        click(form, "SpeedButton4");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("类别添加成功"));
        // A new category becomes the list's current item and is appended to the open new-theme
        // form's box after the existing ones.
        QCOMPARE(form->list()->currentItem()->text(), QStringLiteral("旅行"));
        QCOMPARE(items(form14->categoryBox()), (QStringList{QStringLiteral("abc"), QStringLiteral("生日"),
                                                           QStringLiteral("旅行")}));

        // Rename: to an existing name is refused; a change of letter case takes the themes along.
        QTest::mouseClick(form->list()->viewport(), Qt::LeftButton, {},
                          form->list()->visualItemRect(form->list()->item(0)).center());
        // Clicking an item copies its name into the edit, which is what the rename and delete
        // buttons act on.
        QCOMPARE(form->nameEdit()->text(), QStringLiteral("abc"));
        form->nameEdit()->setText(QStringLiteral("生日"));
        f.fake.prompter.answers.enqueue(true);
        click(form, "SpeedButton1");
        // Renaming abc to 生日 would create a duplicate, so it is refused after the question.
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("已存在相同的类别名称，不能修改"));
        form->nameEdit()->setText(QStringLiteral("ABC"));
        f.fake.prompter.clear();
        f.fake.prompter.answers.enqueue(true);
        click(form, "SpeedButton1");
        // A rename that only changes letter case is allowed even though names compare without
        // case, because it targets the same category.
        QCOMPARE(f.fake.prompter.texts(), (QStringList{QStringLiteral("你真的要把类别 [abc] 修改成 [ABC] 吗？"),
                                                      QStringLiteral("类别修改成功")}));
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Warning);
        // The theme row's stored category text changes with the rename.
        QCOMPARE(themeCategories(f), QStringList{QStringLiteral("ABC")});
        QCOMPARE(f.grid()->displayText(0, QStringLiteral("shows")), QStringLiteral("t[ABC][2024-02-01]"));
        QCOMPARE(f.headers(), QStringList(3, QStringLiteral("t[ABC][2024-02-01]"))); // the shown theme's headers too
        QCOMPARE(items(form14->categoryBox()).first(), QStringLiteral("ABC"));
        click(form, "SpeedButton1"); // unchanged: nothing happens
        // The unchanged name raised no question, so only the two messages of the rename remain.
        QCOMPARE(f.fake.prompter.shown.size(), 2);

        // Delete one, then all: the themes keep their text.
        f.fake.prompter.answers.enqueue(true);
        // Deleting the current category clears the name edit and drops it from the new-theme
        // form's box; mid(2) skips the rename messages.
        click(form, "SpeedButton2");
        QCOMPARE(f.fake.prompter.texts().mid(2), (QStringList{QStringLiteral("你真的要删除类别 [ABC] 吗？"),
                                                             QStringLiteral("类别删除成功")}));
        QCOMPARE(form->nameEdit()->text(), QString());
        QCOMPARE(items(form14->categoryBox()), (QStringList{QStringLiteral("生日"), QStringLiteral("旅行")}));
        f.fake.prompter.answers.enqueue(true);
        // Delete-all empties the dialog's list, the form's box and the category table in one step.
        click(form, "SpeedButton3");
        QCOMPARE(f.fake.prompter.texts().at(4), QStringLiteral("你真的要删除所有类别吗？"));
        QVERIFY(items(form->list()).isEmpty());
        QVERIFY(items(form14->categoryBox()).isEmpty());
        QVERIFY(ThemeCategoryNames(f.dm).isEmpty());
        // Themes keep the category text they had: deleting categories never rewrites theme rows.
        QCOMPARE(themeCategories(f), QStringList{QStringLiteral("ABC")});
        form14->close();
    }

    // The floating diary's theme line tracks renames of the theme it holds and of that theme's
    // category, and ignores changes to other themes.
    void theFloatingDiarysThemeLineFollowsItsThemeAndCategory()
    {
        Fixture f;
        addCategory(f, QStringLiteral("家"));
        const int held = f.addTheme(QStringLiteral("甲"), QDateTime(QDate(2024, 2, 10), QTime(0, 0)), QStringLiteral("家"));
        f.addTheme(QStringLiteral("乙"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)), QStringLiteral("家"));
        f.open();
        f.clickRow(0);
        f.fireTimers();
        TForm22 *floating = f.page->floatingDiary();
        // The floating diary is opened for the id of 甲 with the header text the page shows, which
        // is the line the test follows.
        floating->open(held, QString(), f.headers().last());
        const auto themeLine = [floating] { return child<QLineEdit>(floating, "RzEdit5")->text(); };
        QCOMPARE(themeLine(), QStringLiteral("甲[家][2024-02-10]"));
        TForm16 *form = f.page->modifyDialog();
        const auto modifyCurrent = [&](const QString &title) {
            f.page->findChild<QAction *>(QStringLiteral("ModifyTheme"))->trigger();
            form->titleEdit()->setText(title);
            f.fake.prompter.answers.enqueue(true);
            click(form, "RzBitBtn1");
            form->close();
        };

        modifyCurrent(QStringLiteral("甲改"));
        QCOMPARE(themeLine(), QStringLiteral("甲改[家][2024-02-10]"));
        QTest::keyClick(f.grid(), Qt::Key_Down); // another theme's change leaves the line alone
        modifyCurrent(QStringLiteral("乙改"));
        QCOMPARE(themeLine(), QStringLiteral("甲改[家][2024-02-10]"));

        TForm14 *form14 = f.page->newThemeDialog();
        form14->show();
        click(form14, "SpeedButton1"); // 编辑分类
        TForm15 *categories = f.page->categoryDialog();
        // Item 0 is 家, the only category, so the rename below is the category that 甲 carries.
        QTest::mouseClick(categories->list()->viewport(), Qt::LeftButton, {},
                          categories->list()->visualItemRect(categories->list()->item(0)).center());
        categories->nameEdit()->setText(QStringLiteral("住家"));
        f.fake.prompter.answers.enqueue(true);
        click(categories, "SpeedButton1");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("类别修改成功"));
        // The rename reaches the floating diary without reopening it, and the title and date are
        // unchanged.
        QCOMPARE(themeLine(), QStringLiteral("甲改[住家][2024-02-10]"));
        form14->close();
        // QWidget::close returns true when the window accepted the close.
        QVERIFY(floating->close());
    }

    // The initial-values form stores each choice as a setting and reloads the list immediately; a
    // stored value that matches no item leaves its box empty.
    void initialValuesAreStoredAndReloadTheList()
    {
        Fixture f;
        f.addTheme(QStringLiteral("今年"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        f.addTheme(QStringLiteral("去年"), QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
        // A stored value that is not among the items must not select anything when the form loads.
        f.dm.WriteSetting(QStringLiteral("trComboBox2"), QStringLiteral("不存在的值"));
        f.open();
        TForm17 *form = f.page->initialValuesDialog();
        QCOMPARE(form->windowTitle(), QStringLiteral("设置初始值"));
        auto *range = child<QComboBox>(form, "trComboBox3");
        QCOMPARE(items(range), (QStringList{QStringLiteral("年"), QStringLiteral("全部")}));
        QCOMPARE(child<QComboBox>(form, "trComboBox2")->currentText(), QString()); // matches no item
        // The default range shows the current year only, so 去年 (2023-12-31) is left out.
        QCOMPARE(f.listed(), QStringList{QStringLiteral("今年")});
        // Choosing 全部 writes the setting under the box's object name and shows both themes, 2/2.
        choose(range, QStringLiteral("全部"));
        QCOMPARE(f.dm.ReadSetting(QStringLiteral("trComboBox3")), QStringLiteral("全部"));
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("今年"), QStringLiteral("去年")}));
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 2/2 个主题"));
        // The ascending order puts the 2023 theme first.
        choose(child<QComboBox>(form, "trComboBox1"), QStringLiteral("按日期升序"));
        QCOMPARE(f.listed(), (QStringList{QStringLiteral("去年"), QStringLiteral("今年")}));
    }

    // The search box matches titles and categories literally, searches a date range that includes
    // the whole end day, and restores the initial-values list when it closes while keeping the
    // typed text.
    void searchingAndClosingTheSearchBox()
    {
        Fixture f;
        // Titles and categories contain % and _, which are wildcards in SQL LIKE; the searches
        // below prove they are matched as plain characters.
        f.addTheme(QStringLiteral("100%开心"), QDateTime(QDate(2024, 2, 20), QTime(14, 0)), QStringLiteral("家"));
        f.addTheme(QStringLiteral("1000次"), QDateTime(QDate(2024, 2, 19), QTime(0, 0)), QStringLiteral("家_人"));
        f.addTheme(QStringLiteral("去年"), QDateTime(QDate(2023, 2, 20), QTime(0, 0)));
        f.open();
        // Two of three themes are listed because the 2023 one lies outside the current year.
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 2/3 个主题"));
        TForm18 *form = f.page->searchDialog();
        form->show();
        QCOMPARE(form->windowTitle(), QStringLiteral("搜索框"));
        auto *field = child<QComboBox>(form, "ComboBox2");
        QCOMPARE(field->currentText(), QStringLiteral("标题"));
        QVERIFY(child<QLineEdit>(form, "Edit1")->isVisible());

        // "0%" taken literally only occurs in 100%开心; as a wildcard it would also match 1000次.
        child<QLineEdit>(form, "Edit1")->setText(QStringLiteral("0%"));
        click(form, "RzBitBtn1");
        QCOMPARE(f.listed(), QStringList{QStringLiteral("100%开心")});
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 1/3 个主题"));

        // Choosing 分类 swaps the title edit for the category combo box.
        choose(field, QStringLiteral("分类"));
        QVERIFY(child<QComboBox>(form, "ComboBox1")->isVisible());
        // "_" taken literally matches only 家_人; as a wildcard it would match any one-character
        // category such as 家.
        child<QComboBox>(form, "ComboBox1")->setEditText(QStringLiteral("_"));
        click(form, "RzBitBtn1");
        QCOMPARE(f.listed(), QStringList{QStringLiteral("1000次")});

        // Today to today finds the theme dated today at 14:00.
        choose(field, QStringLiteral("日期"));
        // Both pickers start at the current date, 2024-02-20.
        QCOMPARE(child<QDateEdit>(form, "DateTimePicker1")->date(), QDate(2024, 2, 20));
        QCOMPARE(child<QDateEdit>(form, "DateTimePicker2")->date(), QDate(2024, 2, 20));
        click(form, "RzBitBtn1");
        QCOMPARE(f.listed(), QStringList{QStringLiteral("100%开心")});

        child<QLineEdit>(form, "Edit1")->setText(QStringLiteral("没有这个"));
        choose(field, QStringLiteral("标题"));
        click(form, "RzBitBtn1");
        QVERIFY(f.listed().isEmpty());
        // No match gives an empty list and a status of 0/3, not the previous result.
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 0/3 个主题"));
        form->close();
        // Closing the search lists the two current-year themes again.
        QCOMPARE(f.listed().size(), 2); // back to the initial values
        QCOMPARE(f.status(), QStringLiteral("图片日记共有 2/3 个主题"));
        form->show(); // the typed text stays for the next search
        QCOMPARE(child<QLineEdit>(form, "Edit1")->text(), QStringLiteral("没有这个"));
        form->close();
    }

private:
    // Writes a category straight through ThemeData so tests can seed categories without opening
    // the category dialog.
    static void addCategory(Fixture &f, const QString &name) { ThemeData::addCategory(f.dm, name); }
};

// QTEST_MAIN supplies main for this test; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TstThemeDialogs)
#include "tst_themedialogs.moc"
