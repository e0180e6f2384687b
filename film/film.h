#pragma once

#include "base/jobtoken.h"
#include "storage/transitioneffects.h"

#include <QDate>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class TDM;

// 成长视频: a time-lapse film of a baby's daily photos. Each photo fills the frame (aspect
// kept, on black), is held for a while and gives way to the next through one of the
// slide shows' transitions; the day and the age may stand in a corner. The film is
// written under a temporary name beside the target and takes the target's name only
// when it is whole, so a cancelled or failed film leaves nothing under that name.

struct FilmSettings
{
    static constexpr double kShortestHold = 0.2;
    static constexpr double kLongestHold = 2.0;
    static QSize fullHd() { return {1920, 1080}; }
    static QSize hd() { return {1280, 720}; }

    QSize frameSize = fullHd();
    int framesPerSecond = 30;
    double holdSeconds = 1.0;       ///< each photo still, kShortestHold..kLongestHold
    double transitionSeconds = 0.3; ///< each change from one photo to the next
    std::optional<TransitionEffect> effect; ///< none: the ten in their turn
    bool cornerText = true;                 ///< the day and the age in the lower right

    int holdFrames() const;
    int transitionFrames() const;
    /// The frames of a film of photos: every hold, and a transition between two photos.
    qint64 frameCount(int photos) const;
};

struct FilmPhoto
{
    QDate day;
    QString path;
    QString caption; ///< the corner text: "2024年3月5日  1岁2个月3天"
};

/// The baby's daily photos from first to last (both included), by day, with the corner
/// text of each.
QList<FilmPhoto> FilmPhotosOf(TDM &dm, int babyId, const QDate &first, const QDate &last);

/// A period to choose: a year of age or a calendar year in which the baby has photos.
struct FilmPeriod
{
    QString label; ///< "第1年（出生—1岁）", "2024年"
    QDate first;
    QDate last;
};
/// The years of age (when the birth date is known) and then the calendar years that
/// hold photos of the baby.
QList<FilmPeriod> FilmPeriodsOf(TDM &dm, int babyId);

/// How far the film is: photos done of photos.
struct FilmProgress
{
    int done = 0;
    int photos = 0;
};
using FilmToken = JobToken<FilmProgress>;

struct FilmResult
{
    enum class Outcome { Written, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString error;       ///< why it failed, for the user
    QStringList skipped; ///< photos left out because they could not be read: "day: why"
    int photosShown = 0;
    double seconds = 0.0; ///< the film's playing time
};

/// Writes the film of photos to target (replacing a file of that name only once the new
/// one is whole). Runs on a worker; token reports each photo and may cancel.
FilmResult MakeFilm(const QList<FilmPhoto> &photos, const FilmSettings &settings, const QString &target,
                    FilmToken &token);

/// One frame of a photo: the picture fitted into frameSize on black, with caption.
QImage FilmFrame(const QImage &picture, const QSize &frameSize, const QString &caption);
