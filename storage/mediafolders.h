#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The media folders under the program folder and the names of the files in them.
// The database keeps only names; every path is built here from ProgramFolder(), the
// program's own pictures and sounds from AssetsFolder() (read-only when installed).
namespace Media {

QString picsRoot();    // files/pics/   one sub-folder per theme
QString videoRoot();   // files/video/  one sub-folder per theme
QString diaryRoot();   // files/diary/  diary pages
QString onePicRoot();  // files/onepic/ daily photos
QString imagesDir();   // images/       avatars, award pictures, default.jpg
QString headerPicsDir(); // pics/       lc1.jpg .. lc3.jpg, among the assets
QString wavesDir();    // Wave/         alarm sounds, among the assets

QString defaultAvatarPath();                 // images/default.jpg among the assets
QString headerPicturePath(const QString &n); // pics/lc<n>.jpg
QStringList soundNames();                    // the five sounds of Wave/

/// The top folders, relative to the program folder.
QStringList topFolders();
/// Creates the top folders that are missing under folder (the program folder by default).
bool ensureTopFolders(QString *error, const QString &folder = QString());

/// "yyyymmddhhmmss" and "yyyymmdd" of a moment; the Now variants read the app clock.
QString timeStampName(const QDateTime &moment);
QString dayName(const QDate &day);
QString timeStampNow();
QString dayNameToday();

enum class IfExists { Keep, Replace };

/// Copies source into folder under name. With Keep an existing file stays and the copy
/// is skipped (*copied false); with Replace it is replaced atomically, so a failed copy
/// never loses the old file. Returns false with a readable error on any failure.
bool copyInto(const QString &source, const QString &folder, const QString &name, IfExists rule,
              QString *error, bool *copied = nullptr);

} // namespace Media
