#include "backup/aeskeyschedule.h"
#include "backup/autobackup.h"
#include "backup/datascope.h"
#include "tests/backup/backupfixture.h"

#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>

#include <atomic>
#include <clocale>

class TstBackupRestore : public QObject
{
    Q_OBJECT

    static QStringList folderEntries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Everything a table holds, row by row, for "every row comes back".
    static QStringList rows(Database &db, const QString &table)
    {
        Query q(db);
        q.setSql(QStringLiteral("select * from ") + table + QStringLiteral(" order by id"));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out.append(q.text(QStringLiteral("id")) + u'|' + q.value(QStringLiteral("xmid")).toString() + u'|'
                       + q.text(QStringLiteral("trty")) + u'|' + q.text(QStringLiteral("datee")));
        return out;
    }

    struct CraftedEntry
    {
        CraftedEntry(QByteArray p = {}, QByteArray c = {}, int t = AE_IFREG, QByteArray l = {})
            : path(std::move(p)), content(std::move(c)), type(t), link(std::move(l))
        {}
        QByteArray path;
        QByteArray content;
        int type;
        QByteArray link;
    };
    // An archive of our own making, for what our writer would never produce.
    static void craft(const QString &path, const QList<CraftedEntry> &entries, const char *password)
    {
        archive *a = archive_write_new();
        archive_write_set_format_zip(a);
        if (password) {
            archive_write_set_options(a, "zip:encryption=aes256");
            archive_write_set_passphrase(a, password);
        }
        QVERIFY(archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK);
        for (const CraftedEntry &e : entries) {
            archive_entry *entry = archive_entry_new();
            archive_entry_set_pathname(entry, e.path.constData());
            archive_entry_set_filetype(entry, unsigned(e.type));
            archive_entry_set_perm(entry, 0644);
            if (!e.link.isEmpty())
                archive_entry_set_symlink(entry, e.link.constData());
            archive_entry_set_size(entry, e.content.size());
            archive_write_header(a, entry);
            archive_write_data(a, e.content.constData(), size_t(e.content.size()));
            archive_entry_free(entry);
        }
        archive_write_close(a);
        archive_write_free(a);
    }

    static QByteArray manifestFor(const QList<CraftedEntry> &entries)
    {
        Manifest m;
        for (const CraftedEntry &e : entries)
            m.files.append({QString::fromUtf8(e.path), e.content.size(), ContentHash::of(e.content)});
        return m.toJson();
    }

private Q_SLOTS:
    void roundTripBringsBackEveryRowAndByte()
    {
        // As a cron job runs it: the Chinese names must survive the "C" locale.
        const QByteArray locale = setlocale(LC_ALL, nullptr);
        setlocale(LC_ALL, "C");
        auto restoreLocale = qScopeGuard([&] { setlocale(LC_ALL, locale.constData()); });
        BackupFixture f;
        const QStringList rowsBefore = rows(f.t.db(), QStringLiteral("tongrentongyu"));
        const auto treeBefore = treeDigest(f.folder());
        BackupSummary summary;
        JobControl control;
        const JobOutcome backup = RunBackup(f.backupRequest(), control, &summary);
        QVERIFY2(backup.ok(), qPrintable(backup.error));
        QCOMPARE(folderEntries(f.target.path()), QStringList{QStringLiteral("backup.zip")});
        QCOMPARE(summary.files, 8); // the database and seven media files

        // Later changes, which the restore must undo and keep aside.
        f.t.dm.RunSql(QStringLiteral("insert into tongrentongyu (xmid, trty) values (1, '后来的话')"));
        f.write(QStringLiteral("files/pics/20250101120000/b.png"), "changed");
        QFile::remove(QDir(f.folder()).filePath(QStringLiteral("files/onepic/20250102.jpg")));
        f.write(QStringLiteral("files/onepic/20260301.jpg"), "new photo");
        f.t.db().close();
        const auto treeChanged = treeDigest(f.folder());

        RestoreJob restore(f.restoreRequest());
        const JobOutcome prepared = restore.prepare(control);
        QVERIFY2(prepared.ok(), qPrintable(prepared.error));
        const QString staging = QStringLiteral(".pipalu-restore-");
        QCOMPARE(treeDigest(f.folder(), {staging}), treeChanged); // checking changes nothing
        const JobOutcome committed = restore.commit();
        QVERIFY2(committed.ok(), qPrintable(committed.error));

        const QString aside = restore.asideFolder();
        QCOMPARE(aside, QStringLiteral("恢复前的数据_20260314_201530"));
        auto restoredMedia = treeDigest(f.folder(), {aside, DataScope::databaseName(), staging});
        auto mediaBefore = treeBefore;
        mediaBefore.remove(DataScope::databaseName());
        QCOMPARE(restoredMedia, mediaBefore);
        // Everything that was there before the restore is in the aside folder, complete.
        auto changedMedia = treeChanged;
        const auto asideTree = treeDigest(QDir(f.folder()).filePath(aside));
        QCOMPARE(asideTree, changedMedia);

        QString error;
        QVERIFY2(f.t.dm.DataModuleCreate(f.t.path(), TempDatabase::key(), &error), qPrintable(error));
        QCOMPARE(rows(f.t.db(), QStringLiteral("tongrentongyu")), rowsBefore);
        Database withBackupPassword;
        QVERIFY_THROWS_EXCEPTION(DbError, withBackupPassword.open(f.t.path(), f.password));
    }

    void otherProgramsReadTheArchive()
    {
        // The archive below is encrypted through the kept key schedules; 7-Zip reading
        // it back is what shows they give nettle's own result.
        QVERIFY(AesKeyScheduleKept());
        BackupFixture f;
        QVERIFY(f.backUp().ok());
        const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7z"));
        if (sevenZip.isEmpty())
            QSKIP("7z is not installed (scripts/install-deps.sh installs it)");
        QProcess list;
        list.start(sevenZip, {QStringLiteral("l"), QStringLiteral("-slt"), f.archivePath()});
        QVERIFY(list.waitForFinished(60000));
        const QString listing = QString::fromUtf8(list.readAllStandardOutput());
        QVERIFY(listing.contains(QStringLiteral("Path = files/pics/20250101120000/宝宝.jpg")));
        QVERIFY(listing.contains(QStringLiteral("Path = files/pics/20250202000000")));
        QVERIFY(listing.contains(QStringLiteral("Method = AES-256 Store")));
        QVERIFY(listing.contains(QStringLiteral("Method = AES-256 Deflate"))); // the diary page and the list
        for (const QString &block : listing.split(QStringLiteral("\n\n"))) {
            if (block.contains(QStringLiteral("Folder = -")))
                QVERIFY2(block.contains(QStringLiteral("Encrypted = +")), qPrintable(block));
        }

        QTemporaryDir out;
        QProcess extract;
        extract.start(sevenZip, {QStringLiteral("x"), QStringLiteral("-p") + f.password, QStringLiteral("-o") + out.path(),
                                 f.archivePath()});
        QVERIFY(extract.waitForFinished(60000));
        QCOMPARE(extract.exitCode(), 0);
        auto extracted = treeDigest(out.path(), {DataScope::databaseName(), DataScope::manifestName()});
        auto media = treeDigest(f.folder(), {DataScope::databaseName()});
        QCOMPARE(extracted, media);

        // libarchive's own command-line reader, as most Linux archive managers use it.
        const QString bsdtar = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
        QVERIFY2(!bsdtar.isEmpty(), "bsdtar is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir outByBsdtar;
        QProcess bsdtarExtract;
        bsdtarExtract.start(bsdtar, {QStringLiteral("-x"), QStringLiteral("--passphrase"), f.password, QStringLiteral("-C"),
                                     outByBsdtar.path(), QStringLiteral("-f"), f.archivePath()});
        QVERIFY(bsdtarExtract.waitForFinished(60000));
        QVERIFY2(bsdtarExtract.exitCode() == 0, bsdtarExtract.readAllStandardError().constData());
        QCOMPARE(treeDigest(outByBsdtar.path(), {DataScope::databaseName(), DataScope::manifestName()}), media);

        QProcess wrong;
        wrong.start(sevenZip, {QStringLiteral("t"), QStringLiteral("-pwrong-password"), f.archivePath()});
        QVERIFY(wrong.waitForFinished(60000));
        QVERIFY(wrong.exitCode() != 0);
    }

    void backupRefusesAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("target exists") << "exists" << "已经存在";
        QTest::newRow("target disk full") << "full" << "空间不够";
        QTest::newRow("disk fills while writing") << "fills" << "No space left";
        QTest::newRow("short password") << "short" << "至少需要 8 个字符";
        QTest::newRow("cancelled") << "cancel" << "";
    }
    void backupRefusesAndLeavesNothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        BackupFixture f;
        BackupRequest request = f.backupRequest();
        JobControl control;
        if (how == QLatin1String("exists"))
            f.write(QDir(f.folder()).relativeFilePath(f.archivePath()), "a file of the user's");
        if (how == QLatin1String("full"))
            request.freeSpace = [](const QString &) { return qint64(1024 * 1024); };
        if (how == QLatin1String("fills"))
            request.diskLimitForTesting = 600 * 1024;
        if (how == QLatin1String("short"))
            request.password = QStringLiteral("short");
        if (how == QLatin1String("cancel")) {
            control.onProgress = [&](const JobProgress &p) {
                if (p.phase == JobProgress::Phase::Writing)
                    control.cancel();
            };
        }
        const auto before = folderEntries(f.target.path());
        const auto programBefore = treeDigest(f.folder());
        const JobOutcome outcome = RunBackup(request, control);
        QVERIFY(!outcome.ok());
        if (how == QLatin1String("cancel"))
            QCOMPARE(outcome.status, JobOutcome::Status::Cancelled);
        else
            QVERIFY2(outcome.error.contains(message), qPrintable(outcome.error));
        QCOMPARE(folderEntries(f.target.path()), before);
        QCOMPARE(treeDigest(f.folder()), programBefore); // no snapshot left behind either
    }

    void restoreRefusesAndChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "password" << "密码不正确";
        QTest::newRow("truncated") << "truncated" << "损坏或不完整";
        QTest::newRow("path leaves the folder") << "dotdot" << "程序文件夹以外";
        QTest::newRow("absolute path") << "absolute" << "程序文件夹以外";
        QTest::newRow("symbolic link") << "symlink" << "链接";
        QTest::newRow("foreign zip") << "foreign" << "不是Pipalu的备份文件";
        QTest::newRow("file missing from archive") << "missing" << "不完整";
        QTest::newRow("disk full") << "full" << "空间不够";
        QTest::newRow("archive swapped after its check") << "swapped" << "与备份时不一致";
    }
    void restoreRefusesAndChangesNothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        BackupFixture f;
        QVERIFY(f.backUp().ok());
        RestoreRequest request = f.restoreRequest();
        const QByteArray pw = f.password.toUtf8();
        const QString crafted = f.target.filePath(QStringLiteral("crafted.zip"));
        const QList<CraftedEntry> good = {{"files/pics/a.jpg", "picture"}};
        if (how == QLatin1String("password"))
            request.password = QStringLiteral("not-the-password");
        if (how == QLatin1String("truncated")) {
            QFile::copy(f.archivePath(), crafted);
            QFile file(crafted);
            file.resize(file.size() / 2);
            request.archivePath = crafted;
        }
        const QMap<QString, CraftedEntry> bad = {
            {QStringLiteral("dotdot"), {"files/pics/../../../evil.txt", "x"}},
            {QStringLiteral("absolute"), {"/tmp/evil.txt", "x"}},
            {QStringLiteral("symlink"), {"files/pics/link", "", AE_IFLNK, "/etc/passwd"}},
        };
        if (bad.contains(how)) {
            QList<CraftedEntry> entries = good;
            entries.append(bad.value(how));
            entries.append(CraftedEntry(DataScope::manifestName().toUtf8(), manifestFor(entries)));
            craft(crafted, entries, pw.constData());
            request.archivePath = crafted;
        }
        if (how == QLatin1String("foreign")) {
            craft(crafted, {{"readme.txt", "hello"}}, nullptr);
            request.archivePath = crafted;
        }
        if (how == QLatin1String("missing")) {
            QList<CraftedEntry> entries = {{"bbfile50.dat", "db"}, {"files/pics/a.jpg", "picture"}};
            QByteArray manifest = manifestFor(entries);
            craft(crafted, {entries.first(), {DataScope::manifestName().toUtf8(), manifest}}, pw.constData());
            request.archivePath = crafted;
        }
        if (how == QLatin1String("full"))
            request.freeSpace = [](const QString &) { return qint64(100 * 1024); };

        f.t.db().close();
        const auto before = treeDigest(f.folder());
        const QStringList entriesBefore = folderEntries(f.folder());
        {
            JobControl control;
            bool swapped = false;
            if (how == QLatin1String("swapped")) {
                // Once checked, the archive is replaced by one whose entry leaves the folder.
                control.onProgress = [&](const JobProgress &progress) {
                    if (progress.phase != JobProgress::Phase::Extracting || swapped)
                        return;
                    swapped = true;
                    craft(request.archivePath, {{"files/pics/../../../evil.txt", "x"}}, pw.constData());
                };
            }
            RestoreJob restore(request);
            const JobOutcome outcome = restore.prepare(control);
            QVERIFY(!outcome.ok());
            QVERIFY2(outcome.error.contains(message), qPrintable(outcome.error));
            QVERIFY(!restore.commit().ok());
        }
        QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/evil.txt")));
        QVERIFY(!QFile::exists(QDir(f.folder()).filePath(QStringLiteral("evil.txt"))));
        QCOMPARE(treeDigest(f.folder()), before);
        QCOMPARE(folderEntries(f.folder()), entriesBefore);
    }

    // A move that fails half-way puts back what was already moved.
    void failedMovePutsEverythingBack_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::newRow("first move aside") << 1;
        QTest::newRow("a media folder aside") << 4;
        QTest::newRow("restored database placed") << 9;
        QTest::newRow("last restored folder") << 16;
    }
    void failedMovePutsEverythingBack()
    {
        QFETCH(int, failAt);
        BackupFixture f;
        QVERIFY(f.backUp().ok());
        f.write(QStringLiteral("files/onepic/20260301.jpg"), "new photo");
        f.t.db().close();
        const auto before = treeDigest(f.folder());
        const QStringList entriesBefore = folderEntries(f.folder());
        int calls = 0;
        {
            RestoreJob restore(f.restoreRequest());
            JobControl control;
            QVERIFY(restore.prepare(control).ok());
            restore.setMover([&](const QString &from, const QString &to, QString *error) {
                if (++calls == failAt) {
                    *error = QStringLiteral("simulated failure");
                    return false;
                }
                return BackupFs::renameNoReplace(from, to, error);
            });
            const JobOutcome outcome = restore.commit();
            QVERIFY(!outcome.ok());
            QVERIFY2(outcome.error.contains(QStringLiteral("simulated failure")), qPrintable(outcome.error));
        }
        QVERIFY(calls >= failAt);
        QCOMPARE(treeDigest(f.folder()), before);
        QCOMPARE(folderEntries(f.folder()), entriesBefore);
    }

    // Another connection commits pairs of rows all through the backup; the snapshot
    // holds whole transactions only.
    void snapshotWhileWritingIsConsistent()
    {
        BackupFixture f;
        std::atomic<bool> stop{false};
        std::atomic<int> commits{0};
        QThread *writer = QThread::create([&] {
            Database db;
            db.open(f.t.path(), TempDatabase::key());
            db.execScript(QStringLiteral("PRAGMA busy_timeout=5000"));
            while (!stop.load()) {
                Transaction tx(db);
                db.exec(QStringLiteral("insert into tongrentongyu (xmid, trty) values (7, 'a')"));
                db.exec(QStringLiteral("insert into tongrentongyu (xmid, trty) values (7, 'b')"));
                tx.commit();
                ++commits;
            }
        });
        writer->start();
        while (commits.load() < 20)
            QThread::yieldCurrentThread();
        f.t.db().execScript(QStringLiteral("PRAGMA busy_timeout=5000"));
        const JobOutcome backup = f.backUp();
        stop = true;
        writer->wait();
        delete writer;
        QVERIFY2(backup.ok(), qPrintable(backup.error));

        BackupFixture other; // restores into a second program folder
        other.t.db().close();
        RestoreJob restore(RestoreRequest{other.folder(), f.archivePath(), f.password, TempDatabase::key()});
        JobControl control;
        QVERIFY(restore.prepare(control).ok());
        QVERIFY(restore.commit().ok());
        Database db;
        db.open(QDir(other.folder()).filePath(DataScope::databaseName()), TempDatabase::key());
        Query q(db);
        q.setSql(QStringLiteral("select count(*) as n from tongrentongyu where xmid = 7"));
        q.open();
        const qint64 n = q.integer(QStringLiteral("n"));
        QVERIFY(n >= 40);
        QCOMPARE(n % 2, 0);
    }

    void workFoldersLeftByACrashGoAtTheNextJob()
    {
        BackupFixture f;
        const QDir program(f.folder());
        for (const char *stale : {".pipalu-backup-a1B2c3/bbfile50.dat", ".pipalu-restore-Zz9xY8/files/big.jpg",
                                  ".pipalu-restoration/keep.txt"}) {
            const QString path = program.filePath(QString::fromLatin1(stale));
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("left over");
        }
        // A job of another process at work, e.g. a scheduled backup beside the program.
        QVERIFY(program.mkpath(QStringLiteral(".pipalu-backup-Live01")));
        QLockFile live(program.filePath(QStringLiteral(".pipalu-backup-Live01/.job.lock")));
        QVERIFY(live.tryLock(0));
        QVERIFY2(f.backUp().ok(), "backup failed");
        QVERIFY(program.exists(QStringLiteral(".pipalu-backup-Live01/.job.lock")));
        QVERIFY(!program.exists(QStringLiteral(".pipalu-backup-a1B2c3")));
        QVERIFY(!program.exists(QStringLiteral(".pipalu-restore-Zz9xY8")));
        QVERIFY(program.exists(QStringLiteral(".pipalu-restoration/keep.txt"))); // not a work folder of ours

        QVERIFY(program.mkpath(QStringLiteral(".pipalu-restore-Qq1wE2")));
        f.t.db().close();
        RestoreJob restore(RestoreRequest{f.folder(), f.archivePath(), f.password, TempDatabase::key()});
        JobControl control;
        QVERIFY(restore.prepare(control).ok());
        QVERIFY(!program.exists(QStringLiteral(".pipalu-restore-Qq1wE2")));
        QVERIFY(restore.commit().ok());
    }

    void entryPathsThatMayBeRestored_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("safe");
        QTest::newRow("database") << "bbfile50.dat" << false << true;
        QTest::newRow("picture") << "files/pics/2025/a.jpg" << false << true;
        QTest::newRow("media folder") << "images" << true << true;
        QTest::newRow("dot-dot inside") << "files/pics/../../x" << false << false;
        QTest::newRow("dot part") << "files/pics/./a.jpg" << false << false;
        QTest::newRow("absolute") << "/files/pics/a.jpg" << false << false;
        QTest::newRow("backslash") << "files\\pics\\a.jpg" << false << false;
        QTest::newRow("drive letter") << "C:/files/pics/a.jpg" << false << false;
        QTest::newRow("outside the media folders") << "pipalu.ini" << false << false;
        QTest::newRow("program") << "pipalu" << false << false;
        QTest::newRow("database as folder") << "bbfile50.dat" << true << false;
        QTest::newRow("prefix look-alike") << "files/picsX/a.jpg" << false << false;
        QTest::newRow("control character") << "files/pics/a\nb.jpg" << false << false;
    }
    void entryPathsThatMayBeRestored()
    {
        QFETCH(QString, path);
        QFETCH(bool, folder);
        QFETCH(bool, safe);
        QCOMPARE(DataScope::isSafeEntryPath(path, folder), safe);
    }

    void automaticBackupsKeepTheNewestSeven()
    {
        QTemporaryDir dir;
        QStringList made;
        for (int day = 1; day <= 10; ++day) {
            const QString path = AutoBackup::archivePath(dir.path(), QDateTime(QDate(2026, 1, day), QTime(8, 0)));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            made.append(QFileInfo(path).fileName());
        }
        const QString manual = DataScope::archiveName(QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
        for (const QString &name : {manual, QStringLiteral("notes.txt")}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(AutoBackup::keepNewest(dir.path()), made.mid(0, 3));
        QStringList left = made.mid(3);
        left << manual << QStringLiteral("notes.txt");
        left.sort();
        QStringList present = folderEntries(dir.path());
        present.sort();
        QCOMPARE(present, left);
    }

    void automaticBackupSettingsAreOwnerOnlyAndDueOncePerDay()
    {
        QTemporaryDir dir;
        AutoBackupSettings s;
        s.enabled = true;
        s.folder = dir.filePath(QStringLiteral("usb"));
        s.password = QStringLiteral("auto-pass-9");
        QString error;
        QVERIFY2(s.save(dir.path(), &error), qPrintable(error));
        const QString ini = dir.filePath(InstallationSettings::fileName());
        QCOMPARE(QFile::permissions(ini) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const AutoBackupSettings loaded = AutoBackupSettings::load(dir.path());
        QCOMPARE(loaded.password, s.password);
        QVERIFY(loaded.dueOn(QDate(2026, 3, 14)));
        s.lastDone = QDate(2026, 3, 14);
        QVERIFY(!s.dueOn(QDate(2026, 3, 14)));
        QVERIFY(s.dueOn(QDate(2026, 3, 15)));
        s.enabled = false;
        QVERIFY(!s.dueOn(QDate(2026, 3, 15)));
    }
};

QTEST_GUILESS_MAIN(TstBackupRestore)
#include "tst_backuprestore.moc"
