#pragma once

#include "album/albummaterial.h"
#include "base/jobtoken.h"

#include <QFont>
#include <QPageSize>
#include <QStringList>

class QPagedPaintDevice;

// Drawing a 成长纪念册 page by page with QPainter, on a PDF writer or a printer alike.
// Pictures are read from their files for the page being drawn, scaled down to 300 dpi at
// the size they take on the page and oriented as their EXIF data says, and dropped once
// the page is drawn: a year of photos never sits in memory at once.

/// The font of the album's text: a CJK font whose subsets the PDF embeds.
QFont AlbumFont();

enum class AlbumPageSize { A4, A5 };
QPageSize AlbumQPageSize(AlbumPageSize size);

/// Pictures are drawn at this many pixels an inch of paper.
inline constexpr int kAlbumPictureDpi = 300;
/// Pictures of a theme drawn on its page at most.
inline constexpr int kAlbumThemePictures = 4;

struct AlbumProgress
{
    int step = 0;  ///< sections done (the cover, each month, the end pages)
    int steps = 0; ///< sections in all
    int pages = 0; ///< pages drawn so far
};
using AlbumJob = JobToken<AlbumProgress>;

/// The sections DrawAlbum reports its progress in.
int AlbumSteps(const AlbumMaterial &material);

struct AlbumDrawResult
{
    bool finished = false;   ///< false: the job was cancelled, or the device refused a page
    int pages = 0;
    QStringList unreadable;  ///< picture files that could not be read (a grey box stands in)
};

/// Draws the album on device, whose page size and margins the caller has set. Between
/// pictures it asks job whether to stop; when it stops early, abandon runs before the
/// painter ends (a printer drops the pages sent so far there).
AlbumDrawResult DrawAlbum(const AlbumMaterial &material, QPagedPaintDevice *device, AlbumJob &job,
                          const std::function<void()> &abandon = {});
