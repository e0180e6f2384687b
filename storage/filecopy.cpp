/*
 * Copies a batch of files into folders on a worker thread without replacing anything already
 * there. copyFiles() first refuses the whole batch when a folder's disk is short of room. It then
 * lets a FileCopy write each source under a hidden temporary name in blocks, sync it to disk, give
 * it the source's modification time and rename it to its target. Progress and cancelling flow
 * through the shared CopyControl. CopyJob runs copyFiles() on LongJobPool, relays progress to its
 * own thread by queued calls and emits finished when the run ends; it runs one batch at a time.
 */
#include "storage/filecopy.h"

#include "base/background.h"
#include "base/regularfile.h"
#include "base/textutil.h"
#include "storage/mediafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Media {
namespace {

constexpr qint64 kBlock = 256 * 1024; // small enough that a cancel is heard at once on a slow stick
// Leftover temporary files can be recognised by this prefix and suffix through
// isUnfinishedCopyName().
const QString kUnfinishedPrefix = QStringLiteral(".pipalu-");
const QString kUnfinishedSuffix = QStringLiteral(".part");

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    // A dangling symbolic link counts as existing too, so its name is never written over.
    return info.exists() || info.isSymLink();
}

// Opens a new file under a temporary name in folder; never one that exists.
bool openUnfinished(const QString &folder, QFile &file, QString *error)
{
    // Up to 16 random names are tried; NewOnly fails whenever the name is already taken.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = kUnfinishedPrefix
                             + QString::number(QRandomGenerator::global()->generate64(), 16)
                             + kUnfinishedSuffix;
        file.setFileName(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!entryExists(file.fileName()))
            break; // not a clash: the folder refuses new files
    }
    *error = file.errorString();
    return false;
}

// One file of a batch; reports through control and records the outcome in report.
class FileCopy
{
public:
    // The item is held by reference; copyFiles() builds each FileCopy as a temporary inside one
    // statement, so the item outlives it.
    FileCopy(const CopyItem &item, CopyControl &control, CopyProgress &progress)
        : m_item(item)
        , m_control(control)
        , m_progress(progress)
        , m_target(QDir(item.folder).filePath(item.name))
    {}

    enum class Outcome { Copied, Skipped, Failed, Cancelled };

    // The checks run in this order: the name, the folder, then an existing target, which is
    // skipped before the source is even opened. Every outcome but Copied removes the temporary
    // file.
    Outcome run(QString *reason)
    {
        if (const QString problem = fileNameProblem(m_item.name); !problem.isEmpty())
            return fail(reason, problem);
        if (!QFileInfo(m_item.folder).isDir())
            return fail(reason, QStringLiteral("文件夹 %1 不存在").arg(m_item.folder));
        if (entryExists(m_target))
            return Outcome::Skipped;
        QFile in;
        QString refusal;
        if (!OpenRegularFile(in, m_item.source, &refusal))
            return fail(reason, QStringLiteral("无法读取文件 %1：%2").arg(m_item.source, refusal));
        QFile out;
        QString error;
        if (!openUnfinished(m_item.folder, out, &error))
            return fail(reason, QStringLiteral("无法在 %1 中写入文件：%2").arg(m_item.folder, error));
        const Outcome outcome = write(in, out, reason);
        if (outcome != Outcome::Copied) {
            out.close();
            out.remove();
        }
        return outcome;
    }

private:
    Outcome fail(QString *reason, const QString &text)
    {
        *reason = text;
        return Outcome::Failed;
    }

    Outcome write(QFile &in, QFile &out, QString *reason)
    {
        QByteArray block;
        QElapsedTimer sinceReport;
        sinceReport.start();
        while (!in.atEnd()) {
            if (m_control.cancelled())
                return Outcome::Cancelled;
            block = in.read(kBlock);
            // An empty read before the end is a read error. An empty source never enters the loop.
            if (block.isEmpty() && !in.atEnd())
                return fail(reason, QStringLiteral("读取文件 %1 时出错：%2").arg(m_item.source, in.errorString()));
            if (out.write(block) != block.size())
                return fail(reason, QStringLiteral("写入文件 %1 时出错：%2").arg(m_target, out.errorString()));
            // onBlock runs after every block, while report() runs at most once per
            // reportIntervalMs.
            m_progress.fileBytesDone += block.size();
            m_progress.bytesDone += block.size();
            if (m_control.onBlock)
                m_control.onBlock(m_progress);
            if (sinceReport.elapsed() >= m_control.reportIntervalMs) {
                sinceReport.restart();
                m_control.report(m_progress);
            }
        }
        // A cancel heard after the last block still discards the file.
        if (m_control.cancelled())
            return Outcome::Cancelled;
        // Written out and on the disk before it gets its name, with the source's time.
        if (!out.flush() || ::fsync(out.handle()) != 0)
            return fail(reason, QStringLiteral("无法保存文件 %1：%2").arg(m_target, out.errorString()));
        out.setFileTime(QFileInfo(m_item.source).lastModified(), QFileDevice::FileModificationTime);
        out.close();
        QString error;
        // The rename never replaces an existing file; a target made meanwhile turns the copy into
        // a skip.
        if (!renameNoReplace(out.fileName(), m_target, &error)) {
            if (entryExists(m_target))
                return Outcome::Skipped; // the name was taken while the file was copied
            return fail(reason, error);
        }
        return Outcome::Copied;
    }

    const CopyItem &m_item;
    CopyControl &m_control;
    CopyProgress &m_progress;
    QString m_target;
};

// Refuses the batch when the files still to copy into a folder do not fit on its disk.
QString spaceProblem(const QList<CopyItem> &items, CopyControl &control)
{
    QHash<QString, qint64> needed;
    for (const CopyItem &item : items) {
        // Only files whose target is still free count, since the others will be skipped. Two 300
        // MB files into one folder with 500 MB free refuse the batch.
        if (!entryExists(QDir(item.folder).filePath(item.name)))
            needed[item.folder] += QFileInfo(item.source).size();
    }
    for (auto it = needed.cbegin(); it != needed.cend(); ++it) {
        const qint64 free = control.freeSpace ? control.freeSpace(it.key()) : systemFreeSpace(it.key());
        // A free space of -1 means unknown and refuses nothing.
        if (free >= 0 && free < it.value())
            return QStringLiteral("磁盘空间不足：需要 %1，只有 %2 可用").arg(SizeText(it.value()), SizeText(free));
    }
    return {};
}

} // namespace

qint64 systemFreeSpace(const QString &folder)
{
    QStorageInfo storage(folder);
    // Refreshed so that the figure is current, not the one from construction; -1 when the folder
    // gives no valid volume.
    storage.refresh();
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

bool syncToDisk(const QString &path)
{
    // Opened read-only just to fsync it; false when opening or syncing fails.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool renameNoReplace(const QString &from, const QString &to, QString *error)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int code = errno;
    // Some file systems (and old kernels) do not know the flag; a plain rename after a
    // check is then the best there is, and a folder of one user has no one racing it.
    if (code == EINVAL || code == ENOSYS) {
        if (entryExists(to)) {
            // An existing target is reported with the same "already exists" text as from the flag.
            code = EEXIST;
        } else if (::rename(a.constData(), b.constData()) == 0) {
            return true;
        } else {
            code = errno;
        }
    }
    if (error) {
        *error = code == EEXIST ? QStringLiteral("%1 已经存在").arg(to)
                                : QStringLiteral("无法把 %1 移到 %2：%3")
                                      .arg(from, to, QString::fromLocal8Bit(std::strerror(code)));
    }
    return false;
}

bool isUnfinishedCopyName(const QString &name)
{
    return name.startsWith(kUnfinishedPrefix) && name.endsWith(kUnfinishedSuffix);
}

CopyReport copyFiles(const QList<CopyItem> &items, CopyControl &control)
{
    CopyReport report;
    if (const QString problem = spaceProblem(items, control); !problem.isEmpty()) {
        // A space refusal fails every item with the same text, and nothing is copied.
        for (const CopyItem &item : items)
            report.failed.append({item.name, problem});
        return report;
    }
    CopyProgress progress;
    progress.filesTotal = int(items.size());
    for (const CopyItem &item : items)
        progress.bytesTotal += QFileInfo(item.source).size();
    for (int i = 0; i < items.size(); ++i) {
        const CopyItem &item = items.at(i);
        // Once cancelled, the remaining items are listed as not copied without being tried.
        if (control.cancelled()) {
            report.cancelled = true;
            report.notCopied.append(item.name);
            continue;
        }
        progress.fileIndex = i;
        progress.name = item.name;
        progress.fileBytesDone = 0;
        progress.fileBytes = QFileInfo(item.source).size();
        const qint64 doneBefore = progress.bytesDone;
        control.report(progress);
        QString reason;
        switch (FileCopy(item, control, progress).run(&reason)) {
        case FileCopy::Outcome::Copied:
            report.copied.append(item.name);
            report.copiedPaths.append(QDir(item.folder).filePath(item.name));
            break;
        case FileCopy::Outcome::Skipped:
            report.skipped.append(item.name);
            break;
        case FileCopy::Outcome::Failed:
            report.failed.append({item.name, reason});
            break;
        case FileCopy::Outcome::Cancelled:
            report.cancelled = true;
            report.notCopied.append(item.name);
            break;
        }
        // Skipped and failed files count as done, so the bar still reaches its end.
        progress.bytesDone = doneBefore + progress.fileBytes;
        progress.fileBytesDone = progress.fileBytes;
        control.report(progress);
    }
    return report;
}

CopyJob::CopyJob(QObject *parent)
    : QObject(parent)
{
    // The worker's report reaches end() on the job's thread when the future finishes.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] { end(m_watcher.result()); });
}

CopyJob::~CopyJob()
{
    if (!m_control)
        return;
    // The worker is cancelled and awaited, so it never outlives the control it points to.
    m_control->cancel();
    m_watcher.waitForFinished();
}

bool CopyJob::start(const QList<CopyItem> &items)
{
    // A second start while a batch runs is refused.
    if (m_control)
        return false;
    m_control = std::make_unique<CopyControl>();
    m_control->freeSpace = freeSpace;
    m_control->onBlock = blockHook;
    m_control->onProgress = [this](const CopyProgress &progress) {
        // The progress is copied into the queued call, so progressed is emitted on the job's
        // thread.
        QMetaObject::invokeMethod(this, [this, progress] { Q_EMIT progressed(progress); }, Qt::QueuedConnection);
    };
    // A plain pointer is handed to the worker; the control is reset only in end(), after the
    // future has finished.
    CopyControl *control = m_control.get();
    m_watcher.setFuture(QtConcurrent::run(LongJobPool(), [items, control] { return copyFiles(items, *control); }));
    return true;
}

void CopyJob::cancel()
{
    if (m_control)
        m_control->cancel();
}

void CopyJob::waitForFinished()
{
    if (!m_control)
        return;
    m_watcher.waitForFinished();
    // The progress reports were posted before the end, and are delivered before it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // The watcher's pending finished event is delivered too, so end() runs and finished is emitted
    // before this returns.
    QCoreApplication::sendPostedEvents(&m_watcher, 0);
}

void CopyJob::end(const CopyReport &report)
{
    // The control is cleared before finished is emitted, so a slot connected to finished can start
    // the next batch.
    m_control.reset();
    Q_EMIT finished(report);
}

} // namespace Media
