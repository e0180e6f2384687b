#include "film/yuvconversion.h"

#include <QImage>

namespace {

// BT.709, limited range, in 16-bit fixed point: Y = 16 + 0.1826 R + 0.6142 G + 0.0620 B,
// Cb = 128 - 0.1006 R - 0.3386 G + 0.4392 B, Cr = 128 + 0.4392 R - 0.3989 G - 0.0403 B.
constexpr int kYr = 11966, kYg = 40254, kYb = 4064;
constexpr int kCbR = -6596, kCbG = -22189, kCbB = 28784;
constexpr int kCrR = 28784, kCrG = -26145, kCrB = -2639;

// The loops are plain so that the compiler turns them into AVX2 vector code.
__attribute__((target("avx2"))) void lumaRow(const QRgb *pixels, uint8_t *luma, int width)
{
    for (int x = 0; x < width; ++x) {
        const QRgb p = pixels[x];
        luma[x] = uint8_t((kYr * int(qRed(p)) + kYg * int(qGreen(p)) + kYb * int(qBlue(p)) + (16 << 16) + (1 << 15))
                          >> 16);
    }
}

// Chroma from the sums of four pixels' channels, hence two more bits of scale.
__attribute__((target("avx2"))) void chromaRow(const QRgb *top, const QRgb *bottom, uint8_t *cb, uint8_t *cr,
                                               int width)
{
    constexpr int offset = (128 << 18) + (1 << 17);
    for (int x = 0; x < width / 2; ++x) {
        const QRgb a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
        const int r = int(qRed(a)) + int(qRed(b)) + int(qRed(c)) + int(qRed(d));
        const int g = int(qGreen(a)) + int(qGreen(b)) + int(qGreen(c)) + int(qGreen(d));
        const int bl = int(qBlue(a)) + int(qBlue(b)) + int(qBlue(c)) + int(qBlue(d));
        cb[x] = uint8_t((kCbR * r + kCbG * g + kCbB * bl + offset) >> 18);
        cr[x] = uint8_t((kCrR * r + kCrG * g + kCrB * bl + offset) >> 18);
    }
}

} // namespace

bool ConvertToBt709Yuv420(const QImage &image, uint8_t *const planes[3], const int strides[3])
{
    if (!__builtin_cpu_supports("avx2"))
        return false;
    const int width = image.width();
    for (int y = 0; y + 1 < image.height(); y += 2) {
        const auto *top = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto *bottom = reinterpret_cast<const QRgb *>(image.constScanLine(y + 1));
        lumaRow(top, planes[0] + qsizetype(y) * strides[0], width);
        lumaRow(bottom, planes[0] + qsizetype(y + 1) * strides[0], width);
        chromaRow(top, bottom, planes[1] + qsizetype(y / 2) * strides[1], planes[2] + qsizetype(y / 2) * strides[2],
                  width);
    }
    return true;
}
