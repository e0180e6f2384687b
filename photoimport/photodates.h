#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// When a photo was taken, read from its own metadata (Exiv2), else from the name phones
// and chat programs give it, else from the file's time. The day a photo belongs to is
// the day on the clock where it was taken: an EXIF time with its offset keeps that
// offset, the other sources read in the computer's time zone.

/// Where a photo's time came from, best first.
enum class DateSource { Exif, CreateDate, FileName, FileTime };

/// The words for a source in the import's summary ("拍摄时间", …).
QString DateSourceText(DateSource source);

struct TakenTime
{
    QDateTime when; ///< invalid only for a name without a date (DateFromFileName)
    DateSource source = DateSource::FileTime;
};

/// The time the name of a file written by a phone or a chat program holds:
/// "IMG_20240101_081530.jpg", "VID_20240101_081530.mp4", "PXL_20240101_081530123.jpg",
/// "Screenshot_2024-01-01-08-15-30-123_com.app.png", "Screenshot_20240101_081530.png",
/// "mmexport1704096930000.jpg" (milliseconds since 1970), "wx_camera_1704096930000.jpg".
/// Invalid when the name holds none of them or a date that cannot be (before 1990).
QDateTime DateFromFileName(const QString &fileName);

/// What the metadata of a picture file says, for dating it and for choosing the day's photo.
struct PhotoMetadata
{
    QDateTime original; ///< Exif DateTimeOriginal (with OffsetTimeOriginal when present)
    QDateTime created;  ///< Exif DateTime of the picture, or XMP CreateDate
    QByteArray thumbnail; ///< the small JPEG the EXIF data carries; empty when none
};

/// Reads the metadata of path with Exiv2; empty fields for a file without it or that
/// Exiv2 cannot read (never throws).
PhotoMetadata ReadPhotoMetadata(const QString &path, bool withThumbnail);

/// The time a photo was taken, by the first source that has one.
TakenTime TakenTimeOf(const QString &path, const PhotoMetadata &metadata, const QDateTime &fileTime);

/// Sets Exiv2 up for reading on several threads at once (its XMP parser and HEIC
/// support). Called by the scan; cheap after the first call.
void PrepareMetadataReading();

/// The version of Exiv2, which reads the photos' metadata ("0.27.6").
QString MetadataLibraryVersion();
