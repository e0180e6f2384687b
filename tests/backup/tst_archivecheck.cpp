/*
 * Checks that the reader running beside an archive writer reports each way the written archive can
 * differ from the entries it was told to expect. One temporary file's handle is shared: the check
 * starts reading it, and the writer opens it and writes through the check's feed. Each expected
 * entry is handed to the check after the data and before close. writerDone then passes on the
 * writer's result, and outcome gives the verdict, which each table row compares with an expected
 * message.
 */
#include "backup/archivecheck.h"
#include "backup/archivewriter.h"
#include "backup/contenthash.h"

#include <QTemporaryFile>
#include <QTest>

// The reading back that runs beside the writing finds what the writer did not put in.
class TstArchiveCheck : public QObject
{
    Q_OBJECT

private:
    struct Entry
    {
        QByteArray path;
        QByteArray data;
    };

    // Writes entries into an archive while a check reads it back expecting `expected`.
    static JobOutcome writeAndCheck(const QList<Entry> &entries, const QList<WrittenEntry> &expected)
    {
        QTemporaryFile file;
        if (!file.open())
            qFatal("cannot make the archive file");
        JobControl control;
        ArchiveCheck check(QStringLiteral("a-long-password"), control);
        ArchiveWriter writer(QStringLiteral("a-long-password"));
        writer.setFeed(&check.feed());
        // The check is started on the handle before the writer opens it, so it is already reading
        // when the first bytes arrive through the feed.
        check.start(int(file.handle()));
        bool ok = writer.open(int(file.handle()));
        for (const Entry &e : entries) {
            ok = ok && writer.beginFile(e.path, e.data.size(), QDateTime::currentDateTime(), false)
                 && writer.writeData(e.data.constData(), e.data.size());
        }
        // Expectations are given after all data is written and before close, so the check holds
        // them by the time writerDone asks for a verdict.
        for (const WrittenEntry &w : expected)
            check.expect(w);
        ok = ok && writer.close();
        check.writerDone(ok);
        return check.outcome();
    }

    // The entry as the writer should record it: its path, size and the ContentHash of its bytes.
    static WrittenEntry as(const Entry &e) { return {e.path, false, e.data.size(), ContentHash::of(e.data)}; }

private Q_SLOTS:
    void findsWhatDiffers_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("all as written") << 0 << QString();
        QTest::newRow("other bytes") << 1 << QStringLiteral("b.jpg 与原文件不一致");
        QTest::newRow("other name") << 2 << QStringLiteral("与原文件不一致");
        QTest::newRow("one more expected") << 3 << QStringLiteral("缺少 c.jpg");
        QTest::newRow("one fewer expected") << 4 << QStringLiteral("有多余的内容");
    }
    void findsWhatDiffers()
    {
        QFETCH(int, change);
        QFETCH(QString, message);
        const QList<Entry> entries{{"a.jpg", QByteArray(300000, 'a')},
                                   {"b.jpg", QByteArray(70000, 'b')}};
        QList<WrittenEntry> expected{as(entries[0]), as(entries[1])};
        // Each row spoils the expectation in one way: a wrong hash for b.jpg, a name the archive
        // never holds, an extra expected c.jpg of one byte, or b.jpg no longer expected.
        if (change == 1)
            expected[1].sha256 = ContentHash::of("something else");
        if (change == 2)
            expected[0].path = "z.jpg";
        if (change == 3)
            expected.append({"c.jpg", false, 1, ContentHash::of("c")});
        if (change == 4)
            expected.removeLast();
        const JobOutcome outcome = writeAndCheck(entries, expected);
        // An empty message means success is expected; contains with an empty message is always
        // true, so that row checks only ok().
        QCOMPARE(outcome.ok(), message.isEmpty());
        QVERIFY2(outcome.error.contains(message), qPrintable(outcome.error));
    }
};

QTEST_GUILESS_MAIN(TstArchiveCheck)
#include "tst_archivecheck.moc"
