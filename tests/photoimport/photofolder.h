#pragma once

#include "tests/support/picturefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A phone's folder for the import tests: pictures made on the spot, their dates written
// with Exiv2's own command-line tool, as a camera would have written them.
struct PhotoFolder
{
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    /// A JPEG of one colour, with fine detail when sharp (a blurred photo has none).
    QString jpeg(const QString &name, const QColor &colour, bool sharp = true, const QSize &size = QSize(64, 48))
    {
        QImage image = PictureFiles::solid(size, colour);
        if (sharp)
            for (int y = size.height() / 2; y < size.height(); ++y) // the upper half keeps the colour
                for (int x = (y % 2); x < size.width(); x += 2)
                    image.setPixel(x, y, qRgb(255 - colour.red(), 255 - colour.green(), 255 - colour.blue()));
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        return PictureFiles::write(path(name), PictureFiles::encode(image, "JPG", 95));
    }

    /// Sets metadata with "exiv2 -M": {"Exif.Photo.DateTimeOriginal", "2024:01:01 08:00:00"}, …
    static void setTags(const QString &file, const QList<QPair<QString, QString>> &tags)
    {
        if (tags.isEmpty())
            return;
        QStringList args;
        for (const auto &[key, value] : tags)
            args << QStringLiteral("-M") << QStringLiteral("set %1 %2").arg(key, value);
        args << file;
        QProcess exiv2;
        exiv2.start(QStringLiteral("exiv2"), args);
        QVERIFY2(exiv2.waitForFinished(30000) && exiv2.exitCode() == 0,
                 qPrintable(QString::fromLocal8Bit(exiv2.readAllStandardError())));
    }

    /// Sets the file's time as a camera's card would have it.
    static void setFileTime(const QString &file, const QDateTime &time)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
};
