#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Encoded pictures as they travel in RTF: recognising their format, turning the bitmap
// forms of old writers into files Qt reads, and encoding new pictures for a page.

/// Pictures are decoded for display at most this many pixels a side (a diary page is
/// shown well below it), so a page of large photos cannot take unbounded memory.
constexpr int MaxShownSide = 2048;
/// Pictures that must be encoded again (a GIF or BMP turned into PNG or JPEG) keep up to
/// this many pixels a side.
constexpr int MaxConvertedSide = 4096;

/// The format of encoded picture bytes judged from their first bytes: "png", "jpeg",
/// "gif", "bmp", or empty when they are none of these.
QByteArray SniffPictureFormat(const QByteArray &bytes);

/// A BMP file holding a device-independent bitmap (\dibitmap data: the bitmap header,
/// its colour table and the bits). Empty when the header is damaged or claims more
/// than the data holds.
QByteArray BmpFromDib(const QByteArray &dib);

/// The bitmap a Windows metafile (\wmetafile data) draws, as a BMP file: the largest of its
/// StretchDIB, DIBStretchBlt and DIBBitBlt records, which is how RichEdit and WordPad
/// keep pasted pictures. Empty when it draws no bitmap.
QByteArray BmpFromWmf(const QByteArray &wmf);

/// The pixels of a device-dependent bitmap (\wbitmap data) of 1, 8, 24 or 32 bits per
/// pixel. Null when the sizes are out of range or the data is short.
QImage ImageFromDdb(const QByteArray &bits, int width, int height, int bitsPerPixel, int widthBytes);

/// The size of the picture in bytes as shown (EXIF orientation applied), read from its
/// header without decoding the pixels; invalid when the header cannot be read.
QSize ProbePictureSize(const QByteArray &bytes, const QByteArray &format);

/// Decodes encoded picture bytes for display, turned by their EXIF orientation and
/// scaled down to at most maxSide pixels a side so a huge picture never sits in memory at
/// full size. Null when the bytes cannot be decoded.
QImage DecodePicture(const QByteArray &bytes, const QByteArray &format, int maxSide);

/// Pixels encoded for a diary page: PNG when the picture has transparency or is small
/// (emoticons keep their alpha), JPEG at quality 90 otherwise.
struct EncodedImage
{
    QByteArray bytes;
    QByteArray format; ///< "png" or "jpeg"; empty when the image was null
};
EncodedImage EncodeForPage(const QImage &image);

/// A grey framed box that stands in for a picture that cannot be shown (metafiles,
/// damaged data).
QImage PlaceholderImage();
