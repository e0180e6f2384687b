#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

// Reads picture files on a worker thread, one at a time, fitted to a bound and turned as
// their EXIF data says; each answer comes back on the owner's thread as decoded().
// Windows use it to have the next slide ready without stalling what is on the screen.
class PictureDecoder : public QObject
{
    Q_OBJECT

public:
    explicit PictureDecoder(QObject *parent = nullptr);
    ~PictureDecoder() override; // waits for the picture being read

    /// Starts reading path; the number identifies the answer.
    quint64 request(const QString &path, const QSize &bound);
    /// Forgets every request made so far: their answers are dropped.
    void cancel();
    /// Whether an answer is still to come.
    bool isBusy() const { return m_outstanding > 0; }
    /// Waits until every request has been read and delivers the answers.
    void waitForIdle();

Q_SIGNALS:
    /// image is null when the file could not be read; error then says why.
    void decoded(quint64 ticket, const QImage &image, const QString &error);

private:
    void deliver(quint64 ticket, const QImage &image, const QString &error);

    QThreadPool m_pool;
    quint64 m_lastTicket = 0;
    quint64 m_cancelledUpTo = 0;
    int m_outstanding = 0;
};
