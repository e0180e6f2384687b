/*
 * Builds one data row per file in three folders, the fuzzer's corpus and regressions and the RTF
 * test data. Each file's bytes go to the same exercise routine the fuzzer uses, and the row fails
 * with the message that routine returns.
 */
#include "fuzz/rtfexercise.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Replays the fuzzer's seed pages, every crash it found (kept once fixed) and the test
// fixtures through the reader and writer.
class TstRtfCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replay_data()
    {
        QTest::addColumn<QString>("path");
        const QDir fuzz(QStringLiteral(PIPALU_FUZZ_DIR));
        const QStringList folders{fuzz.filePath(QStringLiteral("corpus")), fuzz.filePath(QStringLiteral("regressions")),
                                  testDataPath(QStringLiteral("rtf"))};
        int count = 0;
        for (const QString &folder : folders) {
            const QDir dir(folder);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
                // The folder name in the row name shows which folder a failing file came from.
                QTest::newRow(qPrintable(dir.dirName() + QLatin1Char('/') + name)) << dir.filePath(name);
                ++count;
            }
        }
        // Below ten files, a wrong fuzz directory or data path would give a near-empty run that
        // still passes, so the whole test stops instead.
        if (count < 10)
            qFatal("the corpus folders are missing");
    }

    void replay()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString failure;
        QVERIFY2(ExerciseRtfReader(file.readAll(), &failure), qPrintable(failure));
    }
};

QTEST_GUILESS_MAIN(TstRtfCorpus)
#include "tst_rtfcorpus.moc"
