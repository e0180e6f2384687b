#pragma once

#include <QImage>

// The emoticons of the picker: 98 small pictures drawn by the program, faces first,
// then hearts, flowers, cakes and other things a parent writes about.

/// How many emoticons there are.
constexpr int EmoticonCount = 98;
/// The side of an emoticon, in pixels.
constexpr int EmoticonSide = 24;

/// Emoticon index (0 .. EmoticonCount - 1): a 24 x 24 picture with a transparent
/// background. Drawn once and kept.
QImage Emoticon(int index);
