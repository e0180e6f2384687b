/*
 * Finds and runs the restic program against one repository, and turns its failures into messages
 * for the user. Runner passes the repository and a PasswordFile's path on every command and
 * removes inherited restic and rclone variables from the environment. It reads JSON lines from
 * standard output, collects standard error, and stops the run on cancel with SIGINT and then a
 * kill. run retries once after "unlock" when a leftover lock blocked it. toolProblem checks before
 * a job that restic, and rclone when needed, can be found and are new enough; explain maps a
 * failed Result to one Chinese message.
 */
#include "backup/restic/resticprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

namespace Restic {
namespace {

// Guards searchFolders, so setSearchPath and programPath can be called from different threads.
QMutex searchMutex;
QStringList searchFolders; // empty: the PATH

// Each poll waits at most this long for output, so a cancel is noticed within about this time even
// while restic is silent.
constexpr int kPollMs = 100;
constexpr int kStopWaitMs = 15'000; // restic retrying a lost drive may not hear SIGINT; its lock goes on the next run

// restic reads these before its options; one of the parent's would take the place of ours.
const char *const kForeignVariables[] = {"RESTIC_PASSWORD", "RESTIC_PASSWORD_FILE", "RESTIC_PASSWORD_COMMAND",
                                         "RESTIC_REPOSITORY", "RESTIC_REPOSITORY_FILE", "RCLONE_CONFIG_PASS",
                                         "RCLONE_PASSWORD_COMMAND", "RESTIC_KEY_HINT"};

QByteArray versionOutput(const QString &program)
{
    QProcess process;
    process.start(program, {QStringLiteral("version")});
    // A program that does not finish within 30 s gives empty output, which versionIn turns into an
    // empty version.
    if (!process.waitForFinished(30'000))
        return {};
    return process.readAllStandardOutput();
}

QString missingText(const QString &name)
{
    return QStringLiteral("没有找到 %1 程序，增量备份需要它。请用 sudo apt install %1 安装后再试。").arg(name);
}

// Hands the complete lines of buffer on, keeping an unfinished last line for later.
void takeLines(QByteArray *buffer, const std::function<void(const QByteArray &)> &onLine)
{
    qsizetype newline;
    // For example, a buffer "a\nb\nc" hands on "a" and then "b", and keeps "c" for the next read.
    while ((newline = buffer->indexOf('\n')) >= 0) {
        onLine(buffer->left(newline));
        buffer->remove(0, newline + 1);
    }
}

bool containsAny(const QByteArray &text, std::initializer_list<const char *> needles)
{
    // The text is lowercased once, so every needle must be written in lower case.
    const QByteArray lower = text.toLower();
    for (const char *needle : needles) {
        if (lower.contains(needle))
            return true;
    }
    return false;
}

// The last line restic wrote to standard error, for a failure nobody foresaw.
QString lastErrorLine(const QByteArray &errors)
{
    // For example, "x\ny\n" gives "y". Empty errors split into one empty line, which gives an
    // empty string.
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last().trimmed());
}

} // namespace

void setSearchPath(const QStringList &folders)
{
    QMutexLocker locker(&searchMutex);
    searchFolders = folders;
}

QString programPath(const QString &name)
{
    QMutexLocker locker(&searchMutex);
    return QStandardPaths::findExecutable(name, searchFolders);
}

QString versionIn(const QByteArray &versionOutput)
{
    // Takes the first x.y or x.y.z in the output, with an optional leading v. For example, "prog
    // v2.5 linux" gives "2.5".
    static const QRegularExpression version(QStringLiteral("\\bv?(\\d+\\.\\d+(\\.\\d+)?)"));
    const QRegularExpressionMatch match = version.match(QString::fromUtf8(versionOutput));
    return match.hasMatch() ? match.captured(1) : QString();
}

bool versionAtLeast(const QString &version, int major, int minor)
{
    const QStringList parts = version.split(u'.');
    // Fewer than two parts, an empty version included, counts as too old. Parts compare as
    // numbers: "1.2" against 0.16 is true because 1 > 0, and "0.9" against 0.16 is false because 9
    // < 16.
    if (parts.size() < 2)
        return false;
    const int haveMajor = parts[0].toInt();
    return haveMajor > major || (haveMajor == major && parts[1].toInt() >= minor);
}

QString toolProblem(bool needRclone)
{
    // The checks run in order: restic found, restic's version, then rclone found and able to print
    // a version. Only the first problem is returned, and an empty string means none.
    const QString restic = programPath(QStringLiteral("restic"));
    if (restic.isEmpty())
        return missingText(QStringLiteral("restic"));
    const QString version = versionIn(versionOutput(restic));
    if (!versionAtLeast(version, kMinimumMajor, kMinimumMinor))
        return QStringLiteral("restic 的版本太旧（%1），增量备份需要 %2.%3 或更新的版本。请更新 restic 后再试。")
            .arg(version.isEmpty() ? QStringLiteral("未知") : version)
            .arg(kMinimumMajor)
            .arg(kMinimumMinor);
    if (needRclone) {
        const QString rclone = programPath(QStringLiteral("rclone"));
        if (rclone.isEmpty())
            return missingText(QStringLiteral("rclone"));
        if (versionIn(versionOutput(rclone)).isEmpty())
            return QStringLiteral("rclone 程序不能运行，请重新安装 rclone 后再试。");
    }
    return QString();
}

PasswordFile::PasswordFile(const QString &password)
    : m_dir(std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("pipalu-XXXXXX"))))
{
    // QTemporaryDir makes the folder owner-only; the file is made so before it holds anything.
    if (!m_dir->isValid())
        return;
    // m_path and m_size are set only once the whole password has been written and flushed. On any
    // earlier failure the path stays empty.
    const QString path = m_dir->filePath(QStringLiteral("password"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return;
    const QByteArray bytes = password.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return;
    m_size = bytes.size();
    m_path = path;
}

PasswordFile::~PasswordFile()
{
    // The password's bytes are overwritten with zeros before the file is removed. The temporary
    // folder goes with m_dir.
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (file.open(QIODevice::ReadWrite))
        file.write(QByteArray(m_size, '\0'));
    file.close();
    QFile::remove(m_path);
}

Runner::Runner(Repository repository, const QString &password)
    : m_repository(std::move(repository))
    , m_password(password)
{}

Runner::~Runner() = default;

bool Runner::isValid() const
{
    return m_password.isValid();
}

QStringList Runner::commonArguments() const
{
    // restic reads the password from the file, so it never appears among the arguments.
    QStringList args{QStringLiteral("--repo"), m_repository.location, QStringLiteral("--password-file"),
                     m_password.path()};
    // For a remote, restic is told which rclone to start: the one found on the search path.
    if (m_repository.isRemote())
        args << QStringLiteral("--option") << QStringLiteral("rclone.program=%1").arg(programPath(QStringLiteral("rclone")));
    return args;
}

Result Runner::run(const QStringList &args, JobControl *control, const LineHandler &onLine, const QString &workingFolder)
{
    // There is at most one retry. It happens only after a failure that was not a cancel and that
    // reports a lock, and only if unlock itself succeeded.
    Result result = runOnce(args, control, onLine, workingFolder);
    // A run killed or cut off from its drive leaves its lock behind; "unlock" removes
    // only locks whose process is gone (or that are old), never a live run's.
    if (!result.ok() && !result.cancelled && isLocked(result)
        && runOnce({QStringLiteral("unlock")}, nullptr, {}, {}).ok())
        result = runOnce(args, control, onLine, workingFolder);
    return result;
}

bool isLocked(const Result &result)
{
    return containsAny(result.errors, {"repository is already locked", "unable to create lock"});
}

Result Runner::runOnce(const QStringList &args, JobControl *control, const LineHandler &onLine,
                       const QString &workingFolder)
{
    Result result;
    const QString restic = programPath(QStringLiteral("restic"));
    // With no restic or no password file, the Result stays not started, and explain words its
    // message from these error texts.
    if (restic.isEmpty() || !isValid()) {
        result.errors = restic.isEmpty() ? QByteArray("restic: not found") : QByteArray("password file: not written");
        return result;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : kForeignVariables)
        environment.remove(QString::fromLatin1(name));
    if (m_repository.isRemote())
        environment.insert(QStringLiteral("RCLONE_CONFIG"), m_repository.rcloneConfig);
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(restic, commonArguments() + args, QIODevice::ReadOnly);
    if (!process.waitForStarted(30'000)) {
        result.errors = process.errorString().toUtf8();
        return result;
    }
    result.started = true;
    // m_pid holds the running restic's process id, and 0 when none is running.
    m_pid.store(process.processId());
    QByteArray pending;
    // Lines that are not JSON go to output. JSON objects whose message_type is "error" are also
    // collected in problems. Each object goes to onLine when one is given, and otherwise its text
    // goes to output.
    const auto handleLine = [&](const QByteArray &line) {
        const QJsonDocument json = QJsonDocument::fromJson(line);
        if (!json.isObject()) {
            result.output += line + '\n';
            return;
        }
        const QJsonObject object = json.object();
        if (object.value(QLatin1String("message_type")).toString() == QLatin1String("error"))
            result.problems.append(object);
        if (onLine)
            onLine(object);
        else
            result.output += line + '\n';
    };
    bool interrupted = false;
    QElapsedTimer sinceInterrupt;
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(kPollMs);
        pending += process.readAllStandardOutput();
        result.errors += process.readAllStandardError();
        takeLines(&pending, handleLine);
        // SIGINT is sent only once, so restic can stop on its own. If it is still running
        // kStopWaitMs later, it is killed.
        if (control && control->cancelled() && !interrupted) {
            ::kill(pid_t(process.processId()), SIGINT);
            interrupted = true;
            sinceInterrupt.start();
        }
        if (interrupted && sinceInterrupt.elapsed() > kStopWaitMs)
            process.kill();
    }
    // Drains whatever arrived after the last poll. A final line without a newline is still
    // handled.
    process.waitForFinished(-1);
    m_pid.store(0);
    pending += process.readAllStandardOutput();
    result.errors += process.readAllStandardError();
    takeLines(&pending, handleLine);
    if (!pending.isEmpty())
        handleLine(pending);
    result.cancelled = interrupted;
    // A crash or a kill gives -1 as the exit code.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool saysNoRepository(const Result &result)
{
    return containsAny(result.errors, {"is there a repository at the following location", "unable to open config file",
                                       "repository does not exist", "config: no such file"});
}

QString explain(const Result &result)
{
    // The checks run in order and the first match wins. Specific phrases therefore come before
    // broad ones such as "eof" or "does not exist".
    const QByteArray &e = result.errors;
    if (!result.started)
        return containsAny(e, {"not found"}) ? missingText(QStringLiteral("restic"))
                                             : QStringLiteral("无法启动 restic：%1").arg(QString::fromUtf8(e));
    if (containsAny(e, {"wrong password", "no key found"}))
        return QStringLiteral("备份密码不对，打不开这个备份库。");
    if (isLocked(result))
        return QStringLiteral("另一个备份或检查正在使用这个备份库，请等它结束后再试。"
                              "（如果确实没有别的备份在运行，这个锁会在半小时后自动失效。）");
    if (containsAny(e, {"no space left on device", "disk quota exceeded", "insufficient storage"}))
        return QStringLiteral("备份位置的空间已满，请清理出空间或换一个更大的磁盘后再试。");
    // (Whole words only: a bare "401" turns up inside the hex names of packs.)
    if (containsAny(e, {"401 unauthorized", "403 forbidden", "unauthorized", "forbidden", "authentication failed",
                        "access denied",
                        "invalidaccesskeyid", "signaturedoesnotmatch", "unable to authenticate"}))
        return QStringLiteral("云盘拒绝了访问：用户名、密码或密钥不对，或者没有权限写入这个文件夹。请在“备份设置…”中检查。");
    if (saysNoRepository(result))
        return QStringLiteral("这里还没有增量备份库（或者地址写错了）。");
    if (containsAny(e, {"permission denied", "read-only file system"}))
        return QStringLiteral("没有权限写入备份位置（磁盘可能是只读的），请检查备份位置。");
    // The short needle "eof" matches many texts, so this check comes after the password, lock,
    // space and authentication checks.
    if (containsAny(e, {"connection refused", "no such host", "network is unreachable", "i/o timeout",
                        "connection reset", "broken pipe", "unexpected eof", "tls handshake", "context deadline",
                        "rclone: ", "server misbehaving", "eof"}))
        return QStringLiteral("连接不上云盘，或者网络在备份途中断开了。请检查网络后再试；下次备份会接着已经传好的部分继续。");
    if (containsAny(e, {"ciphertext verification failed", "invalid data returned", "hash mismatch", "pack file",
                        "checksum", "unexpected end", "decrypt"}))
        return QStringLiteral("备份库中的数据已损坏（文件被改动或丢失）。请运行“检查备份”，并换一个完好的备份恢复。");
    if (containsAny(e, {"no such file or directory", "does not exist"}))
        return QStringLiteral("找不到备份位置，请确认U盘或移动硬盘已经插好。");
    // If nothing matched, the last error line is shown, or the exit code when restic wrote
    // nothing.
    const QString line = lastErrorLine(e);
    return line.isEmpty() ? QStringLiteral("restic 意外停止了（退出状态 %1）。").arg(result.exitCode)
                          : QStringLiteral("备份程序 restic 报告了错误：%1").arg(line);
}

} // namespace Restic
