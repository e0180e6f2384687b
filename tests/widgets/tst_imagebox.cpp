/*
 * Tests ImageBox, the picture view. The tests cover fitting and percent zoom, zoom that keeps the
 * middle of the window in place, painting at 500 % without a scaled copy, dragging, and
 * EXIF-turned files. They also cover failed loads that keep the shown picture, a quick reduced
 * read followed by the full one, decoding on a worker thread, and reduced reads under Qt's
 * allocation limit. Pictures are made on the spot as four coloured quadrants, so a pixel's colour
 * shows which part of the picture, turned or scrolled, lies under it. Box shows an ImageBox and
 * reads colours from its painted viewport.
 */
#include "tests/support/peakmemory.h"
#include "tests/support/picturefiles.h"
#include "storage/picturereader.h"
#include "widgets/imagebox.h"
#include "widgets/picturedecoder.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// Four quadrants: blue, green / yellow, magenta.
QImage quadrants(const QSize &size)
{
    // The layout is blue top left, green top right, yellow bottom left and magenta bottom right.
    // For odd sizes the right and bottom halves get the extra pixel.
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            if (x >= w && y < h)
                line[x] = qRgb(0, 200, 0);
            else if (x < w && y >= h)
                line[x] = qRgb(230, 230, 0);
            else if (x >= w && y >= h)
                line[x] = qRgb(220, 0, 220);
        }
    }
    return image;
}


struct Box
{
    ImageBox box;
    explicit Box(const QSize &size = QSize(500, 300))
    {
        box.resize(size);
        box.show();
    }
    // Grabs what the viewport actually painted, not the stored image.
    QColor at(int x, int y) { return box.viewport()->grab().toImage().pixelColor(x, y); }
};

} // namespace

class TstImageBox : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Fitting scales the picture to whatever fits, up as well as down; a picture that fills
    // the window to the last fraction of a pixel leaves no scroll bar.
    void fitsPicturesToTheWindow_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("fitted");
        // At 25 % a 2000×1000 picture is 500×250, and 600×1200 below is 150×300.
        QTest::newRow("wide, bound by width") << QSize(2000, 1000) << 25;
        QTest::newRow("tall, bound by height") << QSize(600, 1200) << 25;
        // 100×50 is enlarged to the 500 % maximum, which is 500×250.
        QTest::newRow("small, enlarged") << QSize(100, 50) << 500;
        // At 200 %, 200×150 becomes 400×300 and is bound by the height.
        QTest::newRow("small, enlarged to the height") << QSize(200, 150) << 200;
        QTest::newRow("landscape, rounding") << QSize(4032, 3023) << 10;
        QTest::newRow("landscape, rounding up") << QSize(3000, 1799) << 17;
    }
    void fitsPicturesToTheWindow()
    {
        QFETCH(QSize, picture);
        QFETCH(int, fitted);
        Box b;
        b.box.setImage(quadrants(picture));
        QVERIFY(b.box.fitToWindow());
        QCOMPARE(b.box.scalePercent(), fitted);
        const QRectF area = b.box.pictureArea();
        // The fitted area must lie inside the viewport, centred, with no scroll range left.
        QVERIFY(QRectF(b.box.viewport()->rect()).contains(area));
        QCOMPARE(area.center(), QRectF(b.box.viewport()->rect()).center());
        QCOMPARE(b.box.horizontalScrollBar()->maximum(), 0);
        QCOMPARE(b.box.verticalScrollBar()->maximum(), 0);
    }

    void percentScaleScrollsAndKeepsTheMiddle()
    {
        Box b;
        b.box.setImage(quadrants(QSize(2000, 1000)));
        // 250 % of 2000×1000 gives the 5000×2500 area checked below.
        b.box.setScalePercent(250);
        QVERIFY(!b.box.fitToWindow());
        QCOMPARE(b.box.scalePercent(), 250);
        QCOMPARE(b.box.pictureArea().size(), QSizeF(5000, 2500));
        QVERIFY(b.box.horizontalScrollBar()->maximum() > 4000);

        // The picture point in the middle of the window stays there across a zoom step.
        auto middlePoint = [&] {
            // The fraction across the picture, from 0 to 1, that sits under the viewport's centre.
            const QRectF a = b.box.pictureArea();
            const QPointF m = QRectF(b.box.viewport()->rect()).center();
            return QPointF((m.x() - a.x()) / a.width(), (m.y() - a.y()) / a.height());
        };
        b.box.horizontalScrollBar()->setValue(1000);
        const QPointF before = middlePoint();
        b.box.setScalePercent(400);
        QVERIFY(std::abs(middlePoint().x() - before.x()) < 0.001);
        QVERIFY(std::abs(middlePoint().y() - before.y()) < 0.001);

        // Values above ImageBox::kMaxScale are clamped rather than refused.
        b.box.setScalePercent(900); // beyond the range: held at 500
        QCOMPARE(b.box.scalePercent(), ImageBox::kMaxScale);
        b.box.setFitToWindow(true);
        // Going back to fit gives the same 25 % as the "wide, bound by width" row.
        QCOMPARE(b.box.scalePercent(), 25);
    }

    void zoomPaintsTheVisiblePartWithoutAScaledCopy()
    {
        // 12 megapixels: at 500 % a scaled copy would take 1.2 GB.
        Box b(QSize(800, 600));
        b.box.setImage(quadrants(QSize(4000, 3000)));
        QCOMPARE(b.at(200, 150), QColor(Qt::blue));
        // Painting once before taking the baseline keeps the first paint's own allocations out of
        // the measured growth.
        b.box.viewport()->grab();
        const qint64 before = PeakResidentMb();
        QVERIFY(before > 0);

        b.box.setScalePercent(500);
        // Scrolled fully right and down, the viewport centre lies in the magenta quadrant.
        // Scrolling left then shows yellow, and scrolling up shows blue.
        b.box.horizontalScrollBar()->setValue(b.box.horizontalScrollBar()->maximum());
        b.box.verticalScrollBar()->setValue(b.box.verticalScrollBar()->maximum());
        QCOMPARE(b.at(400, 300), QColor(220, 0, 220)); // the bottom-right quadrant
        b.box.horizontalScrollBar()->setValue(0);
        QCOMPARE(b.at(400, 300), QColor(230, 230, 0));
        b.box.verticalScrollBar()->setValue(0);
        QCOMPARE(b.at(400, 300), QColor(Qt::blue));
        // Peak memory may grow by less than 64 MB, far below a scaled copy.
        QVERIFY2(PeakResidentMb() - before < 64, qPrintable(QStringLiteral("grew by %1 MB").arg(PeakResidentMb() - before)));
    }

    void dragMovesThePicture()
    {
        Box b;
        b.box.setImage(quadrants(QSize(2000, 1000)));
        b.box.setScalePercent(100);
        QScrollBar *h = b.box.horizontalScrollBar();
        QScrollBar *v = b.box.verticalScrollBar();
        const QPoint start(h->value(), v->value());
        QWidget *port = b.box.viewport();
        // The pointer moves by (−60, −30), and the scroll values must rise by (60, 30) so the
        // picture follows the pointer.
        QTest::mousePress(port, Qt::LeftButton, {}, QPoint(300, 200));
        QMouseEvent move(QEvent::MouseMove, QPointF(240, 170), port->mapToGlobal(QPointF(240, 170)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(240, 170));
        QCOMPARE(QPoint(h->value(), v->value()), start + QPoint(60, 30));
    }

    // A 400×300 picture tagged with orientation 6 must report 300×400.
    void filesOrientedAndFailuresKeepThePicture()
    {
        using namespace PictureFiles;
        // Turned a quarter by its EXIF data: shown 300 wide and 400 high.
        const QString turned = write(m_dir.filePath(QStringLiteral("turned.jpg")),
                                     withOrientation(encode(quadrants(QSize(400, 300)), "JPG"), 6));
        Box b;
        QString error;
        QVERIFY2(b.box.loadFile(turned, &error), qPrintable(error));
        b.box.finishReading();
        QCOMPARE(b.box.pictureSize(), QSize(300, 400));

        // An undecodable file fills error, and a missing file also fails. In both cases the
        // 300×400 picture already shown stays.
        const QString text = write(m_dir.filePath(QStringLiteral("notes.jpg")), "not a picture");
        QVERIFY(!b.box.loadFile(text, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(b.box.pictureSize(), QSize(300, 400));
        QVERIFY(!b.box.loadFile(m_dir.filePath(QStringLiteral("missing.jpg")), &error));
        QCOMPARE(b.box.image().size(), QSize(300, 400));
    }

    // The picture is three screens in size and turned by EXIF. waitForPicture returns after the
    // quick reduced read, which fits the screen, while the full read is still running. pictureSize
    // already gives the full size with the turn applied.
    void photosLargerThanTheScreenOpenSmallThenSharpen()
    {
        using namespace PictureFiles;
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QSize ownA = screen * 3;
        const QString a = write(m_dir.filePath(QStringLiteral("a.jpg")),
                                withOrientation(encode(quadrants(ownA), "JPG"), 6));
        const QString b = write(m_dir.filePath(QStringLiteral("b.jpg")), encode(quadrants(screen * 2), "JPG"));
        Box box;
        QVERIFY(box.box.loadFile(a));
        box.box.waitForPicture();
        QCOMPARE(box.box.pictureSize(), ownA.transposed());
        QVERIFY(box.box.image().width() <= screen.width() && box.box.image().height() <= screen.height());
        QVERIFY(box.box.isReading());
        box.box.finishReading();
        QCOMPARE(box.box.image().size(), ownA.transposed());
        QVERIFY(!box.box.isReading());
        // Turned the same way as the quick reading: blue is top right after a quarter turn.
        const QImage full = box.box.image();
        // The blue top-left quadrant lands at the top right after a quarter turn clockwise.
        QCOMPARE(QColor(full.pixel(full.width() - 5, 5)).blue() > 200, true);

        // A picture opened while the previous one is still being read never gets its pixels.
        QVERIFY(box.box.loadFile(a));
        // b is opened while a's full read is still running, so a's late pixels must not replace b.
        QVERIFY(box.box.loadFile(b));
        box.box.finishReading();
        QCOMPARE(box.box.image().size(), screen * 2);
        QCOMPARE(box.box.pictureSize(), screen * 2);
    }

    // A large PNG, TIFF or WebP decodes whole: that happens on a worker, and the window's
    // thread goes on while it runs (the reading here is held until the event loop turned).
    void everyFormatIsDecodedOffTheWindowsThread_data()
    {
        QTest::addColumn<QByteArray>("format");
        for (const char *format : {"png", "tiff", "webp", "bmp", "jpg"})
            QTest::newRow(format) << QByteArray(format);
    }
    void everyFormatIsDecodedOffTheWindowsThread()
    {
        QFETCH(QByteArray, format);
        // Qt lists its JPEG reader as "jpeg", not "jpg".
        if (!QImageReader::supportedImageFormats().contains(format == "jpg" ? QByteArray("jpeg") : format))
            QSKIP("no reader for this format");
        const QSize size(1200, 900);
        const QString path = PictureFiles::write(m_dir.filePath(QStringLiteral("large.") + QString::fromLatin1(format)),
                                                 PictureFiles::encode(quadrants(size), format.constData(), 100));
        Box b;
        QSemaphore gate;
        // The replacement reader records its thread and blocks on the semaphore, so loadFile can
        // only succeed if it returns before any decoding.
        std::atomic<QThread *> readOn{nullptr};
        b.box.findChild<PictureDecoder *>()->setReader(
            [&](const QString &file, const QSize &bound, const ReadingStopped &stopped, QString *error) {
                readOn = QThread::currentThread();
                gate.acquire();
                return ReadPictureUntil(file, bound, stopped, error);
            });
        QVERIFY(b.box.loadFile(path)); // returns with the pixels still unread
        QVERIFY(b.box.isReading());
        QVERIFY(b.box.image().isNull());
        bool turned = false;
        // The event loop turning while the reader is blocked shows the window's thread is not
        // waiting for it.
        QTimer::singleShot(0, [&turned] { turned = true; });
        QTRY_VERIFY(turned);
        gate.release(2); // a JPEG larger than the screen is read twice: quickly, then whole
        b.box.finishReading();
        QVERIFY(readOn.load() != nullptr && readOn.load() != QThread::currentThread());
        QCOMPARE(b.box.image().size(), size);
        QCOMPARE(b.box.pictureSize(), size);
        const QColor topLeft = b.at(70, 20);
        // (70, 20) lies in the blue top-left quadrant.
        QVERIFY(topLeft.blue() > 200 && topLeft.red() < 60 && topLeft.green() < 60);
    }

    void picturesOverTheAllocationLimitAreReadReduced()
    {
        // The old limit is saved and restored before any check, because a failing QVERIFY returns
        // early and would leave the 1 MB limit in place.
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(1); // 1 MB: a 1000×800 picture (3.2 MB) is over it
        const QString path = PictureFiles::write(m_dir.filePath(QStringLiteral("big.png")),
                                                 PictureFiles::encode(quadrants(QSize(1000, 800)), "PNG"));
        Box b;
        QString error;
        const bool loaded = b.box.loadFile(path, &error);
        b.box.finishReading();
        QImageReader::setAllocationLimit(limit);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(b.box.pictureSize(), QSize(1000, 800));
        // The decoded pixels, at 4 bytes each, must fit within the 1 MB limit.
        QVERIFY(qint64(b.box.image().width()) * b.box.image().height() * 4 <= 1024 * 1024);
        // Scales still mean the picture's own size.
        b.box.setScalePercent(100);
        // At 100 % the area uses the picture's own 1000×800 size, not the reduced decode.
        QCOMPARE(b.box.pictureArea().size(), QSizeF(1000, 800));
        // 1000 / 800 = 1.25, so the reduced width should be 1.25 times the height, within a pixel.
        QVERIFY(std::abs(b.box.image().width() - b.box.image().height() * 1.25) <= 1); // proportions kept
    }
};

QTEST_MAIN(TstImageBox)
#include "tst_imagebox.moc"
