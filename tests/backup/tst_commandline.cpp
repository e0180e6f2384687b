/*
 * Runs the built pipalu binary as a separate process, the way a script or cron job would, and
 * checks its exit status and its standard output and error for --version, --backup, --restore and
 * the incremental commands. Each test builds a Fixture, a BackupFixture that also stores the
 * database key in the program folder's INI settings and writes the backup password to a file. The
 * pipalu helper starts the child without a terminal and with empty input, then collects the status
 * and both streams. Exit statuses seen here are 0 for success, 1 for a refused or failed job, 2
 * for wrong use or no password, 3 for a folder in use and 4 for a backup with omissions.
 */
#include "backup/datascope.h"
#include "backup/restoreswap.h"
#include "tests/backup/backupfixture.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLockFile>
#include <QProcess>
#include <QSettings>

#include <sys/stat.h>
#include <unistd.h>

// pipalu --backup / --restore as a script runs them: exit status and messages.
class TstCommandLine : public QObject
{
    Q_OBJECT

    struct Run
    {
        int status;
        QString out;
        QString err;
    };
    // Stdout and stderr are kept apart so a test can check which stream a message went to; UTF-8
    // decoding lets Chinese messages be matched directly.
    static Run pipalu(const QStringList &arguments, const QString &workingDirectory = QString())
    {
        QProcess p;
        p.setWorkingDirectory(workingDirectory);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        // Reading from the null device makes any attempt to read a password from standard input
        // see end of file at once.
        p.setStandardInputFile(QProcess::nullDevice());
        // No controlling terminal either, as under cron: a prompt must not wait for one.
        p.setChildProcessModifier([] { ::setsid(); });
        p.start(QStringLiteral(PIPALU_BINARY), arguments);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // The password file ends with a newline, as an editor would leave it, so the program has to
    // tolerate the trailing newline.
    struct Fixture : BackupFixture
    {
        QString passwordFile = target.filePath(QStringLiteral("pw.txt"));
        Fixture()
        {
            // Stores the database key under database/password in the program folder's installation
            // settings, so the child can open the database without the test passing the key.
            QSettings(QDir(folder()).filePath(InstallationSettings::fileName()), QSettings::IniFormat)
                .setValue(QStringLiteral("database/password"), TempDatabase::key());
            QFile f(passwordFile);
            f.open(QIODevice::WriteOnly);
            f.write(password.toUtf8() + "\n");
        }
        // Builds the usual argument list: the command option and its archive, then the password
        // file and the program folder, so each command-line test differs only in option and
        // archive.
        QStringList with(const QString &option, const QString &file) const
        {
            return {option, file, QStringLiteral("--password-file"), passwordFile, QStringLiteral("--program-folder"), folder()};
        }
    };

private Q_SLOTS:
    void versionNamesTheLicenceAndTheLibraries()
    {
        const Run run = pipalu({QStringLiteral("--version")});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith(QStringLiteral("Pipalu " PIPALU_VERSION "\n")), qPrintable(run.out));
        // Each name must appear somewhere in the version text; the part that failed is used as the
        // failure message.
        for (const char *part : {"GPL-3.0-or-later", "Qt ", "SQLCipher ", "OpenSSL ", "zlib ", "libarchive ",
                                 "FFmpeg libavcodec "})
            QVERIFY2(run.out.contains(QLatin1String(part)), part);
    }

    void backupThenRestore()
    {
        Fixture f;
        const QString archive = f.target.filePath(QStringLiteral("cli.zip"));
        Run run = pipalu(f.with(QStringLiteral("--backup"), archive));
        QCOMPARE(run.status, 0);
        // Output names the archive written, and the password appears in neither stream.
        QVERIFY(run.out.contains(archive));
        QVERIFY(!run.out.contains(f.password) && !run.err.contains(f.password));
        // The manifest names the version that wrote it (7-Zip reads it out).
        QProcess manifest;
        // 7z with -so extracts the manifest to standard output, which is then parsed as JSON and
        // its "program" field compared with the build's version.
        manifest.start(QStringLiteral("7z"), {QStringLiteral("e"), QStringLiteral("-so"), QStringLiteral("-p") + f.password,
                                              archive, DataScope::manifestName()});
        QVERIFY(manifest.waitForFinished(60000));
        QCOMPARE(QJsonDocument::fromJson(manifest.readAllStandardOutput())["program"].toString(),
                 QStringLiteral(PIPALU_VERSION));

        // Backing up again to the same path must fail with status 1 and a message that the file
        // will not be overwritten.
        run = pipalu(f.with(QStringLiteral("--backup"), archive));
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains(QStringLiteral("不会覆盖")));

        // The test's own database connection is closed before the restore, so the child does not
        // replace a database the test still holds open.
        f.t.db().close();
        run = pipalu(f.with(QStringLiteral("--restore"), archive));
        QCOMPARE(run.status, 0);
        // The output names the folder the pre-restore data was moved to, whose name starts with
        // this prefix.
        QVERIFY(run.out.contains(QStringLiteral("恢复前的数据_")));
    }

    // A backup that left something out says so, names it and ends with status 4; what it
    // holds restores.
    void backupWithOmissionsExitsFour()
    {
        Fixture f;
        const QByteArray pipe = QFile::encodeName(f.folder()) + "/files/pics/\xb1\xa6 pipe";
        QCOMPARE(::mkfifo(pipe.constData(), 0644), 0);
        const QString archive = f.target.filePath(QStringLiteral("cli.zip"));
        Run run = pipalu(f.with(QStringLiteral("--backup"), archive));
        // The FIFO cannot be archived, so the backup still stores the other 8 files, reports the
        // one it skipped with its kind, and ends with status 4.
        QCOMPARE(run.status, 4);
        QVERIFY2(run.out.contains(QStringLiteral("共 8 个文件")), qPrintable(run.out));
        QVERIFY2(run.err.contains(QStringLiteral("有 1 个文件没有备份")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("files/pics/宝 pipe（这是管道或套接字")), qPrintable(run.err));
        ::unlink(pipe.constData());
        // With the pipe gone, a fresh backup to a new archive ends with status 0.
        run = pipalu(f.with(QStringLiteral("--backup"), f.target.filePath(QStringLiteral("again.zip"))));
        QCOMPARE(run.status, 0);
        f.t.db().close();
        // The archive that lacks the pipe still restores with status 0.
        run = pipalu(f.with(QStringLiteral("--restore"), archive));
        QCOMPARE(run.status, 0);
    }

    void restoreRefusals()
    {
        Fixture f;
        QVERIFY(f.backUp().ok());
        f.t.db().close();
        const auto before = treeDigest(f.folder());
        {
            // The running program holds this lock.
            QLockFile lock(QDir(f.folder()).filePath(QStringLiteral("pipalu.lock")));
            // tryLock(0) takes the lock without waiting, so the child finds it held and must
            // refuse with status 3.
            QVERIFY(lock.tryLock(0));
            const Run run = pipalu(f.with(QStringLiteral("--restore"), f.archivePath()));
            QCOMPARE(run.status, 3);
            QVERIFY(run.err.contains(QStringLiteral("正在使用")));
        }
        QFile pw(f.passwordFile);
        pw.open(QIODevice::WriteOnly);
        pw.write("wrong-password\n");
        pw.close();
        Run run = pipalu(f.with(QStringLiteral("--restore"), f.archivePath()));
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains(QStringLiteral("密码不正确")));
        // No terminal and no password file: a clear refusal instead of a hang.
        run = pipalu({QStringLiteral("--restore"), f.archivePath(), QStringLiteral("--program-folder"), f.folder()});
        QCOMPARE(run.status, 2);
        // An empty password file is no password either.
        pw.open(QIODevice::WriteOnly | QIODevice::Truncate);
        pw.close();
        run = pipalu(f.with(QStringLiteral("--restore"), f.archivePath()));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("是空的")), qPrintable(run.err));
        // An archive that is not there, said in Chinese only.
        pw.open(QIODevice::WriteOnly);
        pw.write(f.password.toUtf8() + "\n");
        pw.close();
        // With the right password back, an archive path that does not exist must fail with status
        // 1 and a Chinese message, with no English error text leaking through.
        run = pipalu(f.with(QStringLiteral("--restore"), f.target.filePath(QStringLiteral("gone.zip"))));
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("找不到备份文件")), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QLatin1String("Failed")), qPrintable(run.err));
        QCOMPARE(treeDigest(f.folder()), before);
    }

    // A pipe would make the restore wait for a writer for ever, holding the folder.
    void restoreOfSomethingThatIsNotAFileIsRefusedAtOnce()
    {
        Fixture f;
        f.t.db().close();
        const QString fifo = f.target.filePath(QStringLiteral("pipe.zip"));
        // A FIFO named like an archive; opening it for reading would block until a writer appears.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const auto before = treeDigest(f.folder());
        QElapsedTimer timer;
        timer.start();
        const Run run = pipalu(f.with(QStringLiteral("--restore"), fifo));
        // The restore must return well within 30 seconds and with status 1, which shows the FIFO
        // was rejected before it was opened for reading.
        QVERIFY(timer.elapsed() < 30000);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("不是备份文件")), qPrintable(run.err));
        QCOMPARE(treeDigest(f.folder()), before);
    }

    void relativeProgramFolderServesBothJobs()
    {
        Fixture f;
        f.t.db().close();
        // Only the last path component is passed as --program-folder, and the child runs in the
        // parent folder, so the relative name has to resolve against the working directory for
        // both backup and restore.
        const QFileInfo program(f.folder());
        const QString archive = f.target.filePath(QStringLiteral("relative.zip"));
        const QStringList common = {QStringLiteral("--password-file"), f.passwordFile, QStringLiteral("--program-folder"),
                                    program.fileName()};
        Run run = pipalu(QStringList{QStringLiteral("--backup"), archive} + common, program.absolutePath());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        run = pipalu(QStringList{QStringLiteral("--restore"), archive} + common, program.absolutePath());
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("恢复前的数据_")));
    }

    // A command-line job settles a restore killed in its swap before it reads the data.
    void backupAfterAKilledRestoreFinishesItFirst()
    {
        Fixture f;
        QVERIFY(f.backUp().ok());
        f.t.db().close();
        // Leaves behind a restore interrupted during its swap; the helper's return value must
        // match the expected 9.
        QCOMPARE(restoreKilledAtRename(f, 9, false), 9);
        const Run run = pipalu(f.with(QStringLiteral("--backup"), f.target.filePath(QStringLiteral("after.zip"))));
        QCOMPARE(run.status, 0);
        // The backup first completes the interrupted swap, says on stderr that the program now
        // uses the data from the backup, and leaves no swap journal.
        QVERIFY2(run.err.contains(QStringLiteral("程序用的是备份中的数据")), qPrintable(run.err));
        QVERIFY(!RestoreSwap::journalExists(f.folder()));
    }

    // --backup-incremental, --snapshots and --restore-snapshot on a folder repository.
    void incrementalBackupListAndRestore()
    {
        Fixture f;
        const QString repo = f.target.filePath(QStringLiteral("repo"));
        const QStringList common{QStringLiteral("--repository"), repo, QStringLiteral("--password-file"), f.passwordFile,
                                 QStringLiteral("--program-folder"), f.folder()};
        // --backup-incremental takes the repository from --repository instead of an archive
        // argument.
        Run run = pipalu(QStringList{QStringLiteral("--backup-incremental")} + common);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("共 8 个文件")), qPrintable(run.out));
        run = pipalu(QStringList{QStringLiteral("--snapshots")} + common);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // --snapshots prints one line per snapshot with tab-separated fields, the first being an
        // 8-character short id; after one backup there is exactly one line.
        const QStringList lines = run.out.trimmed().split(u'\n');
        QCOMPARE(lines.size(), 1);
        const QString id = lines.first().section(u'\t', 0, 0);
        QCOMPARE(id.size(), 8);

        f.t.db().close();
        // An id that matches no snapshot fails with status 1, and the message says the current
        // data was left unchanged.
        run = pipalu(QStringList{QStringLiteral("--restore-snapshot"), QStringLiteral("0000dead")} + common);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("现在的数据没有任何改动")), qPrintable(run.err));
        run = pipalu(QStringList{QStringLiteral("--restore-snapshot"), id} + common);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("恢复前的数据_")));

        // Wrong use: no repository anywhere, or two commands at once.
        run = pipalu({QStringLiteral("--snapshots"), QStringLiteral("--password-file"), f.passwordFile,
                      QStringLiteral("--program-folder"), f.folder()});
        QCOMPARE(run.status, 2);
        run = pipalu(QStringList{QStringLiteral("--snapshots"), QStringLiteral("--backup-incremental")} + common);
        QCOMPARE(run.status, 2);
    }
};

// The test runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
