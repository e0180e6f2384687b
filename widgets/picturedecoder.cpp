#include "widgets/picturedecoder.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace {

struct Job
{
    quint64 ticket;
    QString path;
    QSize bound;
};

} // namespace

// What the worker and the decoder share; the worker keeps it alive after the decoder is gone.
struct PictureDecoder::Shared
{
    QMutex mutex;
    QWaitCondition idle;
    std::optional<Job> waiting; // one at most: a newer request replaces it
    Ticket wanted;              // only the current ticket is answered (and read on)
    bool reading = false;
    PictureDecoder *owner = nullptr; // null once the decoder is gone
    Reader reader = ReadPictureUntil;
};

PictureDecoder::PictureDecoder(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

PictureDecoder::~PictureDecoder()
{
    // No waiting for a picture being read: the worker finds no owner and drops it. An
    // answer already posted goes with this object's pending events.
    const QMutexLocker lock(&m_shared->mutex);
    m_shared->owner = nullptr;
    m_shared->waiting.reset();
    m_shared->wanted.dropAll();
}

void PictureDecoder::setReader(Reader reader)
{
    const QMutexLocker lock(&m_shared->mutex);
    m_shared->reader = std::move(reader);
}

quint64 PictureDecoder::request(const QString &path, const QSize &bound)
{
    m_answerDue = true;
    bool start = false;
    quint64 ticket = 0;
    {
        const QMutexLocker lock(&m_shared->mutex);
        ticket = m_shared->wanted.next();
        m_shared->waiting = Job{ticket, path, bound};
        start = !std::exchange(m_shared->reading, true);
    }
    // Its future is not kept: the worker outlives this decoder, and waiting on a future
    // would run a worker not yet started on this thread.
    if (start)
        (void)QtConcurrent::run(QThreadPool::globalInstance(), [shared = m_shared] { readWaiting(shared); });
    return ticket;
}

void PictureDecoder::readWaiting(const std::shared_ptr<Shared> &shared)
{
    for (;;) {
        Job job;
        Reader reader;
        {
            const QMutexLocker lock(&shared->mutex);
            if (!shared->waiting) {
                shared->reading = false;
                shared->idle.wakeAll();
                return;
            }
            job = *std::exchange(shared->waiting, std::nullopt);
            reader = shared->reader;
        }
        QString error;
        const ReadingStopped stopped = [&shared, ticket = job.ticket] { return !shared->wanted.isCurrent(ticket); };
        const QImage image = reader(job.path, job.bound, stopped, &error);
        const QMutexLocker lock(&shared->mutex);
        // Superseded or cancelled meanwhile, or the window gone: nobody wants it.
        if (shared->owner && shared->wanted.isCurrent(job.ticket)) {
            PictureDecoder *owner = shared->owner;
            QMetaObject::invokeMethod(
                owner, [owner, ticket = job.ticket, image, error] { owner->deliver(ticket, image, error); },
                Qt::QueuedConnection);
        }
    }
}

void PictureDecoder::cancel()
{
    m_answerDue = false;
    const QMutexLocker lock(&m_shared->mutex);
    m_shared->waiting.reset();
    m_shared->wanted.dropAll();
}

bool PictureDecoder::isBusy() const
{
    return m_answerDue;
}

void PictureDecoder::waitForIdle()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        while (m_shared->reading)
            m_shared->idle.wait(&m_shared->mutex);
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PictureDecoder::deliver(quint64 ticket, const QImage &image, const QString &error)
{
    if (!m_answerDue || !m_shared->wanted.isCurrent(ticket))
        return;
    m_answerDue = false;
    Q_EMIT decoded(ticket, image, error);
}
