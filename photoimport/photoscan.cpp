/*
 * Scans a folder for importable pictures and videos and prepares what the import preview shows.
 * ScanFolder lists the files and reads each one's metadata in parallel through QtConcurrent, then
 * counts date sources. markDuplicates hashes only files whose sizes can collide, groupByDay orders
 * the files into days, measureSharpness fills in sharpness where a day's choice depends on it, and
 * ProposedDailyPhoto picks each day's photo. The stages run in that order because candidates must
 * exclude duplicates and be grouped by day. The ScanToken receives progress counts and is polled
 * throughout, so after a cancel the remaining work returns empty results quickly.
 */
#include "photoimport/photoscan.h"

#include "storage/picturereader.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <vector>

namespace {

// Longest side, in pixels, of the image Sharpness measures; it is also the size requested from
// ReadPicture.
constexpr int kSharpnessSide = 160;
constexpr int kReportEvery = 25;
// Daylight runs from 7:00 inclusive to 20:00 exclusive: 19:59 counts, 20:00 does not.
constexpr int kDayStartsHour = 7;
constexpr int kDayEndsHour = 20;

MediaKind kindOf(const QString &path)
{
    // Any suffix that is not a listed video suffix, compared in lower case, counts as a photo.
    return ImportableVideoSuffixes().contains(QFileInfo(path).suffix().toLower()) ? MediaKind::Video
                                                                                   : MediaKind::Photo;
}

// Counts the files done across the mapping threads and tells the token now and then.
class ProgressCounter
{
public:
    ProgressCounter(ScanToken &token, int total)
        : m_token(token)
        , m_total(total)
    {
    }
    void fileDone()
    {
        // The atomic increment hands each call its own count, so exactly one thread reports each
        // multiple of kReportEvery, and one reports the final total.
        const int done = ++m_done;
        if (done % kReportEvery == 0 || done == m_total)
            m_token.report({done, m_total});
    }

private:
    ScanToken &m_token;
    int m_total;
    std::atomic<int> m_done{0};
};

ScannedFile readFile(const QString &path)
{
    const QFileInfo info(path);
    ScannedFile file;
    file.path = path;
    file.size = info.size();
    file.kind = kindOf(path);
    const bool photo = file.kind == MediaKind::Photo;
    // A thumbnail is requested only for photos.
    const PhotoMetadata metadata = ReadPhotoMetadata(path, photo);
    file.taken = TakenTimeOf(path, metadata, info.lastModified());
    if (photo && !metadata.thumbnail.isEmpty()) // the camera's own small copy costs almost nothing
        file.sharpness = Sharpness(QImage::fromData(metadata.thumbnail, "JPG"));
    return file;
}

// Hashes the files whose size another file shares (in the scan or in the library):
// only these can hold the same bytes.
void markDuplicates(ScanResult &result, const ScanToken &token)
{
    QHash<qint64, int> sizeCount;
    for (const ScannedFile &f : std::as_const(result.files))
        ++sizeCount[f.size];
    QSet<qint64> librarySizes;
    for (const LibraryPhoto &p : std::as_const(result.library))
        librarySizes.insert(p.size);
    QStringList toHash;
    QList<QByteArray *> hashSlots;
    for (ScannedFile &f : result.files) {
        // A file is hashed when another scanned file or a library photo has the same size; a file
        // of unique size cannot match anything.
        if (sizeCount.value(f.size) > 1 || librarySizes.contains(f.size)) {
            toHash.append(f.path);
            hashSlots.append(&f.hash);
        }
    }
    for (LibraryPhoto &p : result.library) {
        // Stored library hashes are reused; a library photo is read only when it has no hash and a
        // scanned file shares its size.
        if (p.hash.isEmpty() && sizeCount.contains(p.size)) {
            toHash.append(LibraryPhotoPath(p.path));
            hashSlots.append(&p.hash);
        }
    }
    // blockingMapped keeps the input order, so hashes[i] belongs to hashSlots[i]. The slot
    // pointers stay valid because neither list changes size meanwhile, and a cancel leaves hashes
    // empty, which marks no duplicate.
    const QList<QByteArray> hashes = QtConcurrent::blockingMapped(toHash, [&token](const QString &path) {
        return token.cancelled() ? QByteArray() : ContentHash(path);
    });
    for (qsizetype i = 0; i < hashes.size(); ++i)
        *hashSlots[i] = hashes[i];

    // The library goes in first, so a file already held wins over any copy in the scanned folder.
    QHash<QByteArray, QString> holder;
    for (const LibraryPhoto &p : std::as_const(result.library))
        if (!p.hash.isEmpty())
            holder.insert(p.hash, p.path);
    for (ScannedFile &f : result.files) {
        if (f.hash.isEmpty())
            continue;
        const auto it = holder.constFind(f.hash);
        if (it != holder.constEnd())
            f.duplicateOf = *it;
        else
            holder.insert(f.hash, f.path); // a later copy in the folder is a duplicate of this one
    }
}

void groupByDay(ScanResult &result)
{
    // Sorts indices rather than files, so ScanDay::files index result.files.
    QList<int> order(result.files.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable: files with the same day and time keep the sorted-path order of the listing.
    std::stable_sort(order.begin(), order.end(), [&files = result.files](int a, int b) {
        const QDate da = files[a].day(), db = files[b].day();
        return da != db ? da < db : files[a].taken.when.time() < files[b].taken.when.time();
    });
    for (int i : std::as_const(order)) {
        if (result.days.isEmpty() || result.days.last().day != result.files[i].day())
            result.days.append({result.files[i].day(), {}, -1});
        result.days.last().files.append(i);
    }
}

bool inDaylight(const ScannedFile &f)
{
    const int hour = f.taken.when.time().hour();
    return hour >= kDayStartsHour && hour < kDayEndsHour;
}

bool candidate(const ScannedFile &f)
{
    return f.kind == MediaKind::Photo && !f.isDuplicate();
}

// Measures the photos a day's choice depends on that had no small copy in their EXIF data.
void measureSharpness(ScanResult &result, const ScanToken &token)
{
    QList<ScannedFile *> unmeasured;
    for (const ScanDay &day : std::as_const(result.days)) {
        QList<ScannedFile *> daylight;
        for (int i : day.files)
            if (candidate(result.files[i]) && inDaylight(result.files[i]))
                daylight.append(&result.files[i]);
        // With fewer than two daylight candidates, the choice does not depend on sharpness, so
        // nothing is read.
        if (daylight.size() < 2)
            continue;
        for (ScannedFile *f : std::as_const(daylight))
            if (f->sharpness < 0)
                unmeasured.append(f);
    }
    QtConcurrent::blockingMap(unmeasured, [&token](ScannedFile *f) {
        if (!token.cancelled())
            f->sharpness = Sharpness(ReadPicture(f->path, QSize(kSharpnessSide, kSharpnessSide)));
    });
}

} // namespace

int ScanResult::duplicates() const
{
    return int(std::count_if(files.begin(), files.end(), [](const ScannedFile &f) { return f.isDuplicate(); }));
}

QStringList ImportablePhotoSuffixes()
{
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
            QStringLiteral("heif"), QStringLiteral("webp")};
}

QStringList ImportableVideoSuffixes()
{
    return {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("3gp"), QStringLiteral("m4v"),
            QStringLiteral("avi"), QStringLiteral("mkv")};
}

QStringList ListImportableFiles(const QString &folder)
{
    const QStringList suffixes = ImportablePhotoSuffixes() + ImportableVideoSuffixes();
    QStringList files;
    // Without QDir::Hidden the walk also stays out of hidden folders (.thumbnails, .trash).
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isSymLink() && suffixes.contains(it.fileInfo().suffix().toLower()))
            files.append(path);
    }
    // Sorted, so each scan of the same folder gives the same file order.
    std::sort(files.begin(), files.end());
    return files;
}

// Returns the variance of the 4-neighbour Laplacian over the image reduced to at most
// kSharpnessSide pixels a side; more fine edges give a higher value. A null image gives 0.
double Sharpness(const QImage &image)
{
    if (image.isNull())
        return 0;
    // Only larger images are scaled down. RGB32 lets each scan line be read as QRgb values.
    const QImage small = (image.width() > kSharpnessSide || image.height() > kSharpnessSide
                              ? image.scaled(kSharpnessSide, kSharpnessSide, Qt::KeepAspectRatio, Qt::FastTransformation)
                              : image)
                             .convertToFormat(QImage::Format_RGB32);
    // Grey by the usual weights, by hand: Qt's own conversion to grey goes through its
    // colour management and costs more than the rest.
    const int w = small.width(), h = small.height();
    std::vector<int> grey(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < w; ++x)
            grey[size_t(y) * size_t(w) + size_t(x)] = (qRed(line[x]) * 77 + qGreen(line[x]) * 150 + qBlue(line[x]) * 29) >> 8;
    }
    // Whole numbers: the Laplacian of 8-bit values fits an int, its sums an int64.
    qint64 sum = 0, squares = 0, n = 0;
    // Border pixels are skipped. An image narrower than three pixels adds zero or less per row, so
    // n <= 0 below returns 0.
    for (int y = 1; y + 1 < h; ++y) {
        const int *up = &grey[size_t(y - 1) * size_t(w)], *row = up + w, *down = row + w;
        for (int x = 1; x + 1 < w; ++x) {
            // Ranges over -1020 to 1020, so its square stays under 1.1 million.
            const int lap = up[x] + down[x] + row[x - 1] + row[x + 1] - 4 * row[x];
            sum += lap;
            squares += lap * lap;
        }
        n += w - 2;
    }
    if (n <= 0)
        return 0;
    const double mean = double(sum) / double(n);
    // Variance as the mean of the squares minus the square of the mean.
    return double(squares) / double(n) - mean * mean;
}

int ProposedDailyPhoto(const QList<ScannedFile> &files, const QList<int> &day)
{
    int sharpest = -1;
    int first = -1;
    for (int i : day) {
        if (!candidate(files[i]))
            continue;
        if (first < 0)
            first = i;
        // Strict > keeps the earlier of two equally sharp photos. With no daylight candidate, the
        // day's first candidate is returned, and -1 when there is none.
        if (inDaylight(files[i]) && (sharpest < 0 || files[i].sharpness > files[sharpest].sharpness))
            sharpest = i;
    }
    return sharpest >= 0 ? sharpest : first;
}

ScanResult ScanFolder(const QString &folder, const QList<LibraryPhoto> &library, ScanToken &token)
{
    // Exiv2 is set up before the parallel reads begin.
    PrepareMetadataReading();
    ScanResult result;
    result.library = library;
    const QStringList paths = ListImportableFiles(folder);
    ProgressCounter counter(token, int(paths.size()));
    token.report({0, int(paths.size())});
    result.files = QtConcurrent::blockingMapped(paths, [&token, &counter](const QString &path) {
        ScannedFile file;
        // A file reached after a cancel keeps only its path, but it is still counted so progress
        // reaches the total.
        if (token.cancelled())
            file.path = path;
        else
            file = readFile(path);
        counter.fileDone();
        return file;
    });
    // After a cancel during reading, the result has files but no days and no duplicate marks.
    if (token.cancelled()) {
        result.cancelled = true;
        return result;
    }
    for (const ScannedFile &f : std::as_const(result.files))
        ++result.bySource[size_t(f.taken.source)];
    markDuplicates(result, token);
    groupByDay(result);
    measureSharpness(result, token);
    for (ScanDay &day : result.days)
        day.proposed = ProposedDailyPhoto(result.files, day.files);
    // A cancel during the later stages returns the partial result, marked cancelled.
    result.cancelled = token.cancelled();
    return result;
}
