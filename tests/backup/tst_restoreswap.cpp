#include "backup/asidefolders.h"
#include "backup/datascope.h"
#include "backup/restoreswap.h"
#include "backup/startcheck.h"
#include "storage/query.h"
#include "tests/backup/backupfixture.h"

#include <QLockFile>

// A restore killed anywhere in its swap, then a start: the program folder holds the old
// data or the restored data, never a mix, and the start says which. And what killed
// jobs leave behind goes at the start.
class TstRestoreSwap : public QObject
{
    Q_OBJECT

    // A backup, then data that is not in it: a later photo and a second baby.
    struct Fixture : BackupFixture
    {
        QMap<QString, QString> oldTree;
        QMap<QString, QString> restoredMedia; // without the database, which is encrypted again

        Fixture()
        {
            if (!backUp().ok())
                qFatal("backup failed");
            restoredMedia = treeDigest(folder(), {DataScope::databaseName()});
            write(QStringLiteral("files/onepic/20260301.jpg"), "a photo after the backup");
            t.addBaby(QStringLiteral("后来的宝宝"));
            t.db().close();
            oldTree = treeDigest(folder());
        }
        qint64 babies(const QString &databasePath) const
        {
            Database db;
            db.open(databasePath, TempDatabase::key());
            Query q(db);
            q.setSql(QStringLiteral("select count(*) as n from bb"));
            q.open();
            return q.integer(QStringLiteral("n"));
        }
        QStringList workFolders() const
        {
            return QDir(folder()).entryList({QStringLiteral(".pipalu-restore-*")}, QDir::AllEntries | QDir::Hidden);
        }
    };

    static constexpr int kRenames = 16; // the database and seven media folders, out and in

private Q_SLOTS:
    void killedSwapIsSettledAtTheNextStart_data()
    {
        QTest::addColumn<int>("killAt");
        QTest::addColumn<bool>("afterRename");
        QTest::addColumn<QString>("damageStage"); // a staged item lost before the start
        for (int n = 1; n <= kRenames; ++n)
            QTest::addRow("before rename %d", n) << n << false << QString();
        QTest::newRow("after the last rename") << kRenames << true << QString();
        QTest::newRow("staged folder lost, nothing moved yet") << 1 << false << QStringLiteral("Wave");
        QTest::newRow("staged folder lost half-way") << 12 << false << QStringLiteral("Wave");
    }
    void killedSwapIsSettledAtTheNextStart()
    {
        QFETCH(int, killAt);
        QFETCH(bool, afterRename);
        QFETCH(QString, damageStage);
        Fixture f;
        QCOMPARE(restoreKilledAtRename(f, killAt, afterRename), 9);
        const std::optional<RestoreSwap::Plan> plan = RestoreSwap::readJournal(f.folder());
        QVERIFY(plan);
        const QDir program(f.folder());
        if (!damageStage.isEmpty())
            QVERIFY(QDir(program.filePath(plan->stage + u'/' + damageStage)).removeRecursively());

        const StartCheck::Result start = StartCheck::run(f.folder(), QDateTime::currentDateTime());
        QVERIFY(start.dataWhole);
        QVERIFY(!RestoreSwap::journalExists(f.folder()));
        QVERIFY(f.workFolders().isEmpty());
        QVERIFY2(start.message.contains(QStringLiteral("上次恢复数据时程序被中断了")), qPrintable(start.message));
        if (damageStage.isEmpty()) {
            // All new, and all of the old data in the aside folder.
            QVERIFY2(start.message.contains(QStringLiteral("程序用的是备份中的数据")), qPrintable(start.message));
            QVERIFY(start.message.contains(QDir::toNativeSeparators(program.filePath(plan->aside))));
            QCOMPARE(treeDigest(f.folder(), {DataScope::databaseName(), plan->aside}), f.restoredMedia);
            QCOMPARE(f.babies(program.filePath(DataScope::databaseName())), 1);
            QCOMPARE(treeDigest(program.filePath(plan->aside)), f.oldTree);
        } else {
            // All old, as before the restore.
            QVERIFY2(start.message.contains(QStringLiteral("原来的数据已经全部放回原处")), qPrintable(start.message));
            QCOMPARE(treeDigest(f.folder()), f.oldTree);
            QCOMPARE(f.babies(program.filePath(DataScope::databaseName())), 2);
        }
        // A second start has nothing more to do or say.
        QVERIFY(StartCheck::run(f.folder(), QDateTime::currentDateTime()).message.isEmpty());
    }

    void restoreThatRunsThroughLeavesNoJournal()
    {
        Fixture f;
        QCOMPARE(restoreKilledAtRename(f, kRenames + 1, false), 0);
        QVERIFY(!RestoreSwap::journalExists(f.folder()));
        QVERIFY(f.workFolders().isEmpty());
        QCOMPARE(treeDigest(f.folder(), {DataScope::databaseName(), AsideFolders::namePrefix()}), f.restoredMedia);
        QVERIFY(StartCheck::run(f.folder(), QDateTime::currentDateTime()).message.isEmpty());
    }

    // A start that cannot settle the swap opens nothing, deletes nothing the journal
    // needs, says where the data is, and the next start finishes the job.
    void swapThatCannotBeSettledWaitsForTheNextStart()
    {
        Fixture f;
        QCOMPARE(restoreKilledAtRename(f, 10, false), 9); // the database is in, the media folders are not
        const RestoreSwap::Plan plan = *RestoreSwap::readJournal(f.folder());
        f.write(QStringLiteral("files/pics/in the way.jpg"), "x"); // files/pics cannot be put in place
        BackupFs::removeStaleWorkFolders(f.folder());
        AsideFolders::removeEmpty(f.folder());
        QVERIFY(QDir(f.folder()).exists(plan.stage + QStringLiteral("/files/video")));

        StartCheck::Result start = StartCheck::run(f.folder(), QDateTime::currentDateTime());
        QVERIFY(!start.dataWhole);
        QVERIFY2(start.message.contains(QStringLiteral("files/pics")), qPrintable(start.message));
        QVERIFY(start.message.contains(QDir::toNativeSeparators(QDir(f.folder()).filePath(plan.stage))));
        QVERIFY(RestoreSwap::journalExists(f.folder()));
        QVERIFY(QDir(f.folder()).exists(plan.aside + QStringLiteral("/files/pics")));
        QVERIFY(AsideFolders::deletable(f.folder()).isEmpty());

        QVERIFY(QFile::remove(QDir(f.folder()).filePath(QStringLiteral("files/pics/in the way.jpg"))));
        start = StartCheck::run(f.folder(), QDateTime::currentDateTime());
        QVERIFY(start.dataWhole);
        QVERIFY2(start.message.contains(QStringLiteral("程序用的是备份中的数据")), qPrintable(start.message));
        QCOMPARE(treeDigest(f.folder(), {DataScope::databaseName(), plan.aside}), f.restoredMedia);
    }

    void leftoversOfKilledJobsGoAtTheStart()
    {
        BackupFixture f;
        f.t.db().close();
        const QDir program(f.folder());
        const QDateTime started = QDateTime::currentDateTime();
        const QDateTime before = started.addSecs(-60);
        auto put = [&](const QString &relative, const QDateTime &modified = {}) {
            f.write(relative, "left over");
            if (modified.isValid()) {
                QFile file(program.filePath(relative));
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
            }
        };
        put(QStringLiteral(".pipalu-backup-a1B2c3/bbfile50.dat"));
        put(QStringLiteral(".pipalu-restore-Zz9xY8/files/pics/big.jpg"));
        put(QStringLiteral("files/pics/20250101120000/.pipalu-3f2a.part"), before);
        put(QStringLiteral("images/.pipalu-77.part"), before);
        put(QStringLiteral("files/video/.pipalu-99.part"), started.addSecs(5)); // a copy of this run
        put(QStringLiteral("files/pics/20250101120000/photo.part"), before);   // not a name of ours
        put(QStringLiteral("恢复前的数据_20260101_000000/files/pics/a.jpg"));
        QVERIFY(program.mkpath(QStringLiteral("恢复前的数据_20260102_000000/files")));
        // A job of another process at work.
        QVERIFY(program.mkpath(QStringLiteral(".pipalu-backup-Live01")));
        QLockFile live(program.filePath(QStringLiteral(".pipalu-backup-Live01/.job.lock")));
        QVERIFY(live.tryLock(0));

        const StartCheck::Result start = StartCheck::run(f.folder(), started);
        QVERIFY(start.dataWhole);
        QVERIFY(start.message.isEmpty());
        for (const char *gone : {".pipalu-backup-a1B2c3", ".pipalu-restore-Zz9xY8", "恢复前的数据_20260102_000000",
                                 "files/pics/20250101120000/.pipalu-3f2a.part", "images/.pipalu-77.part"})
            QVERIFY2(!program.exists(QString::fromUtf8(gone)), gone);
        for (const char *kept : {".pipalu-backup-Live01/.job.lock", "files/video/.pipalu-99.part",
                                 "files/pics/20250101120000/photo.part", "恢复前的数据_20260101_000000/files/pics/a.jpg",
                                 "files/pics/20250101120000/宝宝.jpg"})
            QVERIFY2(program.exists(QString::fromUtf8(kept)), kept);
    }

    // The start walks the media folders in the background: a copy of this run that has
    // just given its unfinished file the source's old time is no leftover.
    void backgroundSweepLeavesCopiesOfThisRun()
    {
        BackupFixture f;
        f.t.db().close();
        const QDir program(f.folder());
        const QDateTime old = QDateTime::currentDateTime().addDays(-30);
        auto put = [&](const QString &relative) {
            f.write(relative, "part");
            QFile file(program.filePath(relative));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        };
        put(QStringLiteral("files/pics/.pipalu-1a.part")); // left by a killed run
        QTest::qWait(20);
        const QDateTime started = QDateTime::currentDateTime();
        QTest::qWait(20);
        put(QStringLiteral("files/video/.pipalu-2b.part")); // a copy of this run, about to be named
        QCOMPARE(StartCheck::removeUnfinishedCopies(f.folder(), started, true), 1);
        QVERIFY(!program.exists(QStringLiteral("files/pics/.pipalu-1a.part")));
        QVERIFY(program.exists(QStringLiteral("files/video/.pipalu-2b.part")));
    }

    // Unfinished copies are no data to back up; unfinished archives of a killed backup go
    // with the next backup into their folder, unless a live job holds them.
    void backupLeavesOutAndClearsUnfinishedFiles()
    {
        BackupFixture f;
        f.write(QStringLiteral("files/pics/20250101120000/.pipalu-3f2a.part"), "half a copy");
        const QDir target(f.target.path());
        const QDateTime old = QDateTime::currentDateTime().addSecs(-600);
        auto orphan = [&](const QString &name, const QDateTime &modified) {
            QFile file(target.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("half an archive");
            file.flush();
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        };
        orphan(QStringLiteral(".Pipalu备份_20260301_101010-AbC123.part"), old);
        orphan(QStringLiteral(".Pipalu自动备份_20260302_101010-x9Y8z7.part"), old);
        orphan(QStringLiteral(".Pipalu备份_20260303_101010-Live01.part"), old);
        orphan(QStringLiteral(".Pipalu备份_20260304_101010-Young1.part"), QDateTime::currentDateTime());
        orphan(QStringLiteral(".家庭照片-AbC123.part"), old);
        QFile held(target.filePath(QStringLiteral(".Pipalu备份_20260303_101010-Live01.part")));
        QVERIFY(held.open(QIODevice::ReadOnly));
        BackupFs::holdWhileWriting(int(held.handle()));

        const DataScope::Listing listing = DataScope::listMedia(f.folder());
        QVERIFY(std::none_of(listing.files.begin(), listing.files.end(),
                             [](const DataScope::File &file) { return file.path.endsWith(QLatin1String(".part")); }));
        QVERIFY(f.backUp().ok());
        const QStringList left = target.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(left, (QStringList{QStringLiteral(".Pipalu备份_20260303_101010-Live01.part"),
                                    QStringLiteral(".Pipalu备份_20260304_101010-Young1.part"),
                                    QStringLiteral(".家庭照片-AbC123.part"), QStringLiteral("backup.zip")}));
    }

    // The folders a journal names stay, whatever else clears leftovers.
    void cleaningSparesWhatAJournalNeeds()
    {
        BackupFixture f;
        const QDir program(f.folder());
        QVERIFY(program.mkpath(QStringLiteral(".pipalu-restore-Need01/files")));
        QVERIFY(program.mkpath(QStringLiteral("恢复前的数据_20260314_201530/files")));
        QString error;
        QVERIFY(RestoreSwap::writeJournal(f.folder(), {QStringLiteral("恢复前的数据_20260314_201530"),
                                                       QStringLiteral(".pipalu-restore-Need01"), {},
                                                       {DataScope::databaseName()}},
                                          &error));
        BackupFs::removeStaleWorkFolders(f.folder());
        AsideFolders::removeEmpty(f.folder());
        AsideFolders::markUsed(f.folder());
        QVERIFY(AsideFolders::deletable(f.folder()).isEmpty());
        QVERIFY(!AsideFolders::remove(f.folder(), {QStringLiteral("恢复前的数据_20260314_201530")}, &error));
        QVERIFY(program.exists(QStringLiteral(".pipalu-restore-Need01")));
        QVERIFY(program.exists(QStringLiteral("恢复前的数据_20260314_201530")));
    }
};

QTEST_GUILESS_MAIN(TstRestoreSwap)
#include "tst_restoreswap.moc"
