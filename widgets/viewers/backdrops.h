#pragma once

#include <QImage>

// The quiet dark pictures that picture areas show while they have nothing to show yet.
// Each is drawn once and kept.

/// Before the slide show's first slide: a picture-frame emblem among soft lights.
QImage SlideBackdrop();

/// While the daily photo page has no photo: a calendar page holding a small photo.
QImage PhotoBackdrop();
