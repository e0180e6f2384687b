/*
 * Paints two placeholder backdrops at a fixed 1600x900 with QPainter, each on a dark vertical
 * gradient. The slide backdrop adds scattered soft lights and a rounded frame emblem. The photo
 * backdrop adds a calendar page that holds a framed landscape. Each public function paints its
 * image into a function-local static on its first call and returns that image afterwards.
 */
#include "widgets/viewers/backdrops.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace {

// Every coordinate below is in pixels of this fixed canvas.
const QSize kBackdropSize(1600, 900);

QImage darkCanvas(const QColor &top, const QColor &bottom)
{
    // RGB32 has no alpha channel, so the translucent shapes drawn later blend onto the opaque
    // gradient.
    QImage image(kBackdropSize, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient ground(0, 0, 0, kBackdropSize.height());
    ground.setColorAt(0, top);
    ground.setColorAt(1, bottom);
    p.fillRect(image.rect(), ground);
    return image;
}

QRectF centredRect(qreal width, qreal height)
{
    // For example, a 220x160 rectangle is placed at (690, 370).
    return QRectF((kBackdropSize.width() - width) / 2, (kBackdropSize.height() - height) / 2, width, height);
}

// A sun over two hills filling `photo`: the sign for "a landscape picture goes here".
void drawLandscape(QPainter &p, const QRectF &photo, const QColor &sun, const QColor &hills)
{
    // Every position is proportional to photo, so the emblem fits a rectangle of any size.
    const qreal w = photo.width(), h = photo.height();
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    // Both radii come from the width, so the sun stays round in a rectangle that is not square.
    p.drawEllipse(QPointF(photo.right() - 0.23 * w, photo.top() + 0.25 * h), 0.09 * w, 0.09 * w);
    QPainterPath path;
    const qreal inset = 0.05 * w;
    // The outline climbs from the bottom-left inset to a peak 34% across, dips, rises to a lower
    // second peak 68% across, falls to the bottom-right inset, and then closes along the bottom.
    path.moveTo(photo.left() + inset, photo.bottom() - inset);
    path.lineTo(photo.left() + 0.34 * w, photo.top() + 0.40 * h);
    path.lineTo(photo.left() + 0.55 * w, photo.bottom() - 0.28 * h);
    path.lineTo(photo.left() + 0.68 * w, photo.top() + 0.56 * h);
    path.lineTo(photo.right() - inset, photo.bottom() - inset);
    path.closeSubpath();
    p.setBrush(hills);
    p.drawPath(path);
}

// Soft out-of-focus lights, scattered the same way every time.
void drawLights(QPainter &p)
{
    p.setPen(Qt::NoPen);
    // A fixed seed makes the 24 lights land in the same places on every draw.
    QRandomGenerator scatter(20110503);
    for (int i = 0; i < 24; ++i) {
        const QPointF centre(scatter.bounded(kBackdropSize.width()), scatter.bounded(kBackdropSize.height()));
        // Radii run from 30 to 119 pixels.
        const qreal radius = 30 + scatter.bounded(90);
        QRadialGradient light(centre, radius);
        // The tints cycle by index: warm, then blue, then pink.
        const QColor tint = i % 3 == 0 ? QColor(255, 214, 150) : i % 3 == 1 ? QColor(150, 190, 255) : QColor(255, 170, 200);
        // Alpha 38 at the centre fading to 0 at the rim gives each light its out-of-focus edge.
        light.setColorAt(0, QColor(tint.red(), tint.green(), tint.blue(), 38));
        light.setColorAt(1, QColor(tint.red(), tint.green(), tint.blue(), 0));
        p.setBrush(light);
        p.drawEllipse(centre, radius, radius);
    }
}

QImage drawSlideBackdrop()
{
    QImage image = darkCanvas(QColor(30, 36, 52), QColor(6, 6, 10));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawLights(p);
    const QRectF frame = centredRect(220, 160);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(frame, 12, 12);
    // The emblem sits 10 pixels inside the rounded outline, in the same faint white.
    drawLandscape(p, frame.adjusted(10, 10, -10, -10), QColor(255, 255, 255, 55), QColor(255, 255, 255, 55));
    return image;
}

// A calendar page with its two rings on top.
void drawCalendarPage(QPainter &p, const QRectF &page)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawRoundedRect(page, 14, 14);
    p.setBrush(QColor(220, 90, 80, 90));
    // The rounded band is 46 pixels high, and the plain rectangle over its lower 16 pixels squares
    // off its bottom corners.
    p.drawRoundedRect(QRectF(page.left(), page.top(), page.width(), 46), 14, 14);
    p.drawRect(QRectF(page.left(), page.top() + 30, page.width(), 16));
    p.setPen(QPen(QColor(255, 255, 255, 110), 7, Qt::SolidLine, Qt::RoundCap));
    // The two rings stand 62 pixels in from each side and run from 16 pixels above the page's top
    // edge to 14 below it.
    for (qreal x : {page.left() + 62, page.right() - 62})
        p.drawLine(QPointF(x, page.top() - 16), QPointF(x, page.top() + 14));
}

QImage drawPhotoBackdrop()
{
    QImage image = darkCanvas(QColor(24, 28, 36), QColor(4, 4, 6));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page = centredRect(240, 260);
    drawCalendarPage(p, page);
    // The photo sits 72 pixels from the page top, below the red band, with 34-pixel margins on the
    // other sides.
    const QRectF photo = page.adjusted(34, 72, -34, -34);
    p.setPen(QPen(QColor(255, 255, 255, 90), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(photo);
    drawLandscape(p, photo, QColor(255, 214, 150, 80), QColor(150, 200, 160, 70));
    return image;
}

} // namespace

QImage SlideBackdrop()
{
    // Drawn on the first call only; later calls return the kept image.
    static const QImage backdrop = drawSlideBackdrop();
    return backdrop;
}

QImage PhotoBackdrop()
{
    static const QImage backdrop = drawPhotoBackdrop();
    return backdrop;
}
