#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// Reading picture files for display. Pictures are decoded at the size they are shown at,
// so that a 24-megapixel photo never sits in memory at full size for a small label and
// large photos stay within Qt's allocation limit; EXIF orientation is applied. HEIC/HEIF
// photos (iPhones) are read with libheif, turned as the file says.

/// What a picture file holds, read from its header without decoding the pixels.
struct PictureInfo
{
    QSize size;        ///< as shown: EXIF orientation applied; invalid when unreadable
    QByteArray format; ///< "jpeg", "png", … decided from the content, not the name
    QString error;     ///< why the file cannot be read, when size is invalid
};
PictureInfo ProbePicture(const QString &path);

/// The size a picture of size takes inside bound: aspect kept, never enlarged.
QSize FittedSize(const QSize &size, const QSize &bound);

/// Decodes the picture at path, oriented as its EXIF data says, scaled down to fit
/// bound (aspect kept, never enlarged). An invalid bound decodes at full size, within
/// Qt's allocation limit. With a bound, a format that must decode whole before scaling
/// (PNG, BMP, GIF) may use up to 512 MB on the way; a picture larger than that is
/// refused. On failure the image is null and error says why.
QImage ReadPicture(const QString &path, const QSize &bound, QString *error = nullptr);

/// Asked now and then while a picture is read; true ends the reading.
using ReadingStopped = std::function<bool()>;

/// ReadPicture for a reading that may no longer be wanted (the window that asked for it
/// closed, or moved on to another picture): once stopped() says so, the decoding ends
/// at its next read from the file and the image is null.
QImage ReadPictureUntil(const QString &path, const QSize &bound, const ReadingStopped &stopped,
                        QString *error = nullptr);

/// The size to decode a picture at, given its size as shown (EXIF orientation applied);
/// an invalid size decodes at full size.
using PictureSizeRule = std::function<QSize(const QSize &shown)>;

/// Decodes the picture at path at the size sizeFor gives, stretched when that size has
/// another aspect, and oriented as its EXIF data says. Large pictures are read as
/// ReadPicture reads them. On failure the image is null and error says why.
QImage ReadPictureAt(const QString &path, const PictureSizeRule &sizeFor, QString *error = nullptr);

/// The name endings of every picture format the reader reads ("jpg", "png", "heic", …),
/// in lower case, for file dialog filters.
QStringList ReadablePictureSuffixes();

/// The version of libheif, which reads HEIC/HEIF pictures ("1.15.1").
QString HeifLibraryVersion();
