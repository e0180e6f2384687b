/*
 * Checks the naming helpers in Media. freeTimeStampName steps past names held by folders, files or
 * the caller, fileNameProblem decides which names are refused, and renameInFolder never overwrites
 * and never leaves its folder. proposedFileName turns free text into a usable file name, and the
 * file also covers the natural, case-blind sort. A FakeClock fixes the time so that stamps are
 * predictable, and each test works in its own QTemporaryDir.
 */
#include "storage/mediafiles.h"
#include "tests/support/fakeclock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Writes content to path, replacing any file of that name.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TstMediaFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freeNamesAdvanceWhileAFolderFileOrRowHoldsTheName()
    {
        FakeClock clock(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
        QTemporaryDir pics;
        QTemporaryDir videos;
        QStringList rows;
        // Through this callback, names held elsewhere (here the rows list) count as taken, besides
        // the entries found in the folders.
        const Media::NameTaken taken = [&rows](const QString &name) { return rows.contains(name); };
        const QStringList folders{pics.path(), videos.path()};

        // With nothing taken, the name is the clock's time as 14 digits, largest unit first, down
        // to the second.
        const QString first = Media::freeTimeStampName(folders, {}, taken);
        QCOMPARE(first, QStringLiteral("20241231235958"));
        // Two creations in the same second: the first made its folder before the second asked.
        QVERIFY(QDir(pics.path()).mkdir(first));
        // The folder created with the first name forces the next second.
        const QString second = Media::freeTimeStampName(folders, {}, taken);
        QCOMPARE(second, QStringLiteral("20241231235959"));
        // A file in the other folder and a row naming the next stamps: over midnight and the year.
        writeFile(QDir(videos.path()).filePath(second), "x");
        rows.append(QStringLiteral("20250101000000"));
        // Three candidates in a row are taken: the folder in pics, the file in videos and the row.
        // The name therefore moves on by three seconds from the start, across both midnight and
        // the year.
        QCOMPARE(Media::freeTimeStampName(folders, {}, taken), QStringLiteral("20250101000001"));

        // The suffix is part of the name that must be free; the stamp keeps its 14 digits.
        writeFile(QDir(pics.path()).filePath(QStringLiteral("20241231235958.rtf")), "{\\rtf1}");
        // Only pics is searched and no callback is given; the .rtf file holds the first stamp with
        // that suffix, so the next second is chosen.
        const QString page = Media::freeTimeStampName({pics.path()}, QStringLiteral(".rtf"));
        QCOMPARE(page, QStringLiteral("20241231235959.rtf"));

        // A clock set back finds the names it made before and steps over them.
        clock.set(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
        // With no suffix, the folder named by the first stamp is still in pics, so the next second
        // is returned again.
        QCOMPARE(Media::freeTimeStampName({pics.path()}), QStringLiteral("20241231235959"));
    }

    void fileNameProblems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << QStringLiteral("y.jpg") << false;
        QTest::newRow("chinese, blanks") << QStringLiteral(" 生日 照片.JPG") << false;
        QTest::newRow("leading dot") << QStringLiteral(".hidden") << false;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("dot") << QStringLiteral(".") << true;
        QTest::newRow("dot dot") << QStringLiteral("..") << true;
        QTest::newRow("up and out") << QStringLiteral("../z.jpg") << true;
        QTest::newRow("slash") << QStringLiteral("a/b") << true;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << true;
        QTest::newRow("newline") << QStringLiteral("a\nb") << true;
        QTest::newRow("tab") << QStringLiteral("a\tb") << true;
        // 256 ASCII letters make 256 UTF-8 bytes, one over the limit.
        QTest::newRow("256 bytes") << QString(256, u'a') << true;
        // Each of these characters takes 3 UTF-8 bytes, so 85 of them make 255, the largest size
        // accepted: the limit counts bytes, not characters.
        QTest::newRow("85 CJK = 255 bytes") << QString(85, QChar(0x4e2d)) << false;
    }

    void fileNameProblems()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        // A non-empty string from fileNameProblem means the name is refused.
        QCOMPARE(!Media::fileNameProblem(name).isEmpty(), refused);
    }

    void renameNeverReplacesAndNeverLeavesTheFolder()
    {
        QTemporaryDir root;
        QDir(root.path()).mkdir(QStringLiteral("theme"));
        const QString folder = root.filePath(QStringLiteral("theme"));
        const QDir dir(folder);
        writeFile(dir.filePath(QStringLiteral("x.jpg")), "x");
        writeFile(dir.filePath(QStringLiteral("other.jpg")), "other");

        // Each name here leaves the folder, holds a separator, is empty or .., or is the name of
        // an existing file.
        const QStringList refusedNames{QStringLiteral("../z.jpg"), QStringLiteral("a/b.jpg"), QStringLiteral(".."),
                                       QString(), QStringLiteral("other.jpg")};
        for (const QString &name : refusedNames) {
            QString reason;
            QVERIFY2(!Media::renameInFolder(folder, QStringLiteral("x.jpg"), name, &reason), qPrintable(name));
            QVERIFY(!reason.isEmpty());
        }
        // After all the refusals, both files keep their content and nothing has appeared in the
        // parent folder.
        QCOMPARE(readFile(dir.filePath(QStringLiteral("x.jpg"))), QByteArray("x"));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("other.jpg"))), QByteArray("other"));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("z.jpg"))));
        QCOMPARE(dir.entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);

        QString reason;
        QVERIFY(Media::renameInFolder(folder, QStringLiteral("x.jpg"), QStringLiteral("y.jpg"), &reason));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("y.jpg"))), QByteArray("x"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x.jpg"))));
        // Letter case only: a different name on Linux, allowed.
        QVERIFY(Media::renameInFolder(folder, QStringLiteral("y.jpg"), QStringLiteral("Y.jpg"), &reason));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("Y.jpg"))), QByteArray("x"));
        // ...but not onto a second file whose name differs only in case.
        writeFile(dir.filePath(QStringLiteral("Other.jpg")), "Other");
        // Refused because other.jpg exists; its content is unchanged.
        QVERIFY(!Media::renameInFolder(folder, QStringLiteral("Other.jpg"), QStringLiteral("other.jpg"), &reason));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("other.jpg"))), QByteArray("other"));
        // The same name is no change; a missing source is said so.
        QVERIFY(Media::renameInFolder(folder, QStringLiteral("Y.jpg"), QStringLiteral("Y.jpg"), &reason));
        QVERIFY(!Media::renameInFolder(folder, QStringLiteral("gone.jpg"), QStringLiteral("g.jpg"), &reason));
        QVERIFY(reason.contains(QStringLiteral("gone.jpg")));
    }

    void proposedFileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("宝宝周岁") << QStringLiteral("宝宝周岁.rtf");
        QTest::newRow("date with slashes") << QStringLiteral("2024/05/01 生日") << QStringLiteral("2024_05_01 生日.rtf");
        // Worked example: each slash becomes an underscore, giving .._.._etc_x. Leading dots are
        // then trimmed, leaving _.._etc_x, and .rtf is added.
        QTest::newRow("up and out") << QStringLiteral("../../etc/x") << QStringLiteral("_.._etc_x.rtf");
        // Each colon, asterisk, question mark, double quote, angle bracket, bar and backslash
        // becomes one underscore.
        QTest::newRow("windows characters") << QStringLiteral("a:b*c?\"d<e>f|g\\h") << QStringLiteral("a_b_c__d_e_f_g_h.rtf");
        // Tab and newline become blanks rather than underscores.
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc") << QStringLiteral("a b c.rtf");
        // Blanks and dots are trimmed from both ends before the suffix is added.
        QTest::newRow("edges") << QStringLiteral("  .游玩.  ") << QStringLiteral("游玩.rtf");
        // An extension already present in another case is not doubled; it comes out in the case of
        // the given suffix.
        QTest::newRow("already has the extension") << QStringLiteral("日记.RTF") << QStringLiteral("日记.rtf");
        // Empty text, or text that trims to nothing, falls back to the third argument plus the
        // suffix.
        QTest::newRow("empty") << QString() << QStringLiteral("日记.rtf");
        QTest::newRow("only dots") << QStringLiteral("..") << QStringLiteral("日记.rtf");
    }

    void proposedFileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Media::proposedFileName(text, QStringLiteral(".rtf"), QStringLiteral("日记")), expected);
    }

    void longProposalsFitTheFileSystem()
    {
        // 255 of these characters are 765 UTF-8 bytes; the result is cut so that the name plus the
        // 4-byte .rtf stays within 255 bytes.
        const QString name = Media::proposedFileName(QString(255, QChar(0x4e2d)), QStringLiteral(".rtf"), {});
        QVERIFY(name.endsWith(QStringLiteral(".rtf")));
        QVERIFY(name.toUtf8().size() <= 255);
        QVERIFY(Media::fileNameProblem(name).isEmpty());
        // A character outside the BMP is never cut in half.
        const QString emoji = Media::proposedFileName(QString::fromUcs4(U"😀").repeated(70), {}, {});
        QVERIFY(emoji.toUtf8().size() <= 255);
        QVERIFY(!emoji.back().isHighSurrogate());
    }

    void naturalCaseBlindOrder()
    {
        QStringList names{QStringLiteral("IMG_0010.jpg"), QStringLiteral("b.jpg"), QStringLiteral("IMG_2.jpg"),
                          QStringLiteral("A.jpg"), QStringLiteral("img_0001.JPG"), QStringLiteral("a.jpg"),
                          QStringLiteral("20110503120000"), QStringLiteral("IMG_10.jpg"), QStringLiteral("20110503115959"),
                          QStringLiteral("照片2.jpg"), QStringLiteral("照片10.jpg")};
        // Digit runs compare by value and letters ignore case, so IMG_2 precedes IMG_0010 and the
        // two 14-digit stamps fall in numeric order, ahead of the letters.
        Media::sortNaturally(names);
        QCOMPARE(names, (QStringList{QStringLiteral("20110503115959"), QStringLiteral("20110503120000"),
                                     QStringLiteral("A.jpg"), QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                                     QStringLiteral("img_0001.JPG"), QStringLiteral("IMG_2.jpg"),
                                     QStringLiteral("IMG_0010.jpg"), QStringLiteral("IMG_10.jpg"),
                                     QStringLiteral("照片2.jpg"), QStringLiteral("照片10.jpg")}));
        QCOMPARE(Media::naturalCompare(QStringLiteral("x"), QStringLiteral("x")), 0);
        // A name that is a prefix of another sorts first.
        QVERIFY(Media::naturalLess(QStringLiteral("a"), QStringLiteral("a1")));
    }
};

QTEST_GUILESS_MAIN(TstMediaFiles)
#include "tst_mediafiles.moc"
