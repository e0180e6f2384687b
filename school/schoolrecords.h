#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class TDM;

// The schools a baby attended (table ruxuejilu) and the record of each school, grade and
// semester (table rxjlSub). A school is found by its baby and its name, which is unique
// per baby without regard to letter case.

inline constexpr int kMaxGrades = 9;
inline constexpr int kCourses = 12;
inline constexpr int kEvents = 5;
inline constexpr int kAwards = 5;

struct School
{
    int id = 0;
    QString name;
    int gradeCount = 1;
    QDate enrolled;
    QDate graduated;
    QStringList gradeCaptions = QStringList(kMaxGrades); ///< nianji1..nianji9
};

/// The key of a semester record: the school's id, grade 1..9, semester 1 (上学期) or 2
/// (下学期).
struct GradeKey
{
    int schoolId = 0;
    int grade = 1;
    int semester = 1;
};

/// One semester's record. An invalid date is a date left empty (stored as NULL).
struct GradeRecord
{
    QDate start;
    QDate end;
    QString position;
    QString classRank;
    QString gradeRank;
    QStringList courses = QStringList(kCourses);
    QStringList scores = QStringList(kCourses);
    QStringList events = QStringList(kEvents);
    QStringList awards = QStringList(kAwards); ///< award values; the save leaves them alone

    bool operator==(const GradeRecord &) const = default;
};

/// The design caption of grade (1..9): "一年级" .. "九年级".
QString DefaultGradeCaption(int grade);

/// The baby's school names, the school added last first.
QStringList SchoolNames(TDM &dm, int babyId);
/// The id of the baby's school called name; 0 when there is none.
int SchoolIdOf(TDM &dm, int babyId, const QString &name);
std::optional<School> ReadSchool(TDM &dm, int babyId, const QString &name);
/// Whether the baby has a school called name (letter case ignored) other than exceptId.
bool SchoolExists(TDM &dm, int babyId, const QString &name, int exceptId = 0);

/// Adds school for the baby with the captions of its first gradeCount grades; returns
/// its id.
int AddSchool(TDM &dm, int babyId, const School &school);
/// Gives the school with school.id its new name, grade count, dates and the captions of
/// grades 1..gradeCount in one statement; captions above the count keep their values.
/// False when the school no longer exists.
bool ChangeSchool(TDM &dm, const School &school);
/// Deletes the school and every semester record of it, as one unit.
void DeleteSchool(TDM &dm, int schoolId);

bool GradeRecordExists(TDM &dm, const GradeKey &key);
/// The record with key; nothing when none was saved.
std::optional<GradeRecord> ReadGradeRecord(TDM &dm, const GradeKey &key);
/// One column of the record with key; empty when there is no record.
QString ReadGradeColumn(TDM &dm, const GradeKey &key, const QString &column);

enum class SaveOutcome { Inserted, Updated, SchoolGone };
/// Writes every field of record except the awards into the record with key, creating it
/// when there is none, as one unit: on an error nothing is written.
SaveOutcome SaveGradeRecord(TDM &dm, const GradeKey &key, const GradeRecord &record);

/// Writes award slot (1..5) of the record with key. False when there is no such record:
/// then nothing was written.
bool WriteAward(TDM &dm, const GradeKey &key, int slot, const QString &value);
