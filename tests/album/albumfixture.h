/*
 * Builds a temporary program database and media folders for the album tests, holding one baby's
 * profile and dated material, and collects that material over a fixed first-quarter period. The
 * constructor's order matters. It makes the media folders before any picture is written. It saves
 * the profile to obtain the baby id. Only then does it add photos, a theme with its diary page, a
 * saying, a first and heights, all keyed to that id. Good pictures go through the program's own
 * import and theme calls, while the damaged photo, the first and the heights are inserted by SQL.
 * poppler runs an external tool so tests can read back a written PDF.
 */
#pragma once

#include "album/albummaterial.h"
#include "dailyphoto/dailyphotos.h"
#include "diary/diarypages.h"
#include "diary/rtf/pagepictures.h"
#include "diary/rtf/rtfwriter.h"
#include "diary/thememedia.h"
#include "firsts/firsts.h"
#include "growth/wordpages.h"
#include "profile/babyprofile.h"
#include "storage/mediafolders.h"
#include "tests/support/picturefiles.h"
#include "tests/support/tempdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>

// A program folder holding three months of 小明 (born 2024-03-10): daily photos on three
// days of January (one taken on its side, one damaged) and one of February, a theme of
// January with a folder picture and a diary page with text and a picture, sayings,
// firsts and heights.
struct AlbumFixture
{
    TempDatabase t;
    int baby = 0;
    // January to March 2025, so the photo of 2024-12-31 falls outside it and each of the three
    // months holds some material.
    const AlbumPeriod period{QDate(2025, 1, 1), QDate(2025, 3, 31)};

    // The photo and theme picture sizes are 4:3 and larger than their album slots, so tests can
    // check that scaling down keeps the ratio; the diary picture is small, to check it is never
    // enlarged.
    static constexpr QSize kPhotoSize{1200, 900};
    static constexpr QSize kThemePictureSize{2000, 1500};
    static constexpr QSize kDiaryPictureSize{400, 300};

    AlbumFixture()
    {
        // Comes before any picture is written, since addDamagedPhoto writes straight into
        // Media::onePicRoot().
        t.makeMediaFolders();
        ProfileValues values;
        values.birth = QDateTime(QDate(2024, 3, 10), QTime(8, 0));
        // Every later row and import uses this id, so the profile is saved first.
        baby = SaveProfile(t.dm, 0, QStringLiteral("小明"), values).babyId;
        addPhoto(QDate(2025, 1, 5), PictureFiles::encode(PictureFiles::solid(kPhotoSize, Qt::red), "JPG"));
        addPhoto(QDate(2025, 1, 6),
                 PictureFiles::withOrientation(PictureFiles::encode(PictureFiles::solid(kPhotoSize, Qt::blue), "JPG"), 6));
        addPhoto(QDate(2025, 2, 14), PictureFiles::encode(PictureFiles::solid(kPhotoSize, Qt::green), "JPG"));
        // Gives January a third photo row whose file holds no picture; the album tests expect
        // exactly this file reported as unreadable.
        addDamagedPhoto(QDate(2025, 1, 7));
        // One day before the period, to check that collection leaves it out.
        addPhoto(QDate(2024, 12, 31), PictureFiles::encode(PictureFiles::solid(kPhotoSize, Qt::gray), "JPG"));
        addTheme();
        InsertSaying(t.dm, baby, QDate(2025, 1, 20), QStringLiteral("妈妈我爱你"));
        t.dm.RunSql(QStringLiteral("insert into diyici (xmid, datee, neirong, beizhu) values (?, ?, ?, ?)"),
                    {baby, QDateTime(QDate(2025, 3, 2), QTime(0, 0)), QStringLiteral("翻身"), QStringLiteral("在床上")});
        // Two heights, one at each end of the period: 75 cm on 2025-01-10 and 78.5 cm on the first
        // birthday.
        for (const auto &[day, cm] : {std::pair{QDate(2025, 1, 10), 75.0}, std::pair{QDate(2025, 3, 10), 78.5}})
            t.dm.RunSql(QStringLiteral("insert into shengaojilu (xmid, datee, shengao) values (?, ?, ?)"),
                        {baby, QDateTime(day, QTime(0, 0)), cm});
    }

    QString source(const QString &name, const QByteArray &bytes)
    {
        // mkpath also succeeds when the folder already exists, so every photo can call source.
        QDir(t.dir.path()).mkpath(QStringLiteral("chosen"));
        return PictureFiles::write(t.dir.filePath(QStringLiteral("chosen/") + name), bytes);
    }

    void addPhoto(const QDate &day, const QByteArray &jpeg)
    {
        QString error;
        // The source is named after the day, for example 2025-01-05 gives chosen/20250105.jpg, so
        // no two photos share a file; a failed import aborts the whole test run through qFatal.
        if (!AddDailyPhoto(t.dm, baby, day, source(day.toString(u"yyyyMMdd") + QStringLiteral(".jpg"), jpeg), &error))
            qFatal("cannot add a photo: %s", qPrintable(error));
    }

    /// A row whose file holds no picture.
    void addDamagedPhoto(const QDate &day)
    {
        // The file and its onepic row are written directly rather than through AddDailyPhoto, so
        // the row exists even though the bytes are not a picture.
        PictureFiles::write(Media::onePicRoot() + QStringLiteral("damaged.jpg"), QByteArray("not a picture"));
        t.dm.RunSql(QStringLiteral("insert into onepic (datee, xmid, fn) values (?, ?, ?)"),
                    {QDateTime(day, QTime(0, 0)), baby, QStringLiteral("damaged.jpg")});
    }

    void addTheme()
    {
        const int theme = CreateTheme(t.dm, QStringLiteral("春节回老家"), QDateTime(QDate(2025, 1, 28), QTime(0, 0)),
                                      QStringLiteral("旅行"));
        // The pictures folder is prepared first, the picture is written into it, and the theme is
        // then flagged with that path, so collection finds exactly one theme picture.
        const MediaFolderResult folder = PrepareThemeMediaFolder(t.dm, ThemeMedia::Pictures, theme, {});
        PictureFiles::write(folder.path + QStringLiteral("饺子.jpg"),
                            PictureFiles::encode(PictureFiles::solid(kThemePictureSize, Qt::yellow), "JPG"));
        UpdateThemeMediaFlag(t.dm, ThemeMedia::Pictures, theme, folder.path);

        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText(QStringLiteral("今天我们一起包饺子，小明第一次吃到了妈妈做的饺子。"));
        cursor.insertBlock();
        // The picture sits in its own block after the text and keeps kDiaryPictureSize, which the
        // PDF test compares exactly.
        PagePictures *pictures = PagePictures::of(&doc);
        pictures->insert(cursor, pictures->addImage(PictureFiles::solid(kDiaryPictureSize, Qt::cyan)));
        // SaveDiaryPage chooses the path, and the lambda renders doc there as RTF; any outcome but
        // Saved aborts.
        const DiarySaveResult saved = SaveDiaryPage(t.dm, theme, {}, [&](const QString &path, QString *error) {
            return WriteRtfFile(doc, path, error);
        });
        if (saved.outcome != DiarySaveResult::Outcome::Saved)
            qFatal("cannot save the diary page: %s", qPrintable(saved.error));
    }

    // Uses the fixture's baby and period, and passes parts through to CollectAlbumMaterial.
    AlbumMaterial material(const AlbumParts &parts = {}) { return CollectAlbumMaterial(t.dm, baby, period, parts); }
};

/// The standard output of a poppler tool run on pdf; empty when it failed.
inline QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot start, runs past a minute or exits non-zero yields an empty string, so
    // the caller's checks fail instead of hanging.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}
