#pragma once

#include "storage/picturereader.h"

#include <QIODevice>

// HEIC/HEIF pictures (what iPhones write), read with libheif for the picture reader. The
// file's own turns and mirrors (irot/imir) are applied; HEIF readers ignore the EXIF
// orientation, which only repeats them.

/// Whether the device, at its current position, starts a HEIF file libheif can read.
/// The position is left where it was.
bool IsHeif(QIODevice &device);

/// The size of the primary picture as shown, read from the boxes without decoding.
PictureInfo ProbeHeif(QIODevice &device);

/// The most bytes of pixels a picture may take when decoded: read at full size, or on
/// the way to a smaller size.
struct HeifLimits
{
    qint64 full = 0;
    qint64 scaled = 0;
};

/// Decodes the primary picture at the size sizeFor gives (stretched when the aspect
/// differs). A small size is decoded from the file's own thumbnail when that is large
/// enough. Pictures beyond the limits are refused. Null on failure, with error.
QImage ReadHeif(QIODevice &device, const PictureSizeRule &sizeFor, const HeifLimits &limits, QString *error);
