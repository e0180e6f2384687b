#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

class Query;
class TDM;

// The theme list of the picture diary: the select that the initial values choose, the
// searches of the search box, and the count shown in the status bar. Themes belong to
// the whole installation, never to a baby.

struct ThemeStatement
{
    QString sql;
    QVariantList params;
};

/// The texts of the three initial-value boxes (settings trComboBox1..3).
struct ThemeListChoices
{
    QString dateOrder;     // "按日期降序" / "按日期升序"
    QString categoryOrder; // "按分类升序" / "按分类降序"
    QString range;         // "年" / "全部"
};

/// Every theme, or those dated in year when the range is exactly "年", ordered by date
/// (ascending only for exactly "按日期升序") and then by category (ascending only for
/// exactly "按分类升序"); themes equal in both keep the order they were created in.
/// The year is a range on datee, so the date index serves it.
ThemeStatement ThemeListSql(const ThemeListChoices &choices, int year);

/// The theme list's fields without a row: the list before the page is first shown.
ThemeStatement EmptyThemeListSql();

/// Themes whose title contains text, matched literally (% and _ are no wild cards).
ThemeStatement ThemeTitleSearchSql(const QString &text);
/// Themes whose category contains text, matched literally.
ThemeStatement ThemeCategorySearchSql(const QString &text);
/// Themes dated from the start of from to the end of to, whatever their time of day.
ThemeStatement ThemeDateSearchSql(const QDate &from, const QDate &to);

/// Re-opens the shared theme list (TDM::ADOQtupianrji) with statement.
void OpenThemeList(TDM &dm, const ThemeStatement &statement);

/// The number of themes, unfiltered, counted with query.
int CountAllThemes(Query &query);

/// The status text "图片日记共有 listed/total 个主题".
QString ThemeCountText(int listed, int total);
