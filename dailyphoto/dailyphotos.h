#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class TDM;

// One photo a day for each baby: the rows of onepic and their files in files/onepic/.
// A photo's file is named by its day, "yyyymmdd", and the extension of the file it was
// copied from. When a row or a file already has that name (the photo of another baby on
// the same day), the name goes on "yyyymmdd_2", "yyyymmdd_3", … so that no two photos
// share a file. Names already stored are read as they are, and no change to one baby's
// photos replaces, renames or deletes a file that another row names. Every change
// writes its file first and its row second, and removes an old name only after that;
// a failed row write takes the file step back. A program ended between the steps leaves
// at most a file no row names, which the next start removes.

struct DailyPhoto
{
    qint64 id = 0; ///< 0: no photo
    QDate day;
    QString fileName; ///< fn: the name inside files/onepic/
};

/// The years, ascending, in which the baby has photos.
QList<int> DailyPhotoYears(TDM &dm, int babyId);
/// The baby's photos of year and month (1..12; 0: the whole year), by day. Year 0 has none.
QList<DailyPhoto> DailyPhotosOf(TDM &dm, int babyId, int year, int month);
/// How many photos the baby has in all.
int DailyPhotoCount(TDM &dm, int babyId);
/// The baby's photo of day; id 0 when there is none.
DailyPhoto DailyPhotoOn(TDM &dm, int babyId, const QDate &day);
/// The file filter of the daily photo's picture dialogs.
QString DailyPhotoFilter();

/// The full path of a stored file name.
QString DailyPhotoPath(const QString &fileName);

/// A name for a photo of day with extension (".jpg", or empty) that no row of any baby
/// holds and no entry of files/onepic/ has, letter case ignored on both sides.
QString FreeDailyPhotoName(TDM &dm, const QDate &day, const QString &extension);

/// Copies the picture source in under a free name, then adds the baby's row for day.
/// Refused (false, *error says why, nothing written) when the baby has a photo that day,
/// when source is no readable picture or when the copy fails.
bool AddDailyPhoto(TDM &dm, int babyId, const QDate &day, const QString &source, QString *error);

/// Deletes the baby's row of day, then its file unless another row names that file.
/// Returns a warning for the user when the file stayed because it could not be deleted;
/// empty otherwise.
QString DeleteDailyPhoto(TDM &dm, int babyId, const QDate &day);

/// Moves the baby's photo of from to the day to: the file gets a free name of the new
/// day with its old extension as a second name (never replacing a file; a copy where
/// the file system has no hard links or another row names the old file), then the row
/// takes the new day and name, then the old name goes unless another row names it. On
/// failure (false, *error says why) the row and the files are as they were.
bool ChangeDailyPhotoDate(TDM &dm, int babyId, const QDate &from, const QDate &to, QString *error);

/// Puts the picture source in place of the baby's photo of day. With the extension of
/// the current file, and no other row naming it, that file is replaced atomically;
/// otherwise the picture is copied to a free name and the row takes it (the previous
/// file stays in the folder). *fileName receives the name the row now holds. On failure
/// (false, *error says why) nothing changed.
bool ReplaceDailyPhoto(TDM &dm, int babyId, const QDate &day, const QString &source, QString *fileName,
                       QString *error);

/// Writes down the names a batch of copies into files/onepic/ is about to write (an
/// import), so that the next start removes those of them that no row names should the
/// batch be cut short. False, with error, when the list cannot be written.
bool NoteDailyPhotosPending(const QStringList &names, QString *error);
/// Ends such a batch: its names need no removal any more.
void ClearDailyPhotosPending();

/// Gives a file already copied into files/onepic/ as name the baby's row of day: a new
/// row, or, when the baby has a photo that day and replace is set, that row takes the
/// name (the previous file stays in the folder, as ReplaceDailyPhoto leaves it). When
/// the row cannot be written the file is removed and false returned, *error saying why.
bool AdoptDailyPhotoFile(TDM &dm, int babyId, const QDate &day, const QString &name, bool replace, QString *error);

/// Removes what a program ended half-way through a change of files/onepic/ left: the
/// names that change had written down as pending and that no row names, and unfinished
/// copies. Files the program did not write are never touched (a database put back from
/// an older copy leaves newer photos in place). Run at start, before any change.
/// Returns how many files went.
int RemoveOrphanDailyPhotos(TDM &dm);

/// The steps of adding a photo and moving it to another day.
enum class DailyPhotoStep { FileWritten, RowWritten };
/// Called after each step; tests end a forked program there.
void SetDailyPhotoStepHookForTesting(std::function<void(DailyPhotoStep)> hook);
