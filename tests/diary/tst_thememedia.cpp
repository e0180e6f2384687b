/*
 * Exercises the theme's pictures and videos sub-pages through a MediaPageFixture: listing folder
 * contents with thumbnails drawn on worker threads, copying files in from a card folder and out to
 * another folder, renaming in place, deleting, clipboard and desktop hand-offs, and inserting a
 * picture into the floating diary. Thread timing is controlled by Gate, which holds each thumbnail
 * render until the test releases it, and by Pause, which stops a copy job inside a named file
 * through its blockHook. Questions, file choosers, the clipboard and the desktop are fakes; their
 * answers are queued before the action and their records are checked after it. Copies run as
 * background jobs, so each test waits for the job before it reads the folders.
 */
#include "base/installation.h"
#include "diary/rtf/pagepictures.h"
#include "diary/thumbnailcache.h"
#include "diary/thumbnails.h"
#include "diary/ui/diarytextedit.h"
#include "widgets/viewers/tform19.h"
#include "widgets/viewers/tform20.h"
#include "tests/diary/mediapagefixture.h"
#include "widgets/uistate.h"

#include <QMutex>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QToolButton>
#include <QWaitCondition>

#include <atomic>

#include <sys/stat.h>

namespace {
using Fixture = MediaPageFixture;
using Kind = ThemeSubPage::Kind;

// The refusal every rejected picture rename shows, used to check the error path of the renaming
// data rows.
const QString kRefused = QStringLiteral("存在同名图片或非法文件名，不能修改");

// Loose thresholds test the dominant channel at a cell's centre: red above 180 with green and blue
// below 90, so a scaled picture still counts as red.
bool reddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}
// The blue counterpart of reddish; Gate draws every theme other than folder A blue.
bool bluish(QRgb c)
{
    return qBlue(c) > 180 && qRed(c) < 90 && qGreen(c) < 90;
}

// Holds each thumbnail until the test lets it through; the cell's colour tells the theme.
struct Gate
{
    // Released by the test to let held renders return; each render takes one permit.
    QSemaphore open;
    QMutex mutex;
    QWaitCondition changed;
    // Counts renders that have entered render, guarded by mutex; waitForStarted reads it.
    int started = 0;

    // Counts the start under the lock and wakes waiters before blocking, so the test can know a
    // render is running while it is still held.
    QImage render(const QString &path)
    {
        {
            QMutexLocker lock(&mutex);
            ++started;
            changed.wakeAll();
        }
        // Blocks the worker thread until the test releases a permit; releasing 100 lets every held
        // and later render through.
        open.acquire();
        // Paths in folder A come back red and all others blue, so a cell's colour tells which
        // theme's picture was drawn into it.
        return PictureFiles::solid(kThumbnailCellSize, path.contains(QLatin1String("/A/")) ? Qt::red : Qt::blue);
    }
    // Waits until at least n renders have started; the loop re-checks the count after each wake,
    // including spurious ones.
    void waitForStarted(int n)
    {
        QMutexLocker lock(&mutex);
        // A render may start between the check and the wait only while the mutex is released by
        // wait itself, so no wake is lost.
        while (started < n)
            changed.wait(&mutex);
    }
};

// Lets a copy run until it is inside the file called name, then waits for the test.
struct Pause
{
    // Released once when the copy reports progress inside the named file; the test waits on it.
    QSemaphore reached;
    QSemaphore resume;
    // exchange returns the previous value, so only the first progress report for that file blocks
    // and later ones pass straight through.
    std::atomic<bool> done{false};

    // The hook captures this, so the Pause must outlive the copy job that calls it.
    std::function<void(const Media::CopyProgress &)> at(const QString &name)
    {
        return [this, name](const Media::CopyProgress &p) {
            // Stops the copy thread until the test releases resume.
            if (p.name == name && !done.exchange(true)) {
                reached.release();
                resume.acquire();
            }
        };
    }
};
} // namespace

// Each slot builds its own Fixture; several tests change the thumbnail engine of that fixture
// only.
class TstThemeMedia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A theme's folder is listed at once in natural, case-insensitive name order with empty cells
    // that fill in as thumbnails finish; an empty theme lists nothing.
    void aThemesPicturesAppearAtOnceInNameOrderAndFillIn()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QStringLiteral("20240210120000"),
                          {QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg"), QStringLiteral("b.jpg"),
                           QStringLiteral("A.jpg"), QStringLiteral(".hidden.jpg")});
        // The theme's folder is named after its stored folder name under the pictures root.
        const QString folder = Media::picsRoot() + QStringLiteral("20240210120000/");
        PictureFiles::write(folder + QStringLiteral("notes.txt"), "not a picture");
        // A hidden .part file and a subfolder sit beside the pictures; neither appears in the
        // captions below, while .hidden.jpg and notes.txt do.
        PictureFiles::write(folder + QStringLiteral(".pipalu-1a2b.part"), "a copy under way");
        QDir().mkpath(folder + QStringLiteral("sub"));
        f.addPictureTheme(QStringLiteral("空的"), 1, QString(), {}, 0);
        f.open();

        f.show(0);
        QListWidget *list = f.pictureList();
        // IMG_2 comes before IMG_10 and A.jpg before b.jpg: numbers compare by value and letter
        // case is ignored.
        QCOMPARE(f.captions(list), (QStringList{QStringLiteral(".hidden.jpg"), QStringLiteral("A.jpg"),
                                                QStringLiteral("b.jpg"), QStringLiteral("IMG_2.jpg"),
                                                QStringLiteral("IMG_10.jpg"), QStringLiteral("notes.txt")}));
        QCOMPARE(f.shell.status.value(QStringLiteral("RzStatusPane1")), QStringLiteral("当前主题共有 6 张图片"));
        QCOMPARE(f.shell.status.value(QStringLiteral("RzStatusPane3")), QStringLiteral(" 0 个视频"));
        // (73, 56) is the centre of the 146 x 112 icon size checked below, read from the empty
        // cell.
        const QRgb empty = EmptyThumbnailCell().pixel(73, 56);
        QCOMPARE(Fixture::centre(list->item(1)), empty); // every entry at once, its picture still to come

        f.pictures()->thumbnails().waitForIdle();
        QVERIFY(reddish(Fixture::centre(list->item(3))));
        // notes.txt cannot be drawn, so it gets the placeholder cell rather than staying empty.
        QCOMPARE(list->item(5)->icon().pixmap(kThumbnailCellSize).toImage().convertToFormat(QImage::Format_RGB32),
                 PlaceholderThumbnailCell().convertToFormat(QImage::Format_RGB32));

        // The list's look: static icons in their grid, several selectable, names edited in place.
        QCOMPARE(list->objectName(), QStringLiteral("ListView1"));
        // Grid, icon size, static movement, extended selection and no double-click editing are
        // fixed; double-click is left to open the viewer.
        QCOMPARE(list->gridSize(), QSize(160, 140));
        QCOMPARE(list->iconSize(), QSize(146, 112));
        QCOMPARE(list->movement(), QListView::Static);
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(!(list->editTriggers() & QAbstractItemView::DoubleClicked));
        QCOMPARE(f.videos()->list()->gridSize(), QSize(174, 128));

        // Showing a theme without pictures empties the list and the count.
        f.show(1); // a theme without pictures
        QCOMPARE(list->count(), 0);
        QCOMPARE(f.shell.status.value(QStringLiteral("RzStatusPane1")), QStringLiteral("当前主题共有 0 张图片"));
    }

    // Only regular files and links that resolve to one are listed; FIFOs, links to FIFOs and
    // dangling links are dropped.
    void onlyRegularFilesAndLinksToThemAreListed()
    {
        // A FIFO that looks like a picture would block the worker reading it for good.
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QStringLiteral("20240210120000"), {QStringLiteral("a.jpg")});
        const QString folder = Media::picsRoot() + QStringLiteral("20240210120000/");
        // mkfifo creates a named pipe; reading it would wait for a writer that never comes.
        QVERIFY(::mkfifo(QFile::encodeName(folder + QStringLiteral("x.jpg")).constData(), 0600) == 0);
        QVERIFY(QFile::link(folder + QStringLiteral("a.jpg"), folder + QStringLiteral("link.jpg")));
        QVERIFY(QFile::link(folder + QStringLiteral("x.jpg"), folder + QStringLiteral("fifo-link.jpg")));
        QVERIFY(QFile::link(folder + QStringLiteral("gone.jpg"), folder + QStringLiteral("dangling.jpg")));
        // ListFolderFiles keeps a.jpg and the link to it and drops x.jpg, the link to it and the
        // dangling link.
        QCOMPARE(ListFolderFiles(folder), (QStringList{folder + QStringLiteral("a.jpg"), folder + QStringLiteral("link.jpg")}));

        f.open();
        f.show(0);
        f.pictures()->thumbnails().waitForIdle();
        QCOMPARE(f.captions(f.pictureList()), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("link.jpg")}));
        QVERIFY(reddish(Fixture::centre(f.pictureList()->item(1))));
    }

    // Switching themes while thumbnails are still being read never puts the old theme's pictures
    // into the new list.
    void aThemeClickedDuringAFillNeverShowsTheOldThemesPictures()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("甲"), 10, QStringLiteral("A"),
                          {QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg")});
        f.addPictureTheme(QStringLiteral("乙"), 9, QStringLiteral("B"), {QStringLiteral("1.jpg"), QStringLiteral("2.jpg")});
        f.open();
        Gate gate;
        ThumbnailEngine &engine = f.pictures()->thumbnails();
        // With no cache every cell must be rendered, and two threads let two of 甲's three pictures
        // be held at once.
        engine.setCache(nullptr);
        engine.setThreadCount(2);
        engine.setRenderer([&gate](const QString &path, QString *) { return gate.render(path); });

        f.show(0);
        // Both threads now sit inside Gate with paths from folder A.
        gate.waitForStarted(2); // two pictures of 甲 are being read
        f.show(1);
        // The held renders of 甲 finish only after 乙 is shown, so their red results arrive late and
        // must be dropped.
        gate.open.release(100);
        QTRY_COMPARE(engine.pending(), 0);
        engine.waitForIdle();
        // Both cells of 乙 are blue; a red one would mean a stale result landed in the new list.
        QCOMPARE(f.pictureList()->count(), 2);
        for (int row = 0; row < 2; ++row)
            QVERIFY(bluish(Fixture::centre(f.pictureList()->item(row))));
    }

    // A second visit draws from the thumbnail cache without reading the pictures, while a picture
    // whose modification time changed is read again.
    void aSecondVisitTakesTheCacheAndAChangedPictureIsReadAgain()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("甲"), 10, QStringLiteral("A"), {QStringLiteral("1.jpg"), QStringLiteral("2.jpg")});
        f.addPictureTheme(QStringLiteral("乙"), 9, QString(), {}, 0);
        f.open();
        // The renderer wrapper counts real reads and then renders normally.
        std::atomic<int> read{0};
        ThumbnailEngine &engine = f.pictures()->thumbnails();
        engine.setRenderer([&read](const QString &path, QString *error) {
            ++read;
            return RenderThumbnail(path, error);
        });
        auto visitA = [&] {
            f.show(1);
            f.show(0);
            engine.waitForIdle();
        };
        f.show(0);
        engine.waitForIdle();
        // Two reads on the first visit, one per picture.
        QCOMPARE(read.load(), 2);
        visitA();
        // Still two after leaving and returning: both cells came from the cache.
        QCOMPARE(read.load(), 2);
        QVERIFY(reddish(Fixture::centre(f.pictureList()->item(0))));

        const QString changed = Media::picsRoot() + QStringLiteral("A/2.jpg");
        Fixture::picture(changed, Qt::green, QSize(300, 200));
        QFile file(changed);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // A modification time one day ahead makes sure it differs from what the cache recorded for
        // 2.jpg.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
        file.close();
        visitA();
        // Exactly one more read: only the changed picture missed the cache.
        QCOMPARE(read.load(), 3);
        // The cache lives in the program folder, never beside the pictures.
        QCOMPARE(f.filesIn(Media::picsRoot() + QStringLiteral("A")), (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
        QVERIFY(QFileInfo(ThumbnailCache::defaultFolder()).isDir());
    }

    // Adding pictures creates the theme's folder, copies the chosen files, sets the picture flag
    // and reports skipped and failed files in one error message.
    void addingMakesTheFolderCopiesAndReportsWhatWasNotAdded()
    {
        Fixture f;
        const int id = f.addPictureTheme(QStringLiteral("春游"), 10, QString(), {}, 0);
        f.open();
        f.show(0);
        QDir(f.card.path()).mkdir(QStringLiteral("other"));
        // A directory named broken.jpg is chosen like a file, so its copy fails and is reported.
        QDir(f.card.path()).mkdir(QStringLiteral("broken.jpg")); // chosen, but no file
        // other/IMG_1.JPG has the same name as the first file and is skipped.
        const QStringList chosen{f.onCard(QStringLiteral("IMG_1.JPG")), f.onCard(QStringLiteral("IMG_2.JPG")),
                                 f.card.filePath(QStringLiteral("broken.jpg")),
                                 f.onCard(QStringLiteral("other/IMG_1.JPG"))};
        f.fake.files.answers.enqueue(chosen);
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton21")), Qt::LeftButton);
        f.pictures()->copyJob().waitForFinished();

        const QString name = QStringLiteral("20240220100000"); // the fake clock's time stamp
        QCOMPARE(f.storedFolder(id), name);
        QCOMPARE(f.flag(id, "tupianFlag"), 1);
        QCOMPARE(f.themes.field(QStringLiteral("tupianFlag")).toInt(), 1); // the grid shows it
        // Only the two distinct names arrive; the list and the status line follow the folder.
        QCOMPARE(f.filesIn(Media::picsRoot() + name), (QStringList{QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_2.JPG")}));
        QCOMPARE(f.captions(f.pictureList()), (QStringList{QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_2.JPG")}));
        QCOMPARE(f.shell.status.value(QStringLiteral("RzStatusPane1")), QStringLiteral("当前主题共有 2 张图片"));
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        const QString report = f.fake.prompter.last();
        // The single report names the duplicate under its heading and the failed file under
        // another.
        QVERIFY2(report.contains(QStringLiteral("已有同名文件，没有添加：\nIMG_1.JPG")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("没有添加成功：\nbroken.jpg：")), qPrintable(report));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Error);
        QVERIFY(!f.shell.busy.isVisible());
        QVERIFY(f.find<QToolButton>(QStringLiteral("SpeedButton21"))->isEnabled());

        // Again: the folder is reused, the name already there is skipped and nothing changes.
        f.fake.prompter.clear();
        // IMG_2.JPG already exists in the reused folder, so it is skipped.
        f.fake.files.answers.enqueue({f.onCard(QStringLiteral("IMG_2.JPG"))});
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton21")), Qt::LeftButton);
        f.pictures()->copyJob().waitForFinished();
        QCOMPARE(f.pictureList()->count(), 2);
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("IMG_2.JPG")));
        // With nothing failed, the report uses the information icon instead of the error icon.
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Information);
    }

    // The open dialogs start in the user's pictures folder, never in the program folder,
    // and then where the last file of the same kind came from.
    void addingStartsInThePicturesFolderThenInTheLastFolderUsed()
    {
        SetUiStateValue(kPictureFolderKey, QVariant());
        SetUiStateValue(kVideoFolderKey, QVariant());
        const QString standard = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // The expected pictures folder falls back to the home folder when the standard location
        // does not exist.
        const QString pictures = QFileInfo(standard).isDir() ? standard : QDir::homePath();
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QString(), {}, 0);
        f.open();
        f.show(0);
        QDir(f.card.path()).mkdir(QStringLiteral("DCIM"));
        f.fake.files.answers.enqueue({f.onCard(QStringLiteral("DCIM/IMG_1.JPG"))});
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton21")), Qt::LeftButton);
        f.pictures()->copyJob().waitForFinished();
        // No answer is queued, so this dialog's start folder is recorded without a copy.
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("SpeedButton21")), Qt::LeftButton); // cancelled
        f.videos()->findChild<QToolButton *>(QStringLiteral("SpeedButton22"))->click(); // videos: a folder of their own
        const QString dcim = f.card.filePath(QStringLiteral("DCIM"));
        // First pick starts in the pictures folder, the next in DCIM where the last picture came
        // from, and the videos dialog in the pictures folder because it keeps its own key.
        QCOMPARE(f.fake.files.startFolders, (QStringList{pictures, dcim, pictures}));
        QCOMPARE(StartFolder(kPictureFolderKey, FirstFolder::Pictures), dcim); // kept for the next run
        QVERIFY(!pictures.startsWith(ProgramFolder()));
    }

    // The picture flag is set only when at least one file arrives; folder names are made unique
    // per second, and a theme deleted behind the page's back gets nothing.
    void theFlagIsSetOnlyWhenFilesArrive()
    {
        Fixture f;
        const int id = f.addPictureTheme(QStringLiteral("春游"), 10, QString(), {}, 0);
        const int other = f.addPictureTheme(QStringLiteral("周岁"), 9, QString(), {}, 0);
        f.open();
        f.show(0);
        // The only chosen file is a directory, so the copy fails: the folder name is stored but
        // the flag stays 0.
        QDir(f.card.path()).mkdir(QStringLiteral("broken.jpg"));
        f.fake.files.answers.enqueue({f.card.filePath(QStringLiteral("broken.jpg"))});
        f.pictures()->findChild<QToolButton *>(QStringLiteral("SpeedButton21"))->click();
        f.pictures()->copyJob().waitForFinished();
        QCOMPARE(f.flag(id, "tupianFlag"), 0);
        QCOMPARE(f.storedFolder(id), QStringLiteral("20240220100000"));

        // Another theme in the same second gets a folder of its own.
        f.show(1);
        f.fake.files.answers.enqueue({f.onCard(QStringLiteral("a.jpg"))});
        f.pictures()->findChild<QToolButton *>(QStringLiteral("SpeedButton21"))->click();
        f.pictures()->copyJob().waitForFinished();
        // The fake clock gives the same second, so the second theme's folder name is the first one
        // plus one.
        QCOMPARE(f.storedFolder(other), QStringLiteral("20240220100001"));
        QCOMPARE(f.flag(other, "tupianFlag"), 1);

        // A theme deleted meanwhile gets nothing: no folder, no copy.
        f.dm.RunSql(QStringLiteral("delete from tupianriji where id = ?"), {id});
        // Clearing the prompter lets last() show only the message of the next click.
        f.fake.prompter.clear();
        const QStringList before = f.filesIn(Media::picsRoot());
        // The page still holds the deleted row as the list read it, so only a check against the
        // table can find it gone.
        f.show(0); // still the row as the list read it
        f.fake.files.answers.enqueue({f.onCard(QStringLiteral("b.jpg"))});
        f.pictures()->findChild<QToolButton *>(QStringLiteral("SpeedButton21"))->click();
        // The deleted theme is detected before any job starts: no folder is made and no file
        // copied.
        QVERIFY(!f.pictures()->copyJob().isRunning());
        QVERIFY(f.fake.prompter.last().startsWith(QStringLiteral("该主题已不存在")));
        QCOMPARE(f.filesIn(Media::picsRoot()), before);
    }

    // Cancelling a batch keeps the files copied before it and discards the file being copied;
    // while the copy runs, the busy window counts files and the page blocks changes.
    void aCancelledBatchKeepsWhatWasCopied()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QString(), {}, 0);
        f.open();
        f.show(0);
        // big.jpg is the second of three files, and the pause hooks into it.
        f.fake.files.answers.enqueue({f.onCard(QStringLiteral("a.jpg")), f.onCard(QStringLiteral("big.jpg"), 3 << 20),
                                      f.onCard(QStringLiteral("c.jpg"))});
        Pause pause;
        // The hook stops the copy inside big.jpg, after a.jpg is complete and before c.jpg starts.
        f.pictures()->copyJob().blockHook = pause.at(QStringLiteral("big.jpg"));
        f.pictures()->findChild<QToolButton *>(QStringLiteral("SpeedButton21"))->click();
        // Waits up to ten seconds for the copy thread to reach big.jpg.
        QVERIFY(pause.reached.tryAcquire(1, 10000));

        // While it copies: the busy window counts, and the page changes nothing.
        TForm13 &busy = f.shell.busy;
        // During the copy the add button, the N11 entry and in-place editing are all off, so the
        // list cannot change under the job.
        QVERIFY(busy.isVisible() && busy.showsFiles());
        QCOMPARE(busy.captionText(), QStringLiteral("正在添加图片"));
        QTRY_VERIFY(busy.countText().startsWith(QStringLiteral("第 2/3 个文件")));
        QVERIFY(f.pictures()->isCopying());
        QVERIFY(!f.find<QToolButton>(QStringLiteral("SpeedButton21"))->isEnabled());
        QVERIFY(!f.entry(f.pictures(), "N11")->isEnabled());
        QCOMPARE(f.pictureList()->editTriggers(), QAbstractItemView::NoEditTriggers);

        // Cancel is clicked while the job is held, then the job is released to notice the cancel.
        QTest::mouseClick(busy.cancelButton(), Qt::LeftButton);
        pause.resume.release();
        f.pictures()->copyJob().waitForFinished();
        const QString folder = Media::picsRoot() + QStringLiteral("20240220100000");
        // Only a.jpg remains: the half-copied big.jpg was removed and c.jpg was never started.
        QCOMPARE(f.filesIn(folder), QStringList{QStringLiteral("a.jpg")});
        QCOMPARE(f.captions(f.pictureList()), QStringList{QStringLiteral("a.jpg")});
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("添加已取消：已添加 1 张图片，其余 2 张图片没有添加")));
        QVERIFY(!busy.isVisible());
        QVERIFY(f.entry(f.pictures(), "N11")->isEnabled());
    }

    // Quitting during a copy asks first; a Yes cancels the copy, keeps the finished files and sets
    // the flag for them.
    void quittingWhileACopyRunsAsksAndKeepsWhatWasCopied()
    {
        Fixture f;
        const int id = f.addPictureTheme(QStringLiteral("春游"), 10, QString(), {}, 0);
        f.open();
        f.show(0);
        f.fake.files.answers.enqueue({f.onCard(QStringLiteral("a.jpg")), f.onCard(QStringLiteral("big.jpg"), 3 << 20),
                                      f.onCard(QStringLiteral("c.jpg"))});
        // The copy stays inside big.jpg until the quit has cancelled it (at most a second).
        QSemaphore reached;
        // never is never released, so tryAcquire times out after 1000 ms and the hook returns by
        // itself.
        QSemaphore never;
        std::atomic<bool> once{false};
        f.pictures()->copyJob().blockHook = [&](const Media::CopyProgress &p) {
            if (p.name == QLatin1String("big.jpg") && !once.exchange(true)) {
                reached.release();
                // The copy thread stays inside big.jpg for at most a second, long enough for the
                // quit to cancel it.
                never.tryAcquire(1, 1000);
            }
        };
        f.pictures()->findChild<QToolButton *>(QStringLiteral("SpeedButton21"))->click();
        QVERIFY(reached.tryAcquire(1, 10000));

        const QString question = QStringLiteral("正在复制图片，退出将取消复制（已复制完的图片会保留）。真的要退出吗？");
        // No keeps the page open and the copy running.
        f.fake.prompter.answers.enqueue(false);
        QVERIFY(!f.page->mayQuit());
        QCOMPARE(f.fake.prompter.last(), question);
        QVERIFY(f.pictures()->isCopying());

        f.fake.prompter.answers.enqueue(true);
        QVERIFY(f.page->mayQuit());
        // aboutToQuit returns only after the copy has stopped, so the folder and flag are final
        // when checked.
        f.page->aboutToQuit();
        QVERIFY(!f.pictures()->isCopying());
        QCOMPARE(f.filesIn(Media::picsRoot() + QStringLiteral("20240220100000")), QStringList{QStringLiteral("a.jpg")});
        // a.jpg arrived before the cancel, so the flag is 1.
        QCOMPARE(f.flag(id, "tupianFlag"), 1); // the grid shows the picture that arrived
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("添加已取消：已添加 1 张图片，其余 2 张图片没有添加")));
    }

    // Deleting removes the files that can be removed, lists those that cannot, and sets the flag
    // from what is left, leaving the folder and its stored name in place.
    void deletingRemovesOnlyWhatIsGoneAndTheFlagFollowsTheFolder()
    {
        Fixture f;
        const int id = f.addPictureTheme(QStringLiteral("春游"), 10, QStringLiteral("P"),
                                         {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
        f.open();
        f.show(0);
        const QString folder = Media::picsRoot() + QStringLiteral("P/");
        // b.jpg becomes a folder with a file in it after it was listed: it cannot be deleted.
        QFile::remove(folder + QStringLiteral("b.jpg"));
        // b.jpg is now a directory holding a file, so deleting it as a file fails.
        ThemeData::dropFile(folder + QStringLiteral("b.jpg"), QStringLiteral("inside"));

        f.fake.prompter.answers.enqueue(false);
        // The queued No is not taken because nothing is selected and no question is asked.
        f.entry(f.pictures(), "N11")->trigger(); // nothing selected: nothing asked
        QVERIFY(f.fake.prompter.shown.isEmpty());
        // N10 is triggered before N11; the steps below show that every entry is then selected.
        f.entry(f.pictures(), "N10")->trigger();
        f.entry(f.pictures(), "N11")->trigger();
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("真的要删除所选的图片吗？删除后将不可恢复"));
        // The No answer leaves all three pictures.
        QCOMPARE(f.pictureList()->count(), 3); // No

        // Deselecting c.jpg leaves a.jpg and the directory b.jpg selected.
        f.pictureList()->item(2)->setSelected(false); // c.jpg stays
        f.fake.prompter.answers.enqueue(true);
        f.entry(f.pictures(), "N11")->trigger();
        QCOMPARE(f.captions(f.pictureList()), (QStringList{QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}));
        QVERIFY(f.fake.prompter.last().startsWith(QStringLiteral("以下图片无法删除：\nb.jpg：")));
        // b.jpg is still listed, so the flag stays 1 and the count reads 2.
        QCOMPARE(f.flag(id, "tupianFlag"), 1);
        QCOMPARE(f.shell.status.value(QStringLiteral("RzStatusPane1")), QStringLiteral("当前主题共有 2 张图片"));

        QDir(folder + QStringLiteral("b.jpg")).removeRecursively();
        // dropFile here puts a file b.jpg into the folder, so this time both remaining entries can
        // be deleted.
        ThemeData::dropFile(folder, QStringLiteral("b.jpg"));
        f.fake.prompter.answers.enqueue(true);
        f.entry(f.pictures(), "N10")->trigger();
        f.entry(f.pictures(), "N11")->trigger();
        QCOMPARE(f.pictureList()->count(), 0);
        // With the folder empty the flag drops to 0, while the folder and its stored name remain.
        QCOMPARE(f.flag(id, "tupianFlag"), 0);
        QCOMPARE(f.storedFolder(id), QStringLiteral("P"));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(f.shell.status.value(QStringLiteral("RzStatusPane1")), QStringLiteral("当前主题共有 0 张图片"));
    }

    // The delete works on the selection taken before the question; a theme switch and a new
    // selection made while the question is open do not change what is deleted.
    void theDeleteActsOnTheSelectionTakenBeforeTheQuestion()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("甲"), 10, QStringLiteral("A"), {QStringLiteral("a1.jpg"), QStringLiteral("a2.jpg")});
        f.addPictureTheme(QStringLiteral("乙"), 9, QStringLiteral("B"), {QStringLiteral("b1.jpg"), QStringLiteral("b2.jpg")});
        f.open();
        f.show(0);
        f.entry(f.pictures(), "N10")->trigger();
        // While the question is open, the other theme is loaded and its pictures selected.
        f.fake.prompter.onShow = [&f](const QString &) {
            // The handler removes itself first so its own actions raise no second question into
            // it.
            f.fake.prompter.onShow = {};
            f.show(1);
            f.pictureList()->selectAll();
        };
        // Yes removes both pictures of 甲 in folder A, not the 乙 pictures selected during the
        // question.
        f.fake.prompter.answers.enqueue(true);
        f.entry(f.pictures(), "N11")->trigger();
        // Folder B and the list, which now shows 乙, are untouched.
        QVERIFY(f.filesIn(Media::picsRoot() + QStringLiteral("A")).isEmpty());
        QCOMPARE(f.filesIn(Media::picsRoot() + QStringLiteral("B")), (QStringList{QStringLiteral("b1.jpg"), QStringLiteral("b2.jpg")}));
        QCOMPARE(f.captions(f.pictureList()), (QStringList{QStringLiteral("b1.jpg"), QStringLiteral("b2.jpg")}));
    }

    // Each row gives the typed name and the resulting file name; an empty expected name means the
    // rename is refused.
    void renaming_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // empty: refused
        // A name without an extension gets the old one: y becomes y.jpg.
        QTest::newRow("no extension: the old one") << QStringLiteral("y") << QStringLiteral("y.jpg");
        QTest::newRow("another case: appended") << QStringLiteral("y.JPG") << QStringLiteral("y.JPG.jpg");
        QTest::newRow("another extension: appended") << QStringLiteral("a.png") << QStringLiteral("a.png.jpg");
        QTest::newRow("same extension") << QStringLiteral("海边.jpg") << QStringLiteral("海边.jpg");
        // Path separators, the parent folder and an empty name are refused, as is a name already
        // in the folder.
        QTest::newRow("out of the folder") << QStringLiteral("../x.jpg") << QString();
        QTest::newRow("a path") << QStringLiteral("a/b") << QString();
        QTest::newRow("the parent") << QStringLiteral("..") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("an existing name") << QStringLiteral("other.jpg") << QString();
    }
    // Renames x.jpg in place with the row's typed text and checks either the new file name or an
    // unchanged folder with one error message.
    void renaming()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QStringLiteral("P"), {QStringLiteral("other.jpg"), QStringLiteral("x.jpg")});
        f.open();
        f.show(0);
        QListWidgetItem *item = f.pictureList()->item(1);
        QCOMPARE(item->text(), QStringLiteral("x.jpg"));
        // Setting the item's text is what the list editor commits, and the page renames the file
        // in response.
        item->setText(typed); // what the in-place editor commits
        const QString folder = Media::picsRoot() + QStringLiteral("P");
        // Refused rows leave the caption, the folder and the pictures root as they were.
        if (expected.isEmpty()) {
            QCOMPARE(f.fake.prompter.texts(), QStringList{kRefused});
            QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Error);
            QCOMPARE(item->text(), QStringLiteral("x.jpg"));
            QCOMPARE(f.filesIn(folder), (QStringList{QStringLiteral("other.jpg"), QStringLiteral("x.jpg")}));
            // Only P remains under the pictures root, so no file was moved out of the folder.
            QCOMPARE(f.filesIn(Media::picsRoot()), QStringList{QStringLiteral("P")});
        } else {
            QVERIFY(f.fake.prompter.shown.isEmpty());
            QCOMPARE(item->text(), expected);
            QVERIFY(QFileInfo::exists(folder + u'/' + expected));
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/x.jpg")));
            // The page's path for the row follows the rename, so later actions use the new file.
            QCOMPARE(f.pictures()->entryPaths().at(1), folder + u'/' + expected);
        }
    }

    // A picture renamed while its thumbnail waits in the queue is still drawn from the renamed
    // file.
    void aPictureRenamedWhileItsThumbnailWaitsShowsItsPicture()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QStringLiteral("A"), {QStringLiteral("1.jpg"), QStringLiteral("2.jpg")});
        f.open();
        Gate gate;
        ThumbnailEngine &engine = f.pictures()->thumbnails();
        engine.setCache(nullptr);
        // One thread keeps 2.jpg queued while 1.jpg is held.
        engine.setThreadCount(1);
        // Gate only holds the render; the cell is drawn from the real file, so a wrong path would
        // give no red picture.
        engine.setRenderer([&gate](const QString &path, QString *error) {
            gate.render(path);
            return RenderThumbnail(path, error);
        });
        f.show(0);
        // Gate's colour is discarded; only the wait matters.
        gate.waitForStarted(1); // 1.jpg is being read, 2.jpg waits in the queue
        QListWidgetItem *item = f.pictureList()->item(1);
        // No extension was typed, so the old one is added: 海边 becomes 海边.jpg.
        item->setText(QStringLiteral("海边"));
        QCOMPARE(item->text(), QStringLiteral("海边.jpg"));
        gate.open.release(100);
        QTRY_COMPARE(engine.pending(), 0);
        engine.waitForIdle();
        // The queued job found the picture under its new name.
        QVERIFY(reddish(Fixture::centre(item)));
        QVERIFY(reddish(Fixture::centre(f.pictureList()->item(0))));
    }

    // Deleting a picture also deletes its cache entry, and the entries of pictures kept stay.
    void deletingPicturesRemovesTheirCachedThumbnails()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QStringLiteral("P"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        f.open();
        f.show(0);
        f.pictures()->thumbnails().waitForIdle();
        const QString folder = Media::picsRoot() + QStringLiteral("P/");
        // A second cache object computes the same entry paths the page's engine wrote.
        const ThumbnailCache cache;
        const QString entryA = cache.entryOf(QFileInfo(folder + QStringLiteral("a.jpg")));
        const QString entryB = cache.entryOf(QFileInfo(folder + QStringLiteral("b.jpg")));
        QVERIFY(QFileInfo(entryA).isFile() && QFileInfo(entryB).isFile());

        f.pictureList()->item(0)->setSelected(true);
        f.fake.prompter.answers.enqueue(true);
        f.entry(f.pictures(), "N11")->trigger();
        QCOMPARE(f.captions(f.pictureList()), QStringList{QStringLiteral("b.jpg")});
        // The deleted picture's cache entry is gone.
        QVERIFY(!QFileInfo::exists(entryA));
        QVERIFY(QFileInfo(entryB).isFile()); // the picture kept keeps its thumbnail
    }

    // Copying out reports how many files were copied, which already existed in the target and
    // which failed, then offers to open the target folder.
    void copyingOutCountsWhatWasCopiedSkippedAndFailed()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QStringLiteral("P"),
                          {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
        f.open();
        f.show(0);
        QTemporaryDir target;
        // b.jpg already exists in the target with other contents and must not be overwritten.
        PictureFiles::write(target.filePath(QStringLiteral("b.jpg")), "theirs");
        // c.jpg is still listed, so its copy fails and is reported.
        QFile::remove(Media::picsRoot() + QStringLiteral("P/c.jpg")); // gone since it was listed
        // With nothing selected no folder is asked for and no chooser is shown.
        f.entry(f.pictures(), "N12")->trigger(); // nothing selected: no folder asked for
        QVERIFY(f.fake.files.captions.isEmpty());

        f.entry(f.pictures(), "N10")->trigger();
        f.fake.files.answers.enqueue({target.path()});
        f.fake.prompter.answers.enqueue(true);
        f.entry(f.pictures(), "N12")->trigger();
        f.pictures()->copyJob().waitForFinished();
        QCOMPARE(f.fake.files.captions, QStringList{QStringLiteral("所选图片复制到...")});
        // Two messages: the report first, then the question about opening the folder.
        QCOMPARE(f.fake.prompter.shown.size(), 2);
        const QString report = f.fake.prompter.shown.first().text;
        QVERIFY2(report.startsWith(QStringLiteral("已复制 1 张图片。")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("已有同名文件，没有复制：\nb.jpg")));
        QVERIFY(report.contains(QStringLiteral("复制失败：\nc.jpg：")));
        // Yes to this question opens the target folder on the desktop.
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("图片已复制，是否要打开所在目录？"));
        QCOMPARE(f.fake.desktop.folders, QStringList{target.path()});
        // a.jpg is added and b.jpg keeps its own contents; c.jpg never arrives.
        QCOMPARE(f.filesIn(target.path()), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        QFile theirs(target.filePath(QStringLiteral("b.jpg")));
        QVERIFY(theirs.open(QIODevice::ReadOnly));
        QCOMPARE(theirs.readAll(), QByteArray("theirs"));

        // All of them there already: said so, and nothing to open.
        f.fake.prompter.clear();
        // Only a.jpg is selected, and it is already in the target.
        f.pictureList()->clearSelection();
        f.pictureList()->item(0)->setSelected(true);
        f.fake.files.answers.enqueue({target.path()});
        f.entry(f.pictures(), "N12")->trigger();
        f.pictures()->copyJob().waitForFinished();
        // A single message that is not a question: nothing was copied, so there is nothing to
        // open.
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        QVERIFY(!f.fake.prompter.shown.first().question);
    }

    // The selected paths go to the clipboard as full paths, one per line with a trailing newline,
    // followed by a confirmation.
    void pathsGoToTheClipboardOneALine()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QStringLiteral("P"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        f.open();
        f.show(0);
        f.entry(f.pictures(), "N13")->trigger();
        // With nothing selected the clipboard and the prompter stay untouched.
        QVERIFY(f.fake.clipboard.text.isEmpty());
        QVERIFY(f.fake.prompter.shown.isEmpty());
        f.entry(f.pictures(), "N10")->trigger();
        f.entry(f.pictures(), "N13")->trigger();
        const QString folder = Media::picsRoot() + QStringLiteral("P/");
        // Both paths are in list order, each ending with a newline.
        QCOMPARE(f.fake.clipboard.text, folder + QStringLiteral("a.jpg\n") + folder + QStringLiteral("b.jpg\n"));
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("所选图片路径已复制到剪贴板"));
    }

    // Pictures open in the page's viewer at the chosen row, in the slide show and in desktop
    // programs, and a failure to start one is reported.
    void picturesOpenInTheViewersAndTheDesktopsPrograms()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QStringLiteral("P"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        f.open();
        f.show(0);
        const QString folder = Media::picsRoot() + QStringLiteral("P");
        QListWidget *list = f.pictureList();
        list->item(1)->setSelected(true);
        // The viewer starts at the selected row, 1; a double-click then opens it at the clicked
        // row, 0.
        f.entry(f.pictures(), "N6")->trigger();
        TForm20 *viewer = f.pictures()->viewer();
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->index(), 1);
        viewer->close();
        f.doubleClick(list, 0);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->index(), 0);
        viewer->close();
        f.entry(f.pictures(), "N7")->trigger();
        QVERIFY(f.pictures()->slideShow()->isVisible());
        f.pictures()->slideShow()->close();

        // Each of these entries hands a.jpg or its folder to the fake desktop.
        f.entry(f.pictures(), "N22")->trigger();
        f.entry(f.pictures(), "N23")->trigger();
        f.entry(f.pictures(), "N8")->trigger();
        QCOMPARE(f.fake.desktop.opened, QStringList{folder + QStringLiteral("/a.jpg")});
        QCOMPARE(f.fake.desktop.chosen, QStringList{folder + QStringLiteral("/a.jpg")});
        // The folder is passed without a trailing separator.
        QCOMPARE(f.fake.desktop.folders, QStringList{folder}); // no trailing separator
        QVERIFY(f.fake.prompter.shown.isEmpty());

        // Nothing could be started: said so.
        f.fake.desktop.programsStart = false;
        // With programs failing to start, each failed action reports the file or folder it could
        // not open.
        f.entry(f.pictures(), "N22")->trigger();
        f.entry(f.pictures(), "N8")->trigger();
        QCOMPARE(f.fake.prompter.texts(), (QStringList{QStringLiteral("无法打开文件：") + folder + QStringLiteral("/a.jpg"),
                                                       QStringLiteral("无法打开文件夹：") + folder}));
    }

    // A picture is inserted into the diary only when a floating editor exists; it is placed at the
    // cursor, copied to the clipboard and stored in its own format.
    void addingToTheDiaryNeedsTheFloatingDiary()
    {
        Fixture f;
        f.addPictureTheme(QStringLiteral("春游"), 10, QStringLiteral("P"));
        Fixture::picture(Media::picsRoot() + QStringLiteral("P/wide.jpg"), Qt::red, QSize(1000, 750));
        f.open();
        f.show(0);
        // With nothing selected no message is shown at all.
        f.entry(f.pictures(), "N20")->trigger(); // nothing selected
        QVERIFY(f.fake.prompter.shown.isEmpty());
        f.pictureList()->item(0)->setSelected(true);
        f.entry(f.pictures(), "N20")->trigger();
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("请先浮动日记")});
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Warning);

        // A local editor acts as the floating diary, with the cursor at the end of its text.
        DiaryTextEdit editor;
        editor.setPlainText(QStringLiteral("今天去海边"));
        editor.moveCursor(QTextCursor::End);
        // The callback returns the editor the page should insert into.
        f.page->setFloatingEditor([&editor] { return &editor; });
        f.entry(f.pictures(), "N20")->trigger();
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        // A 1000 x 750 picture is inserted at 600 x 750, the size InsertedPictureSize gives for
        // it.
        QCOMPARE(f.fake.clipboard.image.size(), QSize(600, 750)); // the clipboard holds it too
        QTextCursor cursor(editor.document());
        cursor.movePosition(QTextCursor::End);
        const QTextImageFormat image = cursor.charFormat().toImageFormat();
        QVERIFY(image.isValid());
        QCOMPARE(QSize(int(image.width()), int(image.height())), QSize(600, 750));
        const PagePicture *stored = editor.pictures().picture(image.name());
        QVERIFY(stored);
        QCOMPARE(stored->format, QByteArray("jpeg")); // saved as JPEG, not blown up into PNG
        QVERIFY(!editor.document()->resource(QTextDocument::ImageResource, QUrl(image.name())).isNull());
    }

    // Picture sizes and the sizes they get when inserted; every inserted width is 600.
    void diaryPictureSizes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("inserted");
        QTest::newRow("1000 x 750") << QSize(1000, 750) << QSize(600, 750);
        QTest::newRow("1600 x 1200") << QSize(1600, 1200) << QSize(600, 600);
        QTest::newRow("600 wide stays") << QSize(600, 900) << QSize(600, 900);
        // 1800 x 100 gives 600 x 33, since 100 x 600 / 1800 is 33.3 rounded down.
        QTest::newRow("1800 x 100") << QSize(1800, 100) << QSize(600, 33);
    }
    // Checks InsertedPictureSize directly against each data row.
    void diaryPictureSizes()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, inserted);
        QCOMPARE(InsertedPictureSize(picture), inserted);
    }

    // Videos are copied like pictures, a file still being copied is never listed, a cancel removes
    // the partial file, and videos open on the desktop, refuse bad renames and can be deleted.
    void videosArePlayedAndACancelledCopyLeavesNoFile()
    {
        Fixture f;
        // A theme with no picture or video folder, so adding creates one.
        const int id = f.addTheme({QStringLiteral("周岁"), QDateTime(QDate(2024, 2, 10), QTime(0, 0)), {}, 0, 0, 0, {}, {}});
        f.open();
        f.show(0);
        ThemeVideosPage *videos = f.videos();
        QCOMPARE(f.shell.status.value(QStringLiteral("RzStatusPane3")), QStringLiteral(" 0 个视频"));
        // party.mp4 is the second file, and the pause holds it mid copy.
        f.fake.files.answers.enqueue({f.onCard(QStringLiteral("clip.mp4"), 1000), f.onCard(QStringLiteral("party.mp4"), 3 << 20)});
        Pause pause;
        // The hook stops the copy inside party.mp4, after clip.mp4 is complete.
        videos->copyJob().blockHook = pause.at(QStringLiteral("party.mp4"));
        videos->findChild<QToolButton *>(QStringLiteral("SpeedButton22"))->click();
        QVERIFY(pause.reached.tryAcquire(1, 10000));
        QVERIFY(f.shell.busy.isVisible());
        QCOMPARE(f.shell.busy.captionText(), QStringLiteral("正在添加视频"));
        // Not listed while it is copied, also not when the theme is shown again.
        videos->loadTheme(CurrentThemeRow(f.themes));
        // Reloading the theme mid copy lists only clip.mp4; the file being written stays hidden.
        QCOMPARE(f.captions(videos->list()), QStringList{QStringLiteral("clip.mp4")});
        // Escape on the busy window cancels like its button.
        QTest::keyClick(&f.shell.busy, Qt::Key_Escape); // Esc cancels too
        pause.resume.release();
        videos->copyJob().waitForFinished();

        const QString folder = Media::videoRoot() + f.storedFolder(id, "shipinDir");
        // Only clip.mp4 remains in the video folder, and the list holds it once, not twice.
        QCOMPARE(f.filesIn(folder), QStringList{QStringLiteral("clip.mp4")});
        QCOMPARE(f.captions(videos->list()), QStringList{QStringLiteral("clip.mp4")}); // no second entry
        QCOMPARE(f.flag(id, "shipinFlag"), 1);
        QCOMPARE(f.shell.status.value(QStringLiteral("RzStatusPane3")), QStringLiteral(" 1 个视频"));
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("添加已取消：已添加 1 个视频，其余 1 个视频没有添加")));

        QListWidget *list = videos->list();
        QCOMPARE(list->objectName(), QStringLiteral("ListView2"));
        f.doubleClick(list, 0);
        QCOMPARE(f.fake.desktop.opened, QStringList{folder + QStringLiteral("/clip.mp4")});

        f.fake.prompter.clear();
        // A name reaching outside the folder is refused with the video message.
        list->item(0)->setText(QStringLiteral("../clip.mp4"));
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("存在同名视频或非法文件名，不能修改")});
        f.fake.prompter.answers.enqueue(true);
        // MenuItem5 then MenuItem6 with Yes deletes the video; the flag and count drop to 0.
        f.entry(videos, "MenuItem5")->trigger();
        f.entry(videos, "MenuItem6")->trigger();
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("真的要删除所选的视频吗？删除后将不可恢复"));
        QCOMPARE(list->count(), 0);
        QCOMPARE(f.flag(id, "shipinFlag"), 0);
        QCOMPARE(f.shell.status.value(QStringLiteral("RzStatusPane3")), QStringLiteral(" 0 个视频"));
    }

    // Without a current theme both add buttons ask for one and open no file chooser.
    void withoutAThemeAddingAsksForOne()
    {
        Fixture f;
        f.open();
        // Both buttons raise the same message, so two identical texts are expected.
        for (const char *button : {"SpeedButton21", "SpeedButton22"})
            f.find<QToolButton>(QLatin1String(button))->click();
        QCOMPARE(f.fake.prompter.texts(), (QStringList{QStringLiteral("请先新建主题或选择已存在的主题"),
                                                       QStringLiteral("请先新建主题或选择已存在的主题")}));
        // No chooser caption was recorded, so neither button got as far as asking for files.
        QVERIFY(f.fake.files.captions.isEmpty());
    }
};

// QTEST_MAIN supplies main; the moc include is needed for the Q_OBJECT class in this .cpp file.
QTEST_MAIN(TstThemeMedia)
#include "tst_thememedia.moc"
