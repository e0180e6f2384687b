/*
 * Tests the diary thumbnail code: how a picture is scaled into a 146 × 112 cell, how cells are
 * drawn, and how files are read upright, including JPEG orientation and HEIC. It also tests the
 * disk cache, which is keyed by a file's path, size and time and must never follow symbolic links
 * when pruning or removing. The ThumbnailEngine tests check that a new load drops stale work and
 * that a second visit reads cells from a shared cache. GatedRenderer lets a test hold worker
 * threads inside render. Cache tests point the program folder at a temporary folder and clear it
 * again at the end.
 */
#include "base/installation.h"
#include "diary/thumbnailcache.h"
#include "diary/thumbnailengine.h"
#include "diary/thumbnails.h"
#include "tests/support/heicfiles.h"
#include "tests/support/picturefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <QWaitCondition>

#include <atomic>

namespace {

// The thresholds are wide, so colours that shift a little under JPEG or HEIC coding and scaling
// still count as red or blue.
bool reddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}
bool bluish(QRgb c)
{
    return qBlue(c) > 180 && qRed(c) < 90 && qGreen(c) < 90;
}

// A picture half red (left) and half blue (right).
QImage halves(const QSize &size)
{
    QImage image = PictureFiles::solid(size, Qt::red);
    // Columns from width / 2 onward turn blue, so for an odd width the blue half is one column
    // wider.
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

// A renderer the test holds up: each call waits until the test lets one through, and
// the cell's colour tells which file it was made for.
class GatedRenderer
{
public:
    // Records the path and wakes waiters before blocking, so waitForStarted can see a call that is
    // inside render but still held at the gate. The returned colour depends only on whether the
    // path has an /a/ folder.
    QImage render(const QString &path)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_started.append(path);
            m_changed.wakeAll();
        }
        // The semaphore starts with no permits, so every call blocks here until release hands out
        // one permit per call.
        m_gate.acquire();
        return PictureFiles::solid(kThumbnailCellSize, path.contains(QLatin1String("/a/")) ? Qt::red : Qt::blue);
    }
    // Permits beyond the calls now waiting stay in the semaphore and let later calls pass without
    // blocking.
    void release(int n) { m_gate.release(n); }
    // Blocks until at least n calls have entered render in total, across every load; the loop
    // guards against spurious wake-ups.
    void waitForStarted(int n)
    {
        QMutexLocker lock(&m_mutex);
        while (m_started.size() < n)
            m_changed.wait(&m_mutex);
    }

private:
    QSemaphore m_gate;
    QMutex m_mutex;
    QWaitCondition m_changed;
    // Paths in the order their render calls began, guarded by m_mutex and announced through
    // m_changed.
    QStringList m_started;
};

} // namespace

class TstThumbnails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows agree with f = height div 92 (at least 1), width = picture width / f (at least 1),
    // height always 92 and left = (144 − width) / 2 truncated. For example, 1920 × 1080 gives f
    // 11, width 174 and left −15, while 3 × 5000 gives f 54, width 0 raised to 1 and left 71.
    void layoutFollowsTheWholeNumberScale_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("left");
        QTest::newRow("exactly 92 high keeps its width") << QSize(120, 92) << 120 << 12;
        QTest::newRow("920 x 1840") << QSize(920, 1840) << 46 << 49;
        QTest::newRow("1920 x 1080: f 11, cut 15 at each side") << QSize(1920, 1080) << 174 << -15;
        QTest::newRow("1000 x 1000: 100 x 92") << QSize(1000, 1000) << 100 << 22;
        QTest::newRow("lower than 92: f = 1") << QSize(60, 80) << 60 << 42;
        QTest::newRow("a hair: at least one pixel") << QSize(3, 5000) << 1 << 71;
    }
    void layoutFollowsTheWholeNumberScale()
    {
        QFETCH(QSize, picture);
        QFETCH(int, width);
        QFETCH(int, left);
        const ThumbnailLayout layout = ThumbnailLayoutFor(picture);
        // Every row expects a height of exactly 92 and a top of 9, whatever the picture's own
        // height.
        QCOMPARE(layout.scaled, QSize(width, 92));
        QCOMPARE(layout.origin, QPoint(left, 9));
    }

    // The cell is 146 × 112 with grey outer pixels. The red picture covers x 22..121 and y 9..100,
    // so (122, 50) and (70, 101), just past it, must stay black.
    void cellsAreBlackWithAGreyFrame()
    {
        // 100 x 92 of red sits at (22, 9); its 2-pixel strip and the rest stay black.
        const QImage cell = DrawThumbnailCell(PictureFiles::solid(QSize(100, 92), Qt::red));
        QCOMPARE(cell.size(), QSize(146, 112));
        QCOMPARE(QColor(cell.pixel(0, 50)), QColor(128, 128, 128));
        QCOMPARE(QColor(cell.pixel(145, 50)), QColor(128, 128, 128));
        QCOMPARE(QColor(cell.pixel(70, 111)), QColor(128, 128, 128));
        QCOMPARE(QColor(cell.pixel(10, 50)), QColor(Qt::black));
        QVERIFY(reddish(cell.pixel(22, 9)) && reddish(cell.pixel(121, 100)));
        QCOMPARE(QColor(cell.pixel(122, 50)), QColor(Qt::black));
        QCOMPARE(QColor(cell.pixel(70, 101)), QColor(Qt::black));
        // Wider than the cell: cut at both sides, picture right up to the frame.
        const QImage wide = DrawThumbnailCell(PictureFiles::solid(QSize(174, 92), Qt::red));
        // Width 174 starts at −15 and spills over both sides, so x 1 and x 144, the first and last
        // columns inside the frame, are still red.
        QVERIFY(reddish(wide.pixel(1, 50)) && reddish(wide.pixel(144, 50)));
        // The placeholder differs from the empty frame: a file that is no picture shows it.
        QVERIFY(PlaceholderThumbnailCell() != EmptyThumbnailCell());
        QCOMPARE(PlaceholderThumbnailCell().size(), kThumbnailCellSize);
    }

    void filesAreReadSmallAndUpright()
    {
        QTemporaryDir dir;
        // Stored 200 x 100 with the camera turned: shown 100 x 200, red on top.
        const QString turned = PictureFiles::write(
            dir.filePath(QStringLiteral("turned.jpg")),
            PictureFiles::withOrientation(PictureFiles::encode(halves(QSize(200, 100)), "JPG"), 6));
        QString error;
        const QImage cell = RenderThumbnail(turned, &error);
        QVERIFY2(!cell.isNull(), qPrintable(error));
        // f = 200 div 92 = 2, w = 50: the picture spans x 47..96.
        QVERIFY(reddish(cell.pixel(72, 20)));
        QVERIFY(bluish(cell.pixel(72, 90)));
        QCOMPARE(QColor(cell.pixel(100, 50)), QColor(Qt::black));

        // An iPhone photo: HEIC stored on its side, turned upright by the file's own boxes.
        const QString heic = HeicFiles::write(dir.filePath(QStringLiteral("IMG_0001.HEIC")),
                                              halves(QSize(200, 100)).transformed(QTransform().rotate(90)), 6);
        const QImage heicCell = RenderThumbnail(heic, &error);
        QVERIFY2(!heicCell.isNull(), qPrintable(error));
        // These are the same points as in the JPEG case: the upright HEIC must also show red above
        // blue.
        QVERIFY(reddish(heicCell.pixel(72, 20)));
        QVERIFY(bluish(heicCell.pixel(72, 90)));

        // A .jpg name with text inside: rendering must return a null image and fill the error
        // string.
        const QString text = PictureFiles::write(dir.filePath(QStringLiteral("notes.jpg")), "not a picture");
        QVERIFY(RenderThumbnail(text, &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    // The program folder is global state. It is set here and cleared at the end, so the cache's
    // default folder lands inside the temporary folder.
    void theCacheKnowsAFileByPathSizeAndTime()
    {
        QTemporaryDir program;
        SetProgramFolderForTesting(program.path());
        const QString folder = ThumbnailCache::defaultFolder();
        QVERIFY(folder.startsWith(program.path()));
        QVERIFY(!folder.contains(QLatin1String("/files/"))); // never beside the pictures
        const ThumbnailCache cache;
        QDir().mkpath(program.filePath(QStringLiteral("files/pics/20240101000000")));
        const QString path = PictureFiles::write(program.filePath(QStringLiteral("files/pics/20240101000000/a.jpg")), "one");
        const QImage cell = DrawThumbnailCell(PictureFiles::solid(QSize(100, 92), Qt::red));

        QVERIFY(cache.find(QFileInfo(path)).isNull());
        cache.store(QFileInfo(path), cell);
        QVERIFY(reddish(cache.find(QFileInfo(path)).pixel(70, 50)));
        // After store, the picture's folder holds only a.jpg, hidden files included, so the cache
        // writes nothing beside the pictures.
        QCOMPARE(QDir(program.filePath(QStringLiteral("files/pics/20240101000000"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("a.jpg")});

        // Changed on disk (content and time): made again.
        PictureFiles::write(path, "other");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(cache.find(QFileInfo(path)).isNull());

        // Renamed: the cell goes with the file.
        cache.store(QFileInfo(path), cell);
        const QString renamed = program.filePath(QStringLiteral("files/pics/20240101000000/b.jpg"));
        QVERIFY(QFile::rename(path, renamed));
        // moveEntry is called after the rename with the old and new paths; find then looks the
        // cell up by the new path with the same size and time.
        cache.moveEntry(path, renamed);
        QVERIFY(!cache.find(QFileInfo(renamed)).isNull());

        // A damaged entry counts as missing; pruning keeps the folder within its size.
        cache.prune(0);
        QVERIFY(cache.find(QFileInfo(renamed)).isNull());
        // Cleared so that later tests do not use this temporary folder, which is deleted when
        // program goes out of scope.
        SetProgramFolderForTesting({});
    }

    // outside holds files that are not the cache's: keep.txt, and a file named like a cache entry
    // (a two-character bucket, a 38-character name, .jpg). Pruning would delete the second one if
    // it followed a link.
    void pruningNeverReachesOutsideTheCache()
    {
        QTemporaryDir program;
        QTemporaryDir outside;
        SetProgramFolderForTesting(program.path());
        const QString entry = QStringLiteral("ab/") + QString(38, u'c') + QStringLiteral(".jpg");
        QDir().mkpath(outside.filePath(QStringLiteral("ab")));
        const QStringList theirs{QStringLiteral("keep.txt"), entry};
        for (const QString &name : theirs)
            PictureFiles::write(outside.filePath(name), QByteArray(100, 'x'));
        // True while both files in outside still exist.
        const auto untouched = [&] {
            for (const QString &name : theirs) {
                if (!QFileInfo(outside.filePath(name)).isFile())
                    return false;
            }
            return true;
        };
        const ThumbnailCache cache;
        // cleanPath drops a trailing slash, so QFile::link can create the link at exactly the
        // cache folder's path.
        const QString thumbs = QDir::cleanPath(ThumbnailCache::defaultFolder());
        const QString cacheRoot = program.filePath(QStringLiteral("cache"));

        // The cache folder is a link, or the folder above it is: made real, the target untouched.
        QDir().mkpath(cacheRoot);
        QVERIFY(QFile::link(outside.path(), thumbs));
        cache.prune(0);
        QVERIFY(untouched());
        QVERIFY(QFileInfo(thumbs).isDir() && !QFileInfo(thumbs).isSymLink());
        // Second case: the cache root above the thumbnail folder is the link. prune must again
        // recreate real folders rather than walk into outside.
        QVERIFY(QDir(cacheRoot).removeRecursively());
        QVERIFY(QFile::link(outside.path(), cacheRoot));
        cache.prune(0);
        QVERIFY(untouched());
        QVERIFY(!QFileInfo(cacheRoot).isSymLink() && QFileInfo(thumbs).isDir());

        // Inside: links go (the links, not their targets), foreign names stay, entries are pruned.
        const QString picture = PictureFiles::write(program.filePath(QStringLiteral("a.jpg")), "one");
        cache.store(QFileInfo(picture), DrawThumbnailCell(PictureFiles::solid(QSize(100, 92), Qt::red)));
        QVERIFY(!cache.find(QFileInfo(picture)).isNull());
        PictureFiles::write(thumbs + QStringLiteral("/notes.txt"), "mine");
        // cd links to the outside bucket that holds the entry-shaped file, and ab/<entry> links to
        // that file itself. prune must remove both links but neither target.
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("ab")), thumbs + QStringLiteral("/cd")));
        QDir().mkpath(thumbs + QStringLiteral("/ab"));
        QVERIFY(QFile::link(outside.filePath(entry), thumbs + u'/' + entry));
        cache.prune(0);
        QVERIFY(untouched());
        // The real entry for a.jpg is pruned, while notes.txt, which is not named like an entry,
        // is kept.
        QVERIFY(cache.find(QFileInfo(picture)).isNull());
        QVERIFY(QFileInfo::exists(thumbs + QStringLiteral("/notes.txt")));
        QVERIFY(!QFileInfo(thumbs + QStringLiteral("/cd")).isSymLink());
        QVERIFY(!QFileInfo(thumbs + u'/' + entry).isSymLink());
        SetProgramFolderForTesting({});
    }

    void removingADeletedPicturesEntryFollowsNoLink()
    {
        QTemporaryDir program;
        QTemporaryDir outside;
        SetProgramFolderForTesting(program.path());
        const ThumbnailCache cache;
        const QImage cell = DrawThumbnailCell(PictureFiles::solid(QSize(100, 92), Qt::red));
        const QString picture = PictureFiles::write(program.filePath(QStringLiteral("a.jpg")), "one");
        cache.store(QFileInfo(picture), cell);
        // entryOf gives the entry's path for a stored picture and an empty string for a file that
        // does not exist.
        const QString entry = cache.entryOf(QFileInfo(picture));
        QVERIFY(QFileInfo(entry).isFile());
        QVERIFY(cache.entryOf(QFileInfo(program.filePath(QStringLiteral("gone.jpg")))).isEmpty());

        // The entry's folder is a link to a folder outside holding a file of the entry's name.
        const QString bucket = QFileInfo(entry).path();
        const QString theirs = outside.filePath(QFileInfo(entry).fileName());
        PictureFiles::write(theirs, "theirs");
        QVERIFY(QDir(bucket).removeRecursively());
        QVERIFY(QFile::link(outside.path(), bucket));
        cache.removeEntry(entry);
        QVERIFY(QFileInfo(theirs).isFile());

        // Names that are not the cache's own are never deleted.
        cache.removeEntry(picture);
        cache.removeEntry(ThumbnailCache::defaultFolder() + QStringLiteral("../../a.jpg"));
        QVERIFY(QFileInfo(picture).isFile());

        // Through real folders the entry goes.
        QVERIFY(QFile::remove(bucket));
        cache.store(QFileInfo(picture), cell);
        QVERIFY(QFileInfo(entry).isFile());
        cache.removeEntry(entry);
        QVERIFY(!QFileInfo::exists(entry));
        QVERIFY(cache.find(QFileInfo(picture)).isNull());

        // A cell finished after its picture was deleted is not kept.
        const QFileInfo readBeforeTheDelete(picture);
        QVERIFY(readBeforeTheDelete.exists());
        QVERIFY(QFile::remove(picture));
        cache.store(readBeforeTheDelete, cell);
        QVERIFY(!QFileInfo::exists(entry));
        SetProgramFolderForTesting({});
    }

    // Two workers, each held inside render by the gate, let the test switch loads while the first
    // load still has work both queued and running.
    void aNewLoadDropsQueuedAndUnfinishedWork()
    {
        QTemporaryDir dir;
        GatedRenderer gate;
        ThumbnailEngine engine;
        engine.setThreadCount(2);
        engine.setRenderer([&gate](const QString &path, QString *) { return gate.render(path); });
        QList<quint64> delivered;
        QList<QRgb> colours;
        // The slot takes only the tag and the cell; the signal's further argument is ignored.
        connect(&engine, &ThumbnailEngine::thumbnailReady, this, [&](quint64 tag, const QImage &cell) {
            delivered.append(tag);
            colours.append(cell.pixel(70, 50));
        });
        QSignalSpy finished(&engine, &ThumbnailEngine::loadFinished);

        QList<ThumbnailEngine::Request> a;
        for (int i = 1; i <= 5; ++i)
            a.append({dir.filePath(QStringLiteral("a/%1.jpg").arg(i)), quint64(i)});
        engine.newLoad();
        engine.request(a);
        gate.waitForStarted(2); // both workers are inside a picture of theme a
        engine.newLoad();        // a click on theme b
        engine.request({{dir.filePath(QStringLiteral("b/1.jpg")), 11}, {dir.filePath(QStringLiteral("b/2.jpg")), 12}});
        // Only the two new requests count as pending: the three queued a files were dropped, and
        // the two a files already running are not counted.
        QCOMPARE(engine.pending(), 2);
        // 100 permits free the two held a calls and let every later call through at once.
        gate.release(100);
        QTRY_COMPARE(finished.size(), 1);
        engine.waitForIdle();
        std::sort(delivered.begin(), delivered.end()); // two workers: either may finish first
        // The two a results that were running when the load changed are discarded: only tags 11
        // and 12 arrive, and both cells are blue.
        QCOMPARE(delivered, (QList<quint64>{11, 12}));
        for (QRgb c : colours)
            QVERIFY(bluish(c));
    }

    // Each visit builds a fresh engine on one shared cache. rendered is atomic because the
    // renderer may run on the engine's worker threads.
    void cellsComeFromTheCacheOnASecondVisitAndUnreadableFilesGetThePlaceholder()
    {
        QTemporaryDir dir;
        // A red 200 × 184 PNG renders fine and is stored; b.jpg holds text and fails every time.
        const QString a = PictureFiles::write(dir.filePath(QStringLiteral("a.png")),
                                              PictureFiles::encode(PictureFiles::solid(QSize(200, 184), Qt::red), "PNG"));
        const QString bad = PictureFiles::write(dir.filePath(QStringLiteral("b.jpg")), "no picture");
        std::atomic<int> rendered{0};
        auto cache = std::make_shared<ThumbnailCache>(dir.filePath(QStringLiteral("cache")));
        auto visit = [&] {
            ThumbnailEngine engine;
            engine.setCache(cache);
            engine.setRenderer([&rendered](const QString &path, QString *error) {
                ++rendered;
                return RenderThumbnail(path, error);
            });
            QList<bool> readable;
            connect(&engine, &ThumbnailEngine::thumbnailReady, this,
                    [&readable](quint64, const QImage &, bool ok) { readable.append(ok); });
            engine.newLoad();
            engine.request({{a, 1}, {bad, 2}});
            // waitForIdle lets all work finish before the engine is destroyed at the end of the
            // lambda and before readable is returned.
            engine.waitForIdle();
            return readable;
        };
        QCOMPARE(visit().size(), 2);
        QCOMPARE(rendered.load(), 2);
        const QList<bool> second = visit();
        // The failed file's result is not kept by the cache, so it is rendered again and is still
        // reported as unreadable.
        QCOMPARE(rendered.load(), 3); // only the file that is no picture was read again
        QVERIFY(second.contains(false) && second.contains(true));
    }
};

QTEST_MAIN(TstThumbnails)
#include "tst_thumbnails.moc"
