#include "widgets/picturedecoder.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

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
    quint64 wanted = 0;         // the only ticket still answered (and read on)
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
    m_shared->wanted = 0;
}

void PictureDecoder::setReader(Reader reader)
{
    const QMutexLocker lock(&m_shared->mutex);
    m_shared->reader = std::move(reader);
}

quint64 PictureDecoder::request(const QString &path, const QSize &bound)
{
    const quint64 ticket = ++m_lastTicket;
    m_wanted = ticket;
    bool start = false;
    {
        const QMutexLocker lock(&m_shared->mutex);
        m_shared->waiting = Job{ticket, path, bound};
        m_shared->wanted = ticket;
        start = !std::exchange(m_shared->reading, true);
    }
    if (start)
        QThreadPool::globalInstance()->start([shared = m_shared] { readWaiting(shared); });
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
        const ReadingStopped stopped = [&shared, ticket = job.ticket] {
            const QMutexLocker lock(&shared->mutex);
            return shared->wanted != ticket;
        };
        const QImage image = reader(job.path, job.bound, stopped, &error);
        const QMutexLocker lock(&shared->mutex);
        // Superseded or cancelled meanwhile, or the window gone: nobody wants it.
        if (shared->owner && job.ticket == shared->wanted) {
            PictureDecoder *owner = shared->owner;
            QMetaObject::invokeMethod(
                owner, [owner, ticket = job.ticket, image, error] { owner->deliver(ticket, image, error); },
                Qt::QueuedConnection);
        }
    }
}

void PictureDecoder::cancel()
{
    m_wanted = 0;
    const QMutexLocker lock(&m_shared->mutex);
    m_shared->waiting.reset();
    m_shared->wanted = 0;
}

bool PictureDecoder::isBusy() const
{
    return m_wanted != 0;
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
    if (ticket != m_wanted)
        return;
    m_wanted = 0;
    Q_EMIT decoded(ticket, image, error);
}
