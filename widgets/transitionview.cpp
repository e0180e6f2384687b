/*
 * Shows one picture and animates the change to the next. setPicture stages a picture and composes
 * its screen while idle. run() moves the shown picture to leaving and the staged one to shown, and
 * then ticks repaint until progress reaches 1, when finish() drops the leaving screen. Each screen
 * is a whole-view image cached in a Screen and keyed by the picture's cache key and a generation
 * counter. Size and background changes bump the generation, so every cached screen goes stale at
 * once.
 */
#include "widgets/transitionview.h"

#include "base/ticksource.h"
#include "storage/picturereader.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

TransitionView::TransitionView(QWidget *parent)
    : QWidget(parent)
    , m_ticks(makeTickSource())
{
    // Every composed screen covers every pixel, so Qt need not clear the widget before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_ticks->setHandler([this] { onTick(); });
}

TransitionView::~TransitionView() = default;

void TransitionView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    ++m_generation;
    update();
}

void TransitionView::setBackgroundPicture(const QImage &picture)
{
    m_backgroundPicture = picture;
    m_backgroundScaled = QImage();
    ++m_generation;
    update();
}

void TransitionView::setPicture(const QImage &picture)
{
    m_picture = picture;
    // Composed now while idle; during a transition it waits for the end, so that no
    // frame pays for it.
    if (!m_running && isVisible())
        screenOf(m_picture, m_pictureScreen);
}

bool TransitionView::loadPicture(const QString &path, QString *error)
{
    QImage picture = ReadPicture(path, pictureBound(), error);
    if (picture.isNull())
        return false;
    setPicture(picture);
    return true;
}

QSize TransitionView::pictureBound() const
{
    const QSize inner = size() - QSize(2 * kFrameWidth, 2 * kFrameWidth);
    // Device pixels inside the white frame, at least 1x1 so that a tiny view still gives a usable
    // bound: for example, a 404x304 view at ratio 1.5 gives 600x450.
    return (inner * devicePixelRatioF()).expandedTo(QSize(1, 1));
}

void TransitionView::run()
{
    if (m_running)
        return;
    // The shown picture becomes the leaving one and the staged picture becomes the shown one, and
    // their cached screens move with them, so neither is composed again. m_picture keeps its
    // value.
    m_leaving = std::exchange(m_shown, m_picture);
    m_leavingScreen = std::exchange(m_shownScreen, m_pictureScreen);
    m_running = true;
    m_ticks->start(kFrameIntervalMs);
    update();
    Q_EMIT transitionStarted();
}

void TransitionView::stop()
{
    if (m_running)
        finish();
}

void TransitionView::clear()
{
    // Read before the reset, so that transitionFinished is emitted only when a running transition
    // was cut short.
    const bool wasRunning = m_running;
    m_ticks->stop();
    m_running = false;
    m_shown = QImage();
    m_leaving = QImage();
    m_leavingScreen = Screen();
    // The staged picture and its screen are kept, so a later run() still brings it in.
    m_shownScreen = Screen();
    update();
    if (wasRunning)
        Q_EMIT transitionFinished();
}

qreal TransitionView::progress() const
{
    if (!m_running)
        return 1.0;
    // With a zero or negative duration, the first tick ends the transition.
    if (m_durationMs <= 0)
        return 1.0;
    // For example, 350 ms into a 700 ms transition gives 0.5.
    return std::clamp(qreal(m_ticks->elapsedMs()) / m_durationMs, 0.0, 1.0);
}

void TransitionView::onTick()
{
    // The tick that reaches 1 leaves the last frame to finish(), which also stops the ticks.
    if (progress() >= 1.0)
        finish();
    else
        update();
}

void TransitionView::finish()
{
    m_ticks->stop();
    m_running = false;
    m_leaving = QImage();
    m_leavingScreen = Screen();
    update();
    if (isVisible())
        screenOf(m_picture, m_pictureScreen); // set during the transition: compose it now
    Q_EMIT transitionFinished();
}

void TransitionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Both screens come from their caches; after a resize during a transition, they are recomposed
    // at the new size on the next paint.
    if (m_running) {
        const QImage &from = screenOf(m_leaving, m_leavingScreen);
        const QImage &to = screenOf(m_shown, m_shownScreen);
        PaintTransition(painter, rect(), from, to, m_effect, progress());
    } else {
        painter.drawImage(QPointF(0, 0), screenOf(m_shown, m_shownScreen));
    }
}

void TransitionView::resizeEvent(QResizeEvent *)
{
    m_backgroundScaled = QImage();
    // Bumping the generation makes every cached screen recompose at the new size the next time it
    // is used.
    ++m_generation;
}

void TransitionView::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms a click, and any other press disarms it.
    m_pressed = event->button() == Qt::LeftButton;
}

void TransitionView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release after a double-click's second press is no click of its own.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared on every release, so one press yields at most one click.
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
}

void TransitionView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Disarms the pending click, so the release that follows a double-click emits no clicked().
    m_pressed = false;
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

const QImage &TransitionView::screenOf(const QImage &picture, Screen &cache)
{
    // A null picture always keys as 0, so the background screen has a single key. A fresh Screen
    // starts at -1, so its first use always composes.
    const qint64 key = picture.isNull() ? 0 : picture.cacheKey();
    if (cache.key != key || cache.generation != m_generation || cache.image.isNull()) {
        cache.image = compose(picture);
        cache.key = key;
        cache.generation = m_generation;
    }
    return cache.image;
}

QImage TransitionView::compose(const QImage &picture)
{
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels and tagged with the ratio, so the painter works in
    // logical units: a 400x300 rect() at ratio 2 fills 800x600 pixels.
    QImage screen((size() * ratio).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    screen.setDevicePixelRatio(ratio);
    QPainter painter(&screen);
    painter.fillRect(rect(), m_background);
    if (picture.isNull()) {
        // The background picture is drawn only when there is no picture; a framed picture is
        // surrounded by the plain colour.
        drawBackgroundPicture(painter);
        return screen;
    }
    const QRect target = pictureRect(picture.size());
    // The white rectangle extends kFrameWidth beyond the picture on each side, and the picture is
    // drawn over it, so only the border stays visible.
    painter.fillRect(target.adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth), Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(target), picture);
    return screen;
}

void TransitionView::drawBackgroundPicture(QPainter &painter)
{
    if (m_backgroundPicture.isNull())
        return;
    const QSize pixels = (size() * devicePixelRatioF()).expandedTo(QSize(1, 1));
    // Rescaled only when the view's pixel size differs; setBackgroundPicture and resizeEvent empty
    // it to force a rescale.
    if (m_backgroundScaled.size() != pixels) {
        // Covers the view with its proportions kept; what sticks out is cut off evenly.
        const QImage covering = m_backgroundPicture.scaled(pixels, Qt::KeepAspectRatioByExpanding,
                                                           Qt::SmoothTransformation);
        // Cuts out the centre: for example, a 1000x500 picture covering 800x600 scales to 1200x600
        // and is cut from x = 200.
        m_backgroundScaled = covering.copy(QRect(QPoint((covering.width() - pixels.width()) / 2,
                                                        (covering.height() - pixels.height()) / 2),
                                                 pixels));
        m_backgroundScaled.setDevicePixelRatio(devicePixelRatioF());
    }
    painter.drawImage(QPointF(0, 0), m_backgroundScaled);
}

QRect TransitionView::pictureRect(const QSize &pixels) const
{
    const qreal ratio = devicePixelRatioF();
    // The fitted size is in device pixels, like pictureBound. Dividing by the ratio gives logical
    // units, so at ratio 2 an 800x600 result draws as 400x300.
    const QSize shown = (QSizeF(FittedSize(pixels, pictureBound())) / ratio).toSize().expandedTo(QSize(1, 1));
    QRect target(QPoint(0, 0), shown);
    // Centring splits the spare space evenly on both sides.
    target.moveCenter(rect().center());
    return target;
}
