#pragma once

#include "diary/rtf/pagepictures.h"
#include "diary/rtf/rtfkeywords.h"

#include <QByteArray>
#include <QSize>

#include <optional>

/// A {\pict} group as read: its data type, sizes and data.
struct RtfPict
{
    PictKind kind = PictKind::Unknown;
    int typeParam = 0;
    bool typeHasParam = false;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    int bitsPerPixel = 1, widthBytes = 0;
    QByteArray data;
    int nibble = -1; // a hex digit waiting for its partner
};

/// A picture of a page and the size it is shown at, in pixels.
struct ReadPicture
{
    PagePicture picture;
    QSize displaySize;
};

/// What a {\pict} group holds as a page picture: PNG, JPEG and GIF as they came (judged by
/// their bytes, not by the type word), a device-independent bitmap as a BMP file, a
/// device-dependent one encoded once; metafiles and damaged pictures as opaque data to
/// show as a placeholder and write back. Nothing when there is no data or no type.
std::optional<ReadPicture> PictureFromRtf(const RtfPict &pict);
