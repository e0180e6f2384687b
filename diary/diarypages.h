#pragma once

#include <QString>

#include <functional>

class TDM;

// A theme's diary page: one RTF file in files/diary/ named by the theme's rijiName.
// The file is always written before the row that names it, so a row never names a page
// that was not written.

/// The page file of name in files/diary/; empty for an empty name (no page yet).
QString DiaryPagePath(const QString &name);
/// Whether the page file of name exists as a file.
bool DiaryPageExists(const QString &name);

/// Whether the theme's row still exists.
bool ThemeExists(TDM &dm, int themeId);
/// The theme's title; empty when its row is gone.
QString ThemeTitle(TDM &dm, int themeId);

/// Writes the page to path (atomically); false with a readable *error on failure.
using DiaryPageWriter = std::function<bool(const QString &path, QString *error)>;

struct DiarySaveResult
{
    enum class Outcome { Saved, Failed, ThemeGone };
    Outcome outcome = Outcome::Failed;
    QString name;  ///< the page's name after the save (new on a first save)
    QString error; ///< why it failed, for Failed
};

/// Saves the diary page of themeId. A theme without a page (name empty) gets a free
/// time-stamp name that no file and no row holds; the file is written first and the
/// row (rijiName, rijiFlag 1) second, and the new file is removed again when the row
/// cannot be written (the theme is gone, or the statement fails: that error is
/// rethrown). A page that has a name is replaced as a whole or not at all. Nothing is
/// written for a theme that no longer exists.
DiarySaveResult SaveDiaryPage(TDM &dm, int themeId, const QString &name, const DiaryPageWriter &write);

/// Deletes the diary page name of themeId: the file (if it exists), then the row's
/// rijiName and rijiFlag. A file that cannot be deleted leaves the row as it is and
/// gives false with the reason in *error.
bool DeleteDiaryPage(TDM &dm, int themeId, const QString &name, QString *error);

/// Copies the page file of name to target, replacing a file there. Copying a page onto
/// itself changes nothing. False with a readable *error on failure.
bool ExportDiaryPage(const QString &name, const QString &target, QString *error);
