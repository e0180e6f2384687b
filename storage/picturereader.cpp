#include "storage/picturereader.h"

#include "base/regularfile.h"
#include "storage/heifpicture.h"

#include <QFile>
#include <QImageReader>
#include <QMutex>

namespace {

// The memory one picture read for a smaller display may take on its way: an 8000 × 6000
// photo decoded whole needs 192 MB, beyond Qt's usual 128 MB limit.
constexpr int kScaledReadLimitMB = 512;

bool fitsRaisedLimit(const QSize &size)
{
    return qint64(size.width()) * size.height() * 4 <= qint64(kScaledReadLimitMB) * 1024 * 1024;
}

// Qt keeps one allocation limit for the whole process. It is raised only while a scaled
// read is running and put back when the last one ends, so full-size reads elsewhere
// keep the usual limit.
class RaisedAllocationLimit
{
public:
    explicit RaisedAllocationLimit(bool raise)
        : m_raised(raise)
    {
        if (!m_raised)
            return;
        const QMutexLocker lock(&s_mutex);
        if (s_count++ == 0) {
            s_usual = QImageReader::allocationLimit();
            QImageReader::setAllocationLimit(qMax(s_usual, kScaledReadLimitMB));
        }
    }
    ~RaisedAllocationLimit()
    {
        if (!m_raised)
            return;
        const QMutexLocker lock(&s_mutex);
        if (--s_count == 0)
            QImageReader::setAllocationLimit(s_usual);
    }
    RaisedAllocationLimit(const RaisedAllocationLimit &) = delete;
    RaisedAllocationLimit &operator=(const RaisedAllocationLimit &) = delete;

private:
    bool m_raised;
    static inline QMutex s_mutex;
    static inline int s_count = 0;
    static inline int s_usual = 0;
};

bool swapsSides(QImageIOHandler::Transformations t)
{
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

QString readerError(const QImageReader &reader)
{
    const QString text = reader.errorString();
    return text.isEmpty() ? QStringLiteral("无法读取图片文件") : text;
}

} // namespace

PictureInfo ProbePicture(const QString &path)
{
    PictureInfo info;
    QFile file;
    if (!OpenRegularFile(file, path, &info.error))
        return info;
    if (IsHeif(file))
        return ProbeHeif(file);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        info.error = readerError(reader);
        return info;
    }
    info.format = reader.format();
    QSize raw = reader.size();
    if (!raw.isValid()) {
        info.error = readerError(reader);
        return info;
    }
    info.size = swapsSides(reader.transformation()) ? raw.transposed() : raw;
    return info;
}

QSize FittedSize(const QSize &size, const QSize &bound)
{
    if (!size.isValid() || !bound.isValid() || (size.width() <= bound.width() && size.height() <= bound.height()))
        return size;
    return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

namespace {

// The file as the decoder sees it, failing every read once the picture is not wanted:
// the decoder then ends as it does on a damaged file, instead of finishing a picture
// nobody will see.
class StoppableFile : public QIODevice
{
public:
    StoppableFile(QFile &file, const ReadingStopped &stopped)
        : m_file(file)
        , m_stopped(stopped)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_file.size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_file.seek(pos); }

protected:
    qint64 readData(char *data, qint64 maxSize) override { return m_stopped() ? -1 : m_file.read(data, maxSize); }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFile &m_file;
    const ReadingStopped &m_stopped;
};

QImage readHeifFrom(QIODevice &device, const PictureSizeRule &sizeFor, QString *error)
{
    // A scaled read passes through the full size, within the limit the other formats have.
    constexpr qint64 MB = 1024 * 1024;
    const HeifLimits limits{QImageReader::allocationLimit() * MB,
                            qMax(QImageReader::allocationLimit(), kScaledReadLimitMB) * MB};
    return ReadHeif(device, sizeFor, limits, error);
}

QImage readFrom(QIODevice *device, const PictureSizeRule &sizeFor, QString *error)
{
    if (IsHeif(*device))
        return readHeifFrom(*device, sizeFor, error);
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize raw = reader.size();
    QSize target;
    if (raw.isValid()) {
        // The scaled size applies before the EXIF turn, so a turned photo gets the
        // size it is shown at turned too.
        const bool swap = swapsSides(reader.transformation());
        const QSize shown = swap ? raw.transposed() : raw;
        target = sizeFor(shown);
        if (target.isValid() && target != shown)
            reader.setScaledSize(swap ? target.transposed() : target);
    }
    QImage image;
    {
        // Formats that cannot decode at a smaller size (PNG, BMP, GIF) pass through the
        // full size first: a camera's photo may, a bomb's header may not.
        const RaisedAllocationLimit raised(target.isValid() && fitsRaisedLimit(raw));
        image = reader.read();
    }
    if (image.isNull() && error)
        *error = readerError(reader);
    return image;
}

bool openPicture(QFile &file, const QString &path, QString *error)
{
    QString refusal;
    if (OpenRegularFile(file, path, &refusal))
        return true;
    if (error)
        *error = refusal;
    return false;
}

PictureSizeRule fittedInto(const QSize &bound)
{
    return [bound](const QSize &shown) { return bound.isValid() ? FittedSize(shown, bound) : QSize(); };
}

} // namespace

QImage ReadPictureAt(const QString &path, const PictureSizeRule &sizeFor, QString *error)
{
    QFile file;
    return openPicture(file, path, error) ? readFrom(&file, sizeFor, error) : QImage();
}

QImage ReadPicture(const QString &path, const QSize &bound, QString *error)
{
    return ReadPictureAt(path, fittedInto(bound), error);
}

QImage ReadPictureUntil(const QString &path, const QSize &bound, const ReadingStopped &stopped, QString *error)
{
    QFile file;
    if (!openPicture(file, path, error))
        return {};
    StoppableFile device(file, stopped);
    QImage image = readFrom(&device, fittedInto(bound), error);
    return stopped() ? QImage() : image;
}

QStringList ReadablePictureSuffixes()
{
    QStringList suffixes;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        suffixes.append(QString::fromLatin1(format).toLower());
    suffixes << QStringLiteral("heic") << QStringLiteral("heif");
    suffixes.removeDuplicates();
    return suffixes;
}
