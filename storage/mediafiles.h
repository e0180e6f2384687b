#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Naming, renaming and ordering the files of the media folders. The pages that copy
// pictures, videos, diary pages and award pictures build on these, so that no page
// names, renames or lists a media file in a way of its own.
namespace Media {

/// Whether something other than the file system holds name (typically: a row names it).
using NameTaken = std::function<bool(const QString &name)>;

/// A free time-stamp name: "yyyymmddhhmmss" of the app clock's now followed by suffix
/// (".rtf", ".jpg" or nothing). While a file, folder or link of that name exists in one
/// of folders, or taken says a row holds it, the stamp advances by one second. The name
/// keeps the shape and length of Media::timeStampName, so stored names stay comparable.
/// Two calls in the same second give two names once the first name has been used (its
/// folder made, its file written or its row stored) before the second call.
QString freeTimeStampName(const QStringList &folders, const QString &suffix = QString(),
                          const NameTaken &taken = {});

/// The extension of a chosen file, with its dot, kept to ASCII letters and digits (at
/// most ten), for the name it is copied in under; empty when nothing is left.
QString plainSuffix(const QString &chosenPath);

/// Why name cannot be the name of a file inside a media folder, in words for the user;
/// empty when it can. Refused: an empty name, "." and "..", "/" or "\" (a name that
/// would leave its folder), control characters, more than 255 bytes.
QString fileNameProblem(const QString &name);

/// Renames folder/oldName to folder/newName and never replaces a file: the new name is
/// checked first (fileNameProblem), an existing target is refused, and the rename itself
/// refuses a target that appears meanwhile. Names compare with their letter case, as
/// Linux file systems do; a change of letter case only ("a.jpg" -> "A.jpg") is allowed
/// and, on a file system that ignores case, renames the file in place. Renaming to the
/// same name changes nothing and succeeds. On refusal or failure returns false with the
/// reason in *reason, and the file is untouched.
bool renameInFolder(const QString &folder, const QString &oldName, const QString &newName, QString *reason);

/// A file name proposed to the user from free text (a theme title, an award name) plus
/// extension (".rtf"; not repeated when text already ends with it). Path separators and
/// the characters other common file systems refuse (\ / : * ? " < > |) become "_",
/// control characters a blank; surrounding blanks and dots go. An empty result takes
/// fallback. The whole name stays within 255 bytes. The user still chooses in the dialog.
QString proposedFileName(const QString &text, const QString &extension, const QString &fallback);

/// Natural, case-blind order of file names: digit runs compare as numbers ("IMG_2"
/// before "IMG_10"), letters without regard to case ("a" next to "A"). Names equal in
/// that sense are ordered by their plain text, so the order is total.
/// Returns < 0, 0 or > 0 like QString::compare.
int naturalCompare(const QString &a, const QString &b);
inline bool naturalLess(const QString &a, const QString &b)
{
    return naturalCompare(a, b) < 0;
}
/// Sorts names in natural, case-blind order.
void sortNaturally(QStringList &names);

} // namespace Media
