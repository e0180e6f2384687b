#pragma once

#include <QDateTime>
#include <QString>

class Dataset;
class TDM;

// A picture-diary theme: a titled, dated, categorised row of tupianriji that owns a
// picture folder, a video folder and one diary page, all named by time stamps.

/// The characters title and leibie hold.
constexpr int kThemeTitleMax = 255;
constexpr int kThemeCategoryMax = 50;

/// One theme as the sub-pages load it. id 0: no theme.
struct ThemeRow
{
    int id = 0;
    QString title;
    QDateTime date;
    QString category;
    QString pictureFolder; // tupianDir, trimmed; empty until the first pictures
    QString videoFolder;   // shipinDir, trimmed
    QString diaryName;     // rijiName, trimmed; empty while there is no page
    bool hasPictures = false;
    bool hasVideos = false;
    bool hasDiary = false;
    QString shows; // the display text: title[category][date]
};

/// The current row of the theme list; id 0 when the list has no current row.
ThemeRow CurrentThemeRow(const Dataset &themes);

/// Characters of text as the database counts them.
int ThemeTextLength(const QString &text);
/// Why title and category cannot be saved, in words for the user; empty when they can.
QString ThemeTextProblem(const QString &title, const QString &category);

/// Creates a theme with no content (names empty, flags 0). A category that does not
/// exist yet is added to the category table in the same transaction. Returns the new
/// theme's id; *categoryAdded tells whether the category was new.
int CreateTheme(TDM &dm, const QString &title, const QDateTime &date, const QString &category,
                bool *categoryAdded = nullptr);

/// What ModifyTheme did.
struct ThemeChange
{
    bool found = false;         // the theme's row still existed and was rewritten
    bool categoryAdded = false; // the category was new and is now in the table
};

/// Rewrites title, date (at midnight) and category of the theme id, then re-reads the
/// theme list (which may no longer hold it). A new category is added in the same
/// transaction, so a refused change, or a theme that no longer exists, adds nothing.
ThemeChange ModifyTheme(TDM &dm, int id, const QString &title, const QDate &date, const QString &category);

/// Whether the theme's picture or video folder holds a file. The flags say what the
/// program put there; a file dropped in through the file browser shows only here.
bool ThemeFoldersHoldFiles(const ThemeRow &theme);
/// Whether the theme has pictures, videos or a diary page (by flag or by folder).
bool ThemeHasContent(const ThemeRow &theme);
/// Deletes the current row of the theme list. Folders stay on disk.
void DeleteCurrentTheme(TDM &dm);

/// Where a theme keeps each kind of content.
enum class ThemeMedia { Pictures, Videos, Diary };

/// A free name for a theme's new picture folder, video folder or diary page (".rtf"):
/// the time stamp of now, advanced while a folder or file of that name exists or
/// another theme's row names it. See Media::freeTimeStampName.
QString NewThemeMediaName(TDM &dm, ThemeMedia kind);
