/*
 * Exercises ScanFolder on temporary folders built by PhotoFolder. It covers which source dates
 * each file and with what offset, how files fall into days and which one each day proposes, and
 * how byte-equal duplicates are found within the folder and against the library. It also checks
 * that a cancel requested from the progress callback stops the scan. Each test fills a fresh
 * folder, runs one scan with a new ScanToken, and reads only the returned ScanResult: its files,
 * days, counts, and the library list handed back with hashes filled in.
 */
#include "base/installation.h"
#include "photoimport/photodates.h"
#include "photoimport/photoscan.h"
#include "storage/mediafolders.h"
#include "tests/photoimport/photofolder.h"

#include <QTest>

using Tags = QList<QPair<QString, QString>>;
// Registered so that QTest data columns can carry the tag lists and the expected source.
Q_DECLARE_METATYPE(Tags)
Q_DECLARE_METATYPE(DateSource)

// A phone's folder read for the import: each file dated by the best source it has,
// days grouped, the day's photo proposed, duplicates found by their bytes.
class TstPhotoScan : public QObject
{
    Q_OBJECT

private:
    // One fixed time, set as each file's modification time and expected whenever nothing better
    // dates the file; the static local keeps the same object across all data rows.
    static const QDateTime &fileTime()
    {
        static const QDateTime t(QDate(2023, 6, 1), QTime(12, 0));
        return t;
    }

private Q_SLOTS:
    void eachFileIsDatedByItsBestSource_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Tags>("tags");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<DateSource>("source");
        const QString original = QStringLiteral("Exif.Photo.DateTimeOriginal");
        QDateTime withOffset(QDate(2024, 3, 5), QTime(23, 30));
        // With the offset, the expected value keeps 23:30 on the clock where the photo was taken,
        // so the day stays 5 March.
        withOffset.setOffsetFromUtc(8 * 3600);
        QTest::newRow("EXIF with offset: the day where it was taken")
            << "a.jpg" << Tags{{original, "2024:03:05 23:30:00"}, {"Exif.Photo.OffsetTimeOriginal", "+08:00"}}
            << withOffset << DateSource::Exif;
        // The name also carries a date, so this row shows that EXIF is preferred over the file
        // name.
        QTest::newRow("EXIF without offset")
            << "IMG_20200101_000000.jpg" << Tags{{original, "2024:03:05 07:00:00"}}
            << QDateTime(QDate(2024, 3, 5), QTime(7, 0)) << DateSource::Exif;
        // The epoch value in DateTimeOriginal is rejected, and Exif.Image.DateTime is then
        // reported as CreateDate.
        QTest::newRow("camera clock never set: falls back")
            << "b.jpg" << Tags{{original, "1970:01:01 00:00:00"}, {"Exif.Image.DateTime", "2024:04:01 09:10:11"}}
            << QDateTime(QDate(2024, 4, 1), QTime(9, 10, 11)) << DateSource::CreateDate;
        QTest::newRow("Exif DateTime only") << "c.jpg" << Tags{{"Exif.Image.DateTime", "2024:04:02 10:00:00"}}
                                            << QDateTime(QDate(2024, 4, 2), QTime(10, 0)) << DateSource::CreateDate;
        QDateTime xmp(QDate(2024, 4, 3), QTime(11, 0));
        xmp.setOffsetFromUtc(3600);
        QTest::newRow("XMP CreateDate only")
            << "d.jpg" << Tags{{"Xmp.xmp.CreateDate", "2024-04-03T11:00:00+01:00"}} << xmp << DateSource::CreateDate;
        QTest::newRow("phone camera name") << "IMG_20240101_081530.jpg" << Tags{}
                                           << QDateTime(QDate(2024, 1, 1), QTime(8, 15, 30)) << DateSource::FileName;
        // The digits after mmexport are milliseconds since the epoch.
        QTest::newRow("WeChat export") << "mmexport1704096930000.jpg" << Tags{}
                                       << QDateTime::fromMSecsSinceEpoch(1704096930000) << DateSource::FileName;
        QTest::newRow("screenshot, dashed")
            << "Screenshot_2024-01-02-21-05-09-123_com.tencent.mm.jpg" << Tags{}
            << QDateTime(QDate(2024, 1, 2), QTime(21, 5, 9)) << DateSource::FileName;
        QTest::newRow("screenshot, compact") << "Screenshot_20240103_070809.jpg" << Tags{}
                                             << QDateTime(QDate(2024, 1, 3), QTime(7, 8, 9)) << DateSource::FileName;
        QTest::newRow("video name") << "VID_20240104_101112.mp4" << Tags{}
                                    << QDateTime(QDate(2024, 1, 4), QTime(10, 11, 12)) << DateSource::FileName;
        QTest::newRow("nothing: the file's time") << "photo.jpg" << Tags{} << fileTime() << DateSource::FileTime;
        // Fourteen digits in the camera pattern that form no valid date or time fall through to
        // the file's time.
        QTest::newRow("digits that are no date") << "IMG_99999999_999999.jpg" << Tags{} << fileTime()
                                                 << DateSource::FileTime;
    }
    void eachFileIsDatedByItsBestSource()
    {
        QFETCH(QString, name);
        QFETCH(Tags, tags);
        QFETCH(QDateTime, expected);
        QFETCH(DateSource, source);
        PhotoFolder folder;
        // The .mp4 holds plain text, so a Video kind here cannot come from reading video data.
        const QString file = name.endsWith(QLatin1String(".mp4"))
                                 ? PictureFiles::write(folder.path(name), "not really a video")
                                 : folder.jpeg(name, Qt::red);
        PhotoFolder::setTags(file, tags);
        PhotoFolder::setFileTime(file, fileTime());

        ScanToken token;
        const ScanResult result = ScanFolder(folder.dir.path(), {}, token);
        QCOMPARE(result.files.size(), 1);
        const TakenTime taken = result.files.first().taken;
        QCOMPARE(taken.source, source);
        // QDateTime equality compares instants, so the day and the offset are checked separately
        // to pin the clock time of the place where the photo was taken.
        QCOMPARE(taken.when, expected);
        QCOMPARE(taken.when.date(), expected.date()); // the day on the clock where it was taken
        QCOMPARE(taken.when.offsetFromUtc(), expected.offsetFromUtc());
        // Every source other than EXIF counts as one fallback for the single file.
        QCOMPARE(result.fallbacks(), source == DateSource::Exif ? 0 : 1);
        QCOMPARE(result.files.first().kind, name.endsWith(QLatin1String(".mp4")) ? MediaKind::Video : MediaKind::Photo);
    }

    void daysAreGroupedAndTheSharpestDaylightPhotoProposed()
    {
        PhotoFolder folder;
        // Each shot is a dark green JPEG, either sharp or blurred, with only DateTimeOriginal set.
        auto shot = [&folder](const QString &name, const QString &when, bool sharp) {
            const QString file = folder.jpeg(name, Qt::darkGreen, sharp);
            PhotoFolder::setTags(file, {{QStringLiteral("Exif.Photo.DateTimeOriginal"), when}});
        };
        shot(QStringLiteral("DCIM/a_blurred.jpg"), QStringLiteral("2024:05:01 09:00:00"), false);
        shot(QStringLiteral("DCIM/b_sharp.jpg"), QStringLiteral("2024:05:01 12:00:00"), true);
        shot(QStringLiteral("DCIM/c_night_sharp.jpg"), QStringLiteral("2024:05:01 22:00:00"), true);
        shot(QStringLiteral("DCIM/Camera/d_night.jpg"), QStringLiteral("2024:05:02 21:30:00"), true);
        shot(QStringLiteral("DCIM/Camera/e_later_night.jpg"), QStringLiteral("2024:05:02 23:00:00"), false);
        // Inside a dot folder, so it is skipped like the text file below, which leaves five files.
        shot(QStringLiteral("DCIM/.thumbnails/hidden.jpg"), QStringLiteral("2024:05:03 12:00:00"), true);
        PictureFiles::write(folder.path(QStringLiteral("DCIM/notes.txt")), "not a photo");

        ScanToken token;
        int lastDone = 0;
        // Keeps the last done count; its reaching 5 shows progress is reported up to every scanned
        // file.
        token.onProgress = [&lastDone](const ScanProgress &p) { lastDone = p.done; };
        const ScanResult result = ScanFolder(folder.dir.path(), {}, token);
        QCOMPARE(result.files.size(), 5);
        QCOMPARE(lastDone, 5);
        QCOMPARE(result.days.size(), 2);
        const ScanDay &first = result.days.at(0);
        QCOMPARE(first.day, QDate(2024, 5, 1));
        QCOMPARE(first.files.size(), 3);
        // The sharp noon photo wins over both the blurred morning one and the sharp 22:00 one, so
        // daylight and sharpness both weigh in the proposal.
        QVERIFY(result.files.at(first.proposed).path.endsWith(QLatin1String("b_sharp.jpg")));
        // No photo in daylight: the day's first.
        const ScanDay &second = result.days.at(1);
        QVERIFY(result.files.at(second.proposed).path.endsWith(QLatin1String("d_night.jpg")));
        // Checks by Sharpness that the day's second file scores higher than its first.
        QVERIFY(Sharpness(QImage(result.files.at(first.files.at(1)).path))
                > Sharpness(QImage(result.files.at(first.files.at(0)).path)));
    }

    void duplicatesAreFoundByTheirBytes()
    {
        PhotoFolder folder;
        const QString original = folder.jpeg(QStringLiteral("IMG_20240601_100000.jpg"), Qt::blue);
        QVERIFY(QDir().mkpath(folder.path(QStringLiteral("copy"))));
        QVERIFY(QFile::copy(original, folder.path(QStringLiteral("copy/IMG_20240601_100000(1).jpg"))));
        const QString held = folder.jpeg(QStringLiteral("IMG_20240602_100000.jpg"), Qt::yellow);
        const QString other = folder.jpeg(QStringLiteral("IMG_20240602_110000.jpg"), Qt::cyan);
        const qint64 heldSize = QFileInfo(held).size();

        // The library holds the yellow photo (its hash not yet known) and a file of
        // another photo's size with other bytes.
        const QList<LibraryPhoto> library{{QStringLiteral("onepic/x.jpg"), heldSize, 0, {}},
                                          {QStringLiteral("onepic/y.jpg"), QFileInfo(other).size(), 0, {}}};
        QTemporaryDir program;
        // A temporary program folder makes LibraryPhotoPath resolve inside it, and
        // ensureTopFolders creates the folders the copies below go into; the setting is cleared
        // right after the scan.
        SetProgramFolderForTesting(program.path());
        QVERIFY(Media::ensureTopFolders(nullptr));
        QVERIFY(QFile::copy(held, LibraryPhotoPath(QStringLiteral("onepic/x.jpg"))));
        PictureFiles::write(LibraryPhotoPath(QStringLiteral("onepic/y.jpg")),
                            QByteArray(int(QFileInfo(other).size()), 'y'));

        ScanToken token;
        const ScanResult result = ScanFolder(folder.dir.path(), library, token);
        SetProgramFolderForTesting({});
        QCOMPARE(result.files.size(), 4);
        // The two duplicates are the yellow photo held in the library and the (1) copy of the blue
        // photo; the cyan photo is not one, despite y's equal size.
        QCOMPARE(result.duplicates(), 2);
        for (const ScannedFile &f : result.files) {
            if (f.path == held)
                QCOMPARE(f.duplicateOf, QStringLiteral("onepic/x.jpg"));
            else if (f.path.contains(QLatin1String("(1)")))
                QCOMPARE(f.duplicateOf, original);
            else
                QVERIFY2(!f.isDuplicate(), qPrintable(f.path));
        }
        // The library's hashes worked out on the way come back to be kept.
        QCOMPARE(result.library.at(0).hash, ContentHash(held));
        // y's hash was computed too, since its size matched a scanned file, even though its bytes
        // differ.
        QVERIFY(!result.library.at(1).hash.isEmpty());
        // A day whose only new photo is a duplicate proposes the other one.
        const ScanDay &june2 = result.days.last();
        QCOMPARE(result.files.at(june2.proposed).path, other);
    }

    void aCancelEndsTheScan()
    {
        PhotoFolder folder;
        // Seconds 00 to 59 give sixty valid camera names within one minute.
        for (int i = 0; i < 60; ++i)
            folder.jpeg(QStringLiteral("IMG_20240101_1000%1.jpg").arg(i, 2, 10, QLatin1Char('0')), Qt::red);
        ScanToken token;
        // Cancels from inside the progress callback once 25 files are done, and the scan must then
        // report cancelled.
        token.onProgress = [&token](const ScanProgress &p) {
            if (p.done >= 25)
                token.cancel();
        };
        const ScanResult result = ScanFolder(folder.dir.path(), {}, token);
        QVERIFY(result.cancelled);
    }
};

QTEST_GUILESS_MAIN(TstPhotoScan)
#include "tst_photoscan.moc"
