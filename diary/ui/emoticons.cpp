/*
 * Draws the picker's 98 emoticons in code on 24 by 24 images, working in unit coordinates that
 * equal pixels. The first 84 come from the kFaces table. Each entry names a skin colour, eye
 * style, mouth style and extra mark, and separate switch-based helpers paint these in a fixed
 * back-to-front order. The remaining 14 are standalone pictures chosen by Thing. Emoticon draws
 * every image on its first call and keeps them in a static array, so later calls only index into
 * it. All helpers share one QPainter, and stroke, text and drop leave their pen or brush set, so
 * later steps set whatever they rely on first.
 */
#include "diary/ui/emoticons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace {

enum class Skin { Yellow, Red, Green, Blue, Pink, Orange, Purple };
enum class Eyes {
    Dots, Happy, Wink, Closed, Hearts, Stars, Crosses, Round, Shades, Sleepy, Angry, Sad, Wide, Rolling, Money,
    Dizzy, Shiny, Glasses,
};
enum class Mouth { Smile, Grin, Laugh, Flat, Frown, SmallO, BigO, Tongue, Kiss, Wavy, Smirk, Teeth, Cat, Zipped };
enum class Extra {
    None, Blush, Sweat, Tear, Anger, Sleep, Halo, Horns, Question, Exclaim, Note, Heart, Drool, Bandage, Flower, Steam,
};

// One face of the picker; each field picks a case in skinColour, oneEye and drawEyes, drawMouth,
// or drawExtraBehind and drawExtra.
struct Face
{
    Skin skin;
    Eyes eyes;
    Mouth mouth;
    Extra extra;
};

using S = Skin;
using E = Eyes;
using M = Mouth;
using X = Extra;

// 84 faces, seven to a row of the picker.
constexpr std::array<Face, 84> kFaces{{
    {S::Yellow, E::Dots, M::Smile, X::None},      {S::Yellow, E::Dots, M::Grin, X::None},
    {S::Yellow, E::Happy, M::Laugh, X::None},     {S::Yellow, E::Wink, M::Tongue, X::None},
    {S::Yellow, E::Happy, M::Smile, X::Blush},    {S::Yellow, E::Shades, M::Smirk, X::None},
    {S::Yellow, E::Hearts, M::Smile, X::None},

    {S::Pink, E::Closed, M::Kiss, X::Heart},      {S::Yellow, E::Stars, M::Grin, X::None},
    {S::Yellow, E::Dots, M::Flat, X::None},       {S::Yellow, E::Dots, M::Frown, X::None},
    {S::Blue, E::Sad, M::Frown, X::Tear},         {S::Blue, E::Closed, M::BigO, X::Tear},
    {S::Red, E::Angry, M::Frown, X::Anger},

    {S::Yellow, E::Wide, M::SmallO, X::None},     {S::Yellow, E::Wide, M::BigO, X::Exclaim},
    {S::Yellow, E::Sleepy, M::Flat, X::Sleep},    {S::Yellow, E::Closed, M::SmallO, X::Sleep},
    {S::Yellow, E::Dots, M::Wavy, X::Question},   {S::Yellow, E::Rolling, M::Flat, X::None},
    {S::Yellow, E::Happy, M::Grin, X::Sweat},

    {S::Yellow, E::Money, M::Grin, X::None},      {S::Green, E::Crosses, M::Wavy, X::None},
    {S::Yellow, E::Dizzy, M::Wavy, X::None},      {S::Yellow, E::Shiny, M::Smile, X::None},
    {S::Yellow, E::Shiny, M::Frown, X::Tear},     {S::Yellow, E::Glasses, M::Smile, X::None},
    {S::Yellow, E::Glasses, M::Teeth, X::Sweat},

    {S::Yellow, E::Dots, M::Zipped, X::None},     {S::Yellow, E::Happy, M::Cat, X::None},
    {S::Yellow, E::Closed, M::Smile, X::Halo},    {S::Purple, E::Angry, M::Smirk, X::Horns},
    {S::Yellow, E::Happy, M::Smile, X::Note},     {S::Yellow, E::Dots, M::SmallO, X::Drool},
    {S::Yellow, E::Dots, M::Flat, X::Bandage},

    {S::Yellow, E::Happy, M::Smile, X::Flower},   {S::Red, E::Angry, M::Teeth, X::Steam},
    {S::Orange, E::Dots, M::Smile, X::None},      {S::Orange, E::Happy, M::Laugh, X::Blush},
    {S::Orange, E::Wink, M::Smile, X::None},      {S::Orange, E::Closed, M::Kiss, X::None},
    {S::Orange, E::Wide, M::BigO, X::None},

    {S::Pink, E::Hearts, M::Grin, X::Blush},      {S::Pink, E::Happy, M::Smile, X::Heart},
    {S::Pink, E::Wink, M::Kiss, X::None},         {S::Pink, E::Shiny, M::Smile, X::Blush},
    {S::Pink, E::Closed, M::Cat, X::Blush},       {S::Pink, E::Dots, M::SmallO, X::Blush},
    {S::Pink, E::Stars, M::Laugh, X::None},

    {S::Green, E::Dots, M::Wavy, X::Sweat},       {S::Green, E::Closed, M::Flat, X::None},
    {S::Green, E::Sleepy, M::Frown, X::Sweat},    {S::Green, E::Dizzy, M::BigO, X::None},
    {S::Green, E::Rolling, M::Wavy, X::None},     {S::Green, E::Crosses, M::Tongue, X::None},
    {S::Green, E::Sad, M::Teeth, X::None},

    {S::Blue, E::Sad, M::Flat, X::None},          {S::Blue, E::Dots, M::Teeth, X::Sweat},
    {S::Blue, E::Wide, M::SmallO, X::Exclaim},    {S::Blue, E::Shiny, M::Frown, X::None},
    {S::Blue, E::Sleepy, M::Wavy, X::Sleep},      {S::Blue, E::Closed, M::Frown, X::Tear},
    {S::Blue, E::Glasses, M::Flat, X::Question},

    {S::Red, E::Angry, M::BigO, X::Anger},        {S::Red, E::Angry, M::Flat, X::Steam},
    {S::Red, E::Wide, M::Teeth, X::None},         {S::Red, E::Crosses, M::Frown, X::Anger},
    {S::Red, E::Dots, M::Zipped, X::Steam},       {S::Red, E::Shades, M::Frown, X::None},
    {S::Red, E::Rolling, M::Smirk, X::None},

    {S::Purple, E::Angry, M::Grin, X::Horns},     {S::Purple, E::Wink, M::Tongue, X::Horns},
    {S::Purple, E::Dots, M::Smile, X::None},      {S::Purple, E::Shades, M::Smile, X::Horns},
    {S::Purple, E::Happy, M::Laugh, X::Note},     {S::Purple, E::Sad, M::Frown, X::Question},
    {S::Purple, E::Stars, M::SmallO, X::None},

    {S::Yellow, E::Shades, M::Grin, X::Note},     {S::Yellow, E::Wink, M::Smirk, X::None},
    {S::Yellow, E::Happy, M::Tongue, X::Blush},   {S::Yellow, E::Round, M::Smile, X::None},
    {S::Yellow, E::Round, M::SmallO, X::Question},{S::Yellow, E::Crosses, M::Flat, X::Bandage},
    {S::Yellow, E::Stars, M::Smile, X::Halo},
}};

// The order of the enumerators is the picker order after the faces: draw casts index - 84, so
// index 84 becomes Heart and 97 becomes Lollipop.
enum class Thing {
    Heart, BrokenHeart, Star, Sun, Moon, RainCloud, Flower, Cake, Gift, Balloon, Bottle, MusicNote, Lightning, Lollipop,
};
// Must equal the number of Thing enumerators. The static_assert below checks only that faces plus
// this count equal EmoticonCount (84 + 14 = 98), not the enum itself.
constexpr int kThings = 14;
static_assert(kFaces.size() + kThings == EmoticonCount);

// Dark brown, the default colour for strokes, pupils and mouth outlines.
const QColor kInk(60, 40, 20);

QColor skinColour(Skin skin)
{
    switch (skin) {
    case Skin::Yellow: return {255, 214, 51};
    case Skin::Red: return {240, 90, 60};
    case Skin::Green: return {150, 210, 90};
    case Skin::Blue: return {130, 180, 240};
    case Skin::Pink: return {255, 170, 200};
    case Skin::Orange: return {255, 165, 60};
    case Skin::Purple: return {175, 120, 215};
    }
    // Reached only for a Skin value outside the listed enumerators.
    return Qt::yellow;
}

// Heart with its point at the bottom. It starts at the tip, centre.y + size/2, reaches the top dip
// at centre.y - size/4 through one cubic per side, then returns to the tip. With size 17, s is
// 8.5, so the tip is 8.5 below the centre and the dip 4.25 above it. The side control points reach
// 18.7 to either side, which makes the lobes wider than size.
QPainterPath heartPath(QPointF centre, qreal size)
{
    const qreal s = size / 2;
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() + s);
    path.cubicTo(centre.x() - 2.2 * s, centre.y() - 0.2 * s, centre.x() - 0.9 * s, centre.y() - 1.6 * s,
                 centre.x(), centre.y() - 0.5 * s);
    path.cubicTo(centre.x() + 0.9 * s, centre.y() - 1.6 * s, centre.x() + 2.2 * s, centre.y() - 0.2 * s,
                 centre.x(), centre.y() + s);
    return path;
}

// Ten vertices alternate outer and inner radius, 36 degrees (pi/5) apart. They start straight up
// at -pi/2, so the first outer point is the top tip; since y grows downward, i = 1 lies up and to
// the right, and a five-pointed star results.
QPolygonF starPolygon(QPointF centre, qreal outer, qreal inner)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return star;
}

// Teardrop hanging from tip: two cubics bulge size to each side and meet at the bottom, 2.2 * size
// below the tip (size 1.8 gives 3.96). The outline is the fill colour darkened, and the painter
// keeps this pen and brush afterwards.
void drop(QPainter &p, QPointF tip, qreal size, const QColor &colour)
{
    QPainterPath path;
    path.moveTo(tip);
    path.cubicTo(tip + QPointF(size, size * 1.2), tip + QPointF(size * 0.8, size * 2.2), tip + QPointF(0, size * 2.2));
    path.cubicTo(tip + QPointF(-size * 0.8, size * 2.2), tip + QPointF(-size, size * 1.2), tip);
    p.setPen(QPen(colour.darker(140), 0.6));
    p.setBrush(colour);
    p.drawPath(path);
}

// Draws t centred in box with a pixel-sized font, bold by default; Qt substitutes another family
// if Sans is absent, so glyph shapes may vary. Only pen and font change; the brush is left as it
// was.
void text(QPainter &p, QRectF box, const QString &t, const QColor &colour, int pixels, bool bold = true)
{
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, t);
}

// Outline-only drawing: the brush is cleared so closed paths are not filled, and round caps and
// joins soften the short strokes at this size. Pen and brush stay set for the caller's next step.
void stroke(QPainter &p, const QPainterPath &path, qreal width, const QColor &colour = kInk)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// Quadratic curve from from to to, pulled toward control but not through it: its midpoint lies
// halfway between control and the midpoint of from and to. For the smile, from (7.5, 14.5) and to
// (16.5, 14.5) with control (12, 19.5) bottom out at y 17.
QPainterPath arc(QPointF from, QPointF control, QPointF to)
{
    QPainterPath path(from);
    path.quadTo(control, to);
    return path;
}

// Paints one eye centred on c. left matters only for Wink, where the left eye stays an open dot
// and the right becomes a downward arc. Shades paints nothing here because drawEyes handles it
// before calling this. Dots, Angry and Sad share the plain dot; drawEyes adds the brows.
void oneEye(QPainter &p, Eyes eyes, QPointF c, bool left)
{
    switch (eyes) {
    case Eyes::Dots:
    case Eyes::Angry:
    case Eyes::Sad:
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(c, 1.3, 1.8);
        break;
    case Eyes::Happy:
        stroke(p, arc(c + QPointF(-2, 1), c + QPointF(0, -2.2), c + QPointF(2, 1)), 1.3);
        break;
    case Eyes::Wink:
        if (left) {
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            p.drawEllipse(c, 1.3, 1.8);
        } else {
            stroke(p, arc(c + QPointF(-2, 0), c + QPointF(0, 1.8), c + QPointF(2, 0)), 1.3);
        }
        break;
    case Eyes::Closed:
        stroke(p, arc(c + QPointF(-2, -0.5), c + QPointF(0, 1.8), c + QPointF(2, -0.5)), 1.3);
        break;
    case Eyes::Hearts:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(225, 30, 60));
        p.drawPath(heartPath(c, 4.2));
        break;
    case Eyes::Stars:
        p.setPen(QPen(QColor(200, 90, 0), 0.5));
        p.setBrush(QColor(255, 130, 0));
        p.drawPolygon(starPolygon(c, 2.8, 1.2));
        break;
    case Eyes::Crosses:
        // Two moveTo subpaths keep the two bars of the cross separate, so the round joins do not
        // link them.
        stroke(p, [&] {
            QPainterPath x;
            x.moveTo(c + QPointF(-1.6, -1.6));
            x.lineTo(c + QPointF(1.6, 1.6));
            x.moveTo(c + QPointF(1.6, -1.6));
            x.lineTo(c + QPointF(-1.6, 1.6));
            return x;
        }(), 1.2);
        break;
    case Eyes::Round:
    case Eyes::Wide:
    case Eyes::Rolling:
    case Eyes::Shiny: {
        // Round, Wide, Rolling and Shiny share a white eyeball r wide and r + 0.4 tall (Wide 2.6,
        // the others 2.2) and differ in pupil. Rolling lifts it 1.3 up, Shiny enlarges it to 1.7
        // and adds a white glint, and Wide shrinks it to 0.9.
        const qreal r = eyes == Eyes::Wide ? 2.6 : 2.2;
        p.setPen(QPen(kInk, 0.7));
        p.setBrush(Qt::white);
        p.drawEllipse(c, r, r + 0.4);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        const QPointF pupil = eyes == Eyes::Rolling ? c + QPointF(0, -1.3) : c;
        const qreal pr = eyes == Eyes::Shiny ? 1.7 : eyes == Eyes::Wide ? 0.9 : 1.1;
        p.drawEllipse(pupil, pr, pr);
        if (eyes == Eyes::Shiny) {
            p.setBrush(Qt::white);
            p.drawEllipse(c + QPointF(0.6, -0.7), 0.6, 0.6);
        }
        break;
    }
    case Eyes::Shades:
        break; // drawn across both eyes
    case Eyes::Sleepy:
        stroke(p, arc(c + QPointF(-2, 0), c + QPointF(0, 0.3), c + QPointF(2, 0)), 1.2);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // Angles are in sixteenths of a degree. Starting at 180 degrees and sweeping 180 more
        // counterclockwise fills the lower half of a circle of diameter 2.8 centred 0.2 below c,
        // under the lid line drawn just before.
        p.drawChord(QRectF(c.x() - 1.4, c.y() - 1.2, 2.8, 2.8), 180 * 16, 180 * 16);
        break;
    case Eyes::Money:
        text(p, QRectF(c.x() - 3, c.y() - 3.5, 6, 7), QStringLiteral("$"), QColor(20, 130, 40), 7);
        break;
    case Eyes::Dizzy: {
        QPainterPath spiral;
        // Spiral of 41 points: the angle steps 0.45 radians and the radius grows from 0.2 by 0.055
        // a step. The last point, at i = 40, is 2.4 out after 18 radians, nearly three turns.
        for (int i = 0; i <= 40; ++i) {
            const qreal a = i * 0.45;
            const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * (0.2 + i * 0.055);
            // The first point starts the path; the rest extend it.
            i == 0 ? spiral.moveTo(pt) : spiral.lineTo(pt);
        }
        stroke(p, spiral, 0.8);
        break;
    }
    case Eyes::Glasses:
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(c, 1.1, 1.1);
        p.setPen(QPen(QColor(40, 40, 40), 0.9));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 3, 3);
        break;
    }
}

// Eye centres sit 4 either side of x = 12 at y 9.5. Shades returns early with one shape spanning
// both eyes. Otherwise both eyes are drawn, then the Glasses bridge and the Angry or Sad brows go
// on top of them.
void drawEyes(QPainter &p, Eyes eyes)
{
    const QPointF left(8, 9.5), right(16, 9.5);
    if (eyes == Eyes::Shades) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(25, 25, 25));
        // The lenses cover x 3.5 to 11 and 13 to 20.5, around both eye centres, with a bar from 10
        // to 14 joining them; the two translucent white rectangles are glints.
        p.drawRoundedRect(QRectF(3.5, 7.5, 7.5, 4.5), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13, 7.5, 7.5, 4.5), 1.5, 1.5);
        p.drawRect(QRectF(10, 8, 4, 1.2));
        p.setBrush(QColor(255, 255, 255, 140));
        p.drawRect(QRectF(5, 8.5, 2, 1));
        p.drawRect(QRectF(14.5, 8.5, 2, 1));
        return;
    }
    oneEye(p, eyes, left, true);
    oneEye(p, eyes, right, false);
    if (eyes == Eyes::Glasses)
        stroke(p, arc({11, 9.5}, {12, 8.8}, {13, 9.5}), 0.9, QColor(40, 40, 40));
    if (eyes == Eyes::Angry) {
        // Angry brows fall toward the middle (inner ends at y 7.5, outer at 5.5); the Sad brows
        // below rise toward it (inner ends 5.3, outer 7.2).
        stroke(p, arc({5.5, 5.5}, {8, 6}, {10.5, 7.5}), 1.3);
        stroke(p, arc({18.5, 5.5}, {16, 6}, {13.5, 7.5}), 1.3);
    } else if (eyes == Eyes::Sad) {
        stroke(p, arc({5.5, 7.2}, {8, 6}, {10.5, 5.3}), 1.2);
        stroke(p, arc({18.5, 7.2}, {16, 6}, {13.5, 5.3}), 1.2);
    }
}

// Mouths are centred on x = 12 below the eyes, roughly between y 13.5 and 20.
void drawMouth(QPainter &p, Mouth mouth)
{
    const QColor inside(150, 30, 40);
    switch (mouth) {
    case Mouth::Smile:
        stroke(p, arc({7.5, 14.5}, {12, 19.5}, {16.5, 14.5}), 1.4);
        break;
    case Mouth::Grin:
    case Mouth::Laugh: {
        // Open mouth: a straight top edge from 6.5 to 17.5 at y 14, closed by a curve whose
        // control point lies depth * 1.6 below it. The curve bottoms out halfway to the control:
        // Grin (5) reaches y 18 and Laugh (7) y 19.6, leaving room for the tongue ellipse at 18.6.
        const qreal depth = mouth == Mouth::Laugh ? 7 : 5;
        QPainterPath open({6.5, 14});
        open.lineTo(17.5, 14);
        open.quadTo(12, 14 + depth * 1.6, 6.5, 14);
        p.setPen(QPen(kInk, 0.9));
        p.setBrush(inside);
        p.drawPath(open);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Strip of upper teeth along the inside of the top edge.
        p.drawRect(QRectF(7.5, 14.4, 9, 1.5));
        if (mouth == Mouth::Laugh) {
            p.setBrush(QColor(240, 110, 120));
            p.drawEllipse(QPointF(12, 18.6), 2.6, 1.3);
        }
        break;
    }
    case Mouth::Flat:
        stroke(p, arc({8, 16}, {12, 16}, {16, 16}), 1.4);
        break;
    case Mouth::Frown:
        stroke(p, arc({8, 18}, {12, 13.5}, {16, 18}), 1.4);
        break;
    case Mouth::SmallO:
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(inside);
        p.drawEllipse(QPointF(12, 16.5), 1.6, 2);
        break;
    case Mouth::BigO:
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(inside);
        p.drawEllipse(QPointF(12, 16.5), 3, 3.3);
        break;
    case Mouth::Tongue:
        p.setPen(QPen(kInk, 0.6));
        p.setBrush(QColor(240, 100, 120));
        // The tongue is drawn first, then the smile line over its top edge, so the line covers
        // where the tongue meets the mouth.
        p.drawRoundedRect(QRectF(11, 15, 4, 5), 2, 2);
        stroke(p, arc({7.5, 15}, {12, 17}, {16.5, 15}), 1.4);
        break;
    case Mouth::Kiss: {
        QPainterPath lips;
        // Two bulges stacked between x 11 and 14, stroked red rather than in ink.
        lips.moveTo(11, 14);
        lips.quadTo(14, 14.5, 11.5, 16);
        lips.quadTo(14, 17.5, 11, 18);
        stroke(p, lips, 1.3, QColor(200, 30, 60));
        break;
    }
    case Mouth::Wavy: {
        QPainterPath wave({7.5, 16.5});
        wave.quadTo(9, 15, 10.5, 16.5);
        wave.quadTo(12, 18, 13.5, 16.5);
        wave.quadTo(15, 15, 16.5, 16.5);
        stroke(p, wave, 1.2);
        break;
    }
    case Mouth::Smirk:
        stroke(p, arc({9, 16.5}, {13, 17.5}, {16.5, 14}), 1.4);
        break;
    case Mouth::Teeth:
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(7, 14.5, 10, 4), 1.2, 1.2);
        // A midline and three uprights split the white box into two rows of four teeth.
        p.drawLine(QPointF(7, 16.5), QPointF(17, 16.5));
        for (qreal x : {9.5, 12.0, 14.5})
            p.drawLine(QPointF(x, 14.5), QPointF(x, 18.5));
        break;
    case Mouth::Cat: {
        QPainterPath w({8, 15});
        w.quadTo(10, 18, 12, 15.5);
        w.quadTo(14, 18, 16, 15);
        stroke(p, w, 1.2);
        break;
    }
    case Mouth::Zipped:
        stroke(p, arc({7.5, 16}, {12, 16}, {16.5, 16}), 1.4);
        p.setPen(QPen(kInk, 0.8));
        // Ticks at x 8.5, 10.5, 12.5 and 14.5 cross the closed line; the loop stops before 16.5.
        for (qreal x = 8.5; x < 16.5; x += 2)
            p.drawLine(QPointF(x, 14.8), QPointF(x, 17.2));
        break;
    }
}

// Only Horns are drawn here. This runs before the skin disc in drawFace, so the disc covers the
// horn bases, and drawExtra skips Horns so they are not painted twice.
void drawExtraBehind(QPainter &p, Extra extra)
{
    if (extra == Extra::Horns) {
        p.setPen(QPen(QColor(90, 20, 20), 0.6));
        p.setBrush(QColor(200, 40, 40));
        p.drawPolygon(QPolygonF{{3.5, 7}, {2, 0.5}, {8, 3.5}});
        p.drawPolygon(QPolygonF{{20.5, 7}, {22, 0.5}, {16, 3.5}});
    }
}

// Marks painted after the eyes and mouth, so they lie over the face. Most sit at the top or the
// top corners; Blush, Tear and Drool sit on the face itself.
void drawExtra(QPainter &p, Extra extra)
{
    switch (extra) {
    case Extra::None:
    case Extra::Horns:
        break;
    case Extra::Blush:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 90, 110, 120));
        p.drawEllipse(QPointF(5.5, 14), 2.2, 1.3);
        p.drawEllipse(QPointF(18.5, 14), 2.2, 1.3);
        break;
    case Extra::Sweat:
        // Sweat hangs beside the top right of the head, Tear below the left eye at (8, 9.5), and
        // Drool from the right side of the mouth.
        drop(p, {19.5, 2.5}, 1.8, QColor(110, 190, 255));
        break;
    case Extra::Tear:
        drop(p, {6.5, 11.5}, 1.6, QColor(110, 190, 255));
        break;
    case Extra::Drool:
        drop(p, {15.5, 17}, 1.3, QColor(150, 210, 255));
        break;
    case Extra::Anger: {
        QPainterPath marks;
        // One corner-shaped arc is rotated by 0, 90, 180 and 270 degrees about (19.5, 4.5), giving
        // four bent marks around that point. Collecting them in one path lets a single stroke draw
        // them.
        for (int i = 0; i < 4; ++i) {
            QTransform t;
            t.translate(19.5, 4.5);
            t.rotate(90 * i);
            marks.addPath(t.map(arc({0.8, -2.8}, {0.8, -0.8}, {2.8, -0.8})));
        }
        stroke(p, marks, 1.2, QColor(220, 20, 20));
        break;
    }
    case Extra::Sleep:
        // Two z glyphs, the smaller one higher and further right. Their boxes reach above y 0, and
        // anything outside the 24 by 24 image is not painted.
        text(p, QRectF(15, -1, 9, 9), QStringLiteral("z"), QColor(40, 90, 200), 8);
        text(p, QRectF(18.5, -3, 6, 6), QStringLiteral("z"), QColor(40, 90, 200), 5);
        break;
    case Extra::Halo:
        p.setPen(QPen(QColor(255, 190, 0), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 1.8), 6, 1.5);
        break;
    case Extra::Question:
        text(p, QRectF(16.5, -1, 8, 10), QStringLiteral("?"), QColor(30, 90, 200), 9);
        break;
    case Extra::Exclaim:
        text(p, QRectF(17, -1, 7, 10), QStringLiteral("!"), QColor(220, 20, 20), 9);
        break;
    case Extra::Note:
        text(p, QRectF(16, -1, 8, 10), QStringLiteral("♪"), QColor(30, 90, 200), 9);
        break;
    case Extra::Heart:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 30, 70));
        p.drawPath(heartPath({20, 4}, 5));
        break;
    case Extra::Bandage:
        // save and restore keep the rotation and pen from reaching later drawing; the plaster is
        // turned -30 degrees about (16, 4.5), near the top right of the head.
        p.save();
        p.translate(16, 4.5);
        p.rotate(-30);
        p.setPen(QPen(QColor(180, 150, 120), 0.5));
        p.setBrush(QColor(250, 230, 200));
        p.drawRoundedRect(QRectF(-4, -1.2, 8, 2.4), 1, 1);
        p.restore();
        break;
    case Extra::Flower:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 120, 180));
        for (int i = 0; i < 5; ++i) {
            // Five petals 72 degrees apart on a circle of radius 2 around (19, 4), with the yellow
            // centre drawn over them.
            const qreal a = i * 2 * std::numbers::pi / 5;
            p.drawEllipse(QPointF(19 + 2 * std::cos(a), 4 + 2 * std::sin(a)), 1.4, 1.4);
        }
        p.setBrush(QColor(255, 220, 0));
        p.drawEllipse(QPointF(19, 4), 1.1, 1.1);
        break;
    case Extra::Steam:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 230, 230, 230));
        // Puffs at both top corners, each side with a larger one and a smaller one higher and
        // further out.
        p.drawEllipse(QPointF(2.5, 4), 2, 1.6);
        p.drawEllipse(QPointF(21.5, 4), 2, 1.6);
        p.drawEllipse(QPointF(1.5, 2), 1.3, 1.1);
        p.drawEllipse(QPointF(22.5, 2), 1.3, 1.1);
        break;
    }
}

// Back to front: horns, then the skin disc, eyes, mouth and front extras, so each layer covers the
// one before. The disc of radius 10.5 at (12, 12.5) spans 1.5 to 22.5 across and 2 to 23 down,
// keeping its 1-wide outline inside the 24 by 24 image.
void drawFace(QPainter &p, const Face &face)
{
    drawExtraBehind(p, face.extra);
    const QColor skin = skinColour(face.skin);
    // Radial gradient, lighter at (9, 8), up and left of centre, fading to the plain skin colour
    // 13 out, so the face looks lit from the top left.
    QRadialGradient shade(QPointF(9, 8), 13);
    shade.setColorAt(0, skin.lighter(125));
    shade.setColorAt(1, skin);
    p.setPen(QPen(skin.darker(170), 1));
    p.setBrush(shade);
    p.drawEllipse(QPointF(12, 12.5), 10.5, 10.5);
    drawEyes(p, face.eyes);
    drawMouth(p, face.mouth);
    drawExtra(p, face.extra);
}

// Fourteen non-face pictures, each filling the 24-unit box by itself and setting the pen it needs
// before drawing.
void drawThing(QPainter &p, Thing thing)
{
    switch (thing) {
    case Thing::Heart:
        p.setPen(QPen(QColor(150, 0, 30), 0.8));
        p.setBrush(QColor(230, 30, 60));
        p.drawPath(heartPath({12, 13}, 17));
        break;
    case Thing::BrokenHeart: {
        p.setPen(QPen(QColor(150, 0, 30), 0.8));
        p.setBrush(QColor(230, 30, 60));
        p.drawPath(heartPath({12, 13}, 17));
        QPainterPath crack({12, 5});
        crack.lineTo(10, 10);
        crack.lineTo(13.5, 13);
        crack.lineTo(11, 17);
        crack.lineTo(12, 21);
        // The crack is stroked in white from y 5 to 21 over the filled heart, splitting it into
        // two halves.
        stroke(p, crack, 1.8, Qt::white);
        break;
    }
    case Thing::Star:
        p.setPen(QPen(QColor(200, 120, 0), 0.8));
        p.setBrush(QColor(255, 200, 0));
        p.drawPolygon(starPolygon({12, 12.5}, 11, 4.6));
        break;
    case Thing::Sun:
        p.setPen(QPen(QColor(255, 150, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i) {
            // Eight rays 45 degrees apart, each from radius 7.5 to 11 around (12, 12), leaving a
            // gap outside the disc of radius 6.
            const qreal a = i * std::numbers::pi / 4;
            p.drawLine(QPointF(12 + 7.5 * std::cos(a), 12 + 7.5 * std::sin(a)),
                       QPointF(12 + 11 * std::cos(a), 12 + 11 * std::sin(a)));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 200, 0));
        p.drawEllipse(QPointF(12, 12), 6, 6);
        break;
    case Thing::Moon: {
        QPainterPath moon;
        moon.addEllipse(QPointF(12, 12), 10, 10);
        QPainterPath bite;
        bite.addEllipse(QPointF(17, 8), 9, 9);
        p.setPen(QPen(QColor(200, 160, 0), 0.8));
        p.setBrush(QColor(255, 225, 80));
        // Subtracting a disc offset up and to the right leaves a crescent open toward the top
        // right.
        p.drawPath(moon.subtracted(bite));
        break;
    }
    case Thing::RainCloud:
        p.setPen(QPen(QColor(40, 120, 230), 1.3, Qt::SolidLine, Qt::RoundCap));
        for (qreal x : {7.0, 12.0, 17.0})
            p.drawLine(QPointF(x, 16), QPointF(x - 1.5, 21));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 160, 175));
        p.drawEllipse(QPointF(8, 11), 5, 4.5);
        p.drawEllipse(QPointF(14, 8.5), 6, 6);
        p.drawEllipse(QPointF(18, 12), 4.5, 3.8);
        // The rectangle fills the gaps between the three ellipses along the cloud's lower edge.
        p.drawRect(QRectF(6, 11, 14, 4));
        break;
    case Thing::Flower:
        p.setPen(QPen(QColor(40, 140, 40), 1.6));
        p.drawLine(QPointF(12, 13), QPointF(12, 23));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 170, 60));
        p.drawEllipse(QPointF(15.5, 19), 3, 1.5);
        p.setBrush(QColor(255, 110, 170));
        for (int i = 0; i < 6; ++i) {
            const qreal a = i * std::numbers::pi / 3;
            // Six petals 60 degrees apart on a radius of 4.5 around (12, 8.5); the stem, drawn
            // first from y 13, runs under them.
            p.drawEllipse(QPointF(12 + 4.5 * std::cos(a), 8.5 + 4.5 * std::sin(a)), 3, 3);
        }
        p.setBrush(QColor(255, 210, 0));
        p.drawEllipse(QPointF(12, 8.5), 2.6, 2.6);
        break;
    case Thing::Cake:
        p.setPen(QPen(QColor(150, 90, 50), 0.8));
        p.setBrush(QColor(250, 220, 180));
        p.drawRect(QRectF(3.5, 12.5, 17, 9));
        p.setBrush(QColor(255, 150, 190));
        p.drawRect(QRectF(3.5, 12.5, 17, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 160, 230));
        p.drawRect(QRectF(11, 5.5, 2, 7));
        p.setBrush(QColor(255, 170, 0));
        p.drawEllipse(QPointF(12, 3.8), 1.3, 2);
        break;
    case Thing::Gift:
        p.setPen(QPen(QColor(120, 20, 20), 0.8));
        p.setBrush(QColor(220, 40, 50));
        p.drawRect(QRectF(3.5, 9.5, 17, 12));
        p.drawRect(QRectF(2.5, 6.5, 19, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 215, 0));
        p.drawRect(QRectF(10.5, 6.5, 3, 15));
        p.drawEllipse(QPointF(9, 4.5), 3, 2);
        p.drawEllipse(QPointF(15, 4.5), 3, 2);
        break;
    case Thing::Balloon:
        stroke(p, arc({12, 16}, {9, 19}, {13, 23}), 0.9, QColor(100, 100, 100));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 240));
        p.drawEllipse(QPointF(12, 8.5), 7, 8);
        p.drawPolygon(QPolygonF{{12, 16}, {10.5, 17.8}, {13.5, 17.8}});
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QPointF(9.5, 5.5), 1.5, 2.3);
        break;
    case Thing::Bottle:
        p.setPen(QPen(QColor(90, 110, 140), 0.8));
        p.setBrush(QColor(235, 245, 255));
        p.drawRoundedRect(QRectF(7, 8.5, 10, 14), 2.5, 2.5);
        p.setBrush(QColor(255, 255, 240));
        p.drawRect(QRectF(7.5, 13, 9, 9));
        p.setBrush(QColor(130, 190, 250));
        p.drawRect(QRectF(6.5, 6.5, 11, 2.5));
        p.setBrush(QColor(255, 190, 120));
        p.drawRoundedRect(QRectF(9.5, 1, 5, 6), 2.5, 2.5);
        break;
    case Thing::MusicNote:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 180));
        p.drawEllipse(QPointF(7.5, 18.5), 3.5, 2.7);
        p.drawEllipse(QPointF(17.5, 16.5), 3.5, 2.7);
        p.setPen(QPen(QColor(60, 60, 180), 1.6));
        // Stems rise from the right side of each head and are joined at the top by a thicker beam.
        p.drawLine(QPointF(10.5, 18), QPointF(10.5, 4));
        p.drawLine(QPointF(20.5, 16), QPointF(20.5, 2));
        p.setPen(QPen(QColor(60, 60, 180), 3));
        p.drawLine(QPointF(10.5, 4.5), QPointF(20.5, 2.5));
        break;
    case Thing::Lightning:
        p.setPen(QPen(QColor(200, 130, 0), 0.8));
        p.setBrush(QColor(255, 220, 0));
        p.drawPolygon(QPolygonF{{14, 1}, {5, 13.5}, {11, 13.5}, {8, 23}, {19, 9.5}, {13, 9.5}, {17, 1}});
        break;
    case Thing::Lollipop:
        p.setPen(QPen(QColor(150, 120, 90), 1.6));
        p.drawLine(QPointF(12, 14), QPointF(12, 23));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 120, 180));
        p.drawEllipse(QPointF(12, 8), 7, 7);
        {
            QPainterPath swirl;
            // Swirl of 51 points, 0.32 radians and 0.12 radius per step, ending 6 from the centre
            // after 16 radians, inside the candy disc of radius 7.
            for (int i = 0; i <= 50; ++i) {
                const qreal a = i * 0.32;
                const QPointF pt = QPointF(12, 8) + QPointF(std::cos(a), std::sin(a)) * (i * 0.12);
                i == 0 ? swirl.moveTo(pt) : swirl.lineTo(pt);
            }
            stroke(p, swirl, 1.2, Qt::white);
        }
        break;
    }
}

// Paints emoticon index into a new transparent image. Indices below 84 are faces from kFaces; the
// rest map to Thing by subtracting 84. Only Emoticon calls this, with 0 to 97.
QImage draw(int index)
{
    QImage image(EmoticonSide, EmoticonSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared to transparent before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (index < int(kFaces.size()))
        drawFace(p, kFaces[size_t(index)]);
    else
        drawThing(p, Thing(index - int(kFaces.size())));
    // Painting must finish before the image is converted. The premultiplied format is the one
    // painted into, and the result is handed out as ARGB32.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage Emoticon(int index)
{
    // Static local initialised on the first call only: all 98 images are drawn then, and later
    // calls just index the array.
    static const std::array<QImage, EmoticonCount> drawn = [] {
        std::array<QImage, EmoticonCount> all;
        for (int i = 0; i < EmoticonCount; ++i)
            all[size_t(i)] = draw(i);
        return all;
    }();
    // Indices outside 0 to 97 give a null QImage. The check comes after the table is built, so
    // even an invalid first call draws everything.
    if (index < 0 || index >= EmoticonCount)
        return {};
    return drawn[size_t(index)];
}
