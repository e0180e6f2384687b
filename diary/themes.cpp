/*
 * Reads and writes theme rows of tupianriji. CurrentThemeRow turns the list's current record into
 * a ThemeRow, which the content checks then test against the disk. CreateTheme and ModifyTheme add
 * a new category in the same transaction as the theme write. NewThemeMediaName uses placeOf's root
 * and column to find a name that no file, folder or other row already uses.
 */
#include "diary/themes.h"

#include "diary/categories.h"
#include "storage/datamodule.h"
#include "storage/mediafiles.h"
#include "storage/mediafolders.h"

#include <QDirIterator>

namespace {

QString trimmedField(const Dataset &themes, const char *field)
{
    return themes.field(QLatin1String(field)).toString().trimmed();
}

bool folderHoldsFiles(const QString &root, const QString &name)
{
    // An empty or odd name is no folder of a theme: never look at the root itself.
    if (name.isEmpty() || !Media::fileNameProblem(name).isEmpty())
        return false;
    // Without QDir::Dirs or a recursive flag, only files directly in the folder count, and hasNext
    // stops at the first one.
    QDirIterator it(root + name, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return it.hasNext();
}

struct MediaPlace
{
    QString folder;
    QString column;
    QString suffix;
};

MediaPlace placeOf(ThemeMedia kind)
{
    switch (kind) {
    case ThemeMedia::Pictures:
        return {Media::picsRoot(), QStringLiteral("tupianDir"), {}};
    case ThemeMedia::Videos:
        return {Media::videoRoot(), QStringLiteral("shipinDir"), {}};
    case ThemeMedia::Diary:
        // Diary breaks out so that the one return after the switch also serves any value outside
        // the enum.
        break;
    }
    return {Media::diaryRoot(), QStringLiteral("rijiName"), QStringLiteral(".rtf")};
}

} // namespace

ThemeRow CurrentThemeRow(const Dataset &themes)
{
    ThemeRow row;
    // A closed list, or one past its last record, gives the default row with id 0.
    if (!themes.isOpen() || themes.eof())
        return row;
    row.id = themes.field(QStringLiteral("id")).toInt();
    row.title = themes.field(QStringLiteral("title")).toString();
    row.date = themes.field(QStringLiteral("datee")).toDateTime();
    row.category = themes.field(QStringLiteral("leibie")).toString();
    row.pictureFolder = trimmedField(themes, "tupianDir");
    row.videoFolder = trimmedField(themes, "shipinDir");
    row.diaryName = trimmedField(themes, "rijiName");
    // A missing flag counts as 0.
    row.hasPictures = themes.field(QStringLiteral("tupianFlag")).toInt() == 1;
    row.hasVideos = themes.field(QStringLiteral("shipinFlag")).toInt() == 1;
    row.hasDiary = themes.field(QStringLiteral("rijiFlag")).toInt() == 1;
    row.shows = themes.field(QStringLiteral("shows")).toString();
    return row;
}

int ThemeTextLength(const QString &text)
{
    // Counts code points, not UTF-16 units: an emoji stored as a surrogate pair counts 1 here, not
    // 2.
    return int(text.toUcs4().size());
}

QString ThemeTextProblem(const QString &title, const QString &category)
{
    // Only the first problem is reported. A 300-character title gives 255 and 300 in the message,
    // whatever the category.
    if (ThemeTextLength(title) > kThemeTitleMax)
        return QStringLiteral("标题最多只能有 %1 个字符，现在有 %2 个字符，请删减后再保存")
            .arg(kThemeTitleMax)
            .arg(ThemeTextLength(title));
    if (ThemeTextLength(category) > kThemeCategoryMax)
        return QStringLiteral("分类名称最多只能有 %1 个字符，现在有 %2 个字符，请删减后再保存")
            .arg(kThemeCategoryMax)
            .arg(ThemeTextLength(category));
    return {};
}

int CreateTheme(TDM &dm, const QString &title, const QDateTime &date, const QString &category, bool *categoryAdded)
{
    Transaction tx(dm.db());
    const bool added = AddThemeCategoryIfNew(dm, category);
    dm.RunSql(QStringLiteral("insert into tupianriji (title, datee, leibie, tupianDir, shipinDir, rijiName, "
                             "tupianFlag, shipinFlag, rijiFlag) values (?, ?, ?, '', '', '', 0, 0, 0)"),
              {title, date, category});
    // Read before the commit, on the connection that ran the insert.
    const int id = int(dm.db().lastInsertId());
    tx.commit();
    if (categoryAdded)
        *categoryAdded = added;
    return id;
}

ThemeChange ModifyTheme(TDM &dm, int id, const QString &title, const QDate &date, const QString &category)
{
    ThemeChange change;
    {
        // The scope ends the transaction before the refresh below, which then reads committed
        // data.
        Transaction tx(dm.db());
        const bool added = AddThemeCategoryIfNew(dm, category);
        // By id, never through the list's current row: the list may have moved on or
        // dropped the theme (a filter, a search) while the dialog stayed open.
        change.found = dm.RunSqlCount(QStringLiteral("update tupianriji set datee = ?, title = ?, leibie = ? where id = ?"),
                                      {QDateTime(date, QTime(0, 0)), title, category, id})
                       == 1;
        // Committed only when exactly one row matched the id.
        if (change.found) {
            tx.commit();
            change.categoryAdded = added;
        }
    }
    dm.ADOQtupianrji.refresh();
    return change;
}

bool ThemeFoldersHoldFiles(const ThemeRow &theme)
{
    return folderHoldsFiles(Media::picsRoot(), theme.pictureFolder)
           || folderHoldsFiles(Media::videoRoot(), theme.videoFolder);
}

bool ThemeHasContent(const ThemeRow &theme)
{
    // The disk is read only when all three flags are false.
    return theme.hasPictures || theme.hasVideos || theme.hasDiary || ThemeFoldersHoldFiles(theme);
}

void DeleteCurrentTheme(TDM &dm)
{
    dm.ADOQtupianrji.deleteCurrent();
}

QString NewThemeMediaName(TDM &dm, ThemeMedia kind)
{
    const MediaPlace place = placeOf(kind);
    // One query serves the whole search. It is reopened for each candidate and closed before the
    // next, and a candidate is taken when any row names it. Only placeOf's fixed column names are
    // spliced into the SQL.
    Query q(dm.db());
    q.setSql(QStringLiteral("select id from tupianriji where %1 = ?").arg(place.column));
    return Media::freeTimeStampName({place.folder}, place.suffix, [&q](const QString &name) {
        q.open({name});
        const bool taken = !q.eof();
        q.close();
        return taken;
    });
}
