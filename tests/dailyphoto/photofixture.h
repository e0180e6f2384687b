#pragma once

#include "storage/mediafolders.h"
#include "tests/support/picturefiles.h"
#include "tests/support/tempdatabase.h"

#include <QDir>
#include <QFile>

// A program folder with its media folders and two babies, 小明 and 小红, and small
// pictures to add, each of its own colour so that a file tells whose photo it holds.
struct PhotoFixture
{
    TempDatabase t;
    int ming = 0;
    int hong = 0;

    PhotoFixture()
    {
        t.makeMediaFolders();
        ming = t.addBaby(QStringLiteral("小明"));
        hong = t.addBaby(QStringLiteral("小红"));
    }

    /// A picture file outside the program folder.
    QString source(const QString &name, const QColor &colour, const QSize &size = QSize(40, 30))
    {
        QDir(t.dir.path()).mkpath(QStringLiteral("chosen"));
        const char *format = name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) ? "BMP"
                             : name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "PNG"
                                                                                          : "JPG";
        return PictureFiles::write(t.dir.filePath(QStringLiteral("chosen/") + name),
                                   PictureFiles::encode(PictureFiles::solid(size, colour), format, 100));
    }
    static QString stored(const QString &name) { return Media::onePicRoot() + name; }
    static bool exists(const QString &name) { return QFile::exists(stored(name)); }
    /// The colour in the middle of a stored photo.
    static QColor colourOf(const QString &name)
    {
        const QImage image(stored(name));
        return image.isNull() ? QColor() : image.pixelColor(image.rect().center());
    }
    /// A row as an older version stored it, without a file.
    void addRow(int baby, const QDate &day, const QString &fileName, const QTime &time = QTime(0, 0))
    {
        t.dm.RunSql(QStringLiteral("insert into onepic (datee, xmid, fn) values (?, ?, ?)"),
                    {QDateTime(day, time), baby, fileName});
    }
    /// A stored file of the given colour.
    void addFile(const QString &name, const QColor &colour)
    {
        PictureFiles::write(stored(name), PictureFiles::encode(PictureFiles::solid(QSize(40, 30), colour), "JPG", 100));
    }
    /// The folder replaced by a file: every copy into it fails.
    void breakFolder()
    {
        QDir(Media::onePicRoot()).removeRecursively();
        QFile file(QDir::cleanPath(Media::onePicRoot()));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot put a file in place of the folder");
    }
    /// From now on every write of table onepic fails.
    void refuseWrites(const char *event)
    {
        t.db().execScript(QStringLiteral("create trigger refuse_%1 before %1 on onepic begin"
                                         " select raise(abort, 'refused'); end")
                              .arg(QLatin1String(event)));
    }
};

inline bool sameColour(const QColor &a, const QColor &b)
{
    // JPEG at full quality keeps a plain colour within a few steps.
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}
