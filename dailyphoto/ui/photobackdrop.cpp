/*
 * Paints, on first use, a fixed 1600x900 picture for the empty picture area. It shows a dark
 * vertical gradient with a faint calendar page centred on it, two rings on top and a small framed
 * landscape. A function-local static keeps the one painted image for later calls.
 */
#include "dailyphoto/ui/photobackdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QImage drawBackdrop()
{
    const QSize size(1600, 900);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(24, 28, 36));
    ground.setColorAt(1, QColor(4, 4, 6));
    p.fillRect(image.rect(), ground);

    // A calendar page, its two rings on top, holding a small landscape photo.
    const QRectF page(size.width() / 2.0 - 120, size.height() / 2.0 - 130, 240, 260);
    // The header band is a rounded rect 46 high. The plain rect from 30 to 46 squares off its
    // lower corners, so only the top corners stay round.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawRoundedRect(page, 14, 14);
    p.setBrush(QColor(220, 90, 80, 90));
    p.drawRoundedRect(QRectF(page.left(), page.top(), page.width(), 46), 14, 14);
    p.drawRect(QRectF(page.left(), page.top() + 30, page.width(), 16));
    p.setPen(QPen(QColor(255, 255, 255, 110), 7, Qt::SolidLine, Qt::RoundCap));
    // The rings sit 62 in from each side and reach from 16 above the page to 14 inside it.
    for (qreal x : {page.left() + 62, page.right() - 62})
        p.drawLine(QPointF(x, page.top() - 16), QPointF(x, page.top() + 14));

    // The photo is inset 34 at the sides and bottom and 72 at the top to clear the 46-high band,
    // which gives 172x154.
    const QRectF photo = page.adjusted(34, 72, -34, -34);
    p.setPen(QPen(QColor(255, 255, 255, 90), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(photo);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 214, 150, 80));
    p.drawEllipse(QPointF(photo.right() - 36, photo.top() + 34), 15, 15);
    QPainterPath hills;
    hills.moveTo(photo.left() + 6, photo.bottom() - 6);
    hills.lineTo(photo.left() + 56, photo.top() + 54);
    hills.lineTo(photo.left() + 92, photo.bottom() - 40);
    hills.lineTo(photo.left() + 118, photo.top() + 78);
    hills.lineTo(photo.right() - 6, photo.bottom() - 6);
    hills.closeSubpath();
    p.setBrush(QColor(150, 200, 160, 70));
    p.drawPath(hills);
    return image;
}

} // namespace

QImage PhotoBackdrop()
{
    // Painted once on the first call; a C++ function-local static is initialized only once, even
    // across threads.
    static const QImage backdrop = drawBackdrop();
    return backdrop;
}
