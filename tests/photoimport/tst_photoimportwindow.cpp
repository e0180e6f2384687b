/*
 * Drives the whole photo import through the shell's hook, against a temporary database and a fake
 * folder of phone photos, and reaches the preview dialog through the windows' preview hook. Each
 * test builds a fresh Fixture and hands Fixture::run a lambda that inspects or edits the dialog
 * and returns whether to import. Afterwards the test checks the tables, the daily photo files and
 * the prompter. Returning false from the lambda is the cancel path, and returning true lets the
 * import write.
 */
#include "dailyphoto/dailyphotos.h"
#include "photoimport/ui/photoimportdialog.h"
#include "photoimport/ui/photoimportwindows.h"
#include "profile/babyprofile.h"
#include "storage/mediafolders.h"
#include "tests/photoimport/photofolder.h"
#include "tests/support/fakeservices.h"
#include "tests/support/fakeshell.h"
#include "tests/support/tempdatabase.h"
#include "widgets/appcontext.h"

#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

// "导入照片…" from the folder question to the summary: the preview shows the days with
// the baby's age, marks duplicates and days that have their photo, lets the parent
// choose, and writes nothing before "导入".
class TstPhotoImportWindow : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        TempDatabase t;
        FakeServices fake;
        FakeShell shell;
        // Declared after t and fake because members are initialised in declaration order, and the
        // context takes t.dm and fake.services().
        AppContext context{t.dm, fake.services(), {}};
        PhotoFolder phone;
        int baby = 0;

        Fixture()
        {
            t.makeMediaFolders();
            ProfileValues values;
            values.birth = QDateTime(QDate(2024, 1, 1), QTime(8, 0));
            // A birth at the start of January puts the May photos at an age of four months, the
            // text checkPreview expects in the age column.
            baby = SaveProfile(t.dm, 0, QStringLiteral("小明"), values).babyId;
            // 1 May: two photos; 2 May: one, and one more that is the same photo again.
            phone.jpeg(QStringLiteral("IMG_20240501_090000.jpg"), Qt::red);
            phone.jpeg(QStringLiteral("IMG_20240501_160000.jpg"), Qt::green);
            const QString once = phone.jpeg(QStringLiteral("IMG_20240502_100000.jpg"), Qt::blue);
            // A byte copy under another name, so the preview should count one file of 2 May as
            // already held.
            QFile::copy(once, phone.path(QStringLiteral("IMG_20240502_100000(1).jpg")));
            // This row and the file written next give 2 May a daily photo before the import, so
            // the preview must mark that day and leave its box unchecked.
            t.dm.RunSql(QStringLiteral("insert into onepic (datee, xmid, fn) values ('2024-05-02', ?, 'old.jpg')"),
                        {baby});
            PictureFiles::write(DailyPhotoPath(QStringLiteral("old.jpg")), "the parent's own photo");
        }

        void run(PhotoImportWindows &windows, const std::function<bool(PhotoImportDialog &)> &preview)
        {
            // The hook and the folder answer must be in place before showPhotoImport, which asks
            // for the folder first and then opens the preview.
            windows.previewHook = preview;
            fake.files.answers.enqueue({phone.dir.path()});
            shell.hooks().showPhotoImport();
            windows.waitForFinished();
            // Waits as well for the busy display to stop showing files before the test reads any
            // results.
            QTRY_VERIFY(!shell.busy.showsFiles());
        }
    };

    static void checkPreview(PhotoImportDialog &dialog)
    {
        QTableWidget *days = dialog.dayTable();
        // Four files on two days give two rows: row 0 is 1 May and row 1 is 2 May.
        QCOMPARE(days->rowCount(), 2);
        QCOMPARE(days->item(0, PhotoImportDialog::AgeColumn)->text(), QStringLiteral("4个月"));
        QVERIFY(days->item(1, PhotoImportDialog::FilesColumn)->text().contains(QStringLiteral("1 个已在 Pipalu 中")));
        QVERIFY(days->item(1, PhotoImportDialog::DailyPhotoColumn)->text().contains(QStringLiteral("已有每日一相")));
        QCOMPARE(days->item(1, PhotoImportDialog::DailyPhotoColumn)->checkState(), Qt::Unchecked);
        // Thumbnails arrive after the rows, so the icon is checked only after waiting for them.
        dialog.waitForThumbnails();
        QVERIFY(!days->item(0, PhotoImportDialog::DailyPhotoColumn)->icon().isNull());
    }

    // 1 May: the afternoon photo instead of the proposed one; 2 May: its photo replaced,
    // and the day put into 1 May's theme.
    static void choose(PhotoImportDialog &dialog)
    {
        // Shown and exposed so that the mouse click below lands on a real viewport.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableWidget *days = dialog.dayTable();
        days->setCurrentCell(0, PhotoImportDialog::DateColumn);
        QListWidget *photos = dialog.dayPhotos();
        QCOMPARE(photos->count(), 2);
        // Clicks item 1 of 1 May's list, which stands in for the proposed photo.
        QTest::mouseClick(photos->viewport(), Qt::LeftButton, {}, photos->visualItemRect(photos->item(1)).center());
        days->item(1, PhotoImportDialog::DailyPhotoColumn)->setCheckState(Qt::Checked);
        QComboBox *theme = dialog.themeChoice(1);
        const int join = theme->findText(QStringLiteral("并入前一天的主题"));
        QVERIFY(join > 0);
        // setCurrentIndex alone does not emit activated, which Qt fires only on user interaction,
        // so the signal is emitted by hand for the dialog to update its plan.
        theme->setCurrentIndex(join);
        Q_EMIT theme->activated(join);
        // Joining 2 May into 1 May's theme leaves one theme for both days.
        QCOMPARE(dialog.plan().themes.size(), 1);
    }

private Q_SLOTS:
    void thePreviewShowsTheDaysAndNothingIsWrittenUntilImport()
    {
        Fixture f;
        PhotoImportWindows windows(f.context, f.shell);
        bool previewed = false;
        f.run(windows, [&](PhotoImportDialog &dialog) {
            previewed = true;
            checkPreview(dialog);
            return false; // cancelled: nothing may be written
        });
        QVERIFY(previewed);
        // Only the fixture's own onepic row remains.
        QCOMPARE(f.t.count(QStringLiteral("onepic")), 1);
        QCOMPARE(f.t.count(QStringLiteral("tupianriji")), 0);
        QCOMPARE(f.fake.prompter.shown.size(), 0);
    }

    void theParentsChoicesAreImported()
    {
        Fixture f;
        PhotoImportWindows windows(f.context, f.shell);
        f.run(windows, [&](PhotoImportDialog &dialog) {
            choose(dialog);
            // Imports only when every check passed and no tupianriji row exists yet, so a write
            // before the import shows up as a missing import at the prompter check.
            return !QTest::currentTestFailed() && f.t.count(QStringLiteral("tupianriji")) == 0;
        });
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        QVERIFY2(f.fake.prompter.last().contains(QStringLiteral("已导入 2 张每日一相")), qPrintable(f.fake.prompter.last()));
        const QImage first(DailyPhotoPath(DailyPhotoOn(f.t.dm, f.baby, QDate(2024, 5, 1)).fileName));
        // A strongly green, weakly red pixel shows that the green afternoon photo, not the red
        // morning one, was stored for 1 May.
        QVERIFY(first.pixelColor(5, 5).green() > 200 && first.pixelColor(5, 5).red() < 60);
        QVERIFY(DailyPhotoOn(f.t.dm, f.baby, QDate(2024, 5, 2)).fileName != QStringLiteral("old.jpg"));
        // One tupianriji row after the import, where the cancelled test leaves none.
        QCOMPARE(f.t.count(QStringLiteral("tupianriji")), 1);
    }
};

QTEST_MAIN(TstPhotoImportWindow)
#include "tst_photoimportwindow.moc"
