/*
 * Tests the picture reading functions. FittedSize gives the shown size, and ProbePicture gives
 * size and format without decoding. ReadPicture decodes an image scaled to a bound and turned by
 * its orientation data, while ReadPictureUntil stops once its callback says the picture is no
 * longer wanted. Test files go into one QTemporaryDir held for the whole object, built by the
 * PictureFiles and HeicFiles support code or as PNGs made by hand. The failure cases check that a
 * null image comes with a non-empty error, and that FIFOs, and links to them, are refused without
 * blocking.
 */
#include "storage/picturereader.h"
#include "tests/support/heicfiles.h"
#include "tests/support/picturefiles.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Pictures are decoded at the size they are shown at, turned as their EXIF data says.
class TstPictureReader : public QObject
{
    Q_OBJECT

private:
    // Shared by every test in this object; each test uses its own file names so that files do not
    // collide.
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        return PictureFiles::write(m_dir.filePath(name), bytes);
    }

    // Encodes the image as a JPEG at quality 80.
    static QByteArray jpeg(const QImage &image) { return PictureFiles::encode(image, "JPG", 80); }

    // A black RGB PNG of the given size, its rows deflated one at a time.
    static QByteArray blackPng(quint32 width, quint32 height)
    {
        // IHDR's 13 bytes: width, height, bit depth and colour type, with compression, filter and
        // interlace left at zero.
        QByteArray ihdr(13, '\0');
        qToBigEndian<quint32>(width, ihdr.data());
        qToBigEndian<quint32>(height, ihdr.data() + 4);
        ihdr[8] = 8; // bit depth
        ihdr[9] = 2; // RGB
        z_stream zs{};
        deflateInit(&zs, Z_BEST_SPEED);
        // One scanline is a filter byte of 0 followed by 3 bytes per pixel, e.g. 24001 bytes for
        // 8000 pixels; all bytes are zero, so the picture is black.
        QByteArray row(int(1 + 3 * width), '\0');
        QByteArray packed;
        QByteArray chunkOut(1 << 16, '\0');
        // Runs height+1 times: rows 0 to height-1 feed data, and the extra pass with no input
        // finishes the stream.
        for (quint32 y = 0; y <= height; ++y) {
            const bool last = y == height;
            zs.next_in = reinterpret_cast<Bytef *>(last ? nullptr : row.data());
            zs.avail_in = last ? 0 : uInt(row.size());
            // Drains output in 64 KiB pieces; a piece filled completely means deflate may have
            // more to give.
            do {
                zs.next_out = reinterpret_cast<Bytef *>(chunkOut.data());
                zs.avail_out = uInt(chunkOut.size());
                deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
                packed.append(chunkOut.constData(), chunkOut.size() - int(zs.avail_out));
            } while (zs.avail_out == 0);
        }
        deflateEnd(&zs);
        // The fixed PNG signature followed by the three chunks in the order PNG requires.
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", packed)
               + pngChunk("IEND", {});
    }

    // Chunk layout: big-endian data length, type and data, then the CRC-32 of type and data
    // together.
    static QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
    {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        out += type + data;
        QByteArray crc(4, '\0');
        const QByteArray covered = type + data;
        qToBigEndian<quint32>(
            quint32(crc32(0, reinterpret_cast<const Bytef *>(covered.constData()), uInt(covered.size()))), crc.data());
        return out + crc;
    }

    // A PNG whose header claims size but whose data holds a single row.
    static QByteArray pngClaiming(quint32 width, quint32 height)
    {
        // Same chunk layout as pngChunk.
        auto chunk = [](const QByteArray &type, const QByteArray &data) {
            QByteArray out(4, '\0');
            qToBigEndian<quint32>(quint32(data.size()), out.data());
            out += type + data;
            QByteArray crc(4, '\0');
            const QByteArray covered = type + data;
            qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(covered.constData()),
                                                uInt(covered.size()))),
                                  crc.data());
            return out + crc;
        };
        QByteArray ihdr(13, '\0');
        qToBigEndian<quint32>(width, ihdr.data());
        qToBigEndian<quint32>(height, ihdr.data() + 4);
        ihdr[8] = 8;  // bit depth
        ihdr[9] = 2;  // RGB
        // A single black row 16 pixels wide, whatever width the header claims, so decoding runs
        // out of data.
        QByteArray row(1 + 3 * 16, '\0');
        // compressBound gives a buffer large enough for compress; it is shrunk to the real size
        // afterwards.
        QByteArray packed(int(compressBound(uLong(row.size()))), '\0');
        uLongf packedSize = uLongf(packed.size());
        compress(reinterpret_cast<Bytef *>(packed.data()), &packedSize, reinterpret_cast<const Bytef *>(row.constData()),
                 uLong(row.size()));
        packed.resize(int(packedSize));
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", packed) + chunk("IEND", {});
    }

private Q_SLOTS:
    void fittedSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("smaller stays") << QSize(100, 50) << QSize(150, 180) << QSize(100, 50);
        // Worked example: the scale is the smaller of 150/8000 and 180/6000, i.e. 0.01875, giving
        // 150 by 112.5, which is expected as 112.
        QTest::newRow("wide shrinks by width") << QSize(8000, 6000) << QSize(150, 180) << QSize(150, 112);
        // Here 180/4000 = 0.045 is the smaller ratio, and 3000 times 0.045 is 135.
        QTest::newRow("tall shrinks by height") << QSize(3000, 4000) << QSize(150, 180) << QSize(135, 180);
        // The height would scale to 0.01 but is kept at one pixel.
        QTest::newRow("sliver keeps a pixel") << QSize(10000, 1) << QSize(100, 100) << QSize(100, 1);
        // An invalid bound leaves the size as it is.
        QTest::newRow("no bound") << QSize(800, 600) << QSize() << QSize(800, 600);
    }
    void fittedSize()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, bound);
        QFETCH(QSize, expected);
        QCOMPARE(FittedSize(size, bound), expected);
    }

    void largePhotoIsReadAtShownSize()
    {
        QImage big(8000, 6000, QImage::Format_RGB32);
        big.fill(Qt::darkGreen);
        const QString path = write(QStringLiteral("big.jpg"), jpeg(big));
        QString error;
        // The same 150 by 180 bound as the fittedSize row for a wide picture, so the same 150 by
        // 112 result is expected.
        const QImage shown = ReadPicture(path, QSize(150, 180), &error);
        QVERIFY2(!shown.isNull(), qPrintable(error));
        QCOMPARE(shown.size(), QSize(150, 112));
        // ProbePicture still reports the stored size, not the shown one.
        QCOMPARE(ProbePicture(path).size, QSize(8000, 6000));
        // At full size the same file is over Qt's allocation limit: refused, not held.
        QVERIFY(ReadPicture(path, QSize(), &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    void largePngIsReadAtShownSize()
    {
        // A PNG cannot be decoded at a smaller size: it passes through its full 192 MB.
        const QString path = write(QStringLiteral("big.png"), blackPng(8000, 6000));
        QString error;
        const QImage shown = ReadPicture(path, QSize(150, 180), &error);
        QVERIFY2(!shown.isNull(), qPrintable(error));
        QCOMPARE(shown.size(), QSize(150, 112));
        QVERIFY(ReadPicture(path, QSize(), &error).isNull()); // whole, it stays over the usual limit
    }

    // A reading nobody wants any more ends at its next read from the file, for each format.
    void aReadingStopsOnceItIsNotWanted_data()
    {
        QTest::addColumn<QByteArray>("format");
        for (const char *format : {"png", "tiff", "jpg", "bmp"})
            QTest::newRow(format) << QByteArray(format);
    }
    void aReadingStopsOnceItIsNotWanted()
    {
        QFETCH(QByteArray, format);
        QImage picture(1600, 1200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239)); // no run compresses it away
        const QString path = write(QStringLiteral("stop.") + QString::fromLatin1(format),
                                   PictureFiles::encode(picture, format.constData()));
        QString error;
        // A callback that never asks to stop gives the whole picture, as a baseline.
        const QImage whole = ReadPictureUntil(path, QSize(), [] { return false; }, &error);
        QVERIFY2(!whole.isNull(), qPrintable(error));
        QCOMPARE(whole.size(), picture.size());

        // Not wanted after the header: the decoder gets no more of the file and gives nothing.
        int asked = 0;
        // ++asked > 3 is false for calls one to three and true from the fourth on, so the read is
        // stopped early and returns a null image.
        QVERIFY(ReadPictureUntil(path, QSize(), [&asked] { return ++asked > 3; }).isNull());
    }

    void exifOrientationTurnsThePicture()
    {
        // Left half red, right half blue; orientation 6 turns it a quarter clockwise,
        // so red ends on top.
        QImage landscape(400, 200, QImage::Format_RGB32);
        landscape.fill(Qt::blue);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                landscape.setPixel(x, y, qRgb(255, 0, 0));
        const QString path = write(QStringLiteral("turned.jpg"), PictureFiles::withOrientation(jpeg(landscape), 6));
        // The probe already reports the turned size, 200 by 400.
        QCOMPARE(ProbePicture(path).size, QSize(200, 400));
        const QImage shown = ReadPicture(path, QSize(100, 100));
        // Fitting 200 by 400 into 100 by 100 scales by 0.25, giving 50 by 100.
        QCOMPARE(shown.size(), QSize(50, 100));
        // Samples near the top and near the bottom of the middle column: red above, blue below.
        QVERIFY(qRed(shown.pixel(25, 10)) > 200 && qBlue(shown.pixel(25, 10)) < 60);
        QVERIFY(qBlue(shown.pixel(25, 90)) > 200 && qRed(shown.pixel(25, 90)) < 60);
    }

    // iPhone photos: HEIC, stored turned, shown as the file's irot/imir boxes say.
    void heicIsShownUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("as stored") << 1;
        QTest::newRow("turned a quarter clockwise") << 6;
        QTest::newRow("turned a quarter back") << 8;
        QTest::newRow("upside down") << 3;
    }
    void heicIsShownUpright()
    {
        QFETCH(int, orientation);
        // Upright: red on top, blue below, 200 wide and 400 high.
        QImage upright(200, 400, QImage::Format_RGB32);
        upright.fill(Qt::blue);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                upright.setPixel(x, y, qRgb(255, 0, 0));
        const QString path = HeicFiles::write(m_dir.filePath(QStringLiteral("phone%1.heic").arg(orientation)), upright,
                                              orientation);
        // For every orientation row the probe reports the upright size 200 by 400 and the format
        // heif.
        const PictureInfo info = ProbePicture(path);
        QCOMPARE(info.size, QSize(200, 400));
        QCOMPARE(info.format, QByteArray("heif"));
        QString error;
        const QImage shown = ReadPicture(path, QSize(100, 100), &error);
        QVERIFY2(!shown.isNull(), qPrintable(error));
        QCOMPARE(shown.size(), QSize(50, 100));
        QVERIFY(qRed(shown.pixel(25, 10)) > 200 && qBlue(shown.pixel(25, 10)) < 60);
        QVERIFY(qBlue(shown.pixel(25, 90)) > 200 && qRed(shown.pixel(25, 90)) < 60);
        // Without a bound, the full upright size comes back.
        QCOMPARE(ReadPicture(path, QSize()).size(), QSize(200, 400));
        QVERIFY(ReadablePictureSuffixes().contains(QStringLiteral("heic")));
    }

    void heicReadingStopsAndDamageSaysWhy()
    {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString path = HeicFiles::write(m_dir.filePath(QStringLiteral("stop.heic")), picture);
        QCOMPARE(ReadPictureUntil(path, QSize(), [] { return false; }).size(), QSize(640, 480));
        int asked = 0;
        // As with the other formats, stopping from the fourth callback on yields a null image.
        QVERIFY(ReadPictureUntil(path, QSize(), [&asked] { return ++asked > 3; }).isNull());

        QFile whole(path);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // Only the first half of the file is kept, which makes a damaged HEIC.
        const QString cut = write(QStringLiteral("cut.heic"), whole.read(whole.size() / 2));
        QString error;
        QVERIFY(ReadPicture(cut, QSize(100, 100), &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    void unreadableFilesSayWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a picture at all");
        QTest::newRow("truncated jpeg") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10);
        // A header claiming 60000 by 60000 with data for just one short row.
        QTest::newRow("huge png with one row") << pngClaiming(60000, 60000);
    }
    void unreadableFilesSayWhy()
    {
        QFETCH(QByteArray, bytes);
        const QString path = write(QStringLiteral("bad.jpg"), bytes);
        QString error;
        QVERIFY(ReadPicture(path, QSize(150, 180), &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    void specialFilesAreRefusedWithoutWaiting()
    {
        // Read in a forked child: a read that waits on the FIFO is killed, not left hanging.
        const QString fifo = m_dir.filePath(QStringLiteral("x.jpg"));
        // Opening a FIFO for reading waits until a writer appears, so a reader that simply opens
        // it would hang.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString linked = m_dir.filePath(QStringLiteral("to-fifo.jpg"));
        QVERIFY(QFile::link(fifo, linked));
        // Checks the FIFO itself and a symbolic link to it; each is read in a child process, so a
        // hang cannot stall the test.
        for (const QString &path : {fifo, linked}) {
            const pid_t child = fork();
            if (child == 0) {
                QString readError;
                const bool refused = ReadPicture(path, QSize(100, 100), &readError).isNull() && !readError.isEmpty()
                                     && !ProbePicture(path).size.isValid() && !ProbePicture(path).error.isEmpty();
                // _exit skips exit handlers and static destructors in the child; exit code 0 means
                // both the read and the probe refused with an error.
                _exit(refused ? 0 : 1);
            }
            int status = -1;
            // Polls up to 100 times at 50 ms, about five seconds in all, without blocking on the
            // child.
            for (int waited = 0; waited < 100 && waitpid(child, &status, WNOHANG) == 0; ++waited)
                QTest::qSleep(50);
            // A child still running after that is taken to be waiting on the FIFO, so it is killed
            // and reaped before the test fails.
            if (waitpid(child, &status, WNOHANG) == 0) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                QFAIL(qPrintable(QStringLiteral("reading %1 waited for a writer").arg(path)));
            }
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        // A link to a regular picture is read as the picture.
        QImage small(40, 30, QImage::Format_RGB32);
        small.fill(Qt::green);
        const QString real = write(QStringLiteral("real.jpg"), jpeg(small));
        const QString link = m_dir.filePath(QStringLiteral("link.jpg"));
        QVERIFY(QFile::link(real, link));
        // A link to a regular file is followed, and the target's size of 40 by 30 is reported.
        QCOMPARE(ProbePicture(link).size, QSize(40, 30));
        QCOMPARE(ReadPicture(link, QSize(100, 100)).size(), QSize(40, 30));
    }

    void nameDoesNotDecideTheFormat()
    {
        QImage small(40, 30, QImage::Format_RGB32);
        small.fill(Qt::yellow);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
        const QString path = write(QStringLiteral("really-a-png.jpg"), png);
        // The probe reports png even though the name ends in .jpg.
        QCOMPARE(ProbePicture(path).format, QByteArray("png"));
        QCOMPARE(ReadPicture(path, QSize(100, 100)).size(), QSize(40, 30));
    }
};

QTEST_GUILESS_MAIN(TstPictureReader)
#include "tst_picturereader.moc"
