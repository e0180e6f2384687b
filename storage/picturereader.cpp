#include "storage/picturereader.h"

#include <QImageReader>

namespace {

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
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    PictureInfo info;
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

QImage ReadPicture(const QString &path, const QSize &bound, QString *error)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize raw = reader.size();
    if (bound.isValid() && raw.isValid()) {
        // The scaled size applies before the EXIF turn, so a turned photo fits the
        // bound turned too.
        const bool swap = swapsSides(reader.transformation());
        const QSize shown = swap ? raw.transposed() : raw;
        const QSize fitted = FittedSize(shown, bound);
        if (fitted != shown)
            reader.setScaledSize(swap ? fitted.transposed() : fitted);
    }
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = readerError(reader);
    return image;
}
