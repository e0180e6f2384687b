/*
 * Turns a list of dated photos into an MP4 film, and builds the photo and period lists a user
 * picks from. MakeFilm opens a temporary file beside the target, starts a FilmEncoder on it and
 * lets FilmRun walk the photos. Each photo is read on a worker thread one step ahead, fitted into
 * a frame by FilmFrame, joined to the previous frame by transition frames and then held.
 * Unreadable photos are only listed in the result. The temporary file takes the target's name
 * after the encoder has finished, and is removed in every other case.
 */
#include "film/film.h"

#include "dailyphoto/dailyphotos.h"
#include "film/filmencoder.h"
#include "firsts/firstsages.h"
#include "profile/babyprofile.h"
#include "storage/picturereader.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPainter>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <filesystem>

namespace {

struct ReadPhoto
{
    QImage image;
    QString error;
};

QFuture<ReadPhoto> ReadInBackground(const QString &path, const QSize &bound)
{
    // The lambda captures path and bound by value, so the task does not depend on the caller's
    // objects; a failed read leaves a null image with the reason in error.
    return QtConcurrent::run([path, bound] {
        ReadPhoto read;
        read.image = ReadPicture(path, bound, &read.error);
        return read;
    });
}

void DrawCaption(QPainter &painter, const QSize &frame, const QString &caption)
{
    QFont font = painter.font();
    // Sizes follow the frame height: at 1080 the font is 40 px, the margin 36 px and the shadow
    // offset 2 px; at 720 they are 26, 24 and 1.
    font.setPixelSize(std::max(12, frame.height() / 27));
    painter.setFont(font);
    const int margin = frame.height() / 30;
    const QRect box(QPoint(margin, margin), frame - QSize(2 * margin, 2 * margin));
    const int shadow = std::max(1, frame.height() / 540);
    // A dark shadow keeps the white text readable on a light photo.
    painter.setPen(QColor(0, 0, 0, 180));
    painter.drawText(box.translated(shadow, shadow), Qt::AlignRight | Qt::AlignBottom, caption);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignRight | Qt::AlignBottom, caption);
}

// The film under construction: a temporary file beside the target, which becomes the
// target when it is whole and is removed otherwise.
class TemporaryFilm
{
public:
    explicit TemporaryFilm(const QString &target)
    {
        const QFileInfo info(target);
        // The name starts with a dot and sits in the target's own folder, so the final rename
        // stays on one file system; the Xs become a unique suffix.
        QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                            + QStringLiteral("-XXXXXX.part"));
        // The QTemporaryFile object dies at the end of this constructor and would otherwise delete
        // the file it just made; from here on, the destructor below owns removal.
        file.setAutoRemove(false);
        if (file.open())
            m_path = file.fileName();
        else
            m_error = QStringLiteral("无法在文件夹 %1 中写入文件：%2").arg(QDir::toNativeSeparators(info.absolutePath()),
                                                                           file.errorString());
    }
    ~TemporaryFilm()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    TemporaryFilm(const TemporaryFilm &) = delete;
    TemporaryFilm &operator=(const TemporaryFilm &) = delete;

    QString path() const { return m_path; }
    QString error() const { return m_error; }

    /// Gives the finished film the target's name, replacing a file of that name at once.
    bool becomeTarget(const QString &target)
    {
        // QTemporaryFile creates its file readable by the owner only; this gives the film the
        // usual read access for group and others.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        std::error_code failed;
        std::filesystem::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData(), failed);
        if (failed) {
            m_error = QStringLiteral("无法保存为 %1：%2")
                          .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(failed.message()));
            return false;
        }
        // Clearing the path keeps the destructor from deleting the finished film.
        m_path.clear();
        return true;
    }

private:
    QString m_path;
    QString m_error;
};

// Encodes the photos one after the other; the next photo is read while this one is encoded.
class FilmRun
{
public:
    FilmRun(const QList<FilmPhoto> &photos, const FilmSettings &settings, FilmToken &token, FilmEncoder &encoder)
        : m_photos(photos)
        , m_settings(settings)
        , m_token(token)
        , m_encoder(encoder)
    {}

    /// False when cancelled or when the encoder failed.
    bool run(FilmResult &result)
    {
        // Starts reading the first photo before the loop; MakeFilm has already turned an empty
        // list away, so first() has an element.
        QFuture<ReadPhoto> next = ReadInBackground(m_photos.first().path, m_settings.frameSize);
        for (int i = 0; i < m_photos.size(); ++i) {
            // Waits for the read started one step earlier, then at once starts the next one so
            // that it overlaps with encoding this photo.
            const ReadPhoto read = next.result();
            if (i + 1 < m_photos.size())
                next = ReadInBackground(m_photos[i + 1].path, m_settings.frameSize);
            if (m_token.cancelled() || !addPhoto(m_photos[i], read, result)) {
                // Waiting keeps a background read from still running after run returns; its result
                // is discarded.
                next.waitForFinished();
                return false;
            }
            m_token.report(FilmProgress{i + 1, int(m_photos.size())});
        }
        return true;
    }

private:
    bool addPhoto(const FilmPhoto &photo, const ReadPhoto &read, FilmResult &result)
    {
        if (read.image.isNull()) {
            // An unreadable photo adds its day and the reader's error to skipped, and does not
            // stop the film.
            result.skipped << QStringLiteral("%1：%2").arg(photo.day.toString(QStringLiteral("yyyy-MM-dd")), read.error);
            return true;
        }
        const QImage frame =
            FilmFrame(read.image, m_settings.frameSize, m_settings.cornerText ? photo.caption : QString());
        // The first shown photo has no previous frame and so no transition; a skipped photo never
        // becomes m_previous, so the transition runs from the last photo that was shown.
        if (!m_previous.isNull() && !addTransition(frame))
            return false;
        if (!m_encoder.addFrame(frame, m_settings.holdFrames()))
            return false;
        m_previous = frame;
        ++result.photosShown;
        return true;
    }

    bool addTransition(const QImage &to)
    {
        // A fixed effect from the settings wins; otherwise the cycle gives the next effect for
        // each transition.
        const TransitionEffect effect = m_settings.effect ? *m_settings.effect : m_cycle.take();
        const int frames = m_settings.transitionFrames();
        QImage mixed(m_settings.frameSize, QImage::Format_RGB32);
        for (int k = 1; k <= frames; ++k) {
            if (m_token.cancelled())
                return false;
            {
                // The painter lives in its own block, so it has finished with mixed before the
                // encoder reads it.
                QPainter painter(&mixed);
                // k runs from 1 to frames and is divided by frames + 1, so the mix never equals
                // either photo: with 9 frames it goes 0.1, 0.2 … 0.9.
                PaintTransition(painter, mixed.rect(), m_previous, to, effect, qreal(k) / (frames + 1));
            }
            if (!m_encoder.addFrame(mixed))
                return false;
        }
        return true;
    }

    const QList<FilmPhoto> &m_photos;
    const FilmSettings &m_settings;
    FilmToken &m_token;
    FilmEncoder &m_encoder;
    TransitionCycle m_cycle;
    QImage m_previous;
};

FilmResult Failed(const QString &error, FilmResult result = {})
{
    result.outcome = FilmResult::Outcome::Failed;
    result.error = error;
    return result;
}

} // namespace

int FilmSettings::holdFrames() const
{
    // Rounded to whole frames, at least one: 1.0 s at 30 fps gives 30, 0.2 s gives 6, and 0.01 s
    // still gives 1.
    return std::max(1, int(std::lround(holdSeconds * framesPerSecond)));
}

int FilmSettings::transitionFrames() const
{
    // May be 0, which leaves addTransition's loop empty; 0.3 s at 30 fps gives 9.
    return std::max(0, int(std::lround(transitionSeconds * framesPerSecond)));
}

qint64 FilmSettings::frameCount(int photos) const
{
    // Three photos at the defaults give 3 × 30 + 2 × 9 = 108 frames; zero or fewer photos give 0.
    return photos <= 0 ? 0 : qint64(photos) * holdFrames() + qint64(photos - 1) * transitionFrames();
}

QImage FilmFrame(const QImage &picture, const QSize &frameSize, const QString &caption)
{
    QImage frame(frameSize, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = picture.size().scaled(frameSize, Qt::KeepAspectRatio);
    // Centres the scaled picture: a 4000×3000 photo in a 1920×1080 frame becomes 1440×1080 at
    // (240, 0), with black bars left and right.
    const QPoint corner((frameSize.width() - fitted.width()) / 2, (frameSize.height() - fitted.height()) / 2);
    painter.drawImage(QRect(corner, fitted), picture);
    if (!caption.isEmpty())
        DrawCaption(painter, frameSize, caption);
    return frame;
}

QList<FilmPhoto> FilmPhotosOf(TDM &dm, int babyId, const QDate &first, const QDate &last)
{
    const BabyFacts facts = ReadBabyFacts(dm, babyId);
    QList<FilmPhoto> photos;
    for (const int year : DailyPhotoYears(dm, babyId)) {
        // Years outside the range are skipped without reading their photos; the days are then
        // checked one by one against both ends.
        if (year < first.year() || year > last.year())
            continue;
        for (const DailyPhoto &photo : DailyPhotosOf(dm, babyId, year, 0)) {
            if (photo.day < first || photo.day > last)
                continue;
            const QString age = AgeOnDay(facts, photo.day).shown;
            QString caption = photo.day.toString(QStringLiteral("yyyy年M月d日"));
            if (!age.isEmpty())
                caption += QStringLiteral("  ") + age;
            photos.append({photo.day, DailyPhotoPath(photo.fileName), caption});
        }
    }
    return photos;
}

QList<FilmPeriod> FilmPeriodsOf(TDM &dm, int babyId)
{
    const QList<int> years = DailyPhotoYears(dm, babyId);
    if (years.isEmpty())
        return {};
    QList<FilmPeriod> periods;
    const QDate birth = ReadBabyFacts(dm, babyId).birth;
    // The checks treat years.first() as the earliest and years.last() as the latest year with
    // photos.
    const QDate lastPhotoYearEnd(years.last(), 12, 31);
    // Only with a valid birth date: each year of age is listed that starts no later than the end
    // of the last photo year and ends no earlier than the first photo year. A baby born in May,
    // with photos in the two following calendar years, gets three years of age: the first ends in
    // the first photo year, and the third starts in the last.
    for (int age = 0; birth.isValid() && birth.addYears(age) <= lastPhotoYearEnd; ++age) {
        const QDate first = birth.addYears(age);
        const QDate last = birth.addYears(age + 1).addDays(-1);
        if (last.year() < years.first())
            continue;
        const QString from = age == 0 ? QStringLiteral("出生") : QStringLiteral("%1岁").arg(age);
        periods.append({QStringLiteral("第%1年（%2—%3岁）").arg(age + 1).arg(from).arg(age + 1), first, last});
    }
    for (const int year : years)
        periods.append({QStringLiteral("%1年").arg(year), QDate(year, 1, 1), QDate(year, 12, 31)});
    return periods;
}

FilmResult MakeFilm(const QList<FilmPhoto> &photos, const FilmSettings &settings, const QString &target,
                    FilmToken &token)
{
    if (photos.isEmpty())
        return Failed(QStringLiteral("所选时段内没有照片，没有生成视频。"));
    TemporaryFilm film(target);
    if (!film.error().isEmpty())
        return Failed(film.error());
    // Declared after film, so it is destroyed first: the encoder closes the file before the
    // temporary file is removed.
    FilmEncoder encoder;
    if (!encoder.open(film.path(), settings.frameSize, settings.framesPerSecond))
        return Failed(encoder.error());

    FilmResult result;
    FilmRun run(photos, settings, token, encoder);
    const bool whole = run.run(result);
    // Checked before whole, because a cancel also makes run return false and would otherwise be
    // reported as a failure.
    if (token.cancelled()) {
        encoder.abandon();
        result.outcome = FilmResult::Outcome::Cancelled;
        return result;
    }
    if (!whole)
        return Failed(encoder.error(), result);
    // Every photo was unreadable, so no frame was written, and no empty film replaces the target.
    if (result.photosShown == 0) {
        encoder.abandon();
        return Failed(QStringLiteral("所选时段内的照片都无法读取，没有生成视频。"), result);
    }
    if (!encoder.finish())
        return Failed(encoder.error(), result);
    if (!film.becomeTarget(target))
        return Failed(film.error(), result);
    result.outcome = FilmResult::Outcome::Written;
    // framesWritten counts every frame sent, holds and transitions alike: 108 frames at 30 fps
    // give 3.6 s.
    result.seconds = double(encoder.framesWritten()) / settings.framesPerSecond;
    return result;
}
