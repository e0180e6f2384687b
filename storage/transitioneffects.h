#pragma once

#include <QtGlobal>

class QImage;
class QPainter;
class QRect;

/// The ten transitions of the slide shows, numbered as the slide-show control of the
/// original layouts numbers them.
enum class TransitionEffect : int {
    RevealFromLeft = 5,
    RevealFromRight = 6,
    RevealOutFromMiddle = 11,
    RevealInFromSides = 12,
    RevealFromTop = 22,
    ExpandInFromSides = 13,
    UnrollFromLeft = 14,
    ExpandFromTop = 19,
    UnrollFromBottom = 32,
    RevealFromMiddleHorizontal = 28,
};

/// One owner's walk through the ten effects in their fixed order; after the tenth it
/// starts again at the first. Each slide show keeps its own.
class TransitionCycle
{
public:
    static constexpr int kLength = 10;
    /// The effect at position 1..kLength of the cycle.
    static TransitionEffect effectAt(int position);

    /// The position the next take() uses, 1..kLength.
    int position() const { return m_position; }
    /// The effect at the current position; the position moves on.
    TransitionEffect take();
    void reset() { m_position = 1; }

private:
    int m_position = 1;
};

/// Paints one frame of a transition over area: from is the screen before, to the screen
/// after, both of area's size (times their device pixel ratio); progress runs 0..1.
/// Reveals uncover to unscaled, expands squeeze all of to into the growing part, and
/// unrolls reveal with a squeezed band at the moving edge.
void PaintTransition(QPainter &painter, const QRect &area, const QImage &from, const QImage &to,
                     TransitionEffect effect, qreal progress);
