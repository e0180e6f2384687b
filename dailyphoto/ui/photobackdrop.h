#pragma once

#include <QImage>

/// What the daily photo's picture area shows while it has no photo: a quiet dark
/// picture of a calendar page with a photo on it, drawn once.
QImage PhotoBackdrop();
