/*
 * Exercises incremental backup and restore through the real restic and rclone programs, both
 * against a repository in a local folder and against a cloud drive that rclone serves over WebDAV
 * or SFTP on a local port. Fixture extends BackupFixture with a temporary repository folder and
 * with helpers that run a backup, run a two-step restore job, or run restic by hand on the same
 * repository. Drive starts and stops the rclone server and describes it as IncrementalSettings;
 * setUpDrive must run after the drive's kind is set, because it starts the server, writes the
 * rclone settings into the program folder and points the fixture's repository at the drive. The
 * tests cover round trips, deduplication, wrong passwords, damaged packs, error wording, missing
 * restic, cancelling, process visibility of passwords and a drive lost mid-run.
 */
#include "backup/asidefolders.h"
#include "backup/restic/incremental.h"
#include "backup/restic/incrementalsettings.h"
#include "tests/backup/backupfixture.h"
#include "tests/support/folderbytes.h"

#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtConcurrent/QtConcurrentRun>

#include <csignal>

// Incremental backups with the real restic and rclone: a repository in a folder, and a
// WebDAV cloud drive served by rclone in the test's own temporary folder.
class TstIncremental : public QObject
{
    Q_OBJECT

    static QStringList rows(Database &db)
    {
        // Reads every row of the table ordered by id as "id|trty" strings, so two states of the
        // database can be compared as plain lists.
        Query q(db);
        q.setSql(QStringLiteral("select * from tongrentongyu order by id"));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out.append(q.text(QStringLiteral("id")) + u'|' + q.text(QStringLiteral("trty")));
        return out;
    }

    struct Fixture : BackupFixture
    {
        // A copy of the base password that a test may replace before any backup, as the
        // process-visibility test does.
        QString password = BackupFixture::password;
        QTemporaryDir place;
        // Declared after place, so the temporary folder exists when its path is used here;
        // reordering the members would build the repository path from a folder not yet
        // constructed.
        Restic::Repository repo{place.filePath(QStringLiteral("repo")), {}};

        Incremental::BackupRequest request(const QString &pw = {})
        {
            // An empty pw falls back to the fixture password, so callers only pass one to test a
            // wrong password.
            return {folder(), &t.db(), repo, pw.isEmpty() ? password : pw};
        }
        JobOutcome backUp(Incremental::BackupSummary *summary = nullptr)
        {
            JobControl control;
            return Incremental::RunBackup(request(), control, summary);
        }
        JobOutcome restore(const QString &id, const QString &pw = {})
        {
            // The restore is prepared first and committed only if preparation succeeded; a failed
            // preparation's outcome is returned unchanged, so a failing restore never reaches
            // commit.
            RestoreJob job({folder(), {}, pw.isEmpty() ? password : pw, TempDatabase::key()},
                           Incremental::SnapshotStage(repo, pw.isEmpty() ? password : pw, id));
            JobControl control;
            const JobOutcome prepared = job.prepare(control);
            return prepared.ok() ? job.commit() : prepared;
        }
        // restic run by hand on the repository, as a parent's own script would.
        QByteArray resticByHand(const QStringList &args)
        {
            // The password is written without a trailing newline, and the process output returned
            // joins stdout and stderr so a test can search either.
            const QString pwFile = place.filePath(QStringLiteral("pw"));
            QFile f(pwFile);
            f.open(QIODevice::WriteOnly);
            f.write(password.toUtf8());
            f.close();
            QProcess p;
            p.start(QStringLiteral("restic"), QStringList{QStringLiteral("-r"), repo.location,
                                                          QStringLiteral("--password-file"), pwFile} + args);
            p.waitForFinished(120000);
            return p.readAllStandardOutput() + p.readAllStandardError();
        }
    };

    // rclone serving a folder over WebDAV (or SFTP) with a user and a password, as a cloud drive.
    struct Drive
    {
        IncrementalSettings::Kind kind = IncrementalSettings::Kind::WebDav;
        QTemporaryDir root;
        QProcess server;
        int port = 0;
        void start()
        {
            // The port is chosen only on the first start: listening on port 0 lets the system pick
            // a free one, and the probe closes when it leaves scope. A restart keeps the same
            // port, so settings and repository paths written earlier stay valid.
            if (port == 0) {
                QTcpServer probe;
                probe.listen(QHostAddress::LocalHost);
                port = probe.serverPort();
            }
            // The user and password are given on rclone's command line, and --config /dev/null
            // keeps any rclone configuration on the machine out of the server.
            server.start(QStringLiteral("rclone"),
                         {QStringLiteral("serve"),
                          kind == IncrementalSettings::Kind::Sftp ? QStringLiteral("sftp") : QStringLiteral("webdav"),
                          root.path(), QStringLiteral("--addr"),
                          QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--user"), QStringLiteral("mama"),
                          QStringLiteral("--pass"), QStringLiteral("dav-secret"), QStringLiteral("--config"),
                          QStringLiteral("/dev/null")});
            QVERIFY(server.waitForStarted());
            // Polls for a listening socket up to 100 times, each try waiting up to 100 ms to
            // connect and then 100 ms more, about 20 seconds in all.
            for (int i = 0; i < 100; ++i) {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, quint16(port));
                if (socket.waitForConnected(100))
                    return;
                QTest::qWait(100);
            }
            QFAIL("the WebDAV server did not start");
        }
        void kill()
        {
            server.kill();
            server.waitForFinished();
        }
        // The server is killed when the Drive leaves scope, so a failing test does not leave
        // rclone running.
        ~Drive() { kill(); }
        IncrementalSettings settings() const
        {
            IncrementalSettings s;
            s.kind = kind;
            // WebDAV is addressed by a URL that includes the port; SFTP takes a bare host with the
            // port in its own field.
            s.address = QStringLiteral("http://127.0.0.1:%1/").arg(port);
            if (kind == IncrementalSettings::Kind::Sftp) {
                s.address = QStringLiteral("127.0.0.1");
                s.port = port;
            }
            s.user = QStringLiteral("mama");
            s.remotePath = QStringLiteral("pipalu-backup");
            return s;
        }
    };

    static void setUpDrive(Fixture &f, Drive &dav)
    {
        dav.start();
        QString error;
        // The drive's password goes only into the rclone settings written to the program folder,
        // not into the settings returned by dav.settings().
        QVERIFY2(RcloneSettings::write(f.folder(), dav.settings(), QStringLiteral("dav-secret"), &error),
                 qPrintable(error));
        f.repo = dav.settings().repository(f.folder());
    }

    // Whether any process's command line or environment holds needle.
    static QString processShowing(const QByteArray &needle, bool *sawRestic, qint64 server)
    {
        // Directory names that are not numbers parse to 0 and are skipped, as is the test's own
        // rclone server, whose command line holds the drive password by design.
        for (const QFileInfo &proc : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs)) {
            if (proc.fileName().toInt() == 0 || proc.fileName().toLongLong() == server)
                continue; // (the test's own server is given the drive's password on its command line)
            for (const char *part : {"cmdline", "environ"}) {
                QFile file(proc.filePath() + u'/' + QLatin1String(part));
                // Files of processes that cannot be read are skipped instead of failing the scan.
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = file.readAll();
                // sawRestic records that some process running restic was seen, which proves the
                // scan overlapped the backup.
                if (QByteArray(part) == "cmdline" && bytes.contains("restic"))
                    *sawRestic = true;
                if (bytes.contains(needle))
                    return proc.fileName() + u'/' + QLatin1String(part) + u' ' + QString::fromUtf8(bytes);
            }
        }
        return {};
    }

private Q_SLOTS:
    void roundTripBringsBackEveryRowAndByte()
    {
        Fixture f;
        const QStringList rowsBefore = rows(f.t.db());
        const auto treeBefore = treeDigest(f.folder());
        Incremental::BackupSummary summary;
        const JobOutcome backup = f.backUp(&summary);
        QVERIFY2(backup.ok(), qPrintable(backup.error));
        QCOMPARE(summary.files, 8); // the database copy and seven media files
        QVERIFY(summary.omitted.isEmpty());
        // The work folder used during the backup is gone once the backup ends.
        QVERIFY(!QFileInfo::exists(QDir(f.folder()).filePath(BackupFs::FixedWorkFolder::name())));

        // A plain restic with the same password finds the snapshot by its host and tag.
        const QByteArray listed = f.resticByHand({QStringLiteral("snapshots"), QStringLiteral("--host"),
                                                  QStringLiteral("pipalu"), QStringLiteral("--tag"),
                                                  QStringLiteral("pipalu")});
        // The snapshot list printed by restic must contain the first 8 characters of the id from
        // the summary.
        QVERIFY2(listed.contains(summary.snapshotId.left(8).toUtf8()), listed.constData());

        // Adds a row, changes one media file and adds a new one, so the restore has something to
        // undo and the aside folder something to keep.
        f.t.dm.RunSql(QStringLiteral("insert into tongrentongyu (xmid, trty) values (1, '后来的话')"));
        f.write(QStringLiteral("files/pics/20250101120000/b.png"), "changed");
        f.write(QStringLiteral("files/onepic/20260301.jpg"), "new photo");
        f.t.db().close();
        const auto treeChanged = treeDigest(f.folder());

        const JobOutcome restored = f.restore(QStringLiteral("latest"));
        QVERIFY2(restored.ok(), qPrintable(restored.error));
        // The restore moved the pre-restore data into an aside folder; its first entry is taken as
        // that folder.
        const QString aside = AsideFolders::list(f.folder()).value(0);
        QVERIFY(!aside.isEmpty());
        auto mediaBefore = treeBefore;
        mediaBefore.remove(DataScope::databaseName());
        // Media files outside the aside folder must match the state at backup time; the database
        // is left out here and checked by its rows after reopening.
        QCOMPARE(treeDigest(f.folder(), {aside, DataScope::databaseName()}), mediaBefore);
        // The aside folder holds exactly the changed state, so nothing present before the restore
        // was lost.
        QCOMPARE(treeDigest(QDir(f.folder()).filePath(aside)), treeChanged);
        QString error;
        QVERIFY2(f.t.dm.DataModuleCreate(f.t.path(), TempDatabase::key(), &error), qPrintable(error));
        QCOMPARE(rows(f.t.db()), rowsBefore);
    }

    void secondBackupStoresOnlyTheChange()
    {
        Fixture f;
        QVERIFY(f.backUp().ok());
        const qint64 repoBefore = FolderBytes(f.repo.location);
        // 3 << 20 is 3 MiB of random bytes, which gives the repository nothing already stored to
        // share with this file.
        const QByteArray photo = BackupFixture::random(3 << 20);
        f.write(QStringLiteral("files/onepic/20260401.jpg"), photo);
        Incremental::BackupSummary summary;
        QVERIFY(f.backUp(&summary).ok());
        const qint64 database = QFileInfo(f.t.path()).size();
        // The bytes added must cover at least the new photo but stay below photo plus database
        // plus 256 KiB: for a 3 MiB photo and a 1 MiB database, between 3 MiB and 4.25 MiB; much
        // more would mean unchanged files were stored again.
        QVERIFY2(summary.bytesAdded >= photo.size() && summary.bytesAdded < photo.size() + database + (256 << 10),
                 qPrintable(QString::number(summary.bytesAdded)));
        const qint64 growth = FolderBytes(f.repo.location) - repoBefore;
        // The repository folder on disk may grow by at most photo plus database plus 512 KiB,
        // leaving room for indexes and snapshot metadata.
        QVERIFY2(growth < photo.size() + database + (512 << 10), qPrintable(QString::number(growth)));

        // Of one day's snapshots the thinning out keeps the newest.
        QList<Incremental::Snapshot> snapshots;
        // With true, the list is thinned, and two backups on one day leave the newer snapshot.
        QVERIFY(Incremental::ListSnapshots(f.repo, f.password, true, &snapshots).ok());
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(snapshots[0].shortId, summary.snapshotId);
        QVERIFY(snapshots[0].files >= 9); // restic counts the folders too
        QVERIFY(snapshots[0].bytes > photo.size() + (1500 << 10)); // the new photo and the video among them
    }

    void wrongPasswordIsToldAndChangesNothing()
    {
        Fixture f;
        QVERIFY(f.backUp().ok());
        const auto before = treeDigest(f.folder());
        const QString wrong = QStringLiteral("not-the-password");
        QList<Incremental::Snapshot> snapshots;
        JobOutcome outcome = Incremental::ListSnapshots(f.repo, wrong, false, &snapshots);
        QCOMPARE(outcome.error, QStringLiteral("备份密码不对，打不开这个备份库。"));
        JobControl control;
        outcome = Incremental::RunBackup(f.request(wrong), control);
        QCOMPARE(outcome.error, QStringLiteral("备份密码不对，打不开这个备份库。"));
        outcome = f.restore(QStringLiteral("latest"), wrong);
        QCOMPARE(outcome.error, QStringLiteral("备份密码不对，打不开这个备份库。"));
        // All three calls report the same message and the program folder is byte for byte
        // unchanged.
        QCOMPARE(treeDigest(f.folder()), before);
    }

    void restoreOfADamagedSnapshotLeavesTheFolderUntouched()
    {
        Fixture f;
        QVERIFY(f.backUp().ok());
        QDirIterator packs(QDir(f.repo.location).filePath(QStringLiteral("data")), QDir::Files,
                           QDirIterator::Subdirectories);
        while (packs.hasNext()) {
            const QString pack = packs.next();
            // Owner write permission is granted first, since pack files may be read-only.
            QFile::setPermissions(pack, QFile::ReadOwner | QFile::WriteOwner);
            QFile file(pack);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(file.size() / 2);
            // peek does not move the file position, so the write replaces the same 16 bytes; ~c
            // inverts every bit, so every one of those bytes changes.
            const QByteArray middle = file.peek(16);
            QByteArray flipped = middle;
            for (char &c : flipped)
                c = char(~c);
            file.write(flipped);
        }
        f.t.db().close();
        const auto before = treeDigest(f.folder());
        const JobOutcome outcome = f.restore(QStringLiteral("latest"));
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.error.contains(QStringLiteral("损坏")), qPrintable(outcome.error));
        // The damage is found before anything in the program folder is touched.
        QCOMPARE(treeDigest(f.folder()), before);

        JobControl control;
        QString report;
        // A full check of the repository also reports the damage, with its own message prefix.
        const JobOutcome checked = Incremental::Check(f.repo, f.password, true, control, &report);
        QVERIFY(!checked.ok());
        QVERIFY2(checked.error.startsWith(QStringLiteral("检查发现备份库有损坏")), qPrintable(checked.error));
    }

    // What restic and rclone write when things go wrong, in a parent's words.
    void errorsAreToldInWords_data()
    {
        // Each row pairs text that restic or rclone might write to stderr with the start of the
        // message a parent is shown.
        QTest::addColumn<QByteArray>("errors");
        QTest::addColumn<QString>("start");
        QTest::newRow("password") << QByteArray("Fatal: wrong password or no key found\n") << QStringLiteral("备份密码不对");
        QTest::newRow("locked") << QByteArray("unable to create lock in backend: repository is already locked by PID 7\n")
                                << QStringLiteral("另一个备份或检查正在使用");
        QTest::newRow("disk full") << QByteArray("Save(<data/4017ab>) returned error: write /m/data/40/x: no space left on device\n")
                                   << QStringLiteral("备份位置的空间已满");
        QTest::newRow("login refused")
            << QByteArray("rclone: 2026/12/17 ERROR : : Statfs failed: 401 Unauthorized\nFatal: unable to open repo\n")
            << QStringLiteral("云盘拒绝了访问");
        QTest::newRow("network gone")
            << QByteArray("Save(<data/4017ab>) failed: Post \"http://127.0.0.1:1/\": dial tcp: connect: connection refused\n")
            << QStringLiteral("连接不上云盘");
        QTest::newRow("damaged") << QByteArray("ignoring error for /files/a.jpg: ciphertext verification failed\n")
                                 << QStringLiteral("备份库中的数据已损坏");
        QTest::newRow("no disk") << QByteArray("Fatal: unable to open config file: stat /media/usb/config: no such file or directory\n"
                                               "Is there a repository at the following location?\n")
                                 << QStringLiteral("这里还没有增量备份库");
    }
    void errorsAreToldInWords()
    {
        QFETCH(QByteArray, errors);
        QFETCH(QString, start);
        // Builds a result as if restic had started and exited with status 1, so only the stderr
        // text decides the explanation.
        Restic::Result result;
        result.started = true;
        result.exitCode = 1;
        result.errors = errors;
        QVERIFY2(Restic::explain(result).startsWith(start), qPrintable(Restic::explain(result)));
    }

    // An SFTP server as the drive: a backup and a restore through it.
    void sftpDriveRoundTrip()
    {
        Fixture f;
        Drive sftp;
        // The kind is set before setUpDrive, because start and settings both read it.
        sftp.kind = IncrementalSettings::Kind::Sftp;
        setUpDrive(f, sftp);
        // The rclone settings file exists in the program folder after setUpDrive.
        QVERIFY(QFile(RcloneSettings::path(f.folder())).open(QIODevice::ReadOnly));
        const JobOutcome backup = f.backUp();
        QVERIFY2(backup.ok(), qPrintable(backup.error));
        f.write(QStringLiteral("files/onepic/20250102.jpg"), "changed");
        f.t.db().close();
        const JobOutcome restored = f.restore(QStringLiteral("latest"));
        QVERIFY2(restored.ok(), qPrintable(restored.error));
        // The 7-byte change is undone: the file is back to the 20 KiB it had at backup time.
        QCOMPARE(QFileInfo(QDir(f.folder()).filePath(QStringLiteral("files/onepic/20250102.jpg"))).size(), 20 * 1024);
    }

    void wrongDriveLoginIsTold()
    {
        Fixture f;
        Drive dav;
        dav.start();
        QString error;
        // Settings are written with a password the server does not accept, so opening the
        // repository must be refused with the refused-access message.
        QVERIFY(RcloneSettings::write(f.folder(), dav.settings(), QStringLiteral("not-the-login"), &error));
        const JobOutcome outcome = Incremental::Prepare(dav.settings().repository(f.folder()), f.password);
        QVERIFY2(outcome.error.startsWith(QStringLiteral("云盘拒绝了访问")), qPrintable(outcome.error));
    }

    void missingOrOldResticIsNamed_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("message");
        // An empty script leaves the search folder empty, so restic is missing; the other row
        // installs a fake restic that only prints an old version string.
        QTest::newRow("missing") << QByteArray() << QStringLiteral("没有找到 restic 程序");
        QTest::newRow("too old") << QByteArray("#!/bin/sh\necho 'restic 0.9.6 compiled with go1.13'\n")
                                 << QStringLiteral("restic 的版本太旧（0.9.6）");
    }
    void missingOrOldResticIsNamed()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, message);
        Fixture f;
        QTemporaryDir bin;
        if (!script.isEmpty()) {
            QFile fake(bin.filePath(QStringLiteral("restic")));
            QVERIFY(fake.open(QIODevice::WriteOnly));
            fake.write(script);
            // Owner-only execute permission is enough for the test process to run the script.
            fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        Restic::setSearchPath({bin.path()});
        // The scope guard restores the default search path even when a QVERIFY returns early, so
        // later tests find the real restic.
        const auto back = qScopeGuard([] { Restic::setSearchPath({}); });
        const JobOutcome outcome = f.backUp();
        QVERIFY2(outcome.error.startsWith(message), qPrintable(outcome.error));
    }

    void aCancelStopsResticAndTheNextRunGoesOn()
    {
        Fixture f;
        // 60 MiB of random data keeps restic in its writing phase long enough for the cancel to
        // land there.
        f.write(QStringLiteral("files/video/big.mp4"), BackupFixture::random(60 << 20));
        JobControl control;
        // The cancel is issued from the progress callback the first time the writing phase is
        // reported.
        control.onProgress = [&control](const JobProgress &p) {
            if (p.phase == JobProgress::Phase::Writing)
                control.cancel();
        };
        const JobOutcome outcome = Incremental::RunBackup(f.request(), control);
        QCOMPARE(outcome.status, JobOutcome::Status::Cancelled);
        // A cancelled run removes its work folder too, and the next backup succeeding shows restic
        // left no lock behind.
        QVERIFY(!QFileInfo::exists(QDir(f.folder()).filePath(BackupFs::FixedWorkFolder::name())));
        QVERIFY2(f.backUp().ok(), "the repository is left locked");
    }

    // The password reaches restic, and the cloud drive's reaches rclone, through owner-only
    // files: never a command line or an environment, looked at while they run.
    void passwordsNeverShowInAnyProcess()
    {
        Fixture f;
        // One of this run's own: other tests on the machine may show theirs.
        f.password = QStringLiteral("inc-%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
        Drive dav;
        setUpDrive(f, dav);
        QFile settingsFile(RcloneSettings::path(f.folder()));
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        QVERIFY(!settingsFile.readAll().contains("dav-secret"));
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        // The settings file must not hold the drive password in plain form and must not be
        // readable or writable by group or others.
        QVERIFY(!(settingsFile.permissions() & others));
        // 30 MiB of random data keeps the backup running long enough for /proc to be sampled many
        // times.
        f.write(QStringLiteral("files/video/big.mp4"), BackupFixture::random(30 << 20));
        // The backup runs on a worker thread while this thread keeps scanning /proc for either
        // password until the backup ends or one is found.
        QFuture<JobOutcome> running = QtConcurrent::run([&f] { return f.backUp(); });
        bool sawRestic = false;
        QString shown;
        while (!running.isFinished() && shown.isEmpty()) {
            shown = processShowing(f.password.toUtf8(), &sawRestic, dav.server.processId());
            if (shown.isEmpty())
                shown = processShowing("dav-secret", &sawRestic, dav.server.processId());
        }
        const JobOutcome outcome = running.result();
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
        // The scan must have seen restic running, otherwise a clean result would prove nothing.
        QVERIFY(sawRestic);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    }

    // The cloud drive goes away in the middle of a backup: the run says so, and the next
    // one, with the drive back, succeeds on what restic left; the repository checks clean.
    void aDriveLostHalfWayIsResumedByTheNextRun()
    {
        Fixture f;
        Drive dav;
        setUpDrive(f, dav);
        QVERIFY2(f.backUp().ok(), "first backup to WebDAV");
        f.write(QStringLiteral("files/video/big.mp4"), BackupFixture::random(40 << 20));
        JobControl control;
        // exchange makes sure the drive is killed once, even if progress is reported again after
        // the threshold.
        std::atomic<bool> killed{false};
        control.onProgress = [&](const JobProgress &p) {
            if (p.phase == JobProgress::Phase::Writing && p.bytesDone > (8 << 20) && !killed.exchange(true))
                QMetaObject::invokeMethod(qApp, [&dav] { dav.kill(); });
        };
        QFuture<JobOutcome> running = QtConcurrent::run([&] { return Incremental::RunBackup(f.request(), control); });
        QElapsedTimer waited;
        waited.start();
        while (!running.isFinished()) {
            QTest::qWait(50);
            // restic retries for a while; a parent would cancel a backup that no longer moves.
            if (killed && waited.elapsed() > 10000)
                control.cancel();
        }
        QVERIFY(killed);
        const JobOutcome lost = running.result();
        qInfo("the lost drive ended the run as %s after %lld ms", lost.ok() ? "done" : qPrintable(lost.error), waited.elapsed());
        QVERIFY(!lost.ok());
        // Only a failed run must name the network; a cancelled one carries no such message.
        if (lost.status == JobOutcome::Status::Failed)
            QVERIFY2(lost.error.contains(QStringLiteral("网络")), qPrintable(lost.error));

        // The drive comes back on the same port and folder, so the stored settings and repository
        // address still apply.
        dav.start();
        Incremental::BackupSummary summary;
        const JobOutcome again = f.backUp(&summary);
        QVERIFY2(again.ok(), qPrintable(again.error));
        QString report;
        JobControl checkControl;
        // The repository checks clean after the interrupted run and the resumed one.
        const JobOutcome checked = Incremental::Check(f.repo, f.password, true, checkControl, &report);
        QVERIFY2(checked.ok(), qPrintable(checked.error));
        QList<Incremental::Snapshot> snapshots;
        QVERIFY(Incremental::ListSnapshots(f.repo, f.password, false, &snapshots).ok());
        // The first snapshot in the list is the one the resumed backup just made.
        QCOMPARE(snapshots.first().shortId, summary.snapshotId);
    }
};

QTEST_GUILESS_MAIN(TstIncremental)
#include "tst_incremental.moc"
