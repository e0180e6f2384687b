/*
 * Runs the built pipalu-rtf tool as a child process on RTF fixtures and checks its exit code, the
 * JSON on standard output and the messages on standard error. run starts the tool and collects all
 * three. dump output is parsed with QJsonDocument. roundtrip is checked by dumping both the
 * fixture and the written file and comparing the two JSON documents. Each failure row pairs
 * arguments with an expected exit code and a text that standard error must contain.
 */
#include "tests/support/testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// pipalu-rtf: what it prints, what it writes and how it fails.
class TstRtfTool : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        // Stays -1 when the tool times out or does not exit normally, so any exit-code check then
        // fails.
        int exitCode = -1;
        QByteArray out;
        QString err;
    };

    static Run run(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(PIPALU_RTF_TOOL), args);
        Run r;
        // After the 60000 ms timeout the default Run comes back, with empty output.
        if (!p.waitForFinished(60000))
            return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Path of a fixture in the RTF test data folder.
    static QString fixture(const char *name) { return testDataPath(QStringLiteral("rtf/") + QLatin1String(name)); }

private Q_SLOTS:
    void dumpDescribesThePage()
    {
        const Run r = run({QStringLiteral("dump"), fixture("gbk-ansicpg936.rtf")});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject page = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(page[QStringLiteral("source")].toString(), QStringLiteral("rtf"));
        const QJsonArray paragraphs = page[QStringLiteral("paragraphs")].toArray();
        QCOMPARE(paragraphs.size(), 2);
        // The fixture's code page 936 bytes must come out decoded as Unicode text.
        QCOMPARE(paragraphs[0][QStringLiteral("text")].toString(), QStringLiteral("你好，宝宝乗倇 Hello"));
        QCOMPARE(paragraphs[1][QStringLiteral("alignment")].toString(), QStringLiteral("center"));
        QCOMPARE(paragraphs[1][QStringLiteral("bullet")].toString(), QStringLiteral("none"));
        // runs[1] is the second run of the first paragraph.
        const QJsonObject red = paragraphs[0][QStringLiteral("runs")][1].toObject();
        QCOMPARE(red[QStringLiteral("text")].toString(), QStringLiteral("乗倇"));
        QCOMPARE(red[QStringLiteral("font")].toString(), QStringLiteral("宋体"));
        QCOMPARE(red[QStringLiteral("size")].toDouble(), 10.0);
        QCOMPARE(red[QStringLiteral("bold")].toBool(), true);
        QCOMPARE(red[QStringLiteral("color")].toString(), QStringLiteral("#ff0000"));
        QCOMPARE(red[QStringLiteral("position")].toString(), QStringLiteral("normal"));
    }

    void dumpDescribesPictures()
    {
        const Run r = run({QStringLiteral("dump"), fixture("jpeg-picture.rtf")});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject picture = QJsonDocument::fromJson(r.out).object()[QStringLiteral("pictures")][0].toObject();
        QCOMPARE(picture[QStringLiteral("format")].toString(), QStringLiteral("jpeg"));
        QCOMPARE(picture[QStringLiteral("pixelWidth")].toInt(), 8);
        QCOMPARE(picture[QStringLiteral("pixelHeight")].toInt(), 6);
        // Display size is reported apart from pixel size: this 8x6 image is shown at 16x12.
        QCOMPARE(picture[QStringLiteral("displayWidth")].toInt(), 16);
        QCOMPARE(picture[QStringLiteral("displayHeight")].toInt(), 12);
        // sha1sum of the JPEG that was put into the fixture
        QCOMPARE(picture[QStringLiteral("sha1")].toString(), QStringLiteral("4970790e7f5b920b85746b76d611673dd43bc676"));
    }

    void roundtripWritesAPageThatReadsTheSame()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out.rtf"));
        // One output file is overwritten for each fixture, and its dump must match the fixture's
        // own.
        for (const char *name : {"word-lists-and-unicode.rtf", "object-result.rtf", "pn-bullets.rtf"}) {
            QCOMPARE(run({QStringLiteral("roundtrip"), fixture(name), out}).exitCode, 0);
            const Run before = run({QStringLiteral("dump"), fixture(name)});
            const Run after = run({QStringLiteral("dump"), out});
            QCOMPARE(after.exitCode, 0);
            // Comparing parsed documents ignores any differences in how the JSON is spaced or laid
            // out.
            QCOMPARE(QJsonDocument::fromJson(after.out), QJsonDocument::fromJson(before.out));
        }
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("/nonexistent/page.rtf");
        // Exit code 2 marks wrong usage, and 1 marks a file that cannot be read or written.
        QTest::newRow("no arguments") << QStringList() << 2 << QStringLiteral("usage");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("show"), fixture("truncated.rtf")} << 2
                                         << QStringLiteral("usage");
        QTest::newRow("missing file") << QStringList{QStringLiteral("dump"), missing} << 1 << missing;
        QTest::newRow("a folder") << QStringList{QStringLiteral("dump"), testDataPath(QStringLiteral("rtf"))} << 1
                                  << QStringLiteral("文件夹");
        // A .rtf name alone is not enough: this fixture is refused with the not-an-RTF message.
        QTest::newRow("not RTF") << QStringList{QStringLiteral("dump"), fixture("notes-utf8.rtf")} << 1
                                 << QStringLiteral("not an RTF file");
        // The output path lies under an existing file, so its folder cannot exist and writing
        // fails; the message must name x.rtf.
        QTest::newRow("unwritable output")
            << QStringList{QStringLiteral("roundtrip"), fixture("pn-bullets.rtf"), fixture("pn-bullets.rtf") + QStringLiteral("/x.rtf")}
            << 1 << QStringLiteral("x.rtf");
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run r = run(args);
        QCOMPARE(r.exitCode, exitCode);
        // The expected text only has to appear somewhere in standard error, which is printed in
        // full when it does not.
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void warningsGoToStandardError()
    {
        // A truncated file still dumps with exit code 0; its one warning goes to standard error
        // and also appears in the JSON warnings list.
        const Run r = run({QStringLiteral("dump"), fixture("truncated.rtf")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.contains(QStringLiteral("文件不完整")));
        QCOMPARE(QJsonDocument::fromJson(r.out).object()[QStringLiteral("warnings")].toArray().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstRtfTool)
#include "tst_rtftool.moc"
