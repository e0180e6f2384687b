#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

// The thumbnail of a theme picture: a black 146 × 112 cell with a grey frame holding the
// picture scaled to 92 pixels high. The scale is a whole number, so the aspect holds only
// roughly (a 1000 × 1000 picture becomes 100 × 92), and a picture scaled wider than the
// cell is cut off equally at both sides. Every entry of the picture list has this cell.

constexpr QSize kThumbnailCellSize(146, 112);
constexpr int kThumbnailPictureHeight = 92;

/// Where a picture sits in its cell.
struct ThumbnailLayout
{
    QSize scaled;  ///< the picture's size in the cell: W div f by 92, f = H div 92 (at least 1)
    QPoint origin; ///< top-left corner of the picture's strip (scaled plus 2 pixels each way)
};

/// The layout for a picture of size (as shown: EXIF orientation applied).
ThumbnailLayout ThumbnailLayoutFor(const QSize &picture);

/// The cell holding scaled, a picture already at its layout's size.
QImage DrawThumbnailCell(const QImage &scaled);

/// The cell an entry shows until its picture has been read: the empty frame.
QImage EmptyThumbnailCell();

/// The cell of a file that cannot be read as a picture: the empty frame with a "?".
QImage PlaceholderThumbnailCell();

/// Reads the picture at path at its thumbnail size (decoded small, not decoded whole and
/// shrunk) and draws its cell. On failure the image is null and error says why.
QImage RenderThumbnail(const QString &path, QString *error = nullptr);
