/*
 * Exercises whole backups and restores of a program folder built by BackupFixture. A round trip
 * must bring back every row and byte and keep the replaced data aside, other archive readers must
 * open the result, and every refused backup or restore must leave both folders as they were,
 * compared through treeDigest. Archives crafted with libarchive supply what the writer never
 * produces, while injected movers, progress callbacks and free-space functions reach failure
 * points. Smaller tables check the entry-name rule, the wording of disk and engine errors, and the
 * rotation and settings of automatic backups.
 */
#include "backup/autobackup.h"
#include "backup/datascope.h"
#include "base/systemerror.h"
#include "storage/engineerror.h"
#include "storage/filecopy.h"
#include "tests/backup/backupfixture.h"

#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>

#include <atomic>
#include <cerrno>
#include <clocale>

#include <sys/socket.h>
#include <sys/un.h>

// Each test builds its own BackupFixture, so folders, database and fake clock start fresh every
// time.
class TstBackupRestore : public QObject
{
    Q_OBJECT

    static QStringList folderEntries(const QString &folder)
    {
        // Hidden entries are listed too, so a leftover work or staging folder, whose names start
        // with a dot, shows up in any comparison.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Everything a table holds, row by row, for "every row comes back".
    static QStringList rows(Database &db, const QString &table)
    {
        Query q(db);
        // Ordered by id so that two dumps of the same rows compare equal element by element.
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
        // A regular file by default; the symlink case passes AE_IFLNK and a link target, which is
        // then set on the entry.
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
        // Without a password the archive is a plain ZIP; with one every entry is AES-256 encrypted
        // under it.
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
            // The size comes from the content, so the headers list the real size; craftBomb
            // rewrites it afterwards.
            archive_entry_set_size(entry, e.content.size());
            archive_write_header(a, entry);
            archive_write_data(a, e.content.constData(), size_t(e.content.size()));
            archive_entry_free(entry);
        }
        archive_write_close(a);
        archive_write_free(a);
    }

    // Builds the contents list a real backup carries, each entry with its path, size and hash, so
    // a crafted archive passes the listing check and fails only where its case means it to.
    static QByteArray manifestFor(const QList<CraftedEntry> &entries)
    {
        Manifest m;
        for (const CraftedEntry &e : entries)
            m.files.append({e.path, e.content.size(), ContentHash::of(e.content)});
        return m.toJson();
    }

    // The one name rule, row by row; the accepted rows under files/pics also go through a
    // real backup and restore below, so that the rule and the archive agree.
    struct NameCase
    {
        const char *title;
        QByteArray path;
        bool folder;
        DataScope::PathVerdict verdict;
    };
    static QList<NameCase> nameCases()
    {
        using V = DataScope::PathVerdict;
        // Each row is a path, whether it is a folder entry, and the verdict checkEntryPath must
        // give; the same bytes can differ by kind, as bbfile50.dat is accepted as a file but not
        // as a folder.
        return {
            {"database", "bbfile50.dat", false, V::Accepted},
            {"picture", "files/pics/2025/a.jpg", false, V::Accepted},
            {"media folder", "images", true, V::Accepted},
            {"colon (screenshot names)", "files/pics/Screenshot from 2026-03-14 20-15-30: 1.png", false, V::Accepted},
            {"backslash", "files/pics/a\\b.jpg", false, V::Accepted},
            {"folder named like a drive", "files/pics/C:/a.jpg", false, V::Accepted},
            {"tab", "files/pics/tab\tname.jpg", false, V::Accepted},
            {"line break", "files/pics/line\nbreak.jpg", false, V::Accepted},
            {"control characters", "files/pics/\x01\x7f.jpg", false, V::Accepted},
            {"GBK bytes", "files/pics/\xb1\xa6\xb1\xa6.jpg", false, V::Accepted},
            {"GBK folder", "files/pics/\xb0\xd7\xc3\xc0/photo.jpg", false, V::Accepted},
            {"decomposed accent", "files/pics/e\xcc\x81t\xc3\xa9.jpg", false, V::Accepted},
            {"Windows-forbidden characters", "files/pics/*?<>|\".jpg", false, V::Accepted},
            {"blanks around", "files/pics/ spaced .jpg ", false, V::Accepted},
            {"dots that are a name", "files/pics/...jpg", false, V::Accepted},
            {"dot-dot inside", "files/pics/../../x", false, V::LeavesFolder},
            {"dot part", "files/pics/./a.jpg", false, V::LeavesFolder},
            {"absolute", "/files/pics/a.jpg", false, V::LeavesFolder},
            {"empty part", "files//pics/a.jpg", false, V::LeavesFolder},
            {"empty", "", false, V::LeavesFolder},
            {"NUL byte", QByteArray("files/pics/a\0b.jpg", 18), false, V::NotAFileName},
            {"part longer than a name", "files/pics/" + QByteArray(256, 'a'), false, V::NotAFileName},
            {"outside the media folders", "pipalu.ini", false, V::NotOurData},
            {"program", "pipalu", false, V::NotOurData},
            {"drive letter in front", "C:/files/pics/a.jpg", false, V::NotOurData},
            {"database as folder", "bbfile50.dat", true, V::NotOurData},
            {"prefix look-alike", "files/picsX/a.jpg", false, V::NotOurData},
        };
    }

    // An entry of 3 MB of zeros (a few kilobytes packed) whose sizes in the ZIP's headers
    // and in the list of contents say 1000 bytes, before the database.
    static void craftBomb(const QString &path, const char *password)
    {
        constexpr quint32 realSize = 3000017; // its 4 bytes occur nowhere else in the file
        constexpr quint32 listedSize = 1000;
        const QByteArray zeros(realSize, '\0');
        // The list records the 1000 listed bytes and the hash of the first 1000 zeros, so the
        // entry looks consistent unless the reader notices that it unpacks further.
        Manifest m;
        m.files.append({"files/pics/bomb.jpg", listedSize, ContentHash::of(zeros.left(listedSize))});
        m.files.append({"bbfile50.dat", 2, ContentHash::of("db")});
        craft(path, {{"files/pics/bomb.jpg", zeros}, {"bbfile50.dat", "db"}, {DataScope::manifestName().toUtf8(), m.toJson()}},
              password);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The four bytes of v in the host's byte order, matched against the ZIP's little-endian
        // size fields; replace then changes every occurrence, in the local header and the central
        // directory alike.
        const auto le = [](quint32 v) { return QByteArray::fromRawData(reinterpret_cast<const char *>(&v), 4); };
        QVERIFY(bytes.count(le(realSize)) >= 1);
        bytes.replace(le(realSize), le(listedSize));
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private Q_SLOTS:
    void roundTripBringsBackEveryRowAndByte()
    {
        // As a cron job runs it: the Chinese names must survive the "C" locale.
        const QByteArray locale = setlocale(LC_ALL, nullptr);
        setlocale(LC_ALL, "C");
        // The guard restores the saved locale even when a QVERIFY returns early, so later tests
        // run under the usual one.
        auto restoreLocale = qScopeGuard([&] { setlocale(LC_ALL, locale.constData()); });
        BackupFixture f;
        const QStringList rowsBefore = rows(f.t.db(), QStringLiteral("tongrentongyu"));
        // Both snapshots are taken before the backup, so the restored state is compared with
        // exactly what was archived.
        const auto treeBefore = treeDigest(f.folder());
        BackupSummary summary;
        JobControl control;
        const JobOutcome backup = RunBackup(f.backupRequest(), control, &summary);
        QVERIFY2(backup.ok(), qPrintable(backup.error));
        // The target holds only the finished archive, with no temporary file left beside it.
        QCOMPARE(folderEntries(f.target.path()), QStringList{QStringLiteral("backup.zip")});
        QCOMPARE(summary.files, 8); // the database and seven media files

        // Later changes, which the restore must undo and keep aside.
        f.t.dm.RunSql(QStringLiteral("insert into tongrentongyu (xmid, trty) values (1, '后来的话')"));
        f.write(QStringLiteral("files/pics/20250101120000/b.png"), "changed");
        QFile::remove(QDir(f.folder()).filePath(QStringLiteral("files/onepic/20250102.jpg")));
        f.write(QStringLiteral("files/onepic/20260301.jpg"), "new photo");
        // Closing writes the write-ahead log into the database file, so treeChanged records that
        // file as the restore will find it.
        f.t.db().close();
        const auto treeChanged = treeDigest(f.folder());

        RestoreJob restore(f.restoreRequest());
        // prepare does the checking and extracting; the digest just below shows it leaves the
        // program's data unchanged, so only commit alters the folder.
        const JobOutcome prepared = restore.prepare(control);
        QVERIFY2(prepared.ok(), qPrintable(prepared.error));
        // Work folders of a restore start with this prefix and are left out of each digest, which
        // then covers only the data.
        const QString staging = QStringLiteral(".pipalu-restore-");
        QCOMPARE(treeDigest(f.folder(), {staging}), treeChanged); // checking changes nothing
        const JobOutcome committed = restore.commit();
        QVERIFY2(committed.ok(), qPrintable(committed.error));

        const QString aside = restore.asideFolder();
        // The name carries the fixture clock's time, 2026-03-14 20:15:30, written as
        // 20260314_201530.
        QCOMPARE(aside, QStringLiteral("恢复前的数据_20260314_201530"));
        // Apart from the aside folder, the database and any staging folder, the restored tree must
        // equal the media as backed up; the database is checked by its rows below.
        auto restoredMedia = treeDigest(f.folder(), {aside, DataScope::databaseName(), staging});
        auto mediaBefore = treeBefore;
        mediaBefore.remove(DataScope::databaseName());
        QCOMPARE(restoredMedia, mediaBefore);
        // Everything that was there before the restore is in the aside folder, complete.
        auto changedMedia = treeChanged;
        // The aside digest is compared with the whole tree from before the restore, database
        // included, so nothing that was there is lost.
        const auto asideTree = treeDigest(QDir(f.folder()).filePath(aside));
        QCOMPARE(asideTree, changedMedia);

        QString error;
        // Reopens the restored database with the installation's key; its rows must be those from
        // before the later insert.
        QVERIFY2(f.t.dm.DataModuleCreate(f.t.path(), TempDatabase::key(), &error), qPrintable(error));
        QCOMPARE(rows(f.t.db(), QStringLiteral("tongrentongyu")), rowsBefore);
        Database withBackupPassword;
        // The restored file is under the installation's key, so opening it with the backup
        // password must throw.
        QVERIFY_THROWS_EXCEPTION(DbError, withBackupPassword.open(f.t.path(), f.password));
    }

    void otherProgramsReadTheArchive()
    {
        // Our own AES, counter and authentication code: 7-Zip and libarchive reading the
        // archive back is what shows they are WinZip's.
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
        // The empty theme folder is stored as an entry of its own.
        QVERIFY(listing.contains(QStringLiteral("Path = files/pics/20250202000000")));
        QVERIFY(listing.contains(QStringLiteral("Method = AES-256 Store")));
        QVERIFY(listing.contains(QStringLiteral("Method = AES-256 Deflate"))); // the diary page and the list
        // With -slt, 7z prints one block per entry with blank lines between; each block of a file,
        // marked Folder = -, must also say Encrypted = +.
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
        // The database and the contents list are left out of the extracted tree and the database
        // out of the program folder, so only media are compared.
        auto extracted = treeDigest(out.path(), {DataScope::databaseName(), DataScope::manifestName()});
        auto media = treeDigest(f.folder(), {DataScope::databaseName()});
        QCOMPARE(extracted, media);

        // libarchive's own command-line reader, as most Linux archive managers use it.
        const QString bsdtar = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
        // Unlike 7z, which only skips the test, a missing bsdtar fails it.
        QVERIFY2(!bsdtar.isEmpty(), "bsdtar is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir outByBsdtar;
        QProcess bsdtarExtract;
        bsdtarExtract.start(bsdtar, {QStringLiteral("-x"), QStringLiteral("--passphrase"), f.password, QStringLiteral("-C"),
                                     outByBsdtar.path(), QStringLiteral("-f"), f.archivePath()});
        QVERIFY(bsdtarExtract.waitForFinished(60000));
        QVERIFY2(bsdtarExtract.exitCode() == 0, bsdtarExtract.readAllStandardError().constData());
        QCOMPARE(treeDigest(outByBsdtar.path(), {DataScope::databaseName(), DataScope::manifestName()}), media);

        QProcess wrong;
        // A wrong password must make 7z's test command fail.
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
        QTest::newRow("disk fills while writing") << "fills" << "磁盘空间不足";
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
        // The user's file is written through a path relative to the program folder, so it lands at
        // the archive path itself and the backup meets it there.
        if (how == QLatin1String("exists"))
            f.write(QDir(f.folder()).relativeFilePath(f.archivePath()), "a file of the user's");
        if (how == QLatin1String("full"))
            request.freeSpace = [](const QString &) { return qint64(1024 * 1024); };
        if (how == QLatin1String("fills"))
            request.diskLimitForTesting = 600 * 1024;
        if (how == QLatin1String("short"))
            request.password = QStringLiteral("short");
        if (how == QLatin1String("cancel")) {
            // Cancels at the first progress report of the writing phase.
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
        // The target must hold what it held before, with no partial archive left behind.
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
        QTest::newRow("another program's encrypted zip") << "foreign-encrypted" << "不是Pipalu的备份文件";
        QTest::newRow("not a zip at all") << "text" << "不是Pipalu的备份文件";
        QTest::newRow("archive not there") << "absent" << "找不到备份文件";
        QTest::newRow("database under another key") << "other-key" << "备份密码打不开其中的数据库";
        QTest::newRow("entry unpacks beyond its listed size") << "bomb" << "解压后比备份时记下的大小（1 KB）大";
        QTest::newRow("authentication code changed") << "tampered" << "已损坏";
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
        // A valid picture entry; each bad case adds its own entry and a matching contents list.
        const QList<CraftedEntry> good = {{"files/pics/a.jpg", "picture"}};
        if (how == QLatin1String("password"))
            request.password = QStringLiteral("not-the-password");
        if (how == QLatin1String("truncated")) {
            QFile::copy(f.archivePath(), crafted);
            QFile file(crafted);
            file.resize(file.size() / 2);
            request.archivePath = crafted;
        }
        // Every bad entry is listed in the contents list built for it, so the refusal must come
        // from the path rule itself.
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
            // The contents list names two files but the archive carries only the first, under the
            // right password.
            QList<CraftedEntry> entries = {{"bbfile50.dat", "db"}, {"files/pics/a.jpg", "picture"}};
            QByteArray manifest = manifestFor(entries);
            craft(crafted, {entries.first(), {DataScope::manifestName().toUtf8(), manifest}}, pw.constData());
            request.archivePath = crafted;
        }
        if (how == QLatin1String("full"))
            request.freeSpace = [](const QString &) { return qint64(100 * 1024); };
        if (how == QLatin1String("foreign-encrypted")) {
            // Encrypted with the right password but with no contents list, as another program's
            // archive would be.
            craft(crafted, {{"Documents/", "", AE_IFDIR}, {"Documents/readme.txt", "hello"}}, pw.constData());
            request.archivePath = crafted;
        }
        if (how == QLatin1String("text")) {
            // Written through a path relative to the program folder, so this text file lands at
            // crafted in the target folder.
            f.write(QDir(f.folder()).relativeFilePath(crafted), "just a note, not an archive");
            request.archivePath = crafted;
        }
        if (how == QLatin1String("absent"))
            request.archivePath = f.target.filePath(QStringLiteral("not-there.zip"));
        if (how == QLatin1String("other-key")) {
            // A database the backup password does not open (here under the installation's key).
            f.t.db().close(); // its write-ahead log goes into the file
            QFile db(f.t.path());
            QVERIFY(db.open(QIODevice::ReadOnly));
            // The database bytes exactly as the installation's key left them, under a correct
            // contents list.
            const QList<CraftedEntry> entries = {{"bbfile50.dat", db.readAll()}};
            craft(crafted, {entries.first(), {DataScope::manifestName().toUtf8(), manifestFor(entries)}}, pw.constData());
            request.archivePath = crafted;
        }
        if (how == QLatin1String("bomb")) {
            craftBomb(crafted, pw.constData());
            request.archivePath = crafted;
        }
        if (how == QLatin1String("tampered")) {
            // One bit of the first entry's (the database's) authentication code: its
            // bytes decrypt as before, so only the code can tell.
            QFile::copy(f.archivePath(), crafted);
            QFile file(crafted);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // Reads width bytes at 'at' as a little-endian number, highest byte first into v:
            // bytes 0x35 0x00 give 53.
            const auto le = [&](qsizetype at, int width) {
                quint64 v = 0;
                for (int i = width - 1; i >= 0; --i)
                    v = v << 8 | uchar(bytes.at(at + i));
                return qint64(v);
            };
            // A local file header has 30 fixed bytes, then the name (length at offset 26) and the
            // extra field (length at offset 28); a 12-byte name and an 11-byte extra field would
            // start the data at 53.
            const qint64 dataStart = 30 + le(26, 2) + le(28, 2);
            // The compressed size at offset 18 covers the whole encrypted entry, whose last 10
            // bytes are the WinZip AES authentication code, so codeAt is that code's first byte.
            const qint64 codeAt = dataStart + le(18, 4) - 10;
            bytes[codeAt] = char(bytes.at(codeAt) ^ 1);
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(bytes), bytes.size());
            request.archivePath = crafted;
        }

        // Closed so the write-ahead log is in the file and the digest stays still across the
        // restore attempt.
        f.t.db().close();
        const auto before = treeDigest(f.folder());
        const QStringList entriesBefore = folderEntries(f.folder());
        {
            JobControl control;
            bool swapped = false;
            if (how == QLatin1String("swapped")) {
                // Once checked, the archive is replaced by one whose entry leaves the folder.
                control.onProgress = [&](const JobProgress &progress) {
                    // Acts only on the first report of extraction; swapped keeps later reports
                    // from crafting the archive again.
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
            // Messages must not pass on internal file names or English library text such as Failed
            // or error, in any case.
            for (const char *foreign : {"pipalu.ini", "Failed", "error"})
                QVERIFY2(!outcome.error.contains(QLatin1String(foreign), Qt::CaseInsensitive), qPrintable(outcome.error));
            // After a failed prepare, commit must fail as well and move nothing.
            QVERIFY(!restore.commit().ok());
        }
        // The file must appear neither in the temporary folder nor in the program folder.
        QVERIFY(!QFile::exists(QDir::tempPath() + QStringLiteral("/evil.txt")));
        QVERIFY(!QFile::exists(QDir(f.folder()).filePath(QStringLiteral("evil.txt"))));
        QCOMPARE(treeDigest(f.folder()), before);
        QCOMPARE(folderEntries(f.folder()), entriesBefore);
    }

    // A move that fails half-way puts back what was already moved.
    void failedMovePutsEverythingBack_data()
    {
        // failAt is the number of the mover call that fails; each row puts it at the step its
        // title names.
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
        // A file added after the backup, which must still be in place after the failed restore.
        f.write(QStringLiteral("files/onepic/20260301.jpg"), "new photo");
        f.t.db().close();
        const auto before = treeDigest(f.folder());
        const QStringList entriesBefore = folderEntries(f.folder());
        int calls = 0;
        {
            RestoreJob restore(f.restoreRequest());
            JobControl control;
            QVERIFY(restore.prepare(control).ok());
            // Every move of the commit goes through this mover: the failAt-th call returns false
            // with its message, and all others rename without replacing anything.
            restore.setMover([&](const QString &from, const QString &to, QString *error) {
                if (++calls == failAt) {
                    *error = QStringLiteral("simulated failure");
                    return false;
                }
                return Media::renameNoReplace(from, to, error);
            });
            const JobOutcome outcome = restore.commit();
            QVERIFY(!outcome.ok());
            QVERIFY2(outcome.error.contains(QStringLiteral("simulated failure")), qPrintable(outcome.error));
        }
        // The failing call was reached; later calls may come as the moves are put back.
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
        // Each loop commits two rows in one transaction, so a snapshot that holds whole
        // transactions has an even number of rows with xmid 7.
        QThread *writer = QThread::create([&] {
            Database db;
            db.open(f.t.path(), TempDatabase::key());
            // With busy_timeout a locked database makes the connection wait up to 5 seconds
            // instead of failing at once; the backup's connection gets the same below.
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
        // Twenty commits, forty rows, exist before the backup starts, which is why n must be at
        // least 40.
        while (commits.load() < 20)
            QThread::yieldCurrentThread();
        f.t.db().execScript(QStringLiteral("PRAGMA busy_timeout=5000"));
        const JobOutcome backup = f.backUp();
        stop = true;
        writer->wait();
        delete writer;
        QVERIFY2(backup.ok(), qPrintable(backup.error));

        BackupFixture other; // restores into a second program folder
        // Closed so that no connection holds the database this restore puts in place.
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
        // An odd count would mean the snapshot caught one row of a pair without the other.
        QCOMPARE(n % 2, 0);
    }

    void workFoldersLeftByACrashGoAtTheNextJob()
    {
        BackupFixture f;
        const QDir program(f.folder());
        // Two leftover work folders, one of a backup and one of a restore, and a folder only named
        // alike, each with a file in it.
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
        // Holding the lock marks that folder's job as live, so the backup must leave it where it
        // is.
        QVERIFY(live.tryLock(0));
        QVERIFY2(f.backUp().ok(), "backup failed");
        QVERIFY(program.exists(QStringLiteral(".pipalu-backup-Live01/.job.lock")));
        QVERIFY(!program.exists(QStringLiteral(".pipalu-backup-a1B2c3")));
        QVERIFY(!program.exists(QStringLiteral(".pipalu-restore-Zz9xY8")));
        QVERIFY(program.exists(QStringLiteral(".pipalu-restoration/keep.txt"))); // not a work folder of ours

        // A leftover restore folder made just before this restore, which its prepare must clear.
        QVERIFY(program.mkpath(QStringLiteral(".pipalu-restore-Qq1wE2")));
        f.t.db().close();
        RestoreJob restore(RestoreRequest{f.folder(), f.archivePath(), f.password, TempDatabase::key()});
        JobControl control;
        QVERIFY(restore.prepare(control).ok());
        QVERIFY(!program.exists(QStringLiteral(".pipalu-restore-Qq1wE2")));
        QVERIFY(restore.commit().ok());
    }

    void nameRule_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("verdict");
        for (const NameCase &c : nameCases())
            QTest::newRow(c.title) << c.path << c.folder << int(c.verdict);
    }
    void nameRule()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, folder);
        QFETCH(int, verdict);
        // The verdict is compared as int, as the data table stores it.
        QCOMPARE(int(DataScope::checkEntryPath(path, folder)), verdict);
    }

    // Every name the rule accepts and a media folder that is a link (photos moved to a
    // bigger disk) come back byte for byte, through our restore and through bsdtar.
    void everyAcceptedNameAndALinkedFolderComeBack()
    {
        // QTemporaryDir cannot remove names that are not UTF-8.
        const auto removePictures = [](const QString &folder) {
            BackupFs::removeTree(QDir(folder).filePath(QStringLiteral("files/pics")));
        };
        BackupFixture f;
        auto cleanUp = qScopeGuard([&] { removePictures(f.folder()); });
        QStringList written;
        for (const NameCase &c : nameCases()) {
            // Only accepted file names under files/pics are written; each file's content is its
            // name repeated 100 times, so every file differs.
            if (c.verdict == DataScope::PathVerdict::Accepted && !c.folder && c.path.startsWith("files/pics/")) {
                f.writeRaw(c.path, c.path.repeated(100));
                // nameKey gives the same key treeDigest uses, with \xNN for bytes that are not
                // UTF-8.
                written.append(nameKey(c.path));
            }
        }
        QTemporaryDir bigDisk;
        const QString video = QDir(f.folder()).filePath(QStringLiteral("files/video"));
        // files/video becomes a link to the moved folder; treeDigest lists the folder behind it
        // because its root may be a link.
        QVERIFY(QDir().rename(video, bigDisk.filePath(QStringLiteral("video"))));
        QVERIFY(QFile::link(bigDisk.filePath(QStringLiteral("video")), video));
        const auto picsBefore = treeDigest(QDir(f.folder()).filePath(QStringLiteral("files/pics")));
        const auto videoBefore = treeDigest(video);
        QCOMPARE(videoBefore.size(), 2); // the folder of a theme and its film
        for (const QString &name : std::as_const(written))
            QVERIFY2(picsBefore.contains(name.mid(QStringLiteral("files/pics/").size())), qPrintable(name));

        BackupSummary summary;
        JobControl control;
        const JobOutcome backup = RunBackup(f.backupRequest(), control, &summary);
        QVERIFY2(backup.ok(), qPrintable(backup.error));
        // Nothing is left out: every accepted name and the linked folder go into the archive.
        QVERIFY(summary.omitted.isEmpty());
        // The fixture's eight files plus one for each written name.
        QCOMPARE(summary.files, 8 + int(written.size()));

        BackupFixture other;
        auto cleanUpOther = qScopeGuard([&] { removePictures(other.folder()); });
        other.t.db().close();
        RestoreJob restore(RestoreRequest{other.folder(), f.archivePath(), f.password, TempDatabase::key()});
        const JobOutcome prepared = restore.prepare(control);
        QVERIFY2(prepared.ok(), qPrintable(prepared.error));
        QVERIFY(restore.commit().ok());
        const QDir restored(other.folder());
        QCOMPARE(treeDigest(restored.filePath(QStringLiteral("files/pics"))), picsBefore);
        QVERIFY(!QFileInfo(restored.filePath(QStringLiteral("files/video"))).isSymLink()); // stored as a folder
        QCOMPARE(treeDigest(restored.filePath(QStringLiteral("files/video"))), videoBefore);

        const QString bsdtar = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
        QVERIFY2(!bsdtar.isEmpty(), "bsdtar is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir out;
        auto cleanUpOut = qScopeGuard([&] { removePictures(out.path()); });
        QProcess extract;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // bsdtar runs under a UTF-8 locale while it writes the extracted names.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        extract.setProcessEnvironment(env);
        extract.start(bsdtar, {QStringLiteral("-x"), QStringLiteral("--passphrase"), f.password, QStringLiteral("-C"),
                               out.path(), QStringLiteral("-f"), f.archivePath()});
        QVERIFY(extract.waitForFinished(60000));
        QVERIFY2(extract.exitCode() == 0, extract.readAllStandardError().constData());
        QCOMPARE(treeDigest(QDir(out.path()).filePath(QStringLiteral("files/pics"))), picsBefore);
        const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7z"));
        // 7z is optional here; when it is installed, its test of the archive must pass too.
        if (!sevenZip.isEmpty()) {
            QProcess test;
            test.start(sevenZip, {QStringLiteral("t"), QStringLiteral("-p") + f.password, f.archivePath()});
            QVERIFY(test.waitForFinished(60000));
            QVERIFY2(test.exitCode() == 0, test.readAllStandardOutput().constData());
        }
    }

    // What cannot be backed up is left out and named; the rest is a whole backup.
    void omittedFilesAreNamedWithTheirReason()
    {
        BackupFixture f;
        const QByteArray pics = QFile::encodeName(f.folder()) + "/files/pics/";
        // A named pipe, a bound Unix socket and a link to /etc sit among the pictures, none of
        // them a file the backup can take.
        QCOMPARE(::mkfifo(pics + "pipe", 0644), 0);
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = pics + "socket";
        // sun_path must hold the path with room left for a terminating zero, which the
        // zero-initialised address supplies.
        QVERIFY(size_t(socketPath.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        auto closeSocket = qScopeGuard([&] { ::close(sock); });
        QVERIFY(QFile::link(QStringLiteral("/etc"), QString::fromUtf8(pics + "link")));
        // A photo deleted while the backup is under way.
        const QString vanishing = QDir(f.folder()).filePath(QStringLiteral("files/onepic/20250102.jpg"));
        JobControl control;
        // The photo is removed once writing begins, so the backup meets a file it expected that is
        // gone and names it among the omissions.
        control.onProgress = [&](const JobProgress &p) {
            if (p.phase == JobProgress::Phase::Writing)
                QFile::remove(vanishing);
        };
        BackupSummary summary;
        const JobOutcome backup = RunBackup(f.backupRequest(), control, &summary);
        QVERIFY2(backup.ok(), qPrintable(backup.error));
        QMap<QString, QString> omitted;
        for (const DataScope::Omission &o : std::as_const(summary.omitted))
            omitted.insert(DataScope::shownPath(o.path), o.reason);
        // QMap keys come out sorted, so the four omissions compare in path order.
        QCOMPARE(omitted.keys(), (QStringList{QStringLiteral("files/onepic/20250102.jpg"), QStringLiteral("files/pics/link"),
                                              QStringLiteral("files/pics/pipe"), QStringLiteral("files/pics/socket")}));
        QVERIFY(omitted.value(QStringLiteral("files/pics/pipe")).contains(QStringLiteral("管道")));
        QVERIFY(omitted.value(QStringLiteral("files/pics/socket")).contains(QStringLiteral("套接字")));
        QVERIFY(omitted.value(QStringLiteral("files/pics/link")).contains(QStringLiteral("链接")));
        QVERIFY(omitted.value(QStringLiteral("files/onepic/20250102.jpg")).contains(QStringLiteral("删除")));
        // Eight files less the deleted photo; the pipe, the socket and the link are not counted.
        QCOMPARE(summary.files, 7);
        // Each omission line shows the path followed at once by its reason in full-width
        // parentheses.
        QVERIFY(summary.omissionLines().join(u'\n').contains(QStringLiteral("files/pics/pipe（")));

        BackupFixture other;
        other.t.db().close();
        // A backup with omissions must still pass a restore's checks.
        RestoreJob restore(RestoreRequest{other.folder(), f.archivePath(), f.password, TempDatabase::key()});
        const JobOutcome prepared = restore.prepare(control);
        QVERIFY2(prepared.ok(), qPrintable(prepared.error));
    }

    void diskAndEngineErrorsInWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("ENOSPC") << SystemErrorText(ENOSPC) << "磁盘空间不足";
        QTest::newRow("EDQUOT") << SystemErrorText(EDQUOT) << "配额";
        QTest::newRow("EIO") << SystemErrorText(EIO) << "磁盘可能已损坏";
        QTest::newRow("EACCES") << SystemErrorText(EACCES) << "没有权限";
        QTest::newRow("EROFS") << SystemErrorText(EROFS) << "只读";
        // An errno without words of its own still shows its number.
        QTest::newRow("an unusual errno") << SystemErrorText(EXDEV) << QString::number(EXDEV);
        // SQLite's result codes: SQLITE_FULL 13, SQLITE_IOERR 10 and its SQLITE_IOERR_WRITE
        // 778, SQLITE_CORRUPT 11.
        QTest::newRow("SQLITE_FULL") << EngineErrorText(13) << "磁盘空间不足";
        QTest::newRow("SQLITE_IOERR_WRITE") << EngineErrorText(778) << "读写磁盘时出错";
        QTest::newRow("SQLITE_CORRUPT") << EngineErrorText(11) << "已损坏";
        // Code 19, SQLITE_CONSTRAINT, gives an empty text, so the engine's own message stays.
        QTest::newRow("a constraint keeps its own text") << EngineErrorText(19) << "";
    }
    void diskAndEngineErrorsInWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, words);
        // An empty expectation means the text itself must be empty.
        if (words.isEmpty())
            QVERIFY(text.isEmpty());
        else
            QVERIFY2(text.contains(words), qPrintable(text));
    }

    void automaticBackupsKeepTheNewestSeven()
    {
        QTemporaryDir dir;
        QStringList made;
        // Ten automatic archives, one for each day from 2026-01-01 to 2026-01-10, all at 08:00.
        for (int day = 1; day <= 10; ++day) {
            const QString path = AutoBackup::archivePath(dir.path(), QDateTime(QDate(2026, 1, day), QTime(8, 0)));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            made.append(QFileInfo(path).fileName());
        }
        // A manual archive, named by DataScope rather than AutoBackup, and an unrelated file must
        // both survive the rotation.
        const QString manual = DataScope::archiveName(QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
        for (const QString &name : {manual, QStringLiteral("notes.txt")}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // keepNewest returns the names it removed: the three oldest days, which leaves seven.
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
        // On Unix the owner's bits show both as Owner and, for the current user, as User; with the
        // User pair masked off, exactly read and write for the owner remain, and nothing for group
        // or others.
        QCOMPARE(QFile::permissions(ini) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const AutoBackupSettings loaded = AutoBackupSettings::load(dir.path());
        QCOMPARE(loaded.password, s.password);
        // Never done before, so it is due on any day while enabled.
        QVERIFY(loaded.dueOn(QDate(2026, 3, 14)));
        s.lastDone = QDate(2026, 3, 14);
        // Done today means it is not due again until the next day.
        QVERIFY(!s.dueOn(QDate(2026, 3, 14)));
        QVERIFY(s.dueOn(QDate(2026, 3, 15)));
        s.enabled = false;
        QVERIFY(!s.dueOn(QDate(2026, 3, 15)));
    }
};

QTEST_GUILESS_MAIN(TstBackupRestore)
#include "tst_backuprestore.moc"
