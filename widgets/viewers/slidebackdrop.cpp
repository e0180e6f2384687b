/*
 * Paints the slide show's opening backdrop into a 1600×900 image: a dark vertical gradient, 24
 * faint coloured glows and a centred rounded frame holding a sun and two hills. drawBackdrop does
 * the painting, and SlideBackdrop runs it once and returns the cached image by value.
 */
#include "widgets/viewers/slidebackdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace {

QImage drawBackdrop()
{
    const QSize size(1600, 900);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(30, 36, 52));
    sky.setColorAt(1, QColor(6, 6, 10));
    p.fillRect(image.rect(), sky);

    // Soft out-of-focus lights, scattered the same way every time.
    p.setPen(Qt::NoPen);
    QRandomGenerator scatter(20110503);
    for (int i = 0; i < 24; ++i) {
        const QPointF centre(scatter.bounded(size.width()), scatter.bounded(size.height()));
        // bounded(90) gives 0 to 89, so the radii run from 30 to 119 pixels.
        const qreal radius = 30 + scatter.bounded(90);
        QRadialGradient light(centre, radius);
        // Tints cycle by index: 0, 3, 6… are warm, 1, 4, 7… are blue and 2, 5, 8… are pink, which
        // gives eight of each over the 24 glows.
        const QColor tint = i % 3 == 0 ? QColor(255, 214, 150) : i % 3 == 1 ? QColor(150, 190, 255) : QColor(255, 170, 200);
        // Alpha 38 at the centre fades to 0 at the rim, so each glow blends into the sky with no
        // hard edge.
        light.setColorAt(0, QColor(tint.red(), tint.green(), tint.blue(), 38));
        light.setColorAt(1, QColor(tint.red(), tint.green(), tint.blue(), 0));
        p.setBrush(light);
        p.drawEllipse(centre, radius, radius);
    }

    // A picture frame with a sun over two hills, in the middle.
    const QRectF frame(size.width() / 2.0 - 110, size.height() / 2.0 - 80, 220, 160);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(frame, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 55));
    p.drawEllipse(QPointF(frame.right() - 55, frame.top() + 50), 20, 20);
    QPainterPath hills;
    hills.moveTo(frame.left() + 14, frame.bottom() - 14);
    hills.lineTo(frame.left() + 80, frame.top() + 70);
    hills.lineTo(frame.left() + 125, frame.bottom() - 50);
    hills.lineTo(frame.left() + 150, frame.top() + 95);
    hills.lineTo(frame.right() - 14, frame.bottom() - 14);
    hills.closeSubpath();
    p.drawPath(hills);
    return image;
}

} // namespace

QImage SlideBackdrop()
{
    // C++ runs this initialiser only on the first call, and later calls reuse the same image.
    static const QImage backdrop = drawBackdrop();
    return backdrop;
}
