/*
 * Reads HEIF pictures with libheif, which pulls the file's bytes from a QIODevice through a table
 * of four callbacks. openHeif allocates a context, reads the file through those callbacks and
 * takes the primary picture's handle. ProbeHeif stops there and reports the size. ReadHeif goes on
 * to choose what to decode (an embedded thumbnail covering the wanted size, else the primary),
 * checks its pixel bytes against the limits, decodes to interleaved 8-bit RGB or RGBA and scales
 * to the target. Every libheif object sits in a unique_ptr whose deleter calls libheif's free or
 * release function, so each early return frees what was made so far.
 */
#include "storage/heifpicture.h"

#include <libheif/heif.h>

#include <memory>

namespace {

// A file shorter than this fails IsHeif before libheif is asked.
constexpr int kHeaderBytes = 12;

// libheif reads the file through the device, so a device that stops reading (a picture
// no longer wanted) ends the decoding as a damaged file would.
QIODevice &deviceOf(void *userdata) { return *static_cast<QIODevice *>(userdata); }

int64_t position(void *userdata) { return deviceOf(userdata).pos(); }

// libheif reads 0 as success; a short read, at end of file or from a device that stopped, returns
// 1 and fails the read.
int readBytes(void *data, size_t size, void *userdata)
{
    return deviceOf(userdata).read(static_cast<char *>(data), qint64(size)) == qint64(size) ? 0 : 1;
}

int seekTo(int64_t position, void *userdata) { return deviceOf(userdata).seek(position) ? 0 : 1; }

// The device's contents are taken as already complete: a target within its size is reached, any
// other is past the end, and libheif is never told to wait.
heif_reader_grow_status waitForSize(int64_t target, void *userdata)
{
    return target <= deviceOf(userdata).size() ? heif_reader_grow_status_size_reached
                                               : heif_reader_grow_status_size_beyond_eof;
}

// Reader API version 1; openHeif passes the device as userdata, so each callback reaches it
// through deviceOf.
const heif_reader kDeviceReader{1, position, readBytes, seekTo, waitForSize};

struct ContextFree
{
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleRelease
{
    void operator()(const heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct ImageRelease
{
    void operator()(const heif_image *i) const { heif_image_release(i); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using HeifImage = std::unique_ptr<heif_image, ImageRelease>;

QString heifError(const heif_error &e)
{
    return QStringLiteral("无法读取 HEIC 图片：%1").arg(QString::fromUtf8(e.message));
}

// True for any code other than Ok; error is filled only when the pointer is non-null.
bool failed(const heif_error &e, QString *error)
{
    if (e.code == heif_error_Ok)
        return false;
    if (error)
        *error = heifError(e);
    return true;
}

// The opened file and its primary picture.
struct OpenedHeif
{
    // Declared before primary, so it is destroyed after it: the handle is released while its
    // context still exists.
    Context context;
    Handle primary;
};

// On failure opened may hold a context without a primary; callers only drop it.
bool openHeif(QIODevice &device, OpenedHeif &opened, QString *error)
{
    opened.context.reset(heif_context_alloc());
    if (failed(heif_context_read_from_reader(opened.context.get(), &kDeviceReader, &device, nullptr), error))
        return false;
    heif_image_handle *handle = nullptr;
    if (failed(heif_context_get_primary_image_handle(opened.context.get(), &handle), error))
        return false;
    opened.primary.reset(handle);
    return true;
}

QSize sizeOf(const heif_image_handle *handle)
{
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

// The file's own thumbnail when it is at least as large as wanted (phones store one of
// about 320 pixels; decoding it instead of 12 megapixels makes a thumbnail cheap).
Handle thumbnailCovering(const heif_image_handle *primary, const QSize &wanted)
{
    // At most four thumbnail ids are fetched; further ones are not looked at.
    heif_item_id ids[4];
    const int count = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, 4);
    for (int i = 0; i < count; ++i) {
        heif_image_handle *thumb = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[i], &thumb).code != heif_error_Ok)
            continue;
        // Held at once, so a thumbnail that is too small is released when the loop moves on.
        Handle held(thumb);
        const QSize size = sizeOf(thumb);
        // Both sides must cover: for 300 × 200 wanted, a 320 × 240 thumbnail is used, while a 320
        // × 180 one is skipped and the primary is decoded.
        if (size.width() >= wanted.width() && size.height() >= wanted.height())
            return held;
    }
    return {};
}

QImage decodeWhole(const heif_image_handle *handle, QString *error)
{
    // Alpha decides both the libheif chroma and the QImage format below, which must match.
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    std::unique_ptr<heif_decoding_options, decltype(&heif_decoding_options_free)> options(
        heif_decoding_options_alloc(), &heif_decoding_options_free);
    options->convert_hdr_to_8bit = 1; // 10-bit photos are shown at 8 bits
    heif_image *decoded = nullptr;
    if (failed(heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                 alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()),
               error))
        return {};
    const HeifImage image(decoded);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        if (error)
            *error = QStringLiteral("无法读取 HEIC 图片：没有图像数据");
        return {};
    }
    // Copied out, as the pixels belong to libheif's image.
    return QImage(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888).copy();
}

} // namespace

bool IsHeif(QIODevice &device)
{
    // The position is restored even when the read was short, so a caller can hand the device to
    // another reader.
    const qint64 start = device.pos();
    const QByteArray head = device.read(kHeaderBytes);
    device.seek(start);
    return head.size() == kHeaderBytes
           && heif_check_filetype(reinterpret_cast<const uint8_t *>(head.constData()), kHeaderBytes)
                  == heif_filetype_yes_supported;
}

PictureInfo ProbeHeif(QIODevice &device)
{
    PictureInfo info;
    OpenedHeif opened;
    if (!openHeif(device, opened, &info.error))
        return info;
    info.size = sizeOf(opened.primary.get());
    info.format = "heif";
    return info;
}

QImage ReadHeif(QIODevice &device, const PictureSizeRule &sizeFor, const HeifLimits &limits, QString *error)
{
    OpenedHeif opened;
    if (!openHeif(device, opened, error))
        return {};
    const QSize shown = sizeOf(opened.primary.get());
    // An invalid size from sizeFor means full size: no thumbnail, the full limit, no scaling.
    const QSize target = sizeFor(shown);
    const Handle thumb = target.isValid() ? thumbnailCovering(opened.primary.get(), target) : Handle();
    const QSize decoded = thumb ? sizeOf(thumb.get()) : shown;
    // Counted at 4 bytes a pixel, in 64 bits to avoid int overflow: a 4032 × 3024 primary gives
    // 48,771,072 bytes against limits.full; a 320 × 240 thumbnail gives 307,200 against
    // limits.scaled.
    if (qint64(decoded.width()) * decoded.height() * 4 > (target.isValid() ? limits.scaled : limits.full)) {
        if (error)
            *error = QStringLiteral("图片太大（%1 × %2），无法读取").arg(shown.width()).arg(shown.height());
        return {};
    }
    QImage image = decodeWhole(thumb ? thumb.get() : opened.primary.get(), error);
    // A null image passes its error through; an image already at the target is not rescaled.
    if (image.isNull() || !target.isValid() || target == image.size())
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString HeifLibraryVersion()
{
    return QString::fromLatin1(heif_get_version());
}
