#include "diary/ui/insertpicture.h"

#include "base/services.h"
#include "storage/picturereader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>

#include <atomic>

namespace {

constexpr int kMaxWidth = 600;
constexpr int kSmallPicture = 64 * 64; // emoticon-sized: PNG keeps it sharp

QByteArray encode(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QUrl newResourceName()
{
    static std::atomic<quint64> counter{0};
    return QUrl(QStringLiteral("pipalu-picture:%1").arg(++counter));
}

} // namespace

QSize DiaryPictureSize(const QSize &picture)
{
    if (picture.width() <= kMaxWidth)
        return picture;
    return QSize(kMaxWidth, qMax(1, picture.height() / (picture.width() / kMaxWidth)));
}

DiaryPicture ReadDiaryPicture(const QString &file, QString *error)
{
    DiaryPicture picture;
    bool asStored = false;
    picture.image = ReadPictureAt(
        file,
        [&asStored](const QSize &shown) {
            const QSize size = DiaryPictureSize(shown);
            asStored = size == shown;
            return size;
        },
        error);
    if (picture.image.isNull())
        return picture;
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const bool turned = reader.transformation() != QImageIOHandler::TransformationNone;
    if (asStored && !turned && (format == "jpeg" || format == "png")) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly)) {
            picture.bytes = in.readAll();
            picture.format = format;
            return picture;
        }
    }
    const QImage &image = picture.image;
    const bool png = image.hasAlphaChannel() || image.width() * image.height() <= kSmallPicture;
    picture.format = png ? "png" : "jpeg";
    picture.bytes = png ? encode(image, "PNG", -1) : encode(image, "JPG", 90);
    return picture;
}

bool InsertPictureIntoEditor(const QString &file, QTextEdit *editor, ClipboardWriter &clipboard, QString *error)
{
    const DiaryPicture picture = ReadDiaryPicture(file, error);
    if (picture.image.isNull())
        return false;
    clipboard.setImage(picture.image);
    const QUrl name = newResourceName();
    editor->document()->addResource(QTextDocument::ImageResource, name, picture.image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(picture.image.width());
    format.setHeight(picture.image.height());
    format.setProperty(kPictureBytesProperty, picture.bytes);
    format.setProperty(kPictureFormatProperty, picture.format);
    QTextCursor cursor = editor->textCursor();
    cursor.insertImage(format);
    editor->setTextCursor(cursor);
    return true;
}
