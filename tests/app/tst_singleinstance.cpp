#include "app/singleinstance.h"
#include "tests/support/waituntilidle.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

// One running program per program folder; a later start hands over to it.
class TstSingleInstance : public QObject
{
    Q_OBJECT

    // The later start runs on a worker: it waits for the answer while the
    // running program's event loop, here, serves it.
    static bool handOverFrom(const QString &folder)
    {
        bool answered = false;
        QFuture<void> later = QtConcurrent::run([&] {
            SingleInstance second(folder);
            answered = second.handOver();
        });
        WaitUntilIdle([&] { return !later.isFinished(); });
        later.waitForFinished();
        return answered;
    }

private Q_SLOTS:
    void aSecondStartHandsOverToTheFirst()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.acquire());
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("pipalu.lock"))));
        QSignalSpy activation(&first, &SingleInstance::activationRequested);

        SingleInstance second(dir.path());
        QString error;
        QVERIFY(!second.acquire(&error));
        QVERIFY(error.isEmpty()); // held by a running program, not a failure
        QVERIFY(handOverFrom(dir.path()));
        QCOMPARE(activation.count(), 1);

        // Another path to the same folder is the same folder.
        const QString link = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(dir.path(), link));
        QCOMPARE(SingleInstance::serverName(link), SingleInstance::serverName(dir.path()));
        QVERIFY(!SingleInstance(link).acquire());
    }

    void theLockGoesWithTheProgram()
    {
        QTemporaryDir dir;
        {
            SingleInstance first(dir.path());
            QVERIFY(first.acquire());
        }
        SingleInstance next(dir.path());
        QVERIFY(next.acquire());
        QVERIFY(!SingleInstance(QTemporaryDir().path()).handOver()); // nobody runs there
    }

    void aLockLeftByAProgramThatIsGoneIsTakenOver()
    {
        QTemporaryDir dir;
        // A lock naming a process that no longer exists, as after a crash.
        QFile stale(QDir(dir.path()).filePath(QStringLiteral("pipalu.lock")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("999999999\npipalu\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        SingleInstance start(dir.path());
        QVERIFY(start.acquire());
    }

    void otherFoldersRunSideBySide()
    {
        QTemporaryDir one, two;
        SingleInstance a(one.path()), b(two.path());
        QVERIFY(a.acquire());
        QVERIFY(b.acquire());
        QVERIFY(SingleInstance::serverName(one.path()) != SingleInstance::serverName(two.path()));
    }
};

QTEST_GUILESS_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
