#pragma once

// Not on Qt Concurrent like the rest of the background work: the workers drain one
// shared queue that a new load empties in place, and the results are handed out under
// a time budget per turn of the event loop, which one future per picture cannot do.

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

class ThumbnailCache;

// Makes the thumbnail cells of a theme's pictures on worker threads, from the cache when
// it has them, and hands them out on the thread that owns the engine, a few at a time,
// so that the window keeps answering while hundreds of photos are read. Each load has a
// number of its own: a new load drops the pictures still queued for the old one, and a
// cell made for an old load never arrives.
class ThumbnailEngine : public QObject
{
    Q_OBJECT

public:
    /// Makes the cell of one file; a null image when the file cannot be read.
    using Renderer = std::function<QImage(const QString &path, QString *error)>;
    /// One picture to make; tag is the caller's name for the entry it belongs to.
    struct Request
    {
        QString path;
        quint64 tag = 0;
    };

    explicit ThumbnailEngine(QObject *parent = nullptr);
    ~ThumbnailEngine() override; // drops the queue and waits for the pictures being read

    // Set before the first request.
    void setRenderer(Renderer renderer);
    void setCache(std::shared_ptr<const ThumbnailCache> cache); // nullptr: no cache
    void setThreadCount(int count);
    /// How long one turn of the event loop may spend handing out cells.
    void setDeliveryBudgetMs(int ms) { m_budgetMs = ms; }

    /// Trims the cache to maxBytes on a worker, oldest entries first.
    void pruneCache(qint64 maxBytes);

    /// Starts a new load and forgets the old one.
    void newLoad();
    /// Queues pictures for the current load; they are made in this order.
    void request(const QList<Request> &requests);
    /// Requests of the current load whose cells have not been handed out yet.
    int pending() const { return m_pending; }
    /// Waits until the workers are done and hands out what they made.
    void waitForIdle();

Q_SIGNALS:
    /// The cell of tag's picture; the placeholder when readable is false.
    void thumbnailReady(quint64 tag, const QImage &cell, bool readable);
    /// Every request of the current load has had its cell.
    void loadFinished();

private:
    struct Shared;
    void startWorkers();
    void work();
    void deliver(bool everything);

    std::shared_ptr<Shared> m_shared;
    QThreadPool m_pool;
    quint64 m_generation = 0;
    int m_pending = 0;
    int m_budgetMs = 8;
};
