#pragma once

#include <QImage>
#include <QString>

// HEIC files for tests, encoded on the spot with libheif's encoder (x265).
namespace HeicFiles {

/// Writes image as a HEIC file at path whose pixels are stored turned so that a reader
/// applying the file's irot/imir boxes for orientation (EXIF numbering: 6 = turned 90°
/// clockwise to show) sees image again. Stops the test program when it cannot.
QString write(const QString &path, const QImage &image, int orientation = 1, int quality = 80);

} // namespace HeicFiles
