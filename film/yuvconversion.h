#pragma once

#include <cstdint>

class QImage;

/// Writes image (RGB32, even width and height) into the three planes of a yuv420p frame
/// with the BT.709 colours of HD video, limited range: each chroma sample is the mean of
/// the 2×2 pixels it covers. About ten times quicker than libswscale, which has no fast
/// path from RGB32 to yuv420p. Returns false, writing nothing, on a processor without
/// AVX2, where the plain loops are no quicker than libswscale.
bool ConvertToBt709Yuv420(const QImage &image, uint8_t *const planes[3], const int strides[3]);
