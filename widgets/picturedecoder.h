#pragma once

#include "base/ticket.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include "storage/picturereader.h"

#include <functional>
#include <memory>

// Reads picture files on a worker thread, fitted to a bound and turned as their EXIF
// data says; each answer comes back on the owner's thread as decoded(). Windows use it
// to keep the window's thread free while a large photo is read. One picture is read at
// a time: a new request takes the place of one still waiting, and only the newest
// request is answered: a picture being read for an older one stops at its next read
// from the file. A decoder that goes away (its window closed) waits for nothing: the
// picture still being read ends on the worker and is dropped.
class PictureDecoder : public QObject
{
    Q_OBJECT

public:
    /// Reads one file, ending early once stopped() says so; a null image and error when
    /// it cannot be read.
    using Reader = std::function<QImage(const QString &path, const QSize &bound, const ReadingStopped &stopped,
                                        QString *error)>;

    explicit PictureDecoder(QObject *parent = nullptr);
    ~PictureDecoder() override;

    /// Replaces the reader (ReadPictureUntil); set before the first request.
    void setReader(Reader reader);

    /// Starts reading path and returns the number of its answer; the requests made
    /// before are not answered any more.
    quint64 request(const QString &path, const QSize &bound);
    /// Forgets every request made so far: a picture waiting is not read, and the one
    /// being read stops.
    void cancel();
    /// Whether an answer is still to come.
    bool isBusy() const;
    /// Waits until the worker has read what it was given and delivers the answer.
    void waitForIdle();

Q_SIGNALS:
    /// image is null when the file could not be read; error then says why.
    void decoded(quint64 ticket, const QImage &image, const QString &error);

private:
    struct Shared;
    static void readWaiting(const std::shared_ptr<Shared> &shared);
    void deliver(quint64 ticket, const QImage &image, const QString &error);

    std::shared_ptr<Shared> m_shared;
    bool m_answerDue = false; // the current ticket's answer is still to come
};
