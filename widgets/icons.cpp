/*
 * Draws icons at run time. glyph() paints bold text over a rounded square at 16 and 32 pixels and
 * puts both sizes into one QIcon, which application() and PageToolButton use. TextToolButton makes
 * buttons without icons.
 */
#include "widgets/icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace Icons {

QIcon glyph(const QString &text, const QColor &background, const QColor &foreground)
{
    QIcon icon;
    for (int size : {16, 32}) { // small and high-DPI; Qt scales between them
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(background);
        p.setPen(Qt::NoPen);
        // Corners are rounded by a quarter of the side, which is 4 pixels at 16.
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 4.0, size / 4.0);
        QFont font;
        // The text takes 62 % of the side, truncated: 9 pixels at 16 and 19 at 32.
        font.setPixelSize(int(size * 0.62));
        font.setBold(true);
        p.setFont(font);
        p.setPen(foreground);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
        // The painter ends first, so the pixmap is no longer being painted on when the icon takes
        // it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon application()
{
    return glyph(QStringLiteral("宝"), QColor(204, 0, 1));
}

} // namespace Icons

QToolButton *PageToolButton(QWidget *parent, const QString &name, const QString &text, const QString &glyph)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(Icons::glyph(glyph, QColor(204, 0, 1)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

QToolButton *TextToolButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}
