#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

class TDM;

// A baby's firsts (table diyici): what happened, the day and, when the parent knows it,
// the time, a note and up to three pictures. The pictures are files in images/firsts/
// under free time-stamp names; a row names a file only once the file is complete, and a
// file is removed only once no row names it.

inline constexpr int kFirstPictures = 3;
inline constexpr int kFirstWhatLength = 50;
inline constexpr int kFirstNoteLength = 255;

struct FirstRecord
{
    int id = 0; // 0: not stored yet
    int babyId = 0;
    QString what;
    QDate date;
    QTime time; // invalid: no time of day
    QString note;
    QStringList pictures; // kFirstPictures file names, empty where the slot holds none
};

/// The firsts a parent picks from when adding one (any other text may be typed).
const QStringList &PreparedFirsts();

/// The folder of the pictures, images/firsts/.
QString FirstsPictureFolder();
/// The path of a stored picture name; empty for an empty name or one that would leave
/// the folder.
QString FirstPicturePath(const QString &fileName);

/// Why a record cannot be stored, in the user's words; empty when it can.
QString FirstRecordProblem(const FirstRecord &record);

/// The baby's firsts in date order (the day, then the time, then as entered).
QList<FirstRecord> ReadFirsts(TDM &dm, int babyId);

/// What a save does to one picture slot.
struct PictureSlotChange
{
    enum class Kind { Keep, Remove, Replace } kind = Kind::Keep;
    QString source; // Replace: the chosen file to copy in
};

/// Saves record (a new one when its id is 0) with the changes to its picture slots:
/// new pictures are copied in first, under free names; then the row is written in one
/// statement; only then are the files it no longer names removed. When a copy or the row
/// fails, the copies made are removed again and the stored record and its files stay as
/// they were; the reason comes back in *error. On success record holds the stored id and
/// picture names.
bool SaveFirst(TDM &dm, FirstRecord &record, const QList<PictureSlotChange> &slotChanges, QString *error);

/// Deletes the record's row, then its pictures.
void DeleteFirst(TDM &dm, int id);
