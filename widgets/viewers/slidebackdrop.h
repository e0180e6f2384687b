#pragma once

#include <QImage>

/// The picture the slide show shows before its first slide: a dark, quiet backdrop
/// with a picture-frame emblem, drawn once.
QImage SlideBackdrop();
