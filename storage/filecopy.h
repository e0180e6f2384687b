#pragma once

#include "base/jobtoken.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Copying files into and out of the media folders: a batch of pictures, or videos of
// several gigabytes. A copy never replaces a file: a name already taken in the target
// folder is skipped. Each file is written under a temporary name in its target folder
// and gets its own name only once it is complete, so a cancelled or failed copy leaves
// nothing behind and no half-written file is ever seen under a real name.
namespace Media {

/// One file to copy: source to folder/name.
struct CopyItem
{
    QString source;
    QString folder;
    QString name;
};

/// Where a batch stands. Files count from 0; the current file's bytes are counted in
/// bytesDone too.
struct CopyProgress
{
    int fileIndex = 0;
    int filesTotal = 0;
    QString name;
    qint64 fileBytesDone = 0;
    qint64 fileBytes = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
};

struct CopyFailure
{
    QString name;
    QString reason;
};

/// How a batch ended. Every item is in exactly one of copied, skipped, failed and
/// notCopied (left over by a cancel).
struct CopyReport
{
    QStringList copied;      // names, in the batch's order
    QStringList copiedPaths; // their full paths
    QStringList skipped;     // a file of that name was already in the target folder
    QList<CopyFailure> failed;
    QStringList notCopied;
    bool cancelled = false;

    bool allCopied() const { return skipped.isEmpty() && failed.isEmpty() && notCopied.isEmpty(); }
};

/// Bytes the disk of folder has free for this user; -1 when unknown.
qint64 systemFreeSpace(const QString &folder);

/// Renames from to to on the same file system and never replaces: fails, changing
/// nothing, when to exists, also when it appears at the last moment. error gets a
/// readable text.
bool renameNoReplace(const QString &from, const QString &to, QString *error);

/// Flushes a file's contents, or a folder's list of entries, to the disk.
bool syncToDisk(const QString &path);

/// Whether name is one of the temporary names a running copy writes under. Listings
/// of the media folders leave these out.
bool isUnfinishedCopyName(const QString &name);

/// The copy's cancel-and-progress token, with the copy engine's own seams. The batch
/// stops within one block of data (256 KB) after cancel(). onProgress runs on the
/// copying thread at the start and end of each file and at most every reportIntervalMs
/// in between.
class CopyControl : public JobToken<CopyProgress>
{
public:
    int reportIntervalMs = 50;
    /// Called on the copying thread after every block written (tests cancel at a known point).
    std::function<void(const CopyProgress &)> onBlock;
    /// Bytes free on the disk of a folder; -1 when unknown. Tests put a small disk here.
    std::function<qint64(const QString &folder)> freeSpace;
};

/// Copies items one after another on the calling thread. Before anything is copied,
/// a batch that cannot fit on its disk is refused as a whole.
CopyReport copyFiles(const QList<CopyItem> &items, CopyControl &control);

/// Runs copyFiles on the pool of long jobs; its progress and its end come back as
/// signals on the thread that owns the job. One batch at a time.
class CopyJob : public QObject
{
    Q_OBJECT

public:
    explicit CopyJob(QObject *parent = nullptr);
    ~CopyJob() override; // cancels a running batch and waits for it: no partial file stays

    /// Starts a batch; false while another is running.
    bool start(const QList<CopyItem> &items);
    void cancel();
    bool isRunning() const { return m_control != nullptr; }
    /// Waits until the batch has ended and delivers its last signals.
    void waitForFinished();

    /// Runs on the copying thread after every block written (tests cancel at a known point).
    std::function<void(const CopyProgress &)> blockHook;
    /// Free space of a folder's disk, as CopyControl::freeSpace; empty: the real disk.
    std::function<qint64(const QString &folder)> freeSpace;

Q_SIGNALS:
    void progressed(const Media::CopyProgress &progress);
    void finished(const Media::CopyReport &report);

private:
    void end(const CopyReport &report);

    QFutureWatcher<CopyReport> m_watcher;
    std::unique_ptr<CopyControl> m_control; // set while a batch runs

};

} // namespace Media
