/*
 * Makes thumbnail cells on a private pool and hands them to the owning thread. Each queued job
 * carries the number of the load it was requested under. Work loops drain the shared queue through
 * the cache or the renderer, and the first new result posts one deliver call, which emits cells
 * within a time budget. newLoad bumps the number, so stale jobs and results are dropped at each
 * step.
 */
#include "diary/thumbnailengine.h"

#include "diary/thumbnailcache.h"
#include "diary/thumbnails.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>

#include <atomic>
#include <deque>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Reading pictures is background work: when the cores are short, the window's thread
// goes first, so that it keeps painting and answering while hundreds of photos are read.
// On Linux the nice value belongs to the thread; the pool's threads are the engine's own.
void yieldToTheWindow()
{
#ifdef Q_OS_LINUX
    // Set once per thread: pool threads run later work loops too and must not lower themselves
    // again.
    static thread_local bool lowered = false;
    if (!std::exchange(lowered, true)) {
        const auto thread = static_cast<id_t>(gettid());
        // Ten steps nicer, capped at 19: nice 0 goes to 10, and nice 15 goes to 19.
        setpriority(PRIO_PROCESS, thread, qMin(19, getpriority(PRIO_PROCESS, thread) + 10));
    }
#endif
}

} // namespace

struct ThumbnailEngine::Shared
{
    struct Job
    {
        quint64 generation;
        Request request;
    };
    struct Result
    {
        quint64 generation;
        quint64 tag;
        QImage cell;
        bool readable;
    };

    QMutex mutex;
    std::deque<Job> queue;
    std::deque<Result> results;
    // Raised in startWorkers before the start and lowered by the loop itself when the queue is
    // empty, both under mutex.
    int workers = 0;
    bool deliveryPosted = false;
    std::atomic<quint64> generation{0};
    Renderer renderer = RenderThumbnail;
    std::shared_ptr<const ThumbnailCache> cache;
    int threads = 2;
};

ThumbnailEngine::ThumbnailEngine(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    // Two workers at most: the machines are small and shared, and every photo read
    // alongside takes its own memory.
    setThreadCount(qBound(1, QThread::idealThreadCount(), 2));
}

ThumbnailEngine::~ThumbnailEngine()
{
    newLoad();
    m_pool.waitForDone();
}

void ThumbnailEngine::setRenderer(Renderer renderer)
{
    m_shared->renderer = std::move(renderer);
}

void ThumbnailEngine::setCache(std::shared_ptr<const ThumbnailCache> cache)
{
    m_shared->cache = std::move(cache);
}

void ThumbnailEngine::setThreadCount(int count)
{
    m_shared->threads = qMax(1, count);
    m_pool.setMaxThreadCount(m_shared->threads);
}

void ThumbnailEngine::pruneCache(qint64 maxBytes)
{
    if (std::shared_ptr<const ThumbnailCache> cache = m_shared->cache)
        m_pool.start([cache, maxBytes] { cache->prune(maxBytes); });
}

void ThumbnailEngine::newLoad()
{
    // Advanced before the queue is cleared, so a job already popped carries the old number and is
    // dropped at its next check.
    m_generation = ++m_shared->generation;
    m_pending = 0;
    const QMutexLocker lock(&m_shared->mutex);
    m_shared->queue.clear();
}

void ThumbnailEngine::request(const QList<Request> &requests)
{
    if (requests.isEmpty())
        return;
    m_pending += int(requests.size());
    {
        const QMutexLocker lock(&m_shared->mutex);
        for (const Request &r : requests)
            m_shared->queue.push_back({m_generation, r});
    }
    startWorkers();
}

void ThumbnailEngine::startWorkers()
{
    int toStart = 0;
    {
        const QMutexLocker lock(&m_shared->mutex);
        // With 2 threads, 1 worker and 5 jobs, one loop starts. Lowering the thread count below
        // the running loops gives a negative difference; qMax keeps workers unchanged, and the
        // loop starts none.
        toStart = qMin(m_shared->threads - m_shared->workers, int(m_shared->queue.size()));
        m_shared->workers += qMax(0, toStart);
    }
    for (int i = 0; i < toStart; ++i)
        m_pool.start([this] { work(); });
}

void ThumbnailEngine::work()
{
    yieldToTheWindow();
    Shared &s = *m_shared;
    for (;;) {
        Shared::Job job;
        {
            const QMutexLocker lock(&s.mutex);
            if (s.queue.empty()) {
                --s.workers;
                return;
            }
            job = std::move(s.queue.front());
            s.queue.pop_front();
        }
        if (job.generation != s.generation.load())
            continue;
        const QFileInfo file(job.request.path);
        QImage cell = s.cache ? s.cache->find(file) : QImage();
        bool readable = true;
        // An unreadable file gets the placeholder but is never stored, so it is tried again on the
        // next visit.
        if (cell.isNull()) {
            QString error;
            cell = s.renderer(job.request.path, &error);
            readable = !cell.isNull();
            if (readable && s.cache)
                s.cache->store(file, cell);
            else if (!readable)
                cell = PlaceholderThumbnailCell();
        }
        // A click on another theme while this picture was read: it is not wanted.
        if (job.generation != s.generation.load())
            continue;
        bool post = false;
        {
            const QMutexLocker lock(&s.mutex);
            s.results.push_back({job.generation, job.request.tag, std::move(cell), readable});
            // Only the first result since deliver last emptied the list posts a call.
            post = !std::exchange(s.deliveryPosted, true);
        }
        if (post)
            QMetaObject::invokeMethod(this, [this] { deliver(false); }, Qt::QueuedConnection);
    }
}

void ThumbnailEngine::deliver(bool everything)
{
    QElapsedTimer turn;
    turn.start();
    for (;;) {
        Shared::Result result;
        {
            const QMutexLocker lock(&m_shared->mutex);
            if (m_shared->results.empty()) {
                m_shared->deliveryPosted = false;
                return;
            }
            // Over budget, deliver queues itself again and keeps deliveryPosted true, so workers
            // post no second call.
            if (!everything && turn.elapsed() >= m_budgetMs) {
                // The rest in a later turn: input and painting come first.
                QMetaObject::invokeMethod(this, [this] { deliver(false); }, Qt::QueuedConnection);
                return;
            }
            result = std::move(m_shared->results.front());
            m_shared->results.pop_front();
        }
        if (result.generation != m_generation)
            continue;
        --m_pending;
        // Emitted outside the lock, because a slot may call request or newLoad, which lock the
        // same mutex. After a newLoad, the rest is skipped by the check above.
        Q_EMIT thumbnailReady(result.tag, result.cell, result.readable);
        if (m_pending == 0)
            Q_EMIT loadFinished();
    }
}

void ThumbnailEngine::waitForIdle()
{
    // deliver(true) ignores the budget; a deliver call still queued finds the list empty later.
    m_pool.waitForDone();
    deliver(true);
}
