#pragma once

#include "backup/jobcontrol.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QTemporaryDir;

// Running restic (and, through it, rclone): finding the programs and checking their
// versions, handing over the password without putting it on a command line or in an
// environment, following restic's JSON output and stopping it cleanly.
namespace Restic {

/// A restic repository: a folder (a USB disk), or "rclone:pipalu:PATH" for a remote
/// that Pipalu's own rclone settings file describes.
struct Repository
{
    QString location;
    QString rcloneConfig; // Pipalu's rclone settings file; used when location starts with "rclone:"

    bool isRemote() const { return location.startsWith(QLatin1String("rclone:")); }
};

/// The lowest restic that has everything used here (JSON progress of backup and restore,
/// --read-data-subset with a percentage).
constexpr int kMinimumMajor = 0;
constexpr int kMinimumMinor = 14;

/// Where restic and rclone are found: the PATH, unless a test names other folders.
void setSearchPath(const QStringList &folders);
QString programPath(const QString &name);

/// Why restic (and rclone, for a remote) cannot be used, in words for a parent; empty
/// when both are there and new enough.
QString toolProblem(bool needRclone);

/// "0.14.0" out of "restic 0.14.0 compiled with …"; nothing when the text has no version.
QString versionIn(const QByteArray &versionOutput);
bool versionAtLeast(const QString &version, int major, int minor);

/// The password as an owner-only file in an owner-only temporary folder, for the
/// time of a run; overwritten and removed when it goes.
class PasswordFile
{
public:
    explicit PasswordFile(const QString &password);
    ~PasswordFile();
    PasswordFile(const PasswordFile &) = delete;
    PasswordFile &operator=(const PasswordFile &) = delete;
    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    qint64 m_size = 0;
};

/// How one run of restic ended.
struct Result
{
    int exitCode = -1;
    bool started = false;
    bool cancelled = false;
    QByteArray output; // standard output, less the JSON lines handed to the line handler
    QByteArray errors; // standard error
    QList<QJsonObject> problems; // the JSON "error" messages (files that could not be read)

    bool ok() const { return started && !cancelled && exitCode == 0; }
};

/// Runs restic commands on one repository with one password. Blocking: call from a
/// worker thread (Qt Concurrent); a cancel on the control sends restic SIGINT, upon
/// which it removes its lock and stops, and waits for it to end.
class Runner
{
public:
    Runner(Repository repository, const QString &password);
    ~Runner();

    bool isValid() const;

    using LineHandler = std::function<void(const QJsonObject &)>;
    /// args follow the repository and password options. JSON lines of standard output
    /// go to onLine as they come; workingFolder is where relative paths start.
    Result run(const QStringList &args, JobControl *control = nullptr, const LineHandler &onLine = {},
               const QString &workingFolder = {});

    /// The process id of the restic running now (0 when none); for tests that look at it.
    qint64 runningProcessId() const { return m_pid.load(); }

private:
    Result runOnce(const QStringList &args, JobControl *control, const LineHandler &onLine, const QString &workingFolder);
    QStringList commonArguments() const;

    Repository m_repository;
    PasswordFile m_password;
    std::atomic<qint64> m_pid{0};
};

/// What went wrong, in a sentence a parent understands, from restic's standard error
/// and exit status.
QString explain(const Result &result);

/// Whether the failure is another run's lock on the repository.
bool isLocked(const Result &result);

/// Whether the failure says that there is no repository at the place yet.
bool saysNoRepository(const Result &result);

} // namespace Restic
