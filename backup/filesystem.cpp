/*
 * File-system steps shared by backup and restore jobs: making and removing trees by the bytes of
 * their paths, naming disk errors, and work folders guarded by a QLockFile kept inside them.
 * WorkFolder and FixedWorkFolder take their lock on construction and, on destruction, drop it
 * before removing the tree. removeStaleWorkFolders later deletes each matching folder whose lock
 * it can take, except the staging folder an interrupted restore's journal names. Archives being
 * written are held by flock on their descriptor, and removeOrphanArchives deletes old .part files
 * whose flock it can take.
 */
#include "backup/filesystem.h"

#include "backup/restoreswap.h"
#include "base/systemerror.h"
#include "base/textutil.h"
#include "storage/filecopy.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BackupFs {

bool makePath(const QByteArray &folder)
{
    struct stat st{};
    // An empty path or an existing folder counts as done. Recursion makes the parent first, so for
    // "a/b/c" it makes "a", then "a/b", then "a/b/c"; a slash at position 0 stops at the root.
    if (folder.isEmpty() || (::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode)))
        return true;
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0 && !makePath(folder.left(slash)))
        return false;
    // EEXIST counts as success, covering a folder another process made between the stat and the
    // mkdir.
    return ::mkdir(folder.constData(), 0755) == 0 || errno == EEXIST;
}

bool removeTree(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    // A folder that is already gone counts as removed; any other opendir failure is a failure.
    if (!dir)
        return errno == ENOENT;
    bool ok = true;
    while (const dirent *d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        const QByteArray path = folder + '/' + d->d_name;
        struct stat st{};
        // lstat does not follow links, so a link to a folder is unlinked like a file and never
        // descended into; an entry that cannot be stat'ed is skipped.
        if (::lstat(path.constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            ok = removeTree(path) && ok;
        else
            ok = ::unlink(path.constData()) == 0 && ok;
    }
    ::closedir(dir);
    // rmdir fails while anything is left inside, so a partial removal returns false.
    return ::rmdir(folder.constData()) == 0 && ok;
}

bool removeTree(const QString &folder)
{
    return removeTree(QFile::encodeName(folder));
}

QString diskFaultText(int code)
{
    // Only these disk and file errors get words; any other code gives an empty string, for the
    // caller to report some other way.
    switch (code) {
    case ENOSPC:
    case EDQUOT:
    case EIO:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case EFBIG:
    case ENOMEM:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
    case EISDIR:
        return SystemErrorText(code);
    default:
        return QString();
    }
}

QString backupWorkFolderTemplate()
{
    return QStringLiteral(".pipalu-backup-XXXXXX");
}

QString restoreWorkFolderTemplate()
{
    return QStringLiteral(".pipalu-restore-XXXXXX");
}

namespace {
const char kWorkLockName[] = ".job.lock";

std::unique_ptr<QLockFile> workLock(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QLatin1String(kWorkLockName)));
    lock->setStaleLockTime(0); // a long job is not stale; only a dead holder makes it so
    return lock;
}
} // namespace

WorkFolder::WorkFolder(const QString &programFolder, const QString &nameTemplate)
    : m_dir(QDir(programFolder).filePath(nameTemplate))
{
    // An invalid QTemporaryDir leaves m_lock null, which makes isValid report false.
    if (!m_dir.isValid())
        return;
    m_lock = workLock(m_dir.path());
    // The result is not kept here; isValid asks the lock later whether it is held.
    m_lock->tryLock(0);
}

WorkFolder::~WorkFolder()
{
    // QTemporaryDir would leave behind the names that are not UTF-8.
    if (m_dir.isValid() && m_dir.autoRemove()) {
        // The lock file lives inside the folder, so the lock is released first and removeTree then
        // deletes the folder together with the lock file.
        m_lock.reset();
        removeTree(m_dir.path());
    }
}

bool WorkFolder::isValid() const
{
    return m_dir.isValid() && m_lock && m_lock->isLocked();
}

FixedWorkFolder::FixedWorkFolder(const QString &programFolder)
    : m_path(QDir(programFolder).filePath(name()))
{
    // mkpath also succeeds on an existing folder, so the folder a killed run left behind is
    // reused.
    if (!QDir().mkpath(m_path))
        return;
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto lock = workLock(m_path);
    // When another job holds the lock, m_lock stays null: isValid is then false and the destructor
    // leaves that job's folder alone.
    if (lock->tryLock(0))
        m_lock = std::move(lock);
}

FixedWorkFolder::~FixedWorkFolder()
{
    // Only the holder of the lock removes the folder.
    if (!isValid())
        return;
    m_lock.reset();
    removeTree(m_path);
}

bool FixedWorkFolder::isValid() const
{
    return m_lock && m_lock->isLocked();
}

QString FixedWorkFolder::name()
{
    // Matches the pattern of the backup's work folders, so that a start removes it
    // when a killed job left it.
    return QStringLiteral(".pipalu-backup-dbcopy");
}

QString FixedWorkFolder::filePath(const QString &file) const
{
    return QDir(m_path).filePath(file);
}

void removeStaleWorkFolders(const QString &programFolder)
{
    QStringList patterns;
    for (const QString &work : {backupWorkFolderTemplate(), restoreWorkFolderTemplate()})
        patterns << QString(work).replace(QStringLiteral("XXXXXX"), QStringLiteral("??????"));
    const QDir program(programFolder);
    // The staging folder of an interrupted restore holds data a start still puts in place.
    bool readable = true;
    const auto swap = RestoreSwap::readJournal(programFolder, &readable);
    // When the journal cannot be read nothing is removed, since any of the folders could be the
    // restore's staging folder.
    if (!readable)
        return;
    const auto found = program.entryList(patterns, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : found) {
        if (swap && swap->stage == name)
            continue;
        const QString folder = program.filePath(name);
        const auto lock = workLock(folder);
        if (!lock->tryLock(0))
            continue; // a live job of this or another process works in it
        // The lock is only probed: taking it shows no live process holds it, and it is let go
        // before removeTree deletes the lock file with the folder.
        lock->unlock();
        removeTree(folder);
    }
}

void holdWhileWriting(int fd)
{
    ::flock(fd, LOCK_EX | LOCK_NB);
}

int removeOrphanArchives(const QString &folder)
{
    // Only names of this exact pattern match, so other .part files in the folder are never
    // touched.
    static const QRegularExpression ours(QStringLiteral("^\\.Pipalu(自动)?备份_\\d{8}_\\d{6}-[A-Za-z0-9]{6}\\.part$"));
    // A job takes its hold just after it creates the file; a file this young may be one
    // that has not taken it yet.
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-60);
    const QDir dir(folder);
    int removed = 0;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!ours.match(info.fileName()).hasMatch() || info.lastModified() > settled)
            continue;
        const int fd = ::open(QFile::encodeName(info.filePath()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // With LOCK_NB the lock fails while a writer holds it through holdWhileWriting; a lock
        // taken here ends when the descriptor is closed.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (free && QFile::remove(info.filePath()))
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace BackupFs
