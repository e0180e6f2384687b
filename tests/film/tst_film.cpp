/*
 * Tests film making. frameCount is derived from the hold and transition times, and the AVX2
 * conversion to BT.709 4:2:0 planes is checked. Films written by MakeFilm are probed with ffprobe
 * and ffmpeg for codec, pixel format, rate, frame count, duration, moov placement and the picture
 * shown during each hold. Further tests cover cancelling through the progress callback, unreadable
 * photos, a missing folder, and FilmPhotosOf picking one child's photos of a period with age
 * captions. initTestCase writes three patterned photos to a temporary folder that every film test
 * reads, and the whole case is skipped when ffprobe is not found.
 */
#include "dailyphoto/dailyphotos.h"
#include "film/film.h"
#include "film/yuvconversion.h"
#include "profile/babyprofile.h"
#include "tests/dailyphoto/photofixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// A photo no other one resembles: a colour of its own with a white block in the upper
// left, so that a frame shown turned or mirrored does not match.
QImage Patterned(const QColor &colour, const QSize &size = QSize(400, 300))
{
    // The white block covers the upper left third in each direction; for a 400 × 300 photo that is
    // 133 × 100, because QSize division rounds.
    QImage image = PictureFiles::solid(size, colour);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 3), Qt::white);
    return image;
}

// The mean difference per channel (0..255) of two images of one size.
double MeanDifference(const QImage &a, const QImage &b)
{
    // Both images are converted to RGB32 so that each pixel reads as one QRgb; the loops take
    // their bounds from a, so b must be at least as large.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                 + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // Dividing by the number of channel samples gives 0 for equal images and 255 for black against
    // white.
    return sum / (3.0 * x.width() * x.height());
}

// Waits up to 60 s. On a timeout or a non-zero exit it only warns and still returns whatever
// standard output it captured, so callers may get an empty result.
QByteArray Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning().noquote() << program << arguments.join(QLatin1Char(' ')) << process.readAllStandardError();
    return process.readAllStandardOutput();
}

// -count_frames makes ffprobe decode the stream so that nb_read_frames is filled. The JSON has a
// streams array and a format object, and output that fails to parse gives an empty object.
QJsonObject Probe(const QString &film)
{
    return QJsonDocument::fromJson(
               Run(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                    QStringLiteral("-show_entries"),
                    QStringLiteral("stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames:format=duration"),
                    QStringLiteral("-of"), QStringLiteral("json"), film}))
        .object();
}

// -ss before -i seeks in the input before decoding. -y lets every call overwrite the same out
// file, and the image is read back from it; it is null if nothing was written.
QImage FrameAt(const QString &film, double seconds, const QString &out)
{
    Run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                   QStringLiteral("-ss"), QString::number(seconds, 'f', 3), QStringLiteral("-i"), film,
                                   QStringLiteral("-frames:v"), QStringLiteral("1"), out});
    return QImage(out);
}

} // namespace

class TestFilm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_pictures[i] is the image written as photo i's PNG, and m_photos[i] refers to that file, so
    // the two lists stay index-aligned.
    QList<QImage> m_pictures;
    QList<FilmPhoto> m_photos;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // At 30 frames per second this gives 15 hold frames and 9 transition frames, so three photos
    // make 3 × 15 + 2 × 9 = 63 frames, 2.1 s.
    FilmSettings smallFilm() const
    {
        FilmSettings settings;
        settings.frameSize = QSize(640, 360);
        settings.holdSeconds = 0.5;
        settings.transitionSeconds = 0.3;
        return settings;
    }

    FilmResult make(const QString &target, const FilmSettings &settings, const QList<FilmPhoto> &photos)
    {
        // A fresh token with no progress callback, so the film runs to the end.
        FilmToken token;
        return MakeFilm(photos, settings, target, token);
    }

    QStringList filesInFolder() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

private Q_SLOTS:
    // A skip in initTestCase skips every test of the case. The three photos fall on 5, 6 and 7
    // March 2024, each in its own colour, with a caption made from the day.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
            QSKIP("ffmpeg is not installed (scripts/install-deps.sh installs it)");
        const QList<QColor> colours{QColor(200, 40, 40), QColor(40, 160, 60), QColor(40, 70, 200)};
        for (int i = 0; i < colours.size(); ++i) {
            m_pictures << Patterned(colours[i]);
            const QString file = path(QStringLiteral("photo%1.png").arg(i));
            PictureFiles::write(file, PictureFiles::encode(m_pictures.last(), "PNG"));
            const QDate day(2024, 3, 5 + i);
            m_photos << FilmPhoto{day, file, day.toString(QStringLiteral("yyyy年M月d日"))};
        }
    }

    // The rows follow photos × hold frames + (photos − 1) × transition frames at 30 per second. A
    // hold of 0.2 s is 6 frames, 2.0 s is 60 and 0.5 s is 15, and a 0.3 s transition is 9; one
    // photo has no transition, and none gives 0.
    void frameCounts_data()
    {
        QTest::addColumn<double>("hold");
        QTest::addColumn<double>("transition");
        QTest::addColumn<int>("photos");
        QTest::addColumn<qint64>("frames");
        QTest::newRow("shortest hold") << 0.2 << 0.3 << 3 << qint64(3 * 6 + 2 * 9);
        QTest::newRow("longest hold") << 2.0 << 0.3 << 2 << qint64(2 * 60 + 9);
        QTest::newRow("one photo has no transition") << 0.5 << 0.3 << 1 << qint64(15);
        QTest::newRow("no photo") << 0.5 << 0.3 << 0 << qint64(0);
    }
    void frameCounts()
    {
        QFETCH(double, hold);
        QFETCH(double, transition);
        QFETCH(int, photos);
        FilmSettings settings;
        settings.holdSeconds = hold;
        settings.transitionSeconds = transition;
        QTEST(settings.frameCount(photos), "frames");
    }

    // The BT.709 limited-range values of HD video, each chroma sample the mean of the 2×2
    // pixels it covers. The picture's width leaves a remainder after the vector loops.
    void colourConversion_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("corner"); // the lower right pixel of each 2×2 block
        QTest::addColumn<QList<int>>("expected"); // Y, Y of the corner, Cb, Cr
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::white) << QList<int>{235, 235, 128, 128};
        QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::black) << QList<int>{16, 16, 128, 128};
        QTest::newRow("red") << QColor(255, 0, 0) << QColor(255, 0, 0) << QList<int>{63, 63, 102, 240};
        QTest::newRow("green") << QColor(0, 255, 0) << QColor(0, 255, 0) << QList<int>{173, 173, 42, 26};
        QTest::newRow("blue") << QColor(0, 0, 255) << QColor(0, 0, 255) << QList<int>{32, 32, 240, 118};
        QTest::newRow("skin") << QColor(200, 150, 100) << QColor(200, 150, 100) << QList<int>{151, 151, 101, 152};
        // With one blue pixel among three red ones, chroma is the block mean: Cb = (3 × 102 + 240)
        // / 4 = 136.5, about 137, and Cr = (3 × 240 + 118) / 4 = 209.5, about 209. Both are within
        // the test's tolerance of 1.
        QTest::newRow("blue corner in red") << QColor(255, 0, 0) << QColor(0, 0, 255) << QList<int>{63, 32, 137, 209};
    }
    void colourConversion()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, corner);
        QFETCH(QList<int>, expected);
        // 70 columns leave a remainder after the vector loops; both sides are even, giving 35 × 3
        // chroma samples.
        const QSize size(70, 6);
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixelColor(x, y, x % 2 && y % 2 ? corner : colour);
        // The strides are wider than the picture (72 > 70 and 40 > 35), which leaves zeroed
        // padding that the last check reads.
        const int strides[] = {72, 40, 40};
        QList<uint8_t> luma(72 * 6, 0), cb(40 * 3, 0), cr(40 * 3, 0);
        uint8_t *const planes[] = {luma.data(), cb.data(), cr.data()};
        if (!ConvertToBt709Yuv420(image, planes, strides))
            QSKIP("this processor has no AVX2; films are converted by libswscale");

        // Allows a difference of 1 for rounding. On a miss it warns with the plane, position and
        // values, and the comma operator yields false.
        auto check = [](const char *plane, int x, int y, int value, int wanted) {
            return std::abs(value - wanted) <= 1
                || (qWarning("%s at %d,%d is %d, not %d", plane, x, y, value, wanted), false);
        };
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QVERIFY(check("Y", x, y, luma[y * strides[0] + x], expected[x % 2 && y % 2 ? 1 : 0]));
        for (int y = 0; y < size.height() / 2; ++y)
            for (int x = 0; x < size.width() / 2; ++x) {
                QVERIFY(check("Cb", x, y, cb[y * strides[1] + x], expected[2]));
                QVERIFY(check("Cr", x, y, cr[y * strides[2] + x], expected[3]));
            }
        // luma[70] is the first padding byte of row 0; it was zeroed when the buffer was made and
        // must stay 0.
        QCOMPARE(luma[size.width()], uint8_t(0)); // nothing written beyond the picture
    }

    // What players read: H.264 in yuv420p at the frame rate, every frame, the index first.
    void filmIsH264WithItsRateAndDuration()
    {
        // The file name is not ASCII, so the film must be written and probed at a path with
        // Chinese characters.
        const QString film = path(QStringLiteral("成长视频.mp4"));
        const FilmSettings settings = smallFilm();
        const FilmResult result = make(film, settings, m_photos);
        QCOMPARE(result.outcome, FilmResult::Outcome::Written);
        QCOMPARE(result.photosShown, 3);
        QVERIFY(result.skipped.isEmpty());

        const QJsonObject probe = Probe(film);
        const QJsonObject stream = probe[QStringLiteral("streams")].toArray().first().toObject();
        QCOMPARE(stream[QStringLiteral("codec_name")].toString(), QStringLiteral("h264"));
        QCOMPARE(stream[QStringLiteral("pix_fmt")].toString(), QStringLiteral("yuv420p"));
        QCOMPARE(stream[QStringLiteral("width")].toInt(), 640);
        QCOMPARE(stream[QStringLiteral("height")].toInt(), 360);
        QCOMPARE(stream[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("30/1"));
        // Every frame must be encoded: the decoded count must equal frameCount(3), which is 63.
        QCOMPARE(stream[QStringLiteral("nb_read_frames")].toString().toLongLong(), settings.frameCount(3));
        const double duration = probe[QStringLiteral("format")].toObject()[QStringLiteral("duration")].toString().toDouble();
        // 63 frames at 30 per second is 2.1 s. The container's duration may round, so 0.05 s is
        // allowed, while the reported seconds must match almost exactly.
        QVERIFY2(std::abs(duration - 63.0 / 30) < 0.05, qPrintable(QString::number(duration)));
        QVERIFY(std::abs(result.seconds - 63.0 / 30) < 1e-9);

        QFile file(film);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.indexOf("moov") < bytes.indexOf("mdat"), "the index must stand before the frames (+faststart)");
        // No file with .part in its name may be left in the folder once the film is written.
        QCOMPARE(filesInFolder().filter(QStringLiteral(".part")), QStringList());
    }

    // Half-way through each photo's hold the film shows that photo, fitted on black, with
    // its corner text.
    void frameInHoldMatchesItsPhoto()
    {
        const QString film = path(QStringLiteral("holds.mp4"));
        const FilmSettings settings = smallFilm();
        QCOMPARE(make(film, settings, m_photos).outcome, FilmResult::Outcome::Written);
        // Each photo takes its hold plus one transition: (15 + 9) / 30 = 0.8 s, so the middle of
        // photo i's hold is at i × 0.8 + 0.25 s.
        const double step = double(settings.holdFrames() + settings.transitionFrames()) / settings.framesPerSecond;
        for (int i = 0; i < m_photos.size(); ++i) {
            const QImage frame = FrameAt(film, i * step + settings.holdSeconds / 2, path(QStringLiteral("frame.png")));
            QCOMPARE(frame.size(), settings.frameSize);
            const QImage expected = FilmFrame(m_pictures[i], settings.frameSize, m_photos[i].caption);
            const double difference = MeanDifference(frame, expected);
            // A mean difference under 4 on the 0..255 scale allows for H.264 loss while still
            // telling the photos apart.
            QVERIFY2(difference < 4.0, qPrintable(QStringLiteral("photo %1: %2").arg(i).arg(difference)));
            // Checked apart from the frame painter: the bars at the sides and the photo's colour.
            QVERIFY(sameColour(frame.pixelColor(5, 180), Qt::black));
            QVERIFY(sameColour(frame.pixelColor(400, 250), m_pictures[i].pixelColor(300, 200)));
            for (int other = 0; other < m_pictures.size(); ++other)
                if (other != i)
                    QVERIFY(MeanDifference(frame, FilmFrame(m_pictures[other], settings.frameSize, {})) > 20);
        }
    }

    // A cancel leaves no new file and no half film, and keeps a film already of that name.
    void cancelLeavesNoFile()
    {
        const QString film = path(QStringLiteral("cancelled.mp4"));
        // Runs once with no file at the target and once with an earlier file that the cancel must
        // leave as it was.
        for (const bool existing : {false, true}) {
            if (existing)
                PictureFiles::write(film, QByteArrayLiteral("an earlier film"));
            FilmToken token;
            int reports = 0;
            // The first progress report cancels. Exactly one report must come, and its photo total
            // is three.
            token.onProgress = [&](const FilmProgress &progress) {
                ++reports;
                QCOMPARE(progress.photos, 3);
                token.cancel();
            };
            const FilmResult result = MakeFilm(m_photos, smallFilm(), film, token);
            QCOMPARE(result.outcome, FilmResult::Outcome::Cancelled);
            QCOMPARE(reports, 1);
            QCOMPARE(QFile::exists(film), existing);
            if (existing) {
                QFile kept(film);
                QVERIFY(kept.open(QIODevice::ReadOnly));
                QCOMPARE(kept.readAll(), QByteArrayLiteral("an earlier film"));
                QVERIFY(QFile::remove(film));
            }
            // After the earlier film is removed, no file with cancelled in its name may remain,
            // temporary files included.
            QCOMPARE(filesInFolder().filter(QStringLiteral("cancelled")), QStringList());
        }
    }

    // A photo that cannot be read is left out and named; a film with none readable fails
    // without a file; a folder that cannot be written fails with its name.
    void unreadablePhotos()
    {
        const QString broken = path(QStringLiteral("broken.jpg"));
        PictureFiles::write(broken, QByteArrayLiteral("not a picture"));
        QList<FilmPhoto> photos = m_photos;
        // The unreadable photo goes second, between readable ones, dated 9 March.
        photos.insert(1, FilmPhoto{QDate(2024, 3, 9), broken, {}});

        const QString film = path(QStringLiteral("partly.mp4"));
        const FilmResult partly = make(film, smallFilm(), photos);
        QCOMPARE(partly.outcome, FilmResult::Outcome::Written);
        QCOMPARE(partly.photosShown, 3);
        QCOMPARE(partly.skipped.size(), 1);
        // A skipped entry names the day in ISO form, followed by a full-width colon.
        QVERIFY(partly.skipped.first().startsWith(QStringLiteral("2024-03-09：")));
        // The film is as long as one of three photos: the skipped photo adds no frames.
        QCOMPARE(Probe(film)[QStringLiteral("streams")].toArray().first()[QStringLiteral("nb_read_frames")].toString().toLongLong(),
                 smallFilm().frameCount(3));

        const QString none = path(QStringLiteral("none.mp4"));
        // With its only photo unreadable, the film fails with the cannot-read message and leaves
        // no file named none.
        const FilmResult nothing = make(none, smallFilm(), {FilmPhoto{QDate(2024, 3, 9), broken, {}}});
        QCOMPARE(nothing.outcome, FilmResult::Outcome::Failed);
        QVERIFY(nothing.error.contains(QStringLiteral("无法读取")));
        QCOMPARE(filesInFolder().filter(QStringLiteral("none")), QStringList());

        // An empty photo list also fails, with some error text.
        const FilmResult empty = make(none, smallFilm(), {});
        QCOMPARE(empty.outcome, FilmResult::Outcome::Failed);
        QVERIFY(!empty.error.isEmpty());

        // The target's folder, missing, does not exist, and the error must name it.
        const FilmResult nowhere = make(path(QStringLiteral("missing/film.mp4")), smallFilm(), m_photos);
        QCOMPARE(nowhere.outcome, FilmResult::Outcome::Failed);
        QVERIFY(nowhere.error.contains(QStringLiteral("missing")));
    }

    // The photos of a period, in day order, with the day and the age in the corner text.
    void photosOfPeriod()
    {
        // Birth is on 10 January 2023. ming gets four photos around the period, and hong gets one
        // inside it.
        PhotoFixture f;
        ProfileValues values;
        values.birth = QDateTime(QDate(2023, 1, 10), QTime(8, 0));
        QCOMPARE(SaveProfile(f.t.dm, f.ming, QStringLiteral("小明"), values).outcome, SaveOutcome::Saved);
        for (const QDate &day : {QDate(2023, 12, 31), QDate(2024, 1, 10), QDate(2024, 2, 11), QDate(2024, 2, 12)}) {
            QString error;
            QVERIFY2(AddDailyPhoto(f.t.dm, f.ming, day, f.source(QStringLiteral("p.jpg"), Qt::red), &error),
                     qPrintable(error));
        }
        QString error;
        QVERIFY(AddDailyPhoto(f.t.dm, f.hong, QDate(2024, 1, 20), f.source(QStringLiteral("h.jpg"), Qt::blue), &error));

        // The period from 1 January to 11 February 2024 includes both ends. 31 December and 12
        // February fall outside it, and hong's photo belongs to another child, which leaves two.
        const QList<FilmPhoto> photos = FilmPhotosOf(f.t.dm, f.ming, QDate(2024, 1, 1), QDate(2024, 2, 11));
        QCOMPARE(photos.size(), 2);
        QCOMPARE(photos[0].day, QDate(2024, 1, 10));
        QCOMPARE(photos[1].day, QDate(2024, 2, 11));
        // A caption is the day, two spaces, then the age: exactly one year on 10 January 2024, and
        // one year, one month and one day on 11 February.
        QCOMPARE(photos[0].caption, QStringLiteral("2024年1月10日  1岁"));
        QCOMPARE(photos[1].caption, QStringLiteral("2024年2月11日  1岁1个月1天"));
        // The photo's path points to a file that exists on disk.
        QVERIFY(QFile::exists(photos[1].path));
    }
};

QTEST_MAIN(TestFilm)
#include "tst_film.moc"
