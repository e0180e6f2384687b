/*
 * Checks TransitionView painting and timing by grabbing the widget and classifying pixels: the old
 * picture is a solid kOld fill and the incoming one is cut into four coloured bands across or down
 * the area, so the letter found at a sample point tells which picture, and which part of it, shows
 * there. FakeTimeline advances time in exact steps, and signal spies count starts and ends. The
 * last test checks the TransitionCycle order, its wrap-around and its position.
 */
#include "tests/support/faketimeline.h"
#include "widgets/transitionview.h"

#include <QSignalSpy>
#include <QTest>

#include <array>

namespace {

// The view is 404×204: the picture area inside the 2-px frame is 400×200.
constexpr QSize kView(404, 204);
constexpr QSize kArea(400, 200);
// The view is 4 px larger in each dimension than the area, which matches a 2-px frame on every
// side; samples are offset by this inset.
constexpr int kInset = TransitionView::kFrameWidth;

// Every band colour differs from this colour by at least 200 in summed channel distance, so
// classify never confuses them.
const QColor kOld(220, 0, 0);
// Bands A..D of the incoming picture, in quarters across (or down) the area.
const std::array<QColor, 4> kBands = {QColor(0, 0, 230), QColor(0, 200, 0), QColor(230, 230, 0), QColor(220, 0, 220)};

QImage banded(Qt::Orientation across)
{
    QImage image(kArea, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Integer division picks the quarter: at a width of 400, x = 199 gives 796 / 400 = 1
            // (B) and x = 200 gives 2 (C).
            const int band = across == Qt::Horizontal ? x * 4 / kArea.width() : y * 4 / kArea.height();
            image.setPixelColor(x, y, kBands[std::size_t(band)]);
        }
    }
    return image;
}

QImage solid(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// "-" for the old picture, "A".."D" for a band of the new one, "?" for anything else.
QChar classify(const QColor &c)
{
    auto near = [&](const QColor &k) {
        // The sum of channel differences must stay below 200, which tolerates blended edges but
        // still separates the colours; kOld and band D differ by 220.
        return std::abs(c.red() - k.red()) + std::abs(c.green() - k.green()) + std::abs(c.blue() - k.blue()) < 200;
    };
    if (near(kOld))
        return u'-';
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        if (near(kBands[i]))
            return QChar(u'A' + int(i));
    }
    return u'?';
}

struct Fixture
{
    FakeTimeline timeline;
    TransitionView view;
    QSignalSpy started{&view, &TransitionView::transitionStarted};
    QSignalSpy finished{&view, &TransitionView::transitionFinished};

    Fixture()
    {
        view.resize(kView);
        // Resized and shown so that every grab has the kView geometry used by the sample points.
        view.show();
    }
    void bringIn(const QImage &picture, TransitionEffect effect = TransitionEffect::RevealFromLeft)
    {
        view.setPicture(picture);
        view.setEffect(effect);
        // run uses whatever picture and effect were set just before it.
        view.run();
    }
    // A transition ends on the first frame tick at or after its duration.
    void toTheEnd() { timeline.advance(TransitionView::kDurationMs + TransitionView::kFrameIntervalMs); }
    QColor at(int x, int y) { return view.grab().toImage().pixelColor(x, y); }
};

} // namespace

class TstTransitionView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Halfway through each effect, which part of the new picture shows where.
    void effectsHalfway_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("axis");
        QTest::addColumn<QString>("samples"); // area position : what shows there
        const int h = Qt::Horizontal;
        const int v = Qt::Vertical;
        using E = TransitionEffect;
        // The positions are in area pixels; 198 sits just below the halfway edge at 200.
        QTest::newRow("5 reveal from left") << int(E::RevealFromLeft) << h << "40:A 160:B 198:B 240:- 360:-";
        QTest::newRow("6 reveal from right") << int(E::RevealFromRight) << h << "40:- 160:- 240:C 360:D";
        QTest::newRow("11 reveal out from middle") << int(E::RevealOutFromMiddle) << h << "40:- 160:B 240:C 360:-";
        QTest::newRow("12 reveal in from sides") << int(E::RevealInFromSides) << h << "80:A 160:- 240:- 320:D";
        QTest::newRow("22 reveal from top") << int(E::RevealFromTop) << v << "20:A 80:B 120:- 180:-";
        QTest::newRow("13 expand in from sides") << int(E::ExpandInFromSides) << h << "80:B 160:- 240:- 320:C";
        // At 198, a plain reveal still shows band B, but the unroll shows C there, which tells the
        // two effects apart.
        QTest::newRow("14 unroll from left") << int(E::UnrollFromLeft) << h << "40:A 160:B 198:C 240:- 360:-";
        QTest::newRow("19 expand from top") << int(E::ExpandFromTop) << v << "20:A 80:D 120:- 180:-";
        QTest::newRow("32 unroll from bottom") << int(E::UnrollFromBottom) << v << "20:- 80:- 101:B 120:C 180:D";
        QTest::newRow("28 reveal from middle") << int(E::RevealFromMiddleHorizontal) << v << "20:- 80:B 120:C 180:-";
    }
    void effectsHalfway()
    {
        QFETCH(int, effect);
        QFETCH(int, axis);
        QFETCH(QString, samples);
        Fixture f;
        f.bringIn(solid(kArea, kOld));
        f.toTheEnd();
        f.bringIn(banded(Qt::Orientation(axis)), TransitionEffect(effect));
        // Half the duration puts every effect at its midpoint while it is still running.
        f.timeline.advance(TransitionView::kDurationMs / 2);
        QVERIFY(f.view.isRunning());

        const QImage frame = f.view.grab().toImage();
        for (const QString &sample : samples.split(u' ')) {
            const int position = sample.section(u':', 0, 0).toInt();
            const QChar expected = sample.section(u':', 1, 1).at(0);
            // Horizontal effects are sampled along the middle row and vertical ones along the
            // middle column, each shifted by the frame inset.
            const QPoint point = axis == Qt::Horizontal ? QPoint(kInset + position, kInset + kArea.height() / 2)
                                                        : QPoint(kInset + kArea.width() / 2, kInset + position);
            QCOMPARE(QString(classify(frame.pixelColor(point))), QString(expected));
        }

        // At the end the whole new picture shows, unscaled.
        f.toTheEnd();
        QVERIFY(!f.view.isRunning());
        const QImage last = f.view.grab().toImage();
        for (int band = 0; band < 4; ++band) {
            // A point 10 px into each quarter is sampled; for example, band 2 horizontally is 2 *
            // 400 / 4 + 10 = 210, which must be C. Because the banded image has the area's own
            // size, a match shows it was drawn unscaled.
            const int middle = band * (axis == Qt::Horizontal ? kArea.width() : kArea.height()) / 4 + 10;
            const QPoint point = axis == Qt::Horizontal ? QPoint(kInset + middle, kInset + 100) : QPoint(kInset + 200, kInset + middle);
            QCOMPARE(classify(last.pixelColor(point)), QChar(u'A' + band));
        }
    }

    void runsForItsDurationAndReportsStartAndEnd()
    {
        Fixture f;
        f.bringIn(solid(kArea, kOld));
        QCOMPARE(f.started.count(), 1);
        f.timeline.advance(TransitionView::kDurationMs / 2);
        // run while a transition is running changes nothing: the start count stays 1.
        f.view.run(); // ignored while running: no second start, no restart
        QCOMPARE(f.started.count(), 1);
        f.timeline.advance(TransitionView::kDurationMs / 2 - 1);
        QVERIFY(f.view.isRunning());
        QCOMPARE(f.finished.count(), 0);
        // At one millisecond short of the duration the transition is still running; the next frame
        // tick ends it.
        f.timeline.advance(TransitionView::kFrameIntervalMs + 1);
        QVERIFY(!f.view.isRunning());
        QCOMPARE(f.finished.count(), 1);
    }

    void aPictureSetDuringATransitionWaitsForTheNext()
    {
        Fixture f;
        f.bringIn(solid(kArea, kOld));
        // A picture set mid-transition is not used by the running transition and only shows after
        // the next run.
        f.view.setPicture(solid(kArea, kBands[0])); // as a slide show does on the start signal
        f.toTheEnd();
        QCOMPARE(classify(f.at(200, 100)), u'-');
        f.view.run();
        f.toTheEnd();
        QCOMPARE(classify(f.at(200, 100)), u'A');
    }

    void stopAndClearEndTheTransition()
    {
        Fixture f;
        f.bringIn(solid(kArea, kOld));
        f.timeline.advance(100);
        f.view.stop();
        QVERIFY(!f.view.isRunning());
        QCOMPARE(f.finished.count(), 1);
        // Stopping draws the last frame, so the old picture fills the area even after only 100 ms.
        QCOMPARE(classify(f.at(300, 100)), u'-'); // ended on its last frame
        f.view.stop();                             // nothing runs: nothing to report
        QCOMPARE(f.finished.count(), 1);

        f.view.setBackgroundColor(QColor(78, 78, 78));
        f.bringIn(solid(kArea, kBands[1]));
        // Clearing ends the running transition and counts as a finish, then shows only the
        // background colour.
        f.view.clear();
        QCOMPARE(f.finished.count(), 2);
        QCOMPARE(f.at(200, 100), QColor(78, 78, 78));
        // No pending ticks remain to emit a late finish.
        f.toTheEnd(); // no ticks left behind
        QCOMPARE(f.finished.count(), 2);
        QVERIFY(f.view.hasPicture()); // clearing the screen keeps the picture for the next run
    }

    void pictureCentredProportionalInAWhiteFrame()
    {
        Fixture f;
        const QColor grey(78, 78, 78);
        f.view.setBackgroundColor(grey);
        f.bringIn(solid(QSize(800, 100), kOld)); // fitted into 400×50, centred
        f.toTheEnd();
        const QImage shown = f.view.grab().toImage();
        // The view centre is (202, 102); an 800×100 picture is halved to 400×50, so it covers rows
        // 77 to 126. Row 76 is the white frame and row 74 already shows the background.
        QCOMPARE(classify(shown.pixelColor(202, 102)), u'-');
        QCOMPARE(shown.pixelColor(202, 102 - 25 - 1), QColor(Qt::white)); // the frame above the picture
        QCOMPARE(shown.pixelColor(202, 102 - 25 - 3), grey);              // and the background beyond it

        f.bringIn(solid(QSize(40, 20), kBands[0])); // small pictures are not enlarged
        f.toTheEnd();
        const QImage small = f.view.grab().toImage();
        QCOMPARE(classify(small.pixelColor(202, 102)), u'A');
        // The 40×20 picture keeps its size, so its left edge is at 182; 2 px further left is the
        // frame, and at 162 the background shows.
        QCOMPARE(small.pixelColor(202 - 22, 102), QColor(Qt::white));
        QCOMPARE(small.pixelColor(202 - 40, 102), grey);
    }

    void emptyViewShowsTheBackgroundPicture()
    {
        Fixture f;
        f.view.setBackgroundPicture(solid(QSize(160, 90), QColor(10, 120, 30)));
        // Covering the whole view, corners included.
        QCOMPARE(f.at(1, 1), QColor(10, 120, 30));
        // The 160×90 picture is stretched over the full view, including the frame corners at (1,
        // 1) and (402, 202).
        QCOMPARE(f.at(kView.width() - 2, kView.height() - 2), QColor(10, 120, 30));
    }

    void clickAndDoubleClick()
    {
        Fixture f;
        QSignalSpy clicked(&f.view, &TransitionView::clicked);
        QSignalSpy doubleClicked(&f.view, &TransitionView::doubleClicked);
        QTest::mouseClick(&f.view, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QTest::mouseDClick(&f.view, Qt::LeftButton);
        QCOMPARE(doubleClicked.count(), 1);
        // A double-click's own second press may not add a further click, so two clicks at most.
        QVERIFY(clicked.count() <= 2); // the double-click's own second press is no extra click
    }

    void cycleRunsTheTenEffectsInOrderAndWraps()
    {
        using E = TransitionEffect;
        const QList<E> order = {E::RevealFromLeft,      E::RevealFromRight,  E::RevealOutFromMiddle, E::RevealInFromSides,
                                E::RevealFromTop,       E::ExpandInFromSides, E::UnrollFromLeft,     E::ExpandFromTop,
                                E::UnrollFromBottom,    E::RevealFromMiddleHorizontal};
        TransitionCycle cycle;
        QList<int> taken;
        for (int i = 0; i < 12; ++i)
            taken.append(int(cycle.take()));
        QCOMPARE(taken, (QList<int>{5, 6, 11, 12, 22, 13, 14, 19, 32, 28, 5, 6}));
        // Twelve takes from a cycle of ten leave the third effect next, which is 1-based position
        // 3.
        QCOMPARE(cycle.position(), 3);
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(TransitionCycle::effectAt(i + 1), order.at(i));
        // A separate cycle starts at the first effect whatever another cycle has taken.
        TransitionCycle other; // each owner counts for itself
        QCOMPARE(other.take(), E::RevealFromLeft);
    }
};

QTEST_MAIN(TstTransitionView)
#include "tst_transitionview.moc"
