/*
 * Builds the select statements and their parameters for the picture diary's theme list and
 * searches, opens the shared list dataset with one of them, and counts all themes for the status
 * text.
 */
#include "diary/themelist.h"

#include "storage/database.h"
#include "storage/datamodule.h"
#include "storage/query.h"

ThemeStatement ThemeListSql(const ThemeListChoices &choices, int year)
{
    // Any text other than the exact ascending choice sorts descending, so an empty setting lists
    // the newest first.
    const QString dateOrder = choices.dateOrder == QStringLiteral("按日期升序") ? QStringLiteral("asc") : QStringLiteral("desc");
    const QString categoryOrder =
        choices.categoryOrder == QStringLiteral("按分类升序") ? QStringLiteral("asc") : QStringLiteral("desc");
    ThemeStatement st{QStringLiteral("select * from tupianriji"), {}};
    if (choices.range == QStringLiteral("年")) {
        st.sql += QStringLiteral(" where datee >= ? and datee < ?");
        // A half-open year: from 1 January of year up to, but not including, 1 January of the
        // next.
        st.params << SqlDates::toStored(QDate(year, 1, 1)) << SqlDates::toStored(QDate(year + 1, 1, 1));
    }
    // Only the literal asc or desc is put into the text; id comes last, so rows equal in date and
    // category have a fixed order.
    st.sql += QStringLiteral(" order by datee %1, leibie %2, id").arg(dateOrder, categoryOrder);
    return st;
}

ThemeStatement EmptyThemeListSql()
{
    return {QStringLiteral("select * from tupianriji where id = 0"), {}};
}

ThemeStatement ThemeTitleSearchSql(const QString &text)
{
    return {QStringLiteral("select * from tupianriji where title like ? escape '\\'"),
            {SqlText::containsPattern(text.trimmed())}};
}

ThemeStatement ThemeCategorySearchSql(const QString &text)
{
    return {QStringLiteral("select * from tupianriji where leibie like ? escape '\\'"),
            {SqlText::containsPattern(text.trimmed())}};
}

ThemeStatement ThemeDateSearchSql(const QDate &from, const QDate &to)
{
    // The end is the start of the day after: a theme saved with its time of day on the
    // last day is found too.
    return {QStringLiteral("select * from tupianriji where datee >= ? and datee < ?"),
            {SqlDates::toStored(from), SqlDates::toStored(to.addDays(1))}};
}

void OpenThemeList(TDM &dm, const ThemeStatement &statement)
{
    Dataset &themes = dm.ADOQtupianrji;
    // Closed before the new SQL is set, so the dataset reopens with the new text and parameters
    // together.
    themes.close();
    themes.setSql(statement.sql);
    themes.open(statement.params);
}

int CountAllThemes(Query &query)
{
    query.setSql(QStringLiteral("select count(id) as c from tupianriji"));
    query.open();
    // An empty result counts as zero.
    const int count = query.eof() ? 0 : int(query.integer(QStringLiteral("c")));
    query.close();
    return count;
}

QString ThemeCountText(int listed, int total)
{
    return QStringLiteral("图片日记共有 %1/%2 个主题").arg(listed).arg(total);
}
