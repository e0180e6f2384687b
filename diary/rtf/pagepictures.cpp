#include "diary/rtf/pagepictures.h"

#include "diary/rtf/picturebytes.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const QString Scheme = QStringLiteral("pipalu-picture");

bool onGuiThread()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app && app->thread() == QThread::currentThread();
}

// A page's photos are shown as megabytes of pixels each. By default the C library hands
// freed heap back to the system at once and maps every large block anew, so each page
// shown again pays a page fault for every 4 KB of its pictures (most of the time of
// showing a photo page). The heap is kept instead, up to a few pages' worth.
void keepHeapForPictures()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

} // namespace

PagePictures::PagePictures(QTextDocument *doc) : QObject(doc), m_doc(doc)
{
    setObjectName(QStringLiteral("PagePictures"));
    keepHeapForPictures();
    doc->setResourceProvider([this](const QUrl &url) { return resolve(url); });
}

PagePictures *PagePictures::of(QTextDocument *doc)
{
    if (PagePictures *existing = find(doc))
        return existing;
    return new PagePictures(doc);
}

PagePictures *PagePictures::find(const QTextDocument *doc)
{
    return doc ? doc->findChild<PagePictures *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString PagePictures::nextName() const
{
    static std::atomic<quint64> counter{0};
    return Scheme + QLatin1Char(':') + QString::number(++counter);
}

QString PagePictures::add(const PagePicture &picture)
{
    const QString name = nextName();
    m_pictures.insert(name, picture);
    return name;
}

void PagePictures::keepAs(const QString &name, const PagePicture &picture)
{
    m_pictures.insert(name, picture);
}

QString PagePictures::addEncoded(const QByteArray &bytes, QString *error)
{
    const QByteArray format = SniffPictureFormat(bytes);
    if (format == "png" || format == "jpeg") {
        const QSize size = ProbePictureSize(bytes, format);
        if (size.isValid())
            return add({bytes, format, size, {}, {}});
    }
    const QImage image = DecodePicture(bytes, format, MaxConvertedSide);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("无法识别的图片数据");
        return {};
    }
    return addImage(image);
}

QString PagePictures::addImage(const QImage &image)
{
    EncodedImage encoded = EncodeForPage(image);
    if (encoded.format.isEmpty())
        return {};
    return add({encoded.bytes, encoded.format, image.size(), {}, {}});
}

const PagePicture *PagePictures::picture(const QString &name) const
{
    auto found = m_pictures.constFind(name);
    return found == m_pictures.constEnd() ? nullptr : &found.value();
}

QStringList PagePictures::names() const
{
    return m_pictures.keys();
}

QTextImageFormat PagePictures::imageFormat(const QString &name, QSize displaySize) const
{
    QTextImageFormat format;
    format.setName(name);
    if (!displaySize.isValid() || displaySize.isEmpty()) {
        const PagePicture *pic = picture(name);
        displaySize = pic && pic->pixelSize.isValid() ? pic->pixelSize : PlaceholderImage().size();
    }
    format.setWidth(displaySize.width());
    format.setHeight(displaySize.height());
    return format;
}

void PagePictures::insert(QTextCursor &cursor, const QString &name, QSize displaySize) const
{
    cursor.insertImage(imageFormat(name, displaySize));
}

QImage PagePictures::image(const QString &name) const
{
    const PagePicture *pic = picture(name);
    if (!pic)
        return {};
    QImage decoded;
    if (!pic->isOpaque())
        decoded = DecodePicture(pic->bytes, pic->format, MaxShownSide);
    else if (pic->rtfKeyword.startsWith("wmetafile")) // a metafile that only carries a bitmap
        decoded = DecodePicture(BmpFromWmf(pic->bytes), "bmp", MaxShownSide);
    return decoded.isNull() ? PlaceholderImage() : decoded;
}

const PagePicture *PagePictures::forWriting(const QString &name)
{
    auto found = m_pictures.find(name);
    if (found == m_pictures.end())
        return nullptr;
    PagePicture &pic = found.value();
    if (pic.isOpaque() || pic.format == "png" || pic.format == "jpeg")
        return &pic;
    const QImage decoded = DecodePicture(pic.bytes, pic.format, MaxConvertedSide);
    EncodedImage encoded = EncodeForPage(decoded);
    if (encoded.format.isEmpty()) {
        // A bitmap we cannot decode still goes back as the bitmap it came as; other
        // undecodable data has no RTF form and is left out.
        if (pic.format != "bmp" || pic.bytes.size() <= 14)
            return nullptr;
        pic = {pic.bytes.mid(14), {}, {}, "dibitmap0", pic.pixelSize};
        return &pic;
    }
    pic = {encoded.bytes, encoded.format, decoded.size(), {}, {}};
    return &pic;
}

void PagePictures::adopt(const PagePictures &other)
{
    for (auto it = other.m_pictures.constBegin(); it != other.m_pictures.constEnd(); ++it)
        m_pictures.insert(it.key(), it.value());
}

void PagePictures::clear()
{
    m_pictures.clear();
}

QVariant PagePictures::resolve(const QUrl &url) const
{
    if (url.scheme() != Scheme)
        return {};
    const QString name = url.toString();
    if (!picture(name))
        return {};
    QImage decoded = image(name);
    // Cached in the document, so the picture is decoded once, not on every paint. The
    // pixmap takes the decoded pixels over: a copy would cost a fresh megabyte a photo.
    QVariant value = onGuiThread() ? QVariant(QPixmap::fromImage(std::move(decoded))) : QVariant(decoded);
    m_doc->addResource(QTextDocument::ImageResource, url, value);
    return value;
}
