#pragma once

#include "base/ticket.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

// Reads the pictures of the award slots on worker threads, so that a record's text shows
// at once and switching grades or semesters never waits for photographed certificates.
// Each load of a record starts with startLoad(); pictures asked for by an earlier load
// are never delivered to the slots of a later one, and those not yet started are
// skipped. Read pictures are kept by file name, modification time and size, so going
// back to a record shows its pictures at once.
class AwardPictureLoader : public QObject
{
    Q_OBJECT

public:
    explicit AwardPictureLoader(const QSize &size, QObject *parent = nullptr);
    ~AwardPictureLoader() override; // waits for the pictures being read

    /// Begins the load of another record: what earlier loads asked for is dropped.
    void startLoad();
    /// Asks for the picture of slot at path; loaded() answers, at once when the picture
    /// is kept or the file is missing.
    void request(int slot, const QString &path);

    /// Whether an answer of the current load is still to come.
    bool isBusy() const { return !m_wanted.isEmpty(); }
    /// Waits until every picture asked for has been read and its answer delivered.
    void waitForIdle();
    /// How many pictures were read from files (not taken from those kept).
    int readCount() const { return m_reads; }

Q_SIGNALS:
    /// image is null when the picture cannot be shown; error then says why.
    void loaded(int slot, const QImage &image, const QString &error);

private:
    struct Result
    {
        QImage image;
        QString error;
    };
    struct Job
    {
        QString path;
    };

    void startJob(const QString &key, const QString &path);
    void deliver(const QString &key, bool skipped, const QImage &image, const QString &error);
    bool wanted(const QString &key) const;

    QSize m_size;
    QThreadPool m_pool;
    QCache<QString, Result> m_kept;
    QHash<int, QString> m_wanted;  // slot -> picture key, current load only
    QHash<QString, Job> m_running; // picture key -> job started and not yet answered
    Ticket m_load;                 // the current load; read by the workers too
    int m_reads = 0;
};
