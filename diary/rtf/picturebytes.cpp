/*
 * Handles picture bytes as RTF carries them. It recognises PNG, JPEG, GIF and BMP by their leading
 * bytes, and wraps the bitmap forms of older writers into BMP files or QImages Qt can read. It
 * reads sizes and decodes for display through QImageReader, and encodes new pixels as PNG or JPEG.
 * The functions share no state except the placeholder built on first use. BmpFromWmf passes each
 * bitmap record to BmpFromDib.
 */
#include "diary/rtf/picturebytes.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

namespace {

// Pictures up to this many pixels are "small" and kept lossless (emoticons are 24 x 24).
constexpr qint64 SmallPicturePixels = 128 * 128;
// A device-dependent bitmap larger than this a side is refused rather than allocated.
constexpr int MaxBitmapSide = 16384;

quint32 le32(const char *p) { return qFromLittleEndian<quint32>(p); }
quint16 le16(const char *p) { return qFromLittleEndian<quint16>(p); }

// Scans pixels only when the format has an alpha channel, and returns at the first pixel that is
// not fully opaque. An ARGB image whose pixels are all opaque counts as having no transparency, so
// it can still go to JPEG.
bool hasTransparency(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

bool swapsSides(QImageIOHandler::Transformations t)
{
    // In Qt's transformation flags every side-swapping orientation includes the Rotate90 bit
    // (Rotate270 is Rotate90 plus Rotate180), so testing that bit alone finds them.
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

} // namespace

QByteArray SniffPictureFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    // A BMP must also be longer than 26 bytes, so a short piece of text that happens to start with
    // BM is not taken for a bitmap.
    if (bytes.startsWith("BM") && bytes.size() > 26)
        return "bmp";
    return {};
}

// Prefixes a 14-byte BMP file header whose pixel offset covers the file header, bitmap header,
// bit-field masks and colour table. Example: a 40-byte header at 8 bits with no colour count gives
// 256 entries of 4 bytes, so offset = 14 + 40 + 1024 = 1078.
QByteArray BmpFromDib(const QByteArray &dib)
{
    if (dib.size() < 12)
        return {};
    const char *d = dib.constData();
    const quint32 headerSize = le32(d);
    if (headerSize != 12 && headerSize < 40)
        return {};
    if (headerSize > quint32(dib.size()))
        return {};
    quint32 colours = 0;
    quint32 colourBytes = 4;
    quint32 bitCount = 0;
    quint32 masks = 0;
    if (headerSize == 12) { // OS/2 core header: 3-byte colour entries
        bitCount = le16(d + 10);
        colourBytes = 3;
    } else {
        bitCount = le16(d + 14);
        const quint32 compression = le32(d + 16);
        colours = le32(d + 32);
        if (headerSize == 40 && (compression == 3 || compression == 6)) // bit-field masks follow
            masks = compression == 3 ? 12 : 16;
    }
    if (bitCount <= 8 && colours == 0)
        colours = 1u << bitCount;
    if (colours > 256 && bitCount <= 8)
        return {};
    const quint64 offset = 14ull + headerSize + masks + quint64(colours) * colourBytes;
    if (offset > quint64(dib.size()) + 14)
        return {};
    QByteArray bmp(14, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(dib.size() + 14), bmp.data() + 2);
    qToLittleEndian<quint32>(quint32(offset), bmp.data() + 10);
    return bmp + dib;
}

// A placeable file has a 22-byte header before the standard one, whose length in 16-bit words sits
// at offset 2. Each record then starts with its length in words and a function number. A bitmap
// record's DIB follows the 6-byte record header, the 4-byte raster operation and the 16-bit
// coordinates. The largest BMP by byte count wins.
QByteArray BmpFromWmf(const QByteArray &wmf)
{
    constexpr quint32 PlaceableKey = 0x9AC6CDD7;
    const char *d = wmf.constData();
    const qsizetype n = wmf.size();
    qsizetype pos = n >= 22 && le32(d) == PlaceableKey ? 22 : 0;
    if (pos + 18 > n)
        return {};
    const qsizetype headerWords = le16(d + pos + 2);
    if (headerWords < 9)
        return {};
    pos += headerWords * 2;
    QByteArray largest;
    while (pos + 6 <= n) {
        const quint32 words = le32(d + pos);
        const quint16 function = le16(d + pos + 4);
        if (function == 0 || words < 3 || words > quint32((n - pos) / 2)) // the end record, or damage
            break;
        const qsizetype end = pos + qsizetype(words) * 2;
        qsizetype bitmap = -1; // where the DIB starts: after the raster operation and the coordinates
        switch (function) {
        case 0x0F43: bitmap = pos + 6 + 4 + 2 + 8 * 2; break; // StretchDIB (with the colour usage)
        case 0x0B41: bitmap = pos + 6 + 4 + 8 * 2; break;     // DIBStretchBlt
        case 0x0940: bitmap = pos + 6 + 4 + 6 * 2; break;     // DIBBitBlt
        default: break;
        }
        if (bitmap >= 0 && bitmap < end) {
            const QByteArray bmp = BmpFromDib(wmf.mid(bitmap, end - bitmap));
            if (bmp.size() > largest.size())
                largest = bmp;
        }
        pos = end;
    }
    return largest;
}

// Copies only each row's used bytes and skips the row padding. Example: width 5 at 1 bit gives a
// minimum stride of 1 and a derived widthBytes of 2. Width 10 at 24 bits gives 30, already even.
QImage ImageFromDdb(const QByteArray &bits, int width, int height, int bitsPerPixel, int widthBytes)
{
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide)
        return {};
    const qint64 minimumStride = (qint64(width) * bitsPerPixel + 7) / 8;
    if (widthBytes <= 0)
        widthBytes = int(((minimumStride + 1) / 2) * 2); // rows are word-aligned
    if (widthBytes < minimumStride || qint64(widthBytes) * height > bits.size())
        return {};
    QImage::Format format;
    switch (bitsPerPixel) {
    case 1: format = QImage::Format_Mono; break;
    case 8: format = QImage::Format_Grayscale8; break;
    case 24: format = QImage::Format_BGR888; break;
    case 32: format = QImage::Format_RGB32; break;
    default: return {};
    }
    QImage image(width, height, format);
    if (image.isNull())
        return {};
    if (format == QImage::Format_Mono)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), bits.constData() + qint64(y) * widthBytes, size_t(minimumStride));
    return image;
}

// Reads only the header through QImageReader::size(). A photo stored 4000 x 3000 but turned a
// quarter reports 3000 x 4000.
QSize ProbePictureSize(const QByteArray &bytes, const QByteArray &format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    return swapsSides(reader.transformation()) ? size.transposed() : size;
}

QImage DecodePicture(const QByteArray &bytes, const QByteArray &format, int maxSide)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The scaled size is worked out before the orientation is applied. expandedTo keeps a thin
    // side from reaching zero: 10000 x 2 at maxSide 2048 scales to 2048 x 0 and becomes 2048 x 1.
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

EncodedImage EncodeForPage(const QImage &image)
{
    if (image.isNull())
        return {};
    // Example: a 100 x 100 picture (10000 pixels) becomes PNG, and an opaque 800 x 600 photo
    // becomes JPEG. JPEG gets an RGB32 copy so any alpha is dropped before writing. A failed write
    // returns an empty EncodedImage.
    const bool lossless = qint64(image.width()) * image.height() <= SmallPicturePixels || hasTransparency(image);
    EncodedImage encoded;
    encoded.format = lossless ? "png" : "jpeg";
    QBuffer buffer(&encoded.bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, encoded.format);
    if (!lossless)
        writer.setQuality(90);
    if (!writer.write(lossless ? image : image.convertToFormat(QImage::Format_RGB32)))
        return {};
    return encoded;
}

QImage PlaceholderImage()
{
    // Drawn once, on the first call, and returned by value after that: a 64 x 64 light grey square
    // with a darker frame and both diagonals.
    static const QImage placeholder = [] {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor(0xee, 0xee, 0xee));
        QPainter painter(&image);
        painter.setPen(QColor(0x99, 0x99, 0x99));
        painter.drawRect(0, 0, 63, 63);
        painter.drawLine(0, 0, 63, 63);
        painter.drawLine(0, 63, 63, 0);
        painter.end();
        return image;
    }();
    return placeholder;
}
