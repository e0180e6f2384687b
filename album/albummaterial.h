#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TDM;

// What a 成长纪念册 holds for one baby and one period, gathered from the database on the
// thread that owns it. The pages are drawn later, on a worker, from this alone: it names
// picture files and diary pages but holds no pixels, so collecting a year costs little.

/// The parts of the album the parent chose.
struct AlbumParts
{
    bool cover = true;
    bool calendars = true; ///< each month's calendar of daily photos
    bool themes = true;    ///< the picture diary's themes with pictures and diary text
    bool sayings = true;
    bool firsts = true;
    bool growth = true;    ///< height and weight at the end
    bool school = true;    ///< the semester records of the period
};

/// The first and last day of a period, both included.
struct AlbumPeriod
{
    QDate from;
    QDate to;
    bool isValid() const { return from.isValid() && to.isValid() && from <= to; }
};

/// The year of age years (0: birth to the day before the first birthday).
AlbumPeriod YearOfAge(const QDate &birth, int years);
/// January 1 to December 31 of year.
AlbumPeriod CalendarYear(int year);
/// Why a period cannot make an album, in the user's words; empty when it can.
QString AlbumPeriodProblem(const AlbumPeriod &period);

struct AlbumPhoto
{
    QDate day;
    QString path;
};

struct AlbumTheme
{
    QString title;
    QDate day;
    QString category;
    QStringList picturePaths; ///< the files of its picture folder, in name order
    QString diaryPath;        ///< its diary page; empty without one
};

struct AlbumSaying
{
    QDate day;
    QString text;
    QString age; ///< as the parent typed it (duoda)
};

struct AlbumFirst
{
    QDate day;
    QString what;
    QString note;
    QString picturePath; ///< its first picture; empty without one
};

struct AlbumMeasure
{
    QDate day;
    double value = 0;
};

struct AlbumSemester
{
    QString school;
    QString grade; ///< "一年级 上学期"
    QDate from;
    QDate to;
    QString post;          ///< zhiwei
    QStringList subjects;  ///< "语文 95"
    QStringList events;    ///< dashijian
};

struct AlbumMonth
{
    int year = 0;
    int month = 0;
    QList<AlbumPhoto> photos;
    QList<AlbumTheme> themes;
    QList<AlbumSaying> sayings;
    QList<AlbumFirst> firsts;
};

struct AlbumMaterial
{
    QString babyName;
    QString avatarPath; ///< empty without an avatar
    QDate birth;        ///< invalid when the profile has none
    AlbumPeriod period;
    AlbumParts parts;
    QList<AlbumMonth> months; ///< every month the period touches, in order
    QList<AlbumMeasure> heights;
    QList<AlbumMeasure> weights;
    QList<AlbumSemester> semesters;
};

/// Gathers the baby's material of period. Only the chosen parts are read.
AlbumMaterial CollectAlbumMaterial(TDM &dm, int babyId, const AlbumPeriod &period, const AlbumParts &parts);

/// The semester records of the baby that overlap period, by their start.
QList<AlbumSemester> CollectAlbumSemesters(TDM &dm, int babyId, const AlbumPeriod &period);

