/*
 * Exercises the diary sub-page of the picture-diary page. It covers the editor's save, delete and
 * export commands, the floating diary window that can take a theme's page over, and the questions
 * asked on switching themes or quitting with unsaved text. Fixture extends DiaryPageFixture with
 * two themes and shows the first, so most tests start with an editor bound to the spring theme.
 * Its helpers read the theme's rijiName and rijiFlag columns and parse saved pages back through
 * ReadRtfFile. Prompter and file-dialog answers are queued on the fake before the command that
 * asks. FileSizeLimit lowers the process's file-size limit so that a real write fails partway
 * through.
 */
#include "diary/diarypages.h"
#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfwriter.h"
#include "diary/ui/diaryeditor.h"
#include "diary/ui/diarysubpage.h"
#include "diary/ui/diarytextedit.h"
#include "diary/ui/emoticons.h"
#include "diary/ui/insertpicture.h"
#include "diary/ui/tform21.h"
#include "diary/ui/tform22.h"
#include "storage/mediafolders.h"
#include "tests/diary/diarypagefixture.h"
#include "tests/diary/rtftesthelpers.h"
#include "tests/support/picturefiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

namespace {

using Kind = ThemeSubPage::Kind;

// The picture-diary page with two themes, the first one clicked and its diary shown.
struct Fixture : DiaryPageFixture
{
    // Members initialise in declaration order, so both ids exist before the constructor body calls
    // open(). The "/" in the title is what the export-name check relies on.
    int spring = addTheme(QStringLiteral("春游/公园"), QDateTime(QDate(2024, 2, 10), QTime(0, 0)));
    int birthday = addTheme(QStringLiteral("周岁"), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
    // Holds the picture files and export targets, and is removed together with the fixture.
    QTemporaryDir out;

    Fixture()
    {
        open();
        // Row 0 is the spring theme in the default order, so after the timers fire the diary
        // sub-page is bound to spring.
        showTheme(0);
    }
    DiarySubPage *diary() { return static_cast<DiarySubPage *>(sub(Kind::Diary)); }
    DiaryEditor *editor() { return diary()->diaryEditor(); }
    DiaryTextEdit *edit() { return editor()->textEdit(); }
    TForm22 *floating() { return diary()->floatingDiary(); }
    DiaryTextEdit *floatingEdit() { return floating()->editor(); }

    void showTheme(int row)
    {
        clickRow(row);
        fireTimers();
    }
    static void press(QWidget *scope, const char *name)
    {
        // Looks the tool button up by object name within scope. qFatal stops the whole run when
        // the name is not found, so a lookup that fails cannot let a test pass.
        auto *button = scope->findChild<QToolButton *>(QLatin1String(name));
        if (!button)
            qFatal("no %s", name);
        button->click();
    }
    void press(const char *name) { press(editor(), name); }
    static void type(DiaryTextEdit *edit, const QString &text)
    {
        // Moves to the end first, so the text is appended after whatever the page already holds.
        // Inserting marks the document as modified.
        edit->moveCursor(QTextCursor::End);
        edit->insertPlainText(text);
    }
    QString pageName(int themeId)
    {
        // value(0) gives an empty string when the theme row no longer exists.
        return ColumnValues(dm, QStringLiteral("select rijiName as v from tupianriji where id = ?"), {themeId}).value(0);
    }
    QString flag(int themeId)
    {
        return ColumnValues(dm, QStringLiteral("select rijiFlag as v from tupianriji where id = ?"), {themeId}).value(0);
    }
    static QStringList pageTexts(const QString &name)
    {
        QTextDocument doc;
        // A page that cannot be parsed yields a marker line, so the comparison fails visibly
        // instead of matching an empty list.
        if (!ReadRtfFile(DiaryPagePath(name), &doc).ok)
            return {QStringLiteral("<unreadable>")};
        return BlockTexts(doc);
    }
    QString pictureFile(const char *name, const QByteArray &bytes)
    {
        return PictureFiles::write(out.filePath(QLatin1String(name)), bytes);
    }
};

// Writes past limit bytes fail (EFBIG) while it lives, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        // Saves the current limit for the destructor. Ignoring SIGXFSZ makes a write past the
        // limit fail with EFBIG instead of ending the process.
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        // Only the soft limit is lowered; the hard limit stays as it was.
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        // Restores the old limit and the old signal handler when the scope ends.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TstDiarySubPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savingDeletingAndSavingAgain()
    {
        Fixture f;
        QCOMPARE(f.editor()->themeId(), f.spring);
        QCOMPARE(f.sub(Kind::Diary)->headerText(), f.themes.value(0, QStringLiteral("shows")).toString());
        QAction *save = f.editor()->findChild<QAction *>(QStringLiteral("save"));
        // Save stays disabled until the text changes.
        QVERIFY(!save->isEnabled());

        Fixture::type(f.edit(), QStringLiteral("第一次去公园"));
        QVERIFY(save->isEnabled());
        save->trigger();
        const QString first = f.pageName(f.spring);
        // The name comes from the fixture's clock, as 14 digits plus .rtf.
        QCOMPARE(first, QStringLiteral("20240220100000.rtf"));
        QCOMPARE(f.flag(f.spring), QStringLiteral("1"));
        QCOMPARE(Fixture::pageTexts(first), QStringList{QStringLiteral("第一次去公园")});
        // After a successful save the editor is unmodified, so save is disabled again.
        QVERIFY(!save->isEnabled());

        // Another theme and back: the page loads again, unmodified.
        f.showTheme(1);
        // Each theme shows its own page, and the birthday theme has none.
        QCOMPARE(f.edit()->toPlainText(), QString());
        f.showTheme(0);
        QCOMPARE(f.edit()->toPlainText(), QStringLiteral("第一次去公园"));
        QVERIFY(!f.editor()->isModified());

        // Deleting asks; No keeps everything, Yes empties the editor but keeps the theme.
        f.press("BtnDelete");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("真的要删除这篇日记吗？删除后无法恢复"));
        QVERIFY(QFile::exists(DiaryPagePath(first)));
        // The first press had no queued answer and behaved as No. This queued true answers Yes to
        // the next question.
        f.fake.prompter.answers.append(true);
        f.press("BtnDelete");
        QVERIFY(!QFile::exists(DiaryPagePath(first)));
        QCOMPARE(f.pageName(f.spring), QString());
        QCOMPARE(f.flag(f.spring), QStringLiteral("0"));
        QCOMPARE(f.edit()->toPlainText(), QString());
        QCOMPARE(f.editor()->themeId(), f.spring);

        // After the delete the theme names no page, so the next save makes a fresh name five
        // seconds later.
        f.clock.advanceSeconds(5);
        Fixture::type(f.edit(), QStringLiteral("重写"));
        save->trigger();
        QCOMPARE(f.pageName(f.spring), QStringLiteral("20240220100005.rtf"));
        QVERIFY(f.errors.isEmpty());
    }

    void withoutAThemeTypingAndSavingAsk()
    {
        DiaryPageFixture f;
        f.open();
        auto *diary = static_cast<DiarySubPage *>(f.sub(Kind::Diary));
        DiaryTextEdit *edit = diary->diaryEditor()->textEdit();
        // Typing without a theme shows the warning, but the key is still inserted.
        QTest::keyClick(edit, Qt::Key_A);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("请先新建主题或选择已存在的主题"));
        QCOMPARE(edit->toPlainText(), QStringLiteral("a")); // the key is still typed
        // Saving without a theme shows a second prompt and writes nothing into the diary folder.
        diary->diaryEditor()->findChild<QAction *>(QStringLiteral("save"))->trigger();
        QCOMPARE(f.fake.prompter.shown.size(), 2);
        QCOMPARE(QDir(Media::diaryRoot()).entryList(QDir::Files), QStringList());
        // The commands that need a theme do nothing.
        for (const char *name : {"BtnExport", "BtnNote", "BtnInsertImage", "RzToolButton1", "BtnMonthView"})
            Fixture::press(diary->diaryEditor(), name);
        QCOMPARE(f.fake.prompter.shown.size(), 2);
        QVERIFY(f.fake.files.captions.isEmpty());
        QVERIFY(!diary->floatingDiary()->isVisible() && !diary->emoticonPicker()->isVisible());
        // A picker still open from an earlier theme puts nothing into an editor without one.
        diary->emoticonPicker()->cxImage1Click(0);
        QVERIFY(Pictures(*edit->document()).isEmpty());
    }

    void switchingThemesWithUnsavedText_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<int>("shownAfter"); // row of the theme shown afterwards
        QTest::addColumn<QStringList>("springPage");
        // Yes saves the text into the spring page and then moves on to row 1. No drops it and
        // moves on. A failed write keeps row 0 shown.
        QTest::newRow("yes saves into the theme left") << true << false << 1 << QStringList{QStringLiteral("写了一半")};
        QTest::newRow("no drops the text") << false << false << 1 << QStringList();
        QTest::newRow("a failed save stays") << true << true << 0 << QStringList();
    }

    void switchingThemesWithUnsavedText()
    {
        QFETCH(bool, answer);
        QFETCH(bool, writeFails);
        QFETCH(int, shownAfter);
        QFETCH(QStringList, springPage);
        Fixture f;
        if (writeFails) {
            // Replaces the page writer with one that always fails and gives its reason.
            f.editor()->setPageWriter([](const QTextDocument &, const QString &, QString *error) {
                *error = QStringLiteral("设备上没有空间");
                return false;
            });
        }
        Fixture::type(f.edit(), QStringLiteral("写了一半"));
        // Queued before showTheme, because the switch itself asks the question.
        f.fake.prompter.answers.append(answer);
        f.showTheme(1);
        QCOMPARE(f.fake.prompter.shown.first().text, QStringLiteral("日记已改变，是否要保存？"));
        QCOMPARE(f.editor()->themeId(), shownAfter == 0 ? f.spring : f.birthday);
        QCOMPARE(f.grid()->currentIndex().row(), shownAfter); // the list shows the theme being edited
        QCOMPARE(f.themes.currentRow(), shownAfter);
        const QString name = f.pageName(f.spring);
        // springPage is empty whenever the spring theme stores no page name.
        QCOMPARE(name.isEmpty() ? QStringList() : Fixture::pageTexts(name), springPage);
        if (writeFails) {
            // The reason is shown, the text stays, modified, and the theme names no page.
            QCOMPARE(f.fake.prompter.last(), QStringLiteral("日记没有保存：设备上没有空间"));
            QCOMPARE(f.edit()->toPlainText(), QStringLiteral("写了一半"));
            QVERIFY(f.editor()->isModified());
            QCOMPARE(f.flag(f.spring), QStringLiteral("0"));
        }
    }

    void aFailedSaveKeepsTheOldPage()
    {
        Fixture f;
        Fixture::type(f.edit(), QStringLiteral("旧的一页"));
        f.editor()->save();
        const QString name = f.pageName(f.spring);
        QFile page(DiaryPagePath(name));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray before = page.readAll();
        page.close();

        // A disk that fills up while the page is written (a file size limit; root ignores
        // permissions): the page file keeps what it had.
        Fixture::type(f.edit(), QString(4000, QChar(0x5b57)));
        {
            // Scoped to the block, so the limit is lifted again before the checks read files.
            FileSizeLimit limit(before.size() + 1000);
            QVERIFY(!f.editor()->save());
        }
        QVERIFY2(f.fake.prompter.last().startsWith(QStringLiteral("日记没有保存")), qPrintable(f.fake.prompter.last()));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), before);
        QVERIFY(f.editor()->isModified());
        // The diary folder still holds only the one page, so the failed write left no other file
        // behind.
        QCOMPARE(QDir(Media::diaryRoot()).entryList(QDir::Files), QStringList{name});
    }

    void aPageThatIsNotRtfIsShownAsTextAndReplacedOnlyWhenAsked()
    {
        Fixture f;
        const QString name = QStringLiteral("20200101000000.rtf");
        QDir().mkpath(Media::diaryRoot());
        // Writes the page as plain UTF-8 text rather than RTF, and points the spring row at it.
        PictureFiles::write(DiaryPagePath(name), QStringLiteral("记事本写的一页").toUtf8());
        f.dm.RunSql(QStringLiteral("update tupianriji set rijiName = ?, rijiFlag = 1 where id = ?"), {name, f.spring});
        // refresh lets the model see the new name. Switching away and back makes the editor reload
        // the page.
        f.themes.refresh();
        f.showTheme(1);
        f.showTheme(0);
        QCOMPARE(f.edit()->toPlainText(), QStringLiteral("记事本写的一页"));

        Fixture::type(f.edit(), QStringLiteral("，又加了一句"));
        // Replacing a plain-text page asks first. With no queued answer that counts as No: save
        // returns false and the file stays untouched.
        QVERIFY(!f.editor()->save()); // the question is answered No
        QVERIFY2(f.fake.prompter.last().contains(QStringLiteral("纯文本")), qPrintable(f.fake.prompter.last()));
        QFile page(DiaryPagePath(name));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), QStringLiteral("记事本写的一页").toUtf8());
        page.close();

        // Yes replaces the file with RTF that holds both pieces of text.
        f.fake.prompter.answers.append(true);
        QVERIFY(f.editor()->save());
        QCOMPARE(Fixture::pageTexts(name), QStringList{QStringLiteral("记事本写的一页，又加了一句")});
    }

    void exporting()
    {
        Fixture f;
        f.press("BtnExport"); // no page yet: the dialog is not shown
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("不能导出(原因：你还没有选择要导出的日记或原文件丢失)"));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Error);
        QVERIFY(f.fake.files.captions.isEmpty());

        Fixture::type(f.edit(), QStringLiteral("导出的日记"));
        f.press("BtnExport");
        // Unsaved changes block the export before any file dialog appears.
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("日记已改动，请先保存"));
        f.editor()->save();

        const QString target = f.out.filePath(QStringLiteral("春游.rtf"));
        // Queued as the file dialog's chosen path for the next export.
        f.fake.files.answers.append({target});
        f.press("BtnExport");
        // The title's "/" does not turn the proposal into a path.
        QCOMPARE(QFileInfo(f.fake.files.suggestedNames.last()).fileName(), QStringLiteral("春游_公园.rtf"));
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("日记成功导出"));
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile page(DiaryPagePath(f.pageName(f.spring)));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // The export is byte for byte the stored page.
        QCOMPARE(copy.readAll(), page.readAll());

        // A copy that fails says so.
        f.fake.files.answers.append({f.out.filePath(QStringLiteral("无此目录/春游.rtf"))});
        f.press("BtnExport");
        QVERIFY2(f.fake.prompter.last().startsWith(QStringLiteral("日记导出失败")), qPrintable(f.fake.prompter.last()));

        // The page file gone: the same message again.
        QFile::remove(DiaryPagePath(f.pageName(f.spring)));
        f.press("BtnExport");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("不能导出(原因：你还没有选择要导出的日记或原文件丢失)"));
    }

    void handOverToTheFloatingDiaryAndBackWithPictures()
    {
        Fixture f;
        const QByteArray jpeg = PictureFiles::encode(TestPicture(60, 40), "jpeg", 85);
        QVERIFY(f.edit()->insertPictureFile(f.pictureFile("a.jpg", jpeg), nullptr, nullptr));
        Fixture::type(f.edit(), QStringLiteral("公园里"));
        f.press("BtnNote"); // unsaved: refused
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("日记已改动，请先保存"));
        QVERIFY(!f.floating()->isVisible());
        QVERIFY(f.editor()->save());
        // floatingDiaryEditor() is null while no floating window holds a page.
        QCOMPARE(f.page->floatingDiaryEditor(), nullptr);

        // Now that the page is saved, the floating window opens with the same header, text and
        // picture bytes, and unmodified.
        f.press("BtnNote");
        QVERIFY(f.floating()->isVisible());
        QCOMPARE(f.page->floatingDiaryEditor(), f.floatingEdit());
        QCOMPARE(f.floating()->findChild<QLineEdit *>(QStringLiteral("RzEdit5"))->text(),
                 f.sub(Kind::Diary)->headerText());
        QCOMPARE(BlockTexts(*f.floatingEdit()->document()), QStringList{QStringLiteral("公园里")});
        QCOMPARE(StoredPicture(*f.floatingEdit()->document(), Pictures(*f.floatingEdit()->document()).value(0))->bytes, jpeg);
        QVERIFY(!f.floatingEdit()->document()->isModified());

        // Meanwhile the sub-page's commands are off but 浮动日记, which raises the window.
        QVERIFY(!f.edit()->isEnabled());
        for (const char *name : {"BtnSave", "BtnDelete", "BtnInsertImage", "BtnExport", "RzToolButton1", "BtnBold",
                                 "RzToolButton2", "RzFontComboBox1", "cxSpinEdit1"})
            QVERIFY2(!f.editor()->findChild<QWidget *>(QLatin1String(name))->isEnabled(), name);
        // Pressing again only raises the window; its content does not change.
        f.press("BtnNote");
        QVERIFY(f.floating()->isVisible());
        QCOMPARE(BlockTexts(*f.floatingEdit()->document()), QStringList{QStringLiteral("公园里")});

        // 添加到日记 and an emoticon go to the floating editor; then save and close.
        const QByteArray png = PictureFiles::encode(TestPicture(30, 30, true), "png");
        f.floatingEdit()->moveCursor(QTextCursor::End);
        QString error;
        // The picture goes into whatever floatingDiaryEditor() returns, and the image also ends up
        // on the fake clipboard at its 30×30 size.
        QVERIFY2(InsertPictureIntoEditor(f.pictureFile("b.png", png), f.page->floatingDiaryEditor(), f.fake.clipboard,
                                         &error),
                 qPrintable(error));
        QCOMPARE(f.fake.clipboard.image.size(), QSize(30, 30));
        Fixture::press(f.floating(), "RzToolButton1");
        QVERIFY(f.diary()->emoticonPicker()->isVisible());
        // The emoticon goes into the floating editor, and the clipboard then holds Emoticon(3).
        f.diary()->emoticonPicker()->cxImage1Click(3);
        QCOMPARE(f.fake.clipboard.image, Emoticon(3));
        Fixture::type(f.floatingEdit(), QStringLiteral("玩滑梯"));
        f.floating()->findChild<QAction *>(QStringLiteral("save"))->trigger();
        QVERIFY(f.floating()->close());

        // The sub-page shows the saved page with its three pictures, unmodified and usable.
        QVERIFY(f.edit()->isEnabled());
        QVERIFY(f.editor()->findChild<QToolButton *>(QStringLiteral("BtnExport"))->isEnabled());
        QCOMPARE(f.page->floatingDiaryEditor(), nullptr);
        QCOMPARE(BlockTexts(*f.edit()->document()), QStringList{QStringLiteral("公园里玩滑梯")});
        const QList<QTextImageFormat> pictures = Pictures(*f.edit()->document());
        // Three pictures in order: the jpeg, the png and the emoticon.
        QCOMPARE(pictures.size(), 3);
        QCOMPARE(StoredPicture(*f.edit()->document(), pictures.at(0))->bytes, jpeg);
        QCOMPARE(StoredPicture(*f.edit()->document(), pictures.at(1))->bytes, png);
        QVERIFY(!f.editor()->isModified());

        // The picker left open now inserts into the sub-page's editor.
        f.diary()->emoticonPicker()->cxImage1Click(0);
        QCOMPARE(Pictures(*f.edit()->document()).size(), 4);
    }

    void theFloatingDiaryGivesAPageBackOnlyWhenItIsSafe()
    {
        Fixture f;
        f.press("BtnNote"); // a theme without a page
        Fixture::type(f.floatingEdit(), QStringLiteral("浮动里写的"));

        // A save that fails on closing keeps the window and its text, the sub-page stays locked.
        f.floating()->diaryEditor()->setPageWriter([](const QTextDocument &, const QString &, QString *error) {
            *error = QStringLiteral("磁盘已满");
            return false;
        });
        // Yes answers the save question on closing; the failing writer then makes close() return
        // false.
        f.fake.prompter.answers.append(true);
        QVERIFY(!f.floating()->close());
        QVERIFY(f.floating()->isVisible());
        QCOMPARE(f.floatingEdit()->toPlainText(), QStringLiteral("浮动里写的"));
        QVERIFY(!f.edit()->isEnabled());
        QCOMPARE(f.pageName(f.spring), QString());

        // The theme it holds cannot be deleted underneath it.
        QAction *deleteTheme = f.page->findChild<QAction *>(QStringLiteral("N27"));
        QVERIFY(deleteTheme);
        deleteTheme->trigger();
        QVERIFY2(f.fake.prompter.last().contains(QStringLiteral("浮动日记")), qPrintable(f.fake.prompter.last()));
        QCOMPARE(f.themes.recordCount(), 2);

        // No discards the text: the window closes and the sub-page is usable, still empty.
        f.fake.prompter.answers.append(false);
        QVERIFY(f.floating()->close());
        QVERIFY(f.edit()->isEnabled());
        QCOMPARE(f.edit()->toPlainText(), QString());
        QCOMPARE(f.pageName(f.spring), QString());

        // A theme switched meanwhile keeps its own text when the window closes.
        f.press("BtnNote");
        // The floating window keeps the spring theme while the sub-page switches to birthday.
        f.showTheme(1);
        QCOMPARE(f.editor()->themeId(), f.birthday);
        // Puts a real RTF writer back so the closing save succeeds.
        f.floating()->diaryEditor()->setPageWriter([](const QTextDocument &doc, const QString &path, QString *error) {
            return WriteRtfFile(doc, path, error);
        });
        Fixture::type(f.floatingEdit(), QStringLiteral("春游日记"));
        f.fake.prompter.answers.append(true);
        QVERIFY(f.floating()->close());
        // The text is saved into the spring page. The birthday editor stays empty and usable.
        QCOMPARE(Fixture::pageTexts(f.pageName(f.spring)), QStringList{QStringLiteral("春游日记")});
        QCOMPARE(f.editor()->themeId(), f.birthday);
        QCOMPARE(f.edit()->toPlainText(), QString());
        QVERIFY(f.edit()->isEnabled());
    }

    void endingTheProgramWithUnsavedText_data()
    {
        QTest::addColumn<bool>("floatingHolds");
        // Kept as an int in the table and turned back into Prompter::Answer before it is queued.
        QTest::addColumn<int>("answer"); // Prompter::Answer
        QTest::addColumn<bool>("mayQuit");
        QTest::addColumn<bool>("saved");
        QTest::newRow("cancel") << false << int(Prompter::Answer::Cancel) << false << false;
        QTest::newRow("no") << false << int(Prompter::Answer::No) << true << false;
        QTest::newRow("yes") << false << int(Prompter::Answer::Yes) << true << true;
        QTest::newRow("floating, cancel") << true << int(Prompter::Answer::Cancel) << false << false;
        QTest::newRow("floating, yes") << true << int(Prompter::Answer::Yes) << true << true;
    }

    void endingTheProgramWithUnsavedText()
    {
        QFETCH(bool, floatingHolds);
        QFETCH(int, answer);
        QFETCH(bool, mayQuit);
        QFETCH(bool, saved);
        Fixture f;
        // With nothing changed, mayQuit returns true without asking anything.
        QVERIFY(f.page->mayQuit()); // nothing changed: nothing asked
        QVERIFY(f.fake.prompter.shown.isEmpty());
        if (floatingHolds)
            f.press("BtnNote");
        Fixture::type(floatingHolds ? f.floatingEdit() : f.edit(), QStringLiteral("没保存的"));
        // choices is the queue for three-way questions. Cancel keeps the program running, No quits
        // without saving, and Yes saves and then quits.
        f.fake.prompter.choices.append(Prompter::Answer(answer));
        QCOMPARE(f.page->mayQuit(), mayQuit);
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("日记已改变，是否要保存？"));
        // A page name is stored exactly when the answer saved the text.
        QCOMPARE(f.pageName(f.spring).isEmpty(), !saved);
    }

    void aThemeDeletedUnderneathOffersExport()
    {
        Fixture f;
        Fixture::type(f.edit(), QStringLiteral("主题没了"));
        // The theme row is deleted directly while the editor still holds unsaved text for it.
        f.dm.RunSql(QStringLiteral("delete from tupianriji where id = ?"), {f.spring});
        const QString target = f.out.filePath(QStringLiteral("救回.rtf"));
        f.fake.prompter.answers.append(true);
        f.fake.files.answers.append({target});
        // The save finds the theme gone and offers an export. Yes plus the queued path write the
        // RTF to the target, nothing goes into the diary folder, and save returns true.
        QVERIFY(f.editor()->save());
        QVERIFY(f.fake.prompter.texts().first().contains(QStringLiteral("该主题已不存在")));
        QCOMPARE(QDir(Media::diaryRoot()).entryList(QDir::Files), QStringList());
        QTextDocument doc;
        QVERIFY(ReadRtfFile(target, &doc).ok);
        QCOMPARE(BlockTexts(doc), QStringList{QStringLiteral("主题没了")});
    }
};

QTEST_MAIN(TstDiarySubPage)
#include "tst_diarysubpage.moc"
