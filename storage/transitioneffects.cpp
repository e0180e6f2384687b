/*
 * Paints one frame of a slide-show transition and picks the transitions in a fixed rotating order.
 * PaintTransition first draws the whole "from" screen, then draws part of the "to" screen over it
 * through a Blitter, which maps rectangles given in the area's logical coordinates onto the
 * image's device pixels. Unrolls also lay a shaded band over their moving edge. TransitionCycle
 * keeps a 1-based position into kCycle, and take() advances it, wrapping from the last entry back
 * to the first.
 */
#include "storage/transitioneffects.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The order the cycle walks through. effectAt(1) is the first entry and effectAt(10) the last.
constexpr std::array<TransitionEffect, TransitionCycle::kLength> kCycle = {
    TransitionEffect::RevealFromLeft,     TransitionEffect::RevealFromRight,
    TransitionEffect::RevealOutFromMiddle, TransitionEffect::RevealInFromSides,
    TransitionEffect::RevealFromTop,      TransitionEffect::ExpandInFromSides,
    TransitionEffect::UnrollFromLeft,     TransitionEffect::ExpandFromTop,
    TransitionEffect::UnrollFromBottom,   TransitionEffect::RevealFromMiddleHorizontal,
};

// Draws part of a screen: target and source in the area's logical coordinates.
class Blitter
{
public:
    // m_ratio is image pixels per logical unit. For example, a 400-wide area with an 800-pixel
    // image gives 2.0. A zero-width area falls back to 1.0 so the division never happens.
    Blitter(QPainter &painter, const QRect &area, const QImage &image)
        : m_painter(painter)
        , m_area(area)
        , m_image(image)
        , m_ratio(area.width() > 0 ? qreal(image.width()) / area.width() : 1.0)
    {}

    // target is offset by the area's top-left only when painting. source is scaled by m_ratio so
    // it picks the right pixels on high-density images. For example, at ratio 2 a source of
    // (10,0,50,h) reads pixels (20,0,100,2h). A target and source of different sizes squeeze the
    // picture.
    void draw(const QRect &target, const QRect &source) const
    {
        // At progress 0 the computed widths are 0. Returning here keeps the painter from being
        // asked for an empty image part.
        if (target.isEmpty() || source.isEmpty())
            return;
        const QRectF pixels(source.x() * m_ratio, source.y() * m_ratio, source.width() * m_ratio,
                            source.height() * m_ratio);
        m_painter.drawImage(QRectF(target.translated(m_area.topLeft())), m_image, pixels);
    }
    // Draws the image unscaled, with the same place on screen and in the image.
    void draw(const QRect &same) const { draw(same, same); }

private:
    QPainter &m_painter;
    QRect m_area;
    const QImage &m_image;
    qreal m_ratio;
};

// The rolled edge of an unroll: a little darker towards the edge, so it reads as a roll.
void shadeBand(QPainter &painter, const QRect &band, bool horizontal, bool darkAtEnd)
{
    // At progress 0 an unroll's band is 0 wide, so there is nothing to shade.
    if (band.isEmpty())
        return;
    // The gradient runs along the direction the edge moves, over exactly the band's pixels. The +1
    // covers its last row or column.
    QLinearGradient g(horizontal ? QPointF(band.left(), 0) : QPointF(0, band.top()),
                      horizontal ? QPointF(band.right() + 1, 0) : QPointF(0, band.bottom() + 1));
    const QColor clear(0, 0, 0, 0);
    const QColor dark(0, 0, 0, 70);
    // darkAtEnd puts the darker colour at the band's right or bottom, otherwise at its left or
    // top. In each case it is the side facing the edge that moves.
    g.setColorAt(0, darkAtEnd ? clear : dark);
    g.setColorAt(1, darkAtEnd ? dark : clear);
    painter.fillRect(band, g);
}

int bandWidth(int extent)
{
    // One sixteenth of the extent, but never less than 2. For example, a width of 400 gives 25,
    // and a width of 20 gives 2.
    return std::max(2, extent / 16);
}

} // namespace

TransitionEffect TransitionCycle::effectAt(int position)
{
    // Maps positions 1..kLength onto indexes 0..kLength-1.
    return kCycle[std::size_t((position - 1) % kLength)];
}

TransitionEffect TransitionCycle::take()
{
    const TransitionEffect effect = effectAt(m_position);
    // Wraps kLength back to 1. For example, position 10 returns the tenth effect, then becomes 10
    // % 10 + 1 = 1.
    m_position = m_position % kLength + 1;
    return effect;
}

void PaintTransition(QPainter &painter, const QRect &area, const QImage &from, const QImage &to,
                     TransitionEffect effect, qreal progress)
{
    // Progress outside 0..1 is clamped, so the drawn sizes never go negative or past the area.
    const qreal p = std::clamp(progress, 0.0, 1.0);
    const int w = area.width();
    const int h = area.height();
    const Blitter before(painter, area, from);
    const Blitter after(painter, area, to);
    before.draw(QRect(0, 0, w, h));

    // The sizes of the uncovered part, rounded to whole logical units. For example, w = 400 and p
    // = 0.25 give across = 100 and halfAcross = 50.
    const int across = int(std::lround(p * w));
    const int down = int(std::lround(p * h));
    const int halfAcross = int(std::lround(p * w / 2));
    switch (effect) {
    case TransitionEffect::RevealFromLeft:
        after.draw(QRect(0, 0, across, h));
        break;
    case TransitionEffect::RevealFromRight:
        after.draw(QRect(w - across, 0, across, h));
        break;
    case TransitionEffect::RevealOutFromMiddle:
        // Centred: with w = 400 and across = 100, the strip runs from 150 to 250.
        after.draw(QRect((w - across) / 2, 0, across, h));
        break;
    case TransitionEffect::RevealInFromSides:
        after.draw(QRect(0, 0, halfAcross, h));
        after.draw(QRect(w - halfAcross, 0, halfAcross, h));
        break;
    case TransitionEffect::RevealFromTop:
        after.draw(QRect(0, 0, w, down));
        break;
    case TransitionEffect::RevealFromMiddleHorizontal:
        after.draw(QRect(0, (h - down) / 2, w, down));
        break;
    case TransitionEffect::ExpandInFromSides:
        // All of the left half of "to" is squeezed into the growing left strip, and all of the
        // right half into the right strip. Using w - w / 2 for the right half keeps the middle
        // column of an odd width.
        after.draw(QRect(0, 0, halfAcross, h), QRect(0, 0, w / 2, h));
        after.draw(QRect(w - halfAcross, 0, halfAcross, h), QRect(w / 2, 0, w - w / 2, h));
        break;
    case TransitionEffect::ExpandFromTop:
        // The whole "to" screen is squeezed into the top down rows.
        after.draw(QRect(0, 0, w, down), QRect(0, 0, w, h));
        break;
    case TransitionEffect::UnrollFromLeft: {
        // Flat up to the band; the band holds the next stretch of the picture squeezed.
        const int band = std::min(across, bandWidth(w));
        const int flat = across - band;
        after.draw(QRect(0, 0, flat, h));
        const QRect target(flat, 0, band, h);
        // The band shows up to three bands' worth of the picture. For example, w = 400 and p =
        // 0.25 give band 25, flat 75 and source width 75 (3:1). At p = 1 the source is only 25
        // wide, equal to the band, so no shade is drawn.
        const QRect source(flat, 0, std::min(w - flat, 3 * band), h);
        after.draw(target, source);
        if (source.width() > band) // the roll is flat again at the end
            shadeBand(painter, target.translated(area.topLeft()), true, true);
        break;
    }
    case TransitionEffect::UnrollFromBottom: {
        const int band = std::min(down, bandWidth(h));
        // The moving edge, counted from the top. For example, h = 320 and p = 0.5 give down 160,
        // band 20, edge 160, and the flat part from 180 to the bottom.
        const int edge = h - down;
        after.draw(QRect(0, edge + band, w, down - band));
        // The source ends where the flat part starts and reaches up to three bands above it,
        // clamped at the top. In the example it runs from 120 to 180, squeezed into the band from
        // 160 to 180.
        const int sourceTop = std::max(0, edge + band - 3 * band);
        const QRect target(0, edge, w, band);
        const QRect source(0, sourceTop, w, edge + band - sourceTop);
        after.draw(target, source);
        if (source.height() > band)
            shadeBand(painter, target.translated(area.topLeft()), false, false);
        break;
    }
    }
}
