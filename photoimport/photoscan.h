#pragma once

#include "base/jobtoken.h"
#include "photoimport/photodates.h"
#include "photoimport/photohashes.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

#include <array>

// Reading a folder of photos (a phone, a camera's card) for the import: every picture
// and video below it, each dated (photodates.h), grouped by day, with the day's proposed
// daily photo and the files Pipalu already holds marked. Display-free; the work runs on
// all cores through Qt Concurrent.

enum class MediaKind { Photo, Video };

struct ScannedFile
{
    QString path;
    qint64 size = 0;
    MediaKind kind = MediaKind::Photo;
    TakenTime taken;
    double sharpness = -1; ///< -1: not measured
    QByteArray hash;       ///< worked out only when another file has the same size
    QString duplicateOf;   ///< what holds the same bytes: a library path, or an earlier file of the scan

    QDate day() const { return taken.when.date(); }
    bool isDuplicate() const { return !duplicateOf.isEmpty(); }
};

struct ScanDay
{
    QDate day;
    QList<int> files; ///< indexes into ScanResult::files, by time taken
    int proposed = -1; ///< the proposed daily photo; -1 when the day has no new photo
};

struct ScanProgress
{
    int done = 0;
    int total = 0;
};
using ScanToken = JobToken<ScanProgress>;

struct ScanResult
{
    QList<ScannedFile> files;
    QList<ScanDay> days; ///< ascending
    std::array<int, 4> bySource{}; ///< files dated by each DateSource
    QList<LibraryPhoto> library; ///< the library as found, with the hashes worked out: to be saved
    bool cancelled = false;

    /// Files whose time came from something other than their EXIF time.
    int fallbacks() const { return bySource[1] + bySource[2] + bySource[3]; }
    int duplicates() const;
};

/// The name endings the import takes in, lower case.
QStringList ImportablePhotoSuffixes();
QStringList ImportableVideoSuffixes();

/// Every picture and video below folder (hidden folders left out, links not followed),
/// in path order.
QStringList ListImportableFiles(const QString &folder);

/// Reads and groups the files below folder. library is what Pipalu holds now
/// (CurrentLibrary); hashes are worked out for the files of equal size only. A cancel
/// ends the work early with cancelled set.
ScanResult ScanFolder(const QString &folder, const QList<LibraryPhoto> &library, ScanToken &token);

/// How sharp a picture looks: the variance of its Laplacian on a grey copy of at most
/// 160 pixels a side. Higher is sharper; only comparable between pictures of one kind.
double Sharpness(const QImage &image);

/// The day's proposed daily photo: the sharpest new photo taken between 7:00 and 20:00,
/// else the first new photo; -1 when the day has none.
int ProposedDailyPhoto(const QList<ScannedFile> &files, const QList<int> &day);
