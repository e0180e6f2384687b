/*
 * Runs the backup and restore commands without windows. run() acts only when an argument names a
 * command, then parses the options, insists on exactly one command and hands an absolute program
 * folder to one of five jobs. Before touching data, every job goes through a chain of refuse
 * helpers; each prints its reason through err() and returns an exit status, or returns nothing
 * when the job may go on. Backups may run beside the program and settle the folder only when its
 * lock is free, while restores must take the lock and hold it for the whole job. Passwords come
 * from a file's first line or from a terminal prompt with echo off.
 */
#include "app/commandline.h"

#include "app/linkedlibraries.h"

#include "backup/backupjob.h"
#include "backup/datascope.h"
#include "backup/restic/incremental.h"
#include "backup/restic/incrementalsettings.h"
#include "backup/restorejob.h"
#include "backup/restoreswap.h"
#include "backup/startcheck.h"
#include "base/clock.h"
#include "base/installation.h"
#include "base/textutil.h"
#include "storage/database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace CommandLine {
namespace {

// One stream on stderr, made on first use, carries every message of the run.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Prints the reason and hands back the status, so callers can write return fail(...) in one step.
int fail(int status, const QString &text)
{
    err() << text << Qt::endl;
    return status;
}

// Reads one line from the terminal with echo off, so the password never shows.
std::optional<QString> askTerminal(const QString &prompt)
{
    // The controlling terminal is opened directly, so the prompt works even when stdin or stdout
    // is redirected. Without a terminal, nothing is returned and the caller asks for a password
    // file.
    FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return std::nullopt;
    std::fputs(prompt.toLocal8Bit().constData(), tty);
    std::fflush(tty);
    termios saved{};
    const int fd = fileno(tty);
    // When the terminal settings cannot be read, echo is left as it is and the line is still read.
    const bool haveTermios = tcgetattr(fd, &saved) == 0;
    if (haveTermios) {
        termios quiet = saved;
        // Only ECHO is cleared. TCSAFLUSH also drops input typed before the prompt, so that input
        // cannot be taken as the password.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    // fgets keeps at most 1023 bytes including the newline, so a longer line is read only in part.
    char line[1024];
    const bool got = std::fgets(line, sizeof line, tty) != nullptr;
    // Echo is restored right after the read, before any early return, so the terminal is not left
    // silent.
    if (haveTermios)
        tcsetattr(fd, TCSAFLUSH, &saved);
    // The Enter the user typed was not echoed, so a newline is written to move the cursor on.
    std::fputs("\n", tty);
    std::fclose(tty);
    if (!got)
        return std::nullopt;
    QString text = QString::fromLocal8Bit(line);
    // Both \n and \r are chopped, so a line ending in \r\n gives the bare password.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    // The raw bytes are cleared from the stack once they have been copied into the QString.
    std::memset(line, 0, sizeof line);
    return text;
}

// The first line of the file, or a prompt on the terminal (twice for a new password).
std::optional<QString> password(const QString &file, bool twice, QString *error)
{
    // A given file takes the place of the terminal, and only its first line counts: a file holding
    // "abc\nxyz" gives "abc".
    if (!file.isEmpty()) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法读取密码文件 %1：%2").arg(file, in.errorString());
            return std::nullopt;
        }
        QString text = QString::fromUtf8(in.readLine());
        while (text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        if (text.isEmpty()) {
            *error = QStringLiteral("密码文件 %1 的第一行是空的，请把备份密码写在第一行").arg(file);
            return std::nullopt;
        }
        return text;
    }
    const std::optional<QString> first = askTerminal(QStringLiteral("备份密码："));
    if (!first) {
        *error = QStringLiteral("没有终端可以输入密码，请用 --password-file 指定密码文件");
        return std::nullopt;
    }
    if (first->isEmpty()) {
        *error = QStringLiteral("没有输入密码");
        return std::nullopt;
    }
    // For a new password the second entry must match. A failed second read yields nothing, which
    // also compares as different.
    if (twice && askTerminal(QStringLiteral("再输入一次：")) != first) {
        *error = QStringLiteral("两次输入的密码不一样");
        return std::nullopt;
    }
    return first;
}

// The job's password into *pw; the status to end with when there is none (the reason printed).
std::optional<int> refuseWithoutPassword(const QString &passwordFile, bool twice, QString *pw)
{
    QString error;
    const std::optional<QString> given = password(passwordFile, twice, &error);
    if (!given)
        return fail(Usage, error);
    *pw = *given;
    return std::nullopt;
}

QString lockPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("pipalu.lock"));
}

// The start of every job: settles an interrupted restore and clears what killed jobs
// left, as the program does at its start. The caller holds the folder's lock.
bool checkAtStart(const QString &folder)
{
    // Any message from the check is printed but does not stop the job by itself; only dataWhole
    // decides.
    const StartCheck::Result check = StartCheck::run(folder, appClock().now());
    if (!check.message.isEmpty())
        err() << check.message << Qt::endl;
    return check.dataWhole;
}

// A backup may run beside the program; it settles the folder only when the program is
// not running, and never reads the data while a restore moves it. Nothing when it may go on.
std::optional<int> refuseBackup(const QString &folder)
{
    // tryLock(0) never waits and succeeds only when no running program holds the folder. The
    // QLockFile releases the lock when this function returns.
    QLockFile lock(lockPath(folder));
    if (lock.tryLock(0)) {
        if (!checkAtStart(folder))
            return fail(Failed, QStringLiteral("备份没有完成：数据还没有整理好，现在备份会缺少文件。"));
    } else if (RestoreSwap::journalExists(folder)) {
        return fail(ProgramRunning, QStringLiteral("Pipalu 正在恢复数据，请等恢复完成后再备份"));
    }
    return std::nullopt;
}

bool openDatabase(Database &db, const QString &folder)
{
    try {
        // The database password comes from the installation settings, not from the backup password
        // asked for earlier.
        db.open(QDir(folder).filePath(DataScope::databaseName()), InstallationSettings::load(folder).databasePassword);
    } catch (const DbError &e) {
        err() << e.text() << Qt::endl;
        return false;
    }
    return true;
}

// Every backup settles the folder, takes the password and opens the database first;
// a status when it may not go on.
std::optional<int> refuseBackupStart(const QString &folder, const QString &passwordFile, bool twice, Database &db,
                                     QString *pw)
{
    // Order matters: the folder is settled before the user is asked for a password, and the
    // database is opened only after both have passed.
    if (const std::optional<int> refused = refuseBackup(folder))
        return refused;
    if (const std::optional<int> refused = refuseWithoutPassword(passwordFile, twice, pw))
        return refused;
    if (!openDatabase(db, folder))
        return Failed;
    return std::nullopt;
}

// No left-out files means Done. Otherwise each file is listed on stderr and the status is
// DoneWithOmissions; two files give "有 2 个文件没有备份：" followed by two indented lines.
int omissionsStatus(const QStringList &lines)
{
    if (lines.isEmpty())
        return Done;
    return fail(DoneWithOmissions, QStringLiteral("有 %1 个文件没有备份：\n  %2")
                                       .arg(QString::number(lines.size()), lines.join(QStringLiteral("\n  "))));
}

int backUp(const QString &folder, const QString &target, const QString &passwordFile)
{
    // A folder receives an archive of the usual name; a file name is taken as given.
    const QString archive = QFileInfo(target).isDir() ? QDir(target).filePath(DataScope::archiveName(appClock().now()))
                                                      : target;
    // isDir is false for a path that does not exist yet, so a new path is used as the archive's
    // file name.
    Database db;
    QString pw;
    // true: the password for a new archive is asked twice.
    if (const std::optional<int> refused = refuseBackupStart(folder, passwordFile, true, db, &pw))
        return *refused;
    BackupRequest request;
    request.programFolder = folder;
    request.database = &db;
    request.archivePath = archive;
    request.password = pw;
    request.programVersion = QCoreApplication::applicationVersion();
    JobControl control;
    BackupSummary summary;
    const JobOutcome outcome = RunBackup(request, control, &summary);
    if (!outcome.ok())
        return fail(Failed, QStringLiteral("备份没有完成：%1").arg(outcome.error));
    // Success goes to stdout and problems go to stderr, so scripts can tell them apart.
    QTextStream(stdout) << QStringLiteral("数据已备份到 %1\n%2").arg(archive, summary.text()) << Qt::endl;
    return omissionsStatus(summary.omissionLines());
}

// REPO as given, or the repository of the program's settings; rclone remotes are those
// of the program's own rclone settings file.
std::optional<Restic::Repository> repository(const QString &folder, const QString &given)
{
    // Without --repository, the settings must name a place. Otherwise nothing is returned and the
    // caller reports noRepository() with status Usage.
    if (given.isEmpty()) {
        const IncrementalSettings settings = IncrementalSettings::load(folder);
        if (!settings.placeGiven())
            return std::nullopt;
        return settings.repository(folder);
    }
    // An rclone remote is passed on unchanged, together with the program's rclone settings path.
    // Any other value becomes an absolute folder path with no settings file.
    if (given.startsWith(QLatin1String("rclone:")))
        return Restic::Repository{given, RcloneSettings::path(folder)};
    return Restic::Repository{QDir(given).absolutePath(), {}};
}

QString noRepository()
{
    return QStringLiteral("请用 --repository 指定增量备份库（一个文件夹，或 rclone:pipalu:路径），"
                          "或先在程序的“备份设置…”中设置增量备份");
}

int backUpIncrementally(const QString &folder, const QString &given, const QString &passwordFile)
{
    const std::optional<Restic::Repository> repo = repository(folder, given);
    if (!repo)
        return fail(Usage, noRepository());
    Database db;
    QString pw;
    // false: unlike a new archive, the password is asked only once here.
    if (const std::optional<int> refused = refuseBackupStart(folder, passwordFile, false, db, &pw))
        return *refused;
    JobControl control;
    Incremental::BackupSummary summary;
    const JobOutcome outcome = Incremental::RunBackup({folder, &db, *repo, pw}, control, &summary);
    if (!outcome.ok())
        return fail(Failed, QStringLiteral("增量备份没有完成：%1").arg(outcome.error));
    // Only the first 8 characters of the snapshot id are shown.
    QTextStream(stdout) << QStringLiteral("数据已备份到 %1（备份 %2）\n%3")
                               .arg(repo->location, summary.snapshotId.left(8), summary.text())
                        << Qt::endl;
    // When there is a warning but no omitted files, the warning alone gives DoneWithOmissions.
    // When files were omitted too, the warning is printed and the omission lines decide the
    // status.
    if (!summary.warning.isEmpty() && summary.omitted.isEmpty())
        return fail(DoneWithOmissions, summary.warning);
    if (!summary.warning.isEmpty())
        err() << summary.warning << Qt::endl;
    return omissionsStatus(summary.omissionLines());
}

int listSnapshots(const QString &folder, const QString &given, const QString &passwordFile)
{
    const std::optional<Restic::Repository> repo = repository(folder, given);
    if (!repo)
        return fail(Usage, noRepository());
    QString pw;
    // Listing reads nothing in the program folder, so it takes neither the lock nor the start
    // check; only the password is needed.
    if (const std::optional<int> refused = refuseWithoutPassword(passwordFile, false, &pw))
        return *refused;
    QList<Incremental::Snapshot> snapshots;
    const JobOutcome outcome = Incremental::ListSnapshots(*repo, pw, true, &snapshots);
    if (!outcome.ok())
        return fail(Failed, QStringLiteral("无法列出备份：%1").arg(outcome.error));
    QTextStream out(stdout);
    // Each snapshot is one tab-separated line holding the short id, time, size and file count. A
    // negative size or count prints "?".
    for (const Incremental::Snapshot &s : std::as_const(snapshots)) {
        out << s.shortId << u'\t' << s.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << u'\t'
            << (s.bytes >= 0 ? SizeText(s.bytes) : QStringLiteral("?")) << u'\t'
            << (s.files >= 0 ? QStringLiteral("%1 个文件").arg(s.files) : QStringLiteral("?")) << Qt::endl;
    }
    // An empty repository is not a failure: the note is printed and the status stays Done.
    if (snapshots.isEmpty())
        out << QStringLiteral("备份库中还没有这个 Pipalu 的备份。") << Qt::endl;
    return Done;
}

// Holds the folder's lock, settles it and takes the password, as every restore does first;
// a status when it may not go on.
std::optional<int> refuseRestore(const QString &folder, QLockFile &lock, const QString &passwordFile, QString *pw)
{
    // The running program holds this lock for as long as it has the data open.
    if (!lock.tryLock(0))
        return fail(ProgramRunning, QStringLiteral("Pipalu 正在使用这个程序文件夹，请先退出程序再恢复数据"));
    // Settling runs only once the lock is held, so the program cannot start on the folder in the
    // meantime.
    if (!checkAtStart(folder))
        return fail(Failed, QStringLiteral("不能恢复这个备份：上次中断的恢复还没有整理好，请先按上面的说明处理。"));
    return refuseWithoutPassword(passwordFile, false, pw);
}

int runRestore(const QString &folder, RestoreJob &job)
{
    JobControl control;
    // A prepare failure reports that the current data is unchanged. Only a commit failure lacks
    // that promise.
    JobOutcome outcome = job.prepare(control);
    if (!outcome.ok())
        return fail(Failed, QStringLiteral("不能恢复这个备份：%1\n现在的数据没有任何改动。").arg(outcome.error));
    outcome = job.commit();
    if (!outcome.ok())
        return fail(Failed, QStringLiteral("恢复没有完成：%1").arg(outcome.error));
    // The aside folder is named relative to the program folder, and the message shows it joined to
    // that folder with native separators.
    QTextStream(stdout) << QStringLiteral("数据已恢复。原来的数据保存在文件夹 %1 中。\n"
                                          "确认恢复的数据无误后，可以删除这个文件夹，"
                                          "或在程序的“恢复数据…”里点“删除恢复前的数据”。")
                               .arg(QDir::toNativeSeparators(QDir(folder).filePath(job.asideFolder())))
                        << Qt::endl;
    return Done;
}

int restore(const QString &folder, const QString &archive, const QString &passwordFile)
{
    // Opening a pipe or a device would wait for a writer that never comes.
    const QString notAFile = RestoreJob::archiveFileProblem(archive);
    // The archive is checked before the lock and the password, so a wrong path fails at once,
    // without a prompt.
    if (!notAFile.isEmpty())
        return fail(Failed, QStringLiteral("不能恢复这个备份：%1\n现在的数据没有任何改动。").arg(notAFile));
    // The lock lives in this function, so it stays held through runRestore and is released when
    // restore returns.
    QLockFile lock(lockPath(folder));
    QString pw;
    if (const std::optional<int> refused = refuseRestore(folder, lock, passwordFile, &pw))
        return *refused;
    // Two passwords travel together: the backup password the user gave, and the database password
    // from the installation settings.
    RestoreJob job({folder, archive, pw, InstallationSettings::load(folder).databasePassword});
    return runRestore(folder, job);
}

int restoreSnapshot(const QString &folder, const QString &id, const QString &given, const QString &passwordFile)
{
    const std::optional<Restic::Repository> repo = repository(folder, given);
    if (!repo)
        return fail(Usage, noRepository());
    QLockFile lock(lockPath(folder));
    QString pw;
    if (const std::optional<int> refused = refuseRestore(folder, lock, passwordFile, &pw))
        return *refused;
    QStringList omitted;
    // There is no archive path: the files come from the snapshot stage, which gathers what it
    // could not restore into omitted.
    RestoreJob job({folder, {}, pw, InstallationSettings::load(folder).databasePassword},
                   Incremental::SnapshotStage(*repo, pw, id, &omitted));
    const int status = runRestore(folder, job);
    // The list of unrestored files is printed only after a finished restore, and the status stays
    // Done.
    if (status == Done && !omitted.isEmpty())
        err() << QStringLiteral("没有恢复：\n  %1").arg(omitted.join(QStringLiteral("\n  "))) << Qt::endl;
    return status;
}

bool asksForCommand(int argc, char *argv[])
{
    // Only exact matches count. Without any match, run returns nothing and the windows open.
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"--backup", "--restore", "--backup-incremental", "--snapshots", "--restore-snapshot",
                                    "--help", "-h", "--version", "-v"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

std::optional<int> run(int argc, char *argv[])
{
    // The arguments are checked before QCoreApplication is made, so a windowed run never builds a
    // console application first.
    if (!asksForCommand(argc, argv))
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pipalu"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pipalu：备份或恢复全部数据"));
    const QCommandLineOption backupOption(QStringLiteral("backup"), QStringLiteral("把全部数据备份到文件（或文件夹）"),
                                          QStringLiteral("FILE"));
    const QCommandLineOption restoreOption(QStringLiteral("restore"), QStringLiteral("从备份文件恢复全部数据"),
                                           QStringLiteral("FILE"));
    const QCommandLineOption passwordOption(QStringLiteral("password-file"),
                                            QStringLiteral("从文件的第一行读取备份密码，而不是在终端上输入"), QStringLiteral("F"));
    const QCommandLineOption folderOption(QStringLiteral("program-folder"),
                                          QStringLiteral("程序文件夹（默认为程序所在的文件夹；安装的 Pipalu 默认为它的数据文件夹，通常是 ~/Pipalu）"), QStringLiteral("DIR"));
    const QCommandLineOption incrementalOption(QStringLiteral("backup-incremental"),
                                               QStringLiteral("把全部数据增量备份到备份库（只存入有变化的部分）"));
    const QCommandLineOption snapshotsOption(QStringLiteral("snapshots"), QStringLiteral("列出备份库中的增量备份"));
    const QCommandLineOption restoreSnapshotOption(QStringLiteral("restore-snapshot"),
                                                   QStringLiteral("从备份库中的一个增量备份（或 latest，最新的一个）恢复全部数据"),
                                                   QStringLiteral("ID"));
    const QCommandLineOption repositoryOption(
        QStringLiteral("repository"),
        QStringLiteral("增量备份库：一个文件夹，或 rclone:pipalu:路径（程序中设置的云盘）；默认为“备份设置…”中的备份库"),
        QStringLiteral("REPO"));
    parser.addOptions({backupOption, restoreOption, incrementalOption, snapshotsOption, restoreSnapshotOption,
                       repositoryOption, passwordOption, folderOption});
    parser.addHelpOption();
    parser.addVersionOption();
    // Unknown options or a missing value give Usage, with the parser's error text.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(Usage, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return Done;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        QTextStream(stdout) << VersionText(QCoreApplication::applicationVersion());
        return Done;
    }
    const QList<const QCommandLineOption *> commands{&backupOption, &restoreOption, &incrementalOption, &snapshotsOption,
                                                     &restoreSnapshotOption};
    // Zero commands and two or more commands are both wrong use; --backup together with
    // --snapshots counts 2.
    if (std::count_if(commands.begin(), commands.end(), [&](auto *o) { return parser.isSet(*o); }) != 1)
        return fail(Usage, QStringLiteral("请给出 --backup FILE、--restore FILE、--backup-incremental、--snapshots "
                                          "或 --restore-snapshot ID 中的一个"));
    // Made absolute once: the jobs join it with names of their own and change no directory.
    const QString folder = QDir(parser.isSet(folderOption) ? parser.value(folderOption) : ProgramFolder()).absolutePath();
    // An empty password-file value means the terminal is asked.
    const QString password = parser.value(passwordOption);
    // An empty repository value means the one from the program's settings is used.
    const QString repo = parser.value(repositoryOption);
    if (parser.isSet(backupOption))
        return backUp(folder, parser.value(backupOption), password);
    if (parser.isSet(restoreOption))
        return restore(folder, parser.value(restoreOption), password);
    if (parser.isSet(incrementalOption))
        return backUpIncrementally(folder, repo, password);
    if (parser.isSet(snapshotsOption))
        return listSnapshots(folder, repo, password);
    // Exactly one command is set, so reaching this line means --restore-snapshot.
    return restoreSnapshot(folder, parser.value(restoreSnapshotOption), repo, password);
}

void restartProgram(char *argv[])
{
    // Every window, the database and the instance lock are gone by now; the new run
    // keeps the process id, so nothing else can take the program folder in between.
    ::execv("/proc/self/exe", argv);
}

} // namespace CommandLine
