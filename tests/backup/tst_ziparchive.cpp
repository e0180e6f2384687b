/*
 * Checks that archives made by ArchiveWriter come back byte for byte through ArchiveReader and,
 * when the 7z program is found, through 7-Zip. The noise helper makes repeatable random bytes,
 * write streams a list of entries through a writer on a raw file descriptor in chunks of a chosen
 * size, and readBack reads every entry and reports the reader's failure. Each test writes a file
 * with write, reads it back with readBack, then hands the same file to 7z. Tests skip their 7-Zip
 * part when 7z is missing.
 */
#include "backup/archivereader.h"
#include "backup/archivewriter.h"
#include "backup/filesystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// The archives our writer makes, read by our reader and by 7-Zip: entries on every
// boundary of the cipher's 16-byte blocks, data handed over in pieces of any size,
// deflated and stored, and more entries than the format's 16-bit counts hold.
class TstZipArchive : public QObject
{
    Q_OBJECT

    struct Entry
    {
        // Raw bytes, so names that are not UTF-8 can be written and compared.
        QByteArray path;
        QByteArray data;
        // Chooses deflate over stored; folder entries carry no data.
        bool compress = false;
        bool folder = false;
    };

    // The same password goes to the writer, to readBack and to 7z on its command line after -p.
    static constexpr char kPassword[] = "a-long-password";

    static QByteArray noise(qsizetype size)
    {
        QByteArray out(size, Qt::Uninitialized);
        // Seeded with the size, so the same size always gives the same bytes.
        QRandomGenerator random{quint32(size)};
        for (char &c : out)
            c = char(random.bounded(256));
        return out;
    }

    // Writes entries, handing each file's data over in pieces of chunk bytes.
    static bool write(const QString &path, const QList<Entry> &entries, qsizetype chunk)
    {
        // ArchiveWriter takes a file descriptor, so the file is opened with POSIX open rather than
        // QFile.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ArchiveWriter writer(QString::fromLatin1(kPassword));
        // Each later step runs only while ok holds, so the first failure skips the rest, yet the
        // descriptor is still closed below.
        bool ok = fd >= 0 && writer.open(fd);
        for (const Entry &e : entries) {
            if (e.folder) {
                ok = ok && writer.addFolder(e.path, QDateTime::currentDateTime());
                continue;
            }
            ok = ok && writer.beginFile(e.path, e.data.size(), QDateTime::currentDateTime(), e.compress);
            // For 17 bytes in chunks of 7 the writer gets pieces of 7, 7 and 3 bytes.
            for (qsizetype at = 0; ok && at < e.data.size(); at += chunk)
                ok = writer.writeData(e.data.constData() + at, std::min(chunk, e.data.size() - at));
        }
        ok = ok && writer.close();
        if (fd >= 0)
            ::close(fd);
        return ok;
    }

    static QList<Entry> readBack(const QString &path, const QString &password, ArchiveReader::Failure *failure)
    {
        QList<Entry> out;
        ArchiveReader reader(password);
        *failure = ArchiveReader::Failure::None;
        bool ok = reader.open(path);
        while (ok && reader.next()) {
            Entry e{reader.rawPath(), {}, false, reader.kind() == ArchiveReader::Kind::Folder};
            QByteArray buffer(1 << 16, Qt::Uninitialized);
            // read gives 0 at the end of an entry and a negative count on error, which ends the
            // whole read.
            for (qint64 n; (n = reader.read(buffer.data(), buffer.size())) != 0;) {
                if (n < 0) {
                    ok = false;
                    break;
                }
                e.data.append(buffer.constData(), n);
            }
            // A file entry that reads back unencrypted counts as a failure; folders are exempt.
            if (!e.folder && !reader.encrypted())
                ok = false;
            out.append(e);
        }
        // Covers both an error inside an entry and next() returning false before the archive's
        // end.
        if (!ok || !reader.atEnd())
            *failure = reader.failure();
        return out;
    }

    static QString sevenZip()
    {
        return QStandardPaths::findExecutable(QStringLiteral("7z"));
    }

    static int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess p;
        p.start(program, arguments);
        // A run that has not finished after two minutes gives -1.
        if (!p.waitForFinished(120000))
            return -1;
        if (output)
            *output = p.readAllStandardOutput();
        return p.exitCode();
    }

private Q_SLOTS:
    void everyShapeComesBack_data()
    {
        QTest::addColumn<qsizetype>("chunk");
        QTest::newRow("a megabyte at a time") << qsizetype(1 << 20);
        QTest::newRow("7 bytes at a time") << qsizetype(7);
        QTest::newRow("one block at a time") << qsizetype(16);
    }
    void everyShapeComesBack()
    {
        QFETCH(qsizetype, chunk);
        // Text repeated 20000 times, so deflate has much to compress.
        const QByteArray text = QByteArray("宝宝今天会说话了。").repeated(20000);
        // Sizes 0, 1, 15, 16, 17 fall on and around one 16-byte block; 65537 is one byte past
        // readBack's 64 KiB buffer; empty files appear both stored and deflated.
        const QList<Entry> entries{
            {"files/pics", {}, false, true},
            {"files/pics/empty.jpg", {}},
            {"files/pics/empty.txt", {}, true},
            {"files/pics/one.jpg", noise(1)},
            {"files/pics/fifteen.jpg", noise(15)},
            {"files/pics/sixteen.jpg", noise(16)},
            {"files/pics/seventeen.jpg", noise(17)},
            {"files/pics/odd.jpg", noise(65537)},
            {"files/pics/page.rtf", text, true},
            {"files/pics/noise.wav", noise((1 << 20) + 3), true},
            {"files/pics/\xb1\xa6\xb1\xa6.jpg", noise(100)},
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.zip"));
        QVERIFY(write(path, entries, chunk));

        ArchiveReader::Failure failure;
        const QList<Entry> back = readBack(path, QString::fromLatin1(kPassword), &failure);
        // The failure enum is compared as int.
        QCOMPARE(int(failure), int(ArchiveReader::Failure::None));
        QCOMPARE(back.size(), entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QCOMPARE(back[i].path, entries[i].path);
            QCOMPARE(back[i].folder, entries[i].folder);
            QVERIFY2(back[i].data == entries[i].data, entries[i].path.constData());
        }

        if (sevenZip().isEmpty())
            QSKIP("7z is not installed (scripts/install-deps.sh installs it)");
        const QString out = dir.filePath(QStringLiteral("out"));
        // QTemporaryDir cannot remove names that are not UTF-8.
        const auto removeOut = qScopeGuard([&] { BackupFs::removeTree(QFile::encodeName(out)); });
        // x extracts with full paths; -p and -o take their values with no space between.
        QCOMPARE(run(sevenZip(), {QStringLiteral("x"), QStringLiteral("-p") + QLatin1String(kPassword),
                                  QStringLiteral("-o") + out, path}),
                 0);
        for (const Entry &e : entries) {
            // Folders and names that are not UTF-8 are left out, since they cannot be turned into
            // a QString path.
            if (e.folder || !e.path.isValidUtf8())
                continue;
            QFile file(QDir(out).filePath(QString::fromUtf8(e.path)));
            QVERIFY2(file.open(QIODevice::ReadOnly), e.path.constData());
            QVERIFY2(file.readAll() == e.data, e.path.constData());
        }
    }

    void wrongPasswordAndChangedBytesAreTold()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.zip"));
        QVERIFY(write(path, {{"files/pics/a.jpg", noise(100000)}, {"files/pics/b.txt", QByteArray(50000, 'b'), true}}, 1 << 20));
        ArchiveReader::Failure failure;
        // Only the failure matters here; the entries read are dropped.
        readBack(path, QStringLiteral("not-the-password"), &failure);
        QCOMPARE(int(failure), int(ArchiveReader::Failure::WrongPassword));

        // A changed byte inside each entry's encrypted data: the second's starts after its
        // name, its two extra fields (9 and 11 bytes), the salt and the check bytes.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        file.close();
        // 16 is the length of "files/pics/b.txt", the next 16 the salt and 2 the check bytes,
        // which gives the offset of the second entry's first data byte.
        const qsizetype secondData = original.indexOf("files/pics/b.txt") + 16 + 9 + 11 + 16 + 2;
        // Offset 50000 falls inside the first entry's 100000 stored bytes; the other lies 20 bytes
        // into the second entry's deflated data.
        for (const qsizetype at : {qsizetype(50000), secondData + 20}) {
            QByteArray bytes = original;
            // Flipping one bit leaves the length of the archive unchanged.
            bytes[at] = char(bytes.at(at) ^ 0x40);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            readBack(path, QString::fromLatin1(kPassword), &failure);
            QCOMPARE(int(failure), int(ArchiveReader::Failure::Damaged));
        }
    }

    void moreEntriesThanSixteenBitsCount()
    {
        QList<Entry> entries;
        // 70000 folders plus one file is more than 65535, the largest 16-bit count.
        for (int i = 0; i < 70000; ++i)
            entries.append({"files/pics/" + QByteArray::number(i), {}, false, true});
        entries.append({"files/pics/last.jpg", noise(1000)});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.zip"));
        QVERIFY(write(path, entries, 1 << 20));
        ArchiveReader::Failure failure;
        const QList<Entry> back = readBack(path, QString::fromLatin1(kPassword), &failure);
        QCOMPARE(int(failure), int(ArchiveReader::Failure::None));
        QCOMPARE(back.size(), entries.size());
        // The last entry's data coming back shows the reader went past the point where a 16-bit
        // count would stop.
        QCOMPARE(back.last().data, entries.last().data);
        if (sevenZip().isEmpty())
            QSKIP("7z is not installed (scripts/install-deps.sh installs it)");
        // t tests every entry against the password without extracting.
        QCOMPARE(run(sevenZip(), {QStringLiteral("t"), QStringLiteral("-p") + QLatin1String(kPassword), path}), 0);
    }
};

QTEST_GUILESS_MAIN(TstZipArchive)
#include "tst_ziparchive.moc"
