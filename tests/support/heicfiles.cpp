/*
 * Writes HEIC test pictures through libheif. The shown image is first turned into the orientation
 * it would be stored in, and its rows are copied into an interleaved RGB plane. It is then encoded
 * with the orientation recorded in the file, so a reader that applies the orientation sees the
 * original again. Any libheif error ends the test program through qFatal.
 */
#include "tests/support/heicfiles.h"

#include <QTransform>

#include <libheif/heif.h>

#include <memory>

namespace {

// The pixels as stored, so that the turn the orientation names shows them upright.
QImage storedFor(const QImage &shown, int orientation)
{
    // Orientation 6 stores a 400×300 picture turned back by −90° as 300×400, and the reader's
    // quarter turn clockwise restores it. Values other than 3, 6 and 8 store the pixels unturned.
    QTransform undo;
    switch (orientation) {
    case 3: undo.rotate(180); break;
    case 6: undo.rotate(-90); break;
    case 8: undo.rotate(90); break;
    default: break;
    }
    // RGB888 gives three bytes per pixel, matching the interleaved RGB plane with 8 bits per
    // channel.
    return shown.transformed(undo).convertToFormat(QImage::Format_RGB888);
}

void check(const heif_error &e, const char *what)
{
    if (e.code != heif_error_Ok)
        qFatal("HEIC test file: %s: %s", what, e.message);
}

} // namespace

QString HeicFiles::write(const QString &path, const QImage &image, int orientation, int quality)
{
    const QImage stored = storedFor(image, orientation);
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), &heif_context_free);
    heif_encoder *encoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder), "encoder");
    heif_encoder_set_lossy_quality(encoder, quality);
    heif_image *pixels = nullptr;
    check(heif_image_create(stored.width(), stored.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &pixels),
          "image");
    check(heif_image_add_plane(pixels, heif_channel_interleaved, stored.width(), stored.height(), 8), "plane");
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(pixels, heif_channel_interleaved, &stride);
    // Rows are copied one at a time because the plane's stride and the QImage's padded scanlines
    // can both exceed width × 3.
    for (int y = 0; y < stored.height(); ++y)
        memcpy(plane + qsizetype(y) * stride, stored.constScanLine(y), size_t(stored.width()) * 3);
    heif_encoding_options *options = heif_encoding_options_alloc();
    // The EXIF orientation number is passed through unchanged as libheif's orientation value.
    options->image_orientation = heif_orientation(orientation);
    check(heif_context_encode_image(context.get(), pixels, encoder, options, nullptr), "encode");
    heif_encoding_options_free(options);
    heif_image_release(pixels);
    heif_encoder_release(encoder);
    check(heif_context_write_to_file(context.get(), path.toLocal8Bit().constData()), "write");
    return path;
}
