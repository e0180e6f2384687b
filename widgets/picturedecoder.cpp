#include "widgets/picturedecoder.h"

#include "storage/picturereader.h"

#include <QCoreApplication>

PictureDecoder::PictureDecoder(QObject *parent)
    : QObject(parent)
{
    // One at a time: a second large photo read alongside would only double the memory.
    m_pool.setMaxThreadCount(1);
}

PictureDecoder::~PictureDecoder()
{
    // The worker posts its answer to this object; it must not outlive it.
    m_pool.clear();
    m_pool.waitForDone();
}

quint64 PictureDecoder::request(const QString &path, const QSize &bound)
{
    const quint64 ticket = ++m_lastTicket;
    ++m_outstanding;
    m_pool.start([this, ticket, path, bound] {
        QString error;
        const QImage image = ReadPicture(path, bound, &error);
        QMetaObject::invokeMethod(
            this, [this, ticket, image, error] { deliver(ticket, image, error); }, Qt::QueuedConnection);
    });
    return ticket;
}

void PictureDecoder::cancel()
{
    m_cancelledUpTo = m_lastTicket;
}

void PictureDecoder::waitForIdle()
{
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PictureDecoder::deliver(quint64 ticket, const QImage &image, const QString &error)
{
    --m_outstanding;
    if (ticket > m_cancelledUpTo)
        Q_EMIT decoded(ticket, image, error);
}
