/*
 * Draws the picture-diary page's small pictures at run time with QPainter on transparent pixmaps,
 * with fixed sizes and coordinates, and builds the icons of each sub-page from the glyph and
 * colour that markOf picks for its kind. The flag and switch icons of a kind share that one mark,
 * so changing a kind's colour changes both at once.
 */
#include "diary/ui/diarypictures.h"

#include "widgets/icons.h"

#include <QPainter>

namespace DiaryPictures {
namespace {

// The red shared by the new-theme button, the slider knobs and the magnifier's handle.
const QColor kRed(204, 0, 1);

// A new QPixmap's contents are undefined, so each picture starts fully transparent and only what
// is painted shows.
QPixmap canvas(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The mark of a sub-page on its switch and its flag: a glyph in the sub-page's colour.
struct KindMark
{
    QString glyph;
    QColor colour;
};

// Diary, and any value outside the three cases, falls through to the last return, so a mark is
// always returned.
KindMark markOf(ThemeSubPage::Kind kind)
{
    switch (kind) {
    case ThemeSubPage::Kind::Pictures:
        return {QStringLiteral("图"), QColor(46, 139, 87)};
    case ThemeSubPage::Kind::Videos:
        return {QStringLiteral("视"), QColor(30, 110, 200)};
    case ThemeSubPage::Kind::Diary:
        break;
    }
    return {QStringLiteral("记"), QColor(230, 126, 34)};
}

} // namespace

QPixmap newTheme()
{
    // The plus sign is centred at (16, 14), its bars 12 px long, and the label takes the 74 px to
    // the right of x 28.
    QPixmap pixmap = canvas(104, 28);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRoundedRect(QRectF(0.5, 0.5, 103, 27), 6, 6);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 14), QPointF(22, 14));
    p.drawLine(QPointF(16, 8), QPointF(16, 20));
    QFont font;
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(28, 0, 74, 28), Qt::AlignCenter, QStringLiteral("新建主题"));
    return pixmap;
}

QPixmap initialValues()
{
    // Three sliders: the three choices of the initial values.
    QPixmap pixmap = canvas(18, 18);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        // The rows lie at y 4, 9 and 14; the middle knob sits at x 12 and the outer two at x 6.
        const qreal y = 4 + i * 5;
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        p.drawLine(QPointF(2, y), QPointF(16, y));
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(i == 1 ? 12 : 6, y), 2.5, 2.5);
    }
    return pixmap;
}

QPixmap search()
{
    QPixmap pixmap = canvas(18, 18);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(231, 242, 248));
    p.drawEllipse(QPointF(7.5, 7.5), 5, 5);
    p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 5.7 px from the lens centre, just outside its 5 px radius.
    p.drawLine(QPointF(11.5, 11.5), QPointF(16, 16));
    return pixmap;
}

QPixmap video()
{
    // A strip of film with a play mark.
    QPixmap pixmap = canvas(160, 100);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 48));
    p.drawRoundedRect(QRectF(8, 4, 144, 92), 8, 8);
    p.setBrush(QColor(235, 235, 235));
    // Eight holes at the top and bottom, 17 px apart from x 16: the last spans 135 to 144, inside
    // the strip that ends at 152.
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(16 + i * 17, 9, 9, 7), 2, 2);
        p.drawRoundedRect(QRectF(16 + i * 17, 84, 9, 7), 2, 2);
    }
    p.setBrush(QColor(30, 110, 200));
    p.drawRect(QRectF(14, 21, 132, 58));
    p.setBrush(Qt::white);
    const QPointF play[] = {{68, 34}, {68, 66}, {96, 50}};
    p.drawPolygon(play, 3);
    return pixmap;
}

QList<QIcon> flagIcons(ThemeSubPage::Kind kind)
{
    const KindMark mark = markOf(kind);
    // The order matters to callers: [0] is the grey glyph for no content, [1] the glyph in the
    // kind's colour for content.
    return {Icons::glyph(mark.glyph, QColor(215, 215, 215), QColor(150, 150, 150)),
            Icons::glyph(mark.glyph, mark.colour)};
}

QIcon switchIcon(ThemeSubPage::Kind kind)
{
    const KindMark mark = markOf(kind);
    return Icons::glyph(mark.glyph, mark.colour);
}

} // namespace DiaryPictures
