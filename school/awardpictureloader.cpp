#include "school/awardpictureloader.h"

#include "school/awards.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// A kept 65 × 42 picture takes about 11 KB.
constexpr int kKeptPictures = 100;
} // namespace

AwardPictureLoader::AwardPictureLoader(const QSize &size, QObject *parent)
    : QObject(parent)
    , m_size(size)
    , m_kept(kKeptPictures)
{
    // Two at a time: five photographed certificates fill their slots in about half the
    // time, and a third large photo in memory would gain nothing on most machines.
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 2));
}

AwardPictureLoader::~AwardPictureLoader()
{
    // The workers post their answers to this object; they must not outlive it.
    m_load.dropAll();
    m_pool.clear();
    m_pool.waitForDone();
}

void AwardPictureLoader::startLoad()
{
    m_wanted.clear();
    m_load.next(); // pictures not yet started for earlier loads are skipped
}

void AwardPictureLoader::request(int slot, const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        m_wanted.remove(slot);
        Q_EMIT loaded(slot, QImage(), QStringLiteral("文件不存在"));
        return;
    }
    const QString key = QStringLiteral("%1\n%2\n%3")
                            .arg(info.absoluteFilePath())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(info.size());
    if (const Result *kept = m_kept.object(key)) {
        m_wanted.remove(slot);
        Q_EMIT loaded(slot, kept->image, kept->error);
        return;
    }
    m_wanted.insert(slot, key);
    // A picture already on its way answers this load too; one skipped as stale is
    // started again when its skip arrives.
    if (!m_running.contains(key))
        startJob(key, path);
}

void AwardPictureLoader::startJob(const QString &key, const QString &path)
{
    const Ticket::Number load = m_load.current();
    const QSize size = m_size;
    m_running.insert(key, {path});
    // Its future is not kept: waitForIdle() waits for the pool, since waiting on a future
    // would run a read not yet started on this thread.
    (void)QtConcurrent::run(&m_pool, [this, key, path, size, load] {
        if (!m_load.isCurrent(load)) {
            QMetaObject::invokeMethod(
                this, [this, key] { deliver(key, true, {}, {}); }, Qt::QueuedConnection);
            return;
        }
        QString error;
        const QImage image = ReadAwardPicture(path, size, &error);
        QMetaObject::invokeMethod(
            this, [this, key, image, error] { deliver(key, false, image, error); }, Qt::QueuedConnection);
    });
}

bool AwardPictureLoader::wanted(const QString &key) const
{
    for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it) {
        if (it.value() == key)
            return true;
    }
    return false;
}

void AwardPictureLoader::deliver(const QString &key, bool skipped, const QImage &image, const QString &error)
{
    const QString path = m_running.take(key).path;
    if (skipped) {
        // Skipped as stale, then asked for again before the skip arrived.
        if (wanted(key))
            startJob(key, path);
        return;
    }
    ++m_reads;
    m_kept.insert(key, new Result{image, error});
    // Collected first: a receiver may start another load.
    QList<int> receivers;
    for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it) {
        if (it.value() == key)
            receivers.append(it.key());
    }
    for (int slot : std::as_const(receivers)) {
        m_wanted.remove(slot);
        Q_EMIT loaded(slot, image, error);
    }
}

void AwardPictureLoader::waitForIdle()
{
    while (!m_running.isEmpty()) {
        m_pool.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}
