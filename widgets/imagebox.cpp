#include "widgets/imagebox.h"

#include "storage/picturereader.h"
#include "widgets/picturedecoder.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The size a picture is read at: its own, unless that is over Qt's allocation limit;
// then the largest size within it, which still fills any screen many times over.
QSize readingBound(const QSize &pictureSize)
{
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    const qint64 pixels = qint64(pictureSize.width()) * pictureSize.height();
    const qint64 allowedPixels = limitBytes / 4 * 9 / 10; // four bytes a pixel, a margin
    if (limitBytes <= 0 || pixels <= allowedPixels)
        return QSize();
    const double factor = std::sqrt(double(allowedPixels) / double(pixels));
    return QSize(std::max(1, int(pictureSize.width() * factor)), std::max(1, int(pictureSize.height() * factor)));
}

} // namespace

ImageBox::ImageBox(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    QPalette black = viewport()->palette();
    black.setColor(QPalette::Window, Qt::black);
    viewport()->setPalette(black);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setTracking(true); // the picture follows the thumb while dragging
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    m_decoder = new PictureDecoder(this);
    connect(m_decoder, &PictureDecoder::decoded, this,
            [this](quint64 ticket, const QImage &image, const QString &error) { pictureRead(ticket, image, error); });
}

ImageBox::~ImageBox() = default;

bool ImageBox::loadFile(const QString &path, QString *error)
{
    // Only the header is read here; the pixels on the worker.
    const PictureInfo info = ProbePicture(path);
    if (!info.size.isValid()) {
        // The box keeps what it shows now: a file asked for before this one is not wanted.
        m_decoder->cancel();
        m_ticket = 0;
        if (error)
            *error = info.error;
        return false;
    }
    m_reading = {path, info.size, readingBound(info.size), false, false};
    // JPEG decodes straight to an eighth, a quarter or half of its size; other formats
    // decode whole before scaling, so a quick reading would gain nothing for them.
    const QSize quickBound = info.format == "jpeg" ? previewBound(m_reading.fullBound) : m_reading.fullBound;
    m_reading.quick = FittedSize(info.size, quickBound) != FittedSize(info.size, m_reading.fullBound);
    m_ticket = m_decoder->request(path, m_reading.quick ? quickBound : m_reading.fullBound);
    return true;
}

QSize ImageBox::previewBound(const QSize &fullBound) const
{
    const QScreen *shownOn = screen();
    QSize bound = shownOn ? (QSizeF(shownOn->size()) * shownOn->devicePixelRatio()).toSize() : QSize(1920, 1080);
    if (fullBound.isValid())
        bound = bound.boundedTo(fullBound);
    return bound;
}

void ImageBox::pictureRead(quint64 ticket, const QImage &image, const QString &error)
{
    if (ticket != m_ticket)
        return;
    m_ticket = 0;
    if (image.isNull()) {
        // After a quick reading the coarser picture stays: it is the same picture.
        if (!m_reading.shown)
            Q_EMIT readFailed(m_reading.path, error);
        return;
    }
    if (m_reading.shown) {
        m_image = image;
        viewport()->update();
    } else {
        showImage(image, m_reading.pictureSize);
        m_reading.shown = true;
    }
    // Read small only to be quick: the full reading follows for zooming in.
    if (std::exchange(m_reading.quick, false))
        m_ticket = m_decoder->request(m_reading.path, m_reading.fullBound);
}

void ImageBox::waitForPicture()
{
    while (m_ticket != 0 && !m_reading.shown && m_decoder->isBusy())
        m_decoder->waitForIdle();
}

void ImageBox::finishReading()
{
    while (m_ticket != 0 && m_decoder->isBusy())
        m_decoder->waitForIdle();
}

void ImageBox::setImage(const QImage &image, const QSize &pictureSize)
{
    m_decoder->cancel(); // a file being read must not replace this picture
    m_ticket = 0;
    showImage(image, pictureSize);
}

void ImageBox::clear()
{
    setImage(QImage());
}

void ImageBox::showImage(const QImage &image, const QSize &pictureSize)
{
    m_image = image;
    m_pictureSize = pictureSize.isValid() ? pictureSize : image.size();
    updateLayout();
    // A new picture opens on its middle.
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum() / 2);
}

void ImageBox::setFitToWindow(bool fit)
{
    m_fit = fit;
    updateLayout();
}

void ImageBox::setScalePercent(int percent)
{
    m_fit = false;
    applyScale(std::clamp(percent, kMinScale, kMaxScale) / 100.0);
}

int ImageBox::scalePercent() const
{
    return std::max(kMinScale, int(std::lround(m_scale * 100)));
}

void ImageBox::updateLayout()
{
    applyScale(m_fit ? fittedScale() : m_scale);
}

QRectF ImageBox::pictureArea() const
{
    const QSizeF shown = shownSize();
    const QSize port = viewport()->size();
    // Smaller than the window: centred; larger: placed by the scroll bars.
    const qreal x = shown.width() <= port.width() ? (port.width() - shown.width()) / 2
                                                 : -qreal(horizontalScrollBar()->value());
    const qreal y = shown.height() <= port.height() ? (port.height() - shown.height()) / 2
                                                   : -qreal(verticalScrollBar()->value());
    return QRectF(QPointF(x, y), shown);
}

void ImageBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::black);
    if (m_image.isNull())
        return;
    const QRectF area = pictureArea();
    const QRectF visible = area.intersected(QRectF(event->rect()));
    if (visible.isEmpty())
        return;
    // Only the visible part of the picture, mapped back into the decoded image.
    const qreal xRatio = m_image.width() / area.width();
    const qreal yRatio = m_image.height() / area.height();
    const QRectF source((visible.x() - area.x()) * xRatio, (visible.y() - area.y()) * yRatio,
                        visible.width() * xRatio, visible.height() * yRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(visible, m_image, source);
}

void ImageBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateLayout();
}

void ImageBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

void ImageBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    m_dragging = true;
    m_dragStart = event->position().toPoint();
    m_scrollAtDragStart = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    updateCursor();
}

void ImageBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QAbstractScrollArea::mouseMoveEvent(event);
    // The picture follows the hand.
    const QPoint moved = event->position().toPoint() - m_dragStart;
    horizontalScrollBar()->setValue(m_scrollAtDragStart.x() - moved.x());
    verticalScrollBar()->setValue(m_scrollAtDragStart.y() - moved.y());
}

void ImageBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_dragging = false;
    updateCursor();
}

qreal ImageBox::fittedScale() const
{
    if (m_pictureSize.isEmpty())
        return 1.0;
    const QSize room = maximumViewportSize();
    const qreal fit = std::min(qreal(room.width()) / m_pictureSize.width(), qreal(room.height()) / m_pictureSize.height());
    return std::clamp(fit, kMinScale / 100.0, kMaxScale / 100.0);
}

QSizeF ImageBox::shownSize() const
{
    if (m_pictureSize.isEmpty())
        return QSizeF();
    return QSizeF(std::max(1.0, m_pictureSize.width() * m_scale), std::max(1.0, m_pictureSize.height() * m_scale));
}

void ImageBox::applyScale(qreal scale)
{
    // The picture point at the middle of the window stays there.
    const QSize port = viewport()->size();
    const QRectF before = pictureArea();
    const QPointF middle(port.width() / 2.0, port.height() / 2.0);
    const QPointF anchor = before.isEmpty() ? QPointF(0.5, 0.5)
                                            : QPointF((middle.x() - before.x()) / before.width(),
                                                      (middle.y() - before.y()) / before.height());
    const int percentBefore = scalePercent();
    m_scale = scale;
    updateScrollBars();
    const QSizeF shown = shownSize();
    horizontalScrollBar()->setValue(int(std::lround(anchor.x() * shown.width() - middle.x())));
    verticalScrollBar()->setValue(int(std::lround(anchor.y() * shown.height() - middle.y())));
    updateCursor();
    viewport()->update();
    if (scalePercent() != percentBefore)
        Q_EMIT scaleChanged(scalePercent());
}

void ImageBox::updateScrollBars()
{
    const QSizeF shown = shownSize();
    const QSize port = viewport()->size();
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    // A fitted picture fills the window along one side up to the last bit of a pixel;
    // rounding that up would scroll by one pixel and show an empty scroll bar.
    const auto overhang = [](qreal shownLength, int portLength) {
        return std::max(0, int(std::ceil(shownLength - 0.01)) - portLength);
    };
    h->setRange(0, m_fit ? 0 : overhang(shown.width(), port.width()));
    v->setRange(0, m_fit ? 0 : overhang(shown.height(), port.height()));
    h->setPageStep(port.width());
    v->setPageStep(port.height());
}

void ImageBox::updateCursor()
{
    const bool movable = horizontalScrollBar()->maximum() > 0 || verticalScrollBar()->maximum() > 0;
    if (!movable)
        viewport()->unsetCursor();
    else
        viewport()->setCursor(m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}
