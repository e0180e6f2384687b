/*
 * Exercises the batch copier from a source folder into a target folder. Each test builds a fresh
 * temporary pair with Folders and hands a list of CopyItem entries and a CopyControl to
 * Media::copyFiles or to a CopyJob. It then checks the returned CopyReport against what is
 * actually on disk. The control's callbacks onProgress, onBlock and freeSpace let a test watch
 * progress, cancel mid-file, put a competing file in place or fake the free disk space. Since
 * everything lists hidden names too, each check of the target folder also proves that no
 * unfinished temporary copy was left behind.
 */
#include "storage/filecopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Media::CopyItem;
using Media::CopyReport;

namespace {

// Fills size bytes with i*31 mod 251: byte 0 is 0, byte 1 is 31 and byte 9 is 28. A period of 251
// does not divide power-of-two block sizes, so a block written at the wrong offset would not
// compare equal.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i * 31 % 251);
    return bytes;
}

QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A short write counts like a failed open, and qFatal ends the whole run, because every later
    // check depends on the file being whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, so the comparison fails instead of
    // aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every name in folder, hidden ones too: a copy must leave no temporary file behind.
QStringList everything(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Sorted so that callers can compare it with a literal list written in alphabetical order.
    names.sort();
    return names;
}

// Owns a temporary directory holding a source folder and a target folder; all of it is removed
// when the QTemporaryDir goes out of scope.
struct Folders
{
    QTemporaryDir dir;
    // dir is declared before these members, so it already exists when their initialisers call
    // filePath.
    QString source = dir.filePath(QStringLiteral("card"));
    QString target = dir.filePath(QStringLiteral("theme"));
    Folders()
    {
        QDir().mkpath(source);
        QDir().mkpath(target);
    }
    // Writes a patterned file of size bytes into the source folder and returns its full path.
    QString in(const QString &name, qint64 size)
    {
        return writeFile(QDir(source).filePath(name), pattern(size));
    }
    // Builds a CopyItem from the source path, the target folder and the name the copy gets there.
    CopyItem item(const QString &name) const { return {QDir(source).filePath(name), target, name}; }
    QString out(const QString &name) const { return QDir(target).filePath(name); }
};

} // namespace

class TstFileCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aBatchCopiesSkipsAndReportsEachFile()
    {
        Folders f;
        // 600 KiB, so the file is large enough that the progress check below sees it part way
        // through.
        const QString a = f.in(QStringLiteral("IMG_0001.JPG"), 600 * 1024);
        f.in(QStringLiteral("IMG_0002.JPG"), 10);
        const QDateTime taken(QDate(2023, 7, 1), QTime(9, 30));
        {
            QFile file(a);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Sets the modification time so that the copy can be checked for keeping it.
            QVERIFY(file.setFileTime(taken, QFileDevice::FileModificationTime));
        }
        writeFile(f.out(QStringLiteral("IMG_0002.JPG")), "kept"); // the theme has one of that name
        QDir(f.source).mkdir(QStringLiteral("folder.jpg"));         // not a file
        QList<CopyItem> items{f.item(QStringLiteral("IMG_0001.JPG")), f.item(QStringLiteral("IMG_0002.JPG")),
                              f.item(QStringLiteral("missing.jpg")), f.item(QStringLiteral("folder.jpg"))};
        // A target folder that is a file: a structural failure, also for root.
        writeFile(f.dir.filePath(QStringLiteral("notafolder")), "x");
        // Appended last, so its failure is the third entry of report.failed and it is item index 4
        // in the progress reports.
        items.append({a, f.dir.filePath(QStringLiteral("notafolder")), QStringLiteral("IMG_0001.JPG")});

        Media::CopyControl control;
        QList<Media::CopyProgress> reports;
        // With a zero interval the test relies on getting reports from within a single file, not
        // only at its ends.
        control.reportIntervalMs = 0;
        control.onProgress = [&reports](const Media::CopyProgress &p) { reports.append(p); };
        const CopyReport report = Media::copyFiles(items, control);

        QCOMPARE(report.copied, QStringList{QStringLiteral("IMG_0001.JPG")});
        QCOMPARE(report.copiedPaths, QStringList{f.out(QStringLiteral("IMG_0001.JPG"))});
        QCOMPARE(report.skipped, QStringList{QStringLiteral("IMG_0002.JPG")});
        // Three failures, in item order: a missing source, a directory as the source, and a target
        // folder that is a file.
        QCOMPARE(report.failed.size(), 3);
        QVERIFY(report.failed.at(0).reason.contains(QStringLiteral("missing.jpg")));
        QVERIFY2(report.failed.at(0).reason.endsWith(QStringLiteral("：文件不存在")), qPrintable(report.failed.at(0).reason));
        QVERIFY(report.failed.at(1).reason.contains(QStringLiteral("不是文件")));
        QVERIFY(report.failed.at(2).reason.contains(QStringLiteral("不存在")));
        QVERIFY(!report.cancelled);
        QCOMPARE(readFile(f.out(QStringLiteral("IMG_0001.JPG"))), pattern(600 * 1024));
        // The copy carries the source's modification time rather than the time it was written.
        QCOMPARE(QFileInfo(f.out(QStringLiteral("IMG_0001.JPG"))).lastModified(), taken);
        QCOMPARE(readFile(f.out(QStringLiteral("IMG_0002.JPG"))), QByteArray("kept"));
        // Only the kept file and the new copy are present: no temporary file and no stray
        // directory.
        QCOMPARE(everything(f.target), (QStringList{QStringLiteral("IMG_0001.JPG"), QStringLiteral("IMG_0002.JPG")}));

        // Progress: the file's bytes as they are written, and the bar at its end at the last report.
        QVERIFY(std::any_of(reports.begin(), reports.end(), [](const Media::CopyProgress &p) {
            return p.fileIndex == 0 && p.fileBytesDone > 0 && p.fileBytesDone < p.fileBytes;
        }));
        // At the last report bytesDone equals bytesTotal, although the batch also had a skip and
        // three failures.
        QCOMPARE(reports.last().fileIndex, 4);
        QCOMPARE(reports.last().filesTotal, 5);
        QCOMPARE(reports.last().bytesDone, reports.last().bytesTotal);
    }

    void aCancelKeepsFinishedFilesAndLeavesNoPartOfTheCurrentOne()
    {
        Folders f;
        f.in(QStringLiteral("small.jpg"), 1000);
        f.in(QStringLiteral("video.mp4"), 3 * 1024 * 1024);
        f.in(QStringLiteral("later.mp4"), 1000);
        Media::CopyControl control;
        // Cancels from inside the block callback once 512 KiB of the 3 MiB video are written, well
        // before the file ends.
        control.onBlock = [&control](const Media::CopyProgress &p) {
            if (p.name == QLatin1String("video.mp4") && p.fileBytesDone >= 512 * 1024)
                control.cancel();
        };
        const CopyReport report = Media::copyFiles(
            {f.item(QStringLiteral("small.jpg")), f.item(QStringLiteral("video.mp4")), f.item(QStringLiteral("later.mp4"))},
            control);
        QVERIFY(report.cancelled);
        QCOMPARE(report.copied, QStringList{QStringLiteral("small.jpg")});
        // The interrupted file and the one never started are both listed as not copied, in item
        // order.
        QCOMPARE(report.notCopied, (QStringList{QStringLiteral("video.mp4"), QStringLiteral("later.mp4")}));
        // No part of the video and no temporary file remain in the target.
        QCOMPARE(everything(f.target), QStringList{QStringLiteral("small.jpg")});
    }

    void aBatchThatDoesNotFitIsRefusedBeforeAnythingIsCopied()
    {
        Folders f;
        f.in(QStringLiteral("a.mp4"), 4096);
        f.in(QStringLiteral("b.mp4"), 4096);
        Media::CopyControl control;
        // Reports 5000 free bytes while the two 4096-byte files need 8192, so the whole batch is
        // refused.
        control.freeSpace = [](const QString &) { return qint64(5000); };
        const CopyReport report =
            Media::copyFiles({f.item(QStringLiteral("a.mp4")), f.item(QStringLiteral("b.mp4"))}, control);
        // Both items fail with the free-space reason and the target stays empty, so no copy was
        // started.
        QCOMPARE(report.failed.size(), 2);
        QVERIFY(report.failed.first().reason.startsWith(QStringLiteral("磁盘空间不足")));
        QVERIFY(everything(f.target).isEmpty());
    }

    void aNameTakenAtTheLastMomentIsNeverReplaced()
    {
        Folders f;
        f.in(QStringLiteral("a.jpg"), 300 * 1024);
        Media::CopyControl control;
        // Someone saves a file of that name while the copy is under way.
        control.onBlock = [&f](const Media::CopyProgress &) {
            // Writes only once; later block calls find the file already there and leave it alone.
            if (!QFileInfo::exists(f.out(QStringLiteral("a.jpg"))))
                writeFile(f.out(QStringLiteral("a.jpg")), "theirs");
        };
        const CopyReport report = Media::copyFiles({f.item(QStringLiteral("a.jpg"))}, control);
        // Finding the name taken when it finishes, the copy is reported as skipped rather than
        // failed.
        QCOMPARE(report.skipped, QStringList{QStringLiteral("a.jpg")});
        QCOMPARE(readFile(f.out(QStringLiteral("a.jpg"))), QByteArray("theirs"));
        QCOMPARE(everything(f.target), QStringList{QStringLiteral("a.jpg")});

        QString error;
        writeFile(f.out(QStringLiteral("b.jpg")), "b");
        // renameNoReplace refuses when the destination exists, keeps the destination's content and
        // sets error.
        QVERIFY(!Media::renameNoReplace(f.out(QStringLiteral("b.jpg")), f.out(QStringLiteral("a.jpg")), &error));
        QCOMPARE(readFile(f.out(QStringLiteral("a.jpg"))), QByteArray("theirs"));
        QVERIFY(error.contains(QStringLiteral("已经存在")));
    }

    void aJobCopiesOnItsOwnThreadAndIsCancelledFromTheWindowsThread()
    {
        Folders f;
        f.in(QStringLiteral("a.mp4"), 2 * 1024 * 1024);
        Media::CopyJob job;
        QSignalSpy progressed(&job, &Media::CopyJob::progressed);
        QSignalSpy finished(&job, &Media::CopyJob::finished);
        QVERIFY(job.start({f.item(QStringLiteral("a.mp4"))}));
        QVERIFY(!job.start({f.item(QStringLiteral("a.mp4"))})); // one batch at a time
        // Blocks until the worker ends, so the spy counts below are settled.
        job.waitForFinished();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!progressed.isEmpty());
        // finished carries the CopyReport as its first argument, wrapped in a QVariant.
        QCOMPARE(finished.first().first().value<CopyReport>().copied, QStringList{QStringLiteral("a.mp4")});
        QVERIFY(!job.isRunning());

        // The window asks to cancel while a block is being written.
        f.in(QStringLiteral("b.mp4"), 2 * 1024 * 1024);
        // The hook calls cancel on every block, so the second batch stops at its first block.
        job.blockHook = [&job](const Media::CopyProgress &) { job.cancel(); };
        QVERIFY(job.start({f.item(QStringLiteral("b.mp4"))}));
        // QTRY_COMPARE processes events and retries until the second finished signal arrives or
        // the timeout passes.
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(finished.last().first().value<CopyReport>().cancelled);
        // Only the first batch's file remains; b.mp4 left nothing behind.
        QCOMPARE(everything(f.target), QStringList{QStringLiteral("a.mp4")});
    }

    void unfinishedNamesAreRecognised()
    {
        // An unfinished copy name needs both the leading dot and the .part suffix; as the next two
        // lines show, either one alone is not enough.
        QVERIFY(Media::isUnfinishedCopyName(QStringLiteral(".pipalu-3f2a.part")));
        QVERIFY(!Media::isUnfinishedCopyName(QStringLiteral(".pipalu-3f2a.jpg")));
        QVERIFY(!Media::isUnfinishedCopyName(QStringLiteral("photo.part")));
    }
};

QTEST_GUILESS_MAIN(TstFileCopy)
#include "tst_filecopy.moc"
