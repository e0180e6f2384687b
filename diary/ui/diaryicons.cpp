/*
 * Draws each DiaryIcon with QPainter calls on a 16 by 16 coordinate grid and packs the result into
 * a QIcon. DiaryIconFor renders the same drawing twice, into a 16 and a 32 pixel pixmap, scaling
 * the painter so that the grid coordinates stay fixed. paint switches on the icon and calls small
 * helpers for shapes several icons share: a centred letter, stacked horizontal lines, a white page
 * and a curved arrow. Three colours are defined once here, so changing kInk recolours every
 * letter, line and page outline.
 */
#include "diary/ui/diaryicons.h"

#include "diary/ui/emoticons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Shared ink for letters, text lines and page outlines; the blue and red are accent colours used
// by several icons.
const QColor kInk(40, 40, 40);
const QColor kBlue(30, 100, 190);
const QColor kRed(200, 30, 30);

// Draws text centred in box with a 13 pixel serif font in kInk. The default box stops at y 14,
// which leaves the bottom rows free for the bar under Underline and the colour icons. Callers pass
// a shifted box to move the glyph, for example one pixel up for Underline.
void letter(QPainter &p, const QString &text, bool bold, bool italic, QRectF box = QRectF(0, 0, 16, 14))
{
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(13);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(box, Qt::AlignCenter, text);
}

// Draws one line per span, from x = from to x = to, starting at y 3 and stepping 3.3 down each
// time. Four spans land at y 3, 6.3, 9.6 and 12.9, all inside the grid. The alignment icons differ
// only in their span ends.
void lines(QPainter &p, const QList<QPair<qreal, qreal>> &spans)
{
    p.setPen(QPen(kInk, 1.4));
    qreal y = 3;
    for (const auto &[from, to] : spans) {
        p.drawLine(QPointF(from, y), QPointF(to, y));
        y += 3.3;
    }
}

// Draws an outlined white rectangle. A later page paints over an earlier one, so Copy's second
// page covers part of the first.
void page(QPainter &p, QRectF r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
}

// s mirrors the x offsets around cx = 8. For Undo, s is 1: the curve starts at x 13 and the
// arrowhead reaches x 1.5 on the left. Redo uses s = -1 and gets the mirror image.
void arrow(QPainter &p, bool back)
{
    QPainterPath path;
    const qreal s = back ? 1 : -1;
    const qreal cx = 8;
    path.moveTo(cx + 5 * s, 12);
    path.cubicTo(cx + 6 * s, 5, cx - 1 * s, 3, cx - 4 * s, 6);
    // The curve is stroked with no brush, then the head is filled with no pen; swapping these
    // steps would fill the curve or outline the head.
    p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF{{cx - 6.5 * s, 3}, {cx - 2 * s, 9}, {cx - 7 * s, 9.5}});
}

// Pen and brush settings carry over between shapes within a case, including those left by a
// helper: Paste's grey clip is outlined with the pen that page set.
void paint(QPainter &p, DiaryIcon icon)
{
    switch (icon) {
    case DiaryIcon::Save:
        p.setPen(QPen(kBlue.darker(), 1));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 2, 8, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        break;
    case DiaryIcon::Delete:
        p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case DiaryIcon::Undo:
    case DiaryIcon::Redo:
        arrow(p, icon == DiaryIcon::Undo);
        break;
    case DiaryIcon::Cut:
        p.setPen(QPen(kInk, 1.3));
        p.drawLine(QPointF(5, 1), QPointF(10, 10));
        p.drawLine(QPointF(11, 1), QPointF(6, 10));
        p.setPen(QPen(kRed, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 10, 4, 4.5));
        p.drawEllipse(QRectF(10, 10, 4, 4.5));
        break;
    case DiaryIcon::Copy:
        page(p, QRectF(1.5, 1.5, 8, 10));
        page(p, QRectF(6.5, 4.5, 8, 10));
        break;
    case DiaryIcon::Paste:
        p.setPen(QPen(QColor(120, 80, 30), 1));
        p.setBrush(QColor(200, 150, 80));
        p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
        page(p, QRectF(6.5, 6.5, 8, 8.5));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(4, 1, 5, 3));
        break;
    case DiaryIcon::Find:
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        break;
    case DiaryIcon::Picture:
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(170, 215, 250));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 160, 60));
        p.drawPolygon(QPolygonF{{2, 13}, {6.5, 7}, {10, 11}, {12, 9}, {14, 13}});
        p.setBrush(QColor(250, 200, 0));
        p.drawEllipse(QRectF(10, 4, 3, 3));
        break;
    case DiaryIcon::Emoticon:
        // This is the one icon taken from a ready image rather than drawn from shapes; Emoticon(0)
        // is scaled into the whole 16 by 16 cell.
        p.drawImage(QRectF(0, 0, 16, 16), Emoticon(0));
        break;
    case DiaryIcon::Object:
        page(p, QRectF(2.5, 1.5, 11, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(4.5, 4, 3, 3));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(8, 8, 4, 4));
        break;
    case DiaryIcon::Export:
        page(p, QRectF(1.5, 1.5, 9, 13));
        p.setPen(QPen(QColor(30, 140, 60), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 8), QPointF(14, 8));
        p.drawLine(QPointF(11, 5), QPointF(14, 8));
        p.drawLine(QPointF(11, 11), QPointF(14, 8));
        break;
    case DiaryIcon::Floating:
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 5.5, 9, 9));
        p.setBrush(QColor(255, 245, 180));
        p.drawRect(QRectF(5.5, 1.5, 9, 9));
        p.setBrush(kBlue);
        p.drawRect(QRectF(5.5, 1.5, 9, 2));
        break;
    case DiaryIcon::Bold:
        letter(p, QStringLiteral("B"), true, false);
        break;
    case DiaryIcon::Italic:
        letter(p, QStringLiteral("I"), false, true);
        break;
    case DiaryIcon::Underline:
        letter(p, QStringLiteral("U"), false, false, QRectF(0, -1, 16, 14));
        p.setPen(QPen(kInk, 1.3));
        p.drawLine(QPointF(4, 14), QPointF(12, 14));
        break;
    case DiaryIcon::FontColour:
    case DiaryIcon::BackColour:
        // Both colour icons share the letter and the bar. BackColour first fills a yellow block
        // behind the letter. The bar is red for FontColour and yellow for BackColour.
        if (icon == DiaryIcon::BackColour)
            p.fillRect(QRectF(2, 1, 12, 11), QColor(255, 240, 0));
        letter(p, QStringLiteral("A"), true, false, QRectF(0, -1, 16, 14));
        p.fillRect(QRectF(2, 12.5, 12, 3), icon == DiaryIcon::FontColour ? kRed : QColor(255, 240, 0));
        break;
    case DiaryIcon::AlignLeft:
        lines(p, {{2, 14}, {2, 10}, {2, 14}, {2, 9}});
        break;
    case DiaryIcon::AlignCenter:
        lines(p, {{2, 14}, {4, 12}, {2, 14}, {5, 11}});
        break;
    case DiaryIcon::AlignRight:
        lines(p, {{2, 14}, {6, 14}, {2, 14}, {7, 14}});
        break;
    case DiaryIcon::Bullets:
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        for (qreal y : {3.0, 8.0, 13.0})
            p.drawEllipse(QPointF(3, y), 1.5, 1.5);
        p.setPen(QPen(kInk, 1.4));
        for (qreal y : {3.0, 8.0, 13.0})
            p.drawLine(QPointF(6, y), QPointF(14.5, y));
        break;
    case DiaryIcon::Superscript:
    case DiaryIcon::Subscript: {
        // The x sits in a box 11 units wide so that the small 2 fits in the right seven columns:
        // from y 0 for Superscript and from y 8 for Subscript.
        letter(p, QStringLiteral("x"), false, false, QRectF(0, 1, 11, 14));
        QFont small(QStringLiteral("Sans"));
        small.setPixelSize(8);
        small.setBold(true);
        p.setFont(small);
        p.setPen(kBlue);
        p.drawText(QRectF(9, icon == DiaryIcon::Superscript ? 0 : 8, 7, 8), Qt::AlignCenter, QStringLiteral("2"));
        break;
    }
    }
}

} // namespace

QIcon DiaryIconFor(DiaryIcon icon)
{
    QIcon result;
    for (int size : {16, 32}) { // small and high-DPI
        QPixmap pixmap(size, size);
        // A new QPixmap's content is undefined, so it is cleared to transparent and only the drawn
        // shapes show.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scaling by size / 16, which is 1 or 2, keeps every coordinate in paint on the 16 grid,
        // so one drawing serves both sizes.
        p.scale(size / 16.0, size / 16.0);
        paint(p, icon);
        // The painter is ended before addPixmap, so the pixmap handed to QIcon holds the finished
        // drawing.
        p.end();
        result.addPixmap(pixmap);
    }
    return result;
}
