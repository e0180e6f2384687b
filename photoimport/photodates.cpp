/*
 * Finds when a photo was taken. ReadPhotoMetadata uses Exiv2 to collect the EXIF original and
 * creation times, falling back to their XMP forms, and optionally the EXIF thumbnail. TakenTimeOf
 * then takes the first plausible time in the order original, creation, date in the file name, file
 * modification time, and names its source. Exiv2 is set up once through PrepareMetadataReading,
 * which ReadPhotoMetadata calls before opening a file.
 */
#include "photoimport/photodates.h"

#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace {

constexpr int kEarliestYear = 1990; // cameras with unset clocks say 1970 or 1980

bool plausible(const QDateTime &t)
{
    // Years 1990 to 2200 count; a timestamp from 1980, or an invalid one, is refused.
    return t.isValid() && t.date().year() >= kEarliestYear && t.date().year() <= 2200;
}

// "+08:00" or "-05:30"; -1 when it is no offset.
int offsetSeconds(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-])(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    // "+08:00" gives 8 * 3600 = 28800 and "-05:30" gives -19800; every result is a multiple of 60,
    // so -1 cannot be mistaken for an offset.
    const int seconds = m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60;
    return m.captured(1) == u'-' ? -seconds : seconds;
}

// "2024:01:01 08:15:30", the EXIF form; the seconds may be missing.
QDateTime exifTime(const QString &text, const QString &offset)
{
    // The 19 characters of date and time are kept and anything after them is dropped; the second
    // try reads only the 16 characters up to the minutes.
    const QString plain = text.trimmed().left(19);
    QDateTime t = QDateTime::fromString(plain, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(plain.left(16), QStringLiteral("yyyy:MM:dd HH:mm"));
    if (!t.isValid())
        return {};
    // Without a usable offset the time stays in local time.
    if (const int seconds = offsetSeconds(offset); seconds != -1)
        t.setOffsetFromUtc(seconds); // the same clock time, now placed in its zone
    return t;
}

// The XMP form: "2024-01-01T08:15:30+08:00", maybe without seconds or offset.
QDateTime xmpTime(const QString &text)
{
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!t.isValid())
        return {};
    if (t.timeSpec() == Qt::OffsetFromUTC || t.timeSpec() == Qt::UTC)
        return t.toOffsetFromUtc(t.offsetFromUtc()); // kept on the clock where it was taken
    return t;
}

QString exifText(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    // A missing key gives an empty string, which the time parsers turn into an invalid time.
    return it == exif.end() ? QString() : QString::fromStdString(it->toString());
}

QString xmpText(const Exiv2::XmpData &xmp, const char *key)
{
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    return it == xmp.end() ? QString() : QString::fromStdString(it->toString());
}

QDateTime fromDigits(const QString &date, const QString &time)
{
    // Takes "20240101" and "081530" to 2024-01-01 08:15:30 in local time.
    return QDateTime(QDate::fromString(date, QStringLiteral("yyyyMMdd")),
                     QTime::fromString(time, QStringLiteral("HHmmss")));
}

} // namespace

QString DateSourceText(DateSource source)
{
    switch (source) {
    case DateSource::Exif: return QStringLiteral("拍摄时间");
    case DateSource::CreateDate: return QStringLiteral("创建时间");
    case DateSource::FileName: return QStringLiteral("文件名中的日期");
    case DateSource::FileTime: return QStringLiteral("文件的修改时间");
    }
    // Reached only for a value outside the enumeration, which gets no text.
    return {};
}

QDateTime DateFromFileName(const QString &fileName)
{
    // Milliseconds since 1970 (WeChat's saved and camera pictures).
    static const QRegularExpression epoch(QStringLiteral("(?:mmexport|wx_camera_)(\\d{13})(?!\\d)"));
    // 20240101_081530, 20240101-081530, 20240101081530 (IMG_, VID_, PXL_, Screenshot_ …).
    static const QRegularExpression compact(QStringLiteral("(?<!\\d)(\\d{8})[_-]?(\\d{6})"));
    // 2024-01-01-08-15-30 or 2024-01-01_08.15.30 (screenshots).
    static const QRegularExpression dashed(
        QStringLiteral("(?<!\\d)(\\d{4})-(\\d{2})-(\\d{2})[-_ ](\\d{2})[-.](\\d{2})[-.](\\d{2})"));
    QDateTime t;
    // The patterns are tried in this order and the first that matches decides, even if its time
    // then fails the plausibility check: "IMG_20240101_081530.jpg" matches the compact form.
    if (const auto m = epoch.match(fileName); m.hasMatch())
        t = QDateTime::fromMSecsSinceEpoch(m.captured(1).toLongLong());
    else if (const auto m = compact.match(fileName); m.hasMatch())
        t = fromDigits(m.captured(1), m.captured(2));
    else if (const auto m = dashed.match(fileName); m.hasMatch())
        t = fromDigits(m.captured(1) + m.captured(2) + m.captured(3), m.captured(4) + m.captured(5) + m.captured(6));
    return plausible(t) ? t : QDateTime();
}

void PrepareMetadataReading()
{
    static std::once_flag once;
    // call_once keeps several threads reading photos from initializing Exiv2 more than once.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
    });
}

PhotoMetadata ReadPhotoMetadata(const QString &path, bool withThumbnail)
{
    PrepareMetadataReading();
    PhotoMetadata m;
    try {
        // The path is converted to the local 8-bit file name encoding that Exiv2 opens.
        const auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (!image.get())
            return m;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        m.original = exifTime(exifText(exif, "Exif.Photo.DateTimeOriginal"),
                              exifText(exif, "Exif.Photo.OffsetTimeOriginal"));
        m.created = exifTime(exifText(exif, "Exif.Image.DateTime"), exifText(exif, "Exif.Photo.OffsetTime"));
        if (!m.created.isValid())
            m.created = xmpTime(xmpText(image->xmpData(), "Xmp.xmp.CreateDate"));
        // XMP is consulted only for a time that the EXIF lacks or could not parse.
        if (!m.original.isValid())
            m.original = xmpTime(xmpText(image->xmpData(), "Xmp.exif.DateTimeOriginal"));
        if (withThumbnail && !exif.empty()) {
            const Exiv2::DataBuf data = Exiv2::ExifThumbC(exif).copy();
            // An empty thumbnail leaves m.thumbnail empty.
            if (data.size_ > 0)
                m.thumbnail = QByteArray(reinterpret_cast<const char *>(data.pData_), long(data.size_));
        }
    } catch (...) { // Exiv2 throws on files it cannot read: such a photo has no metadata
    }
    return m;
}

TakenTime TakenTimeOf(const QString &path, const PhotoMetadata &metadata, const QDateTime &fileTime)
{
    if (plausible(metadata.original))
        return {metadata.original, DateSource::Exif};
    if (plausible(metadata.created))
        return {metadata.created, DateSource::CreateDate};
    const QDateTime named = DateFromFileName(QFileInfo(path).fileName());
    if (named.isValid())
        return {named, DateSource::FileName};
    // The file time is returned without the plausibility check that the other sources must pass.
    return {fileTime, DateSource::FileTime};
}

QString MetadataLibraryVersion()
{
    return QString::fromStdString(Exiv2::versionString());
}
