#pragma once

#include <QList>
#include <QString>

class TDM;

// The categories of the picture diary (table tupianriji_leibie). A theme keeps a copy
// of its category's name; nothing else links the two. Names compare without regard
// to letter case, as the database compares them.

struct ThemeCategory
{
    int id = 0;
    QString name;
};

/// Every category, in the table's order.
QList<ThemeCategory> ThemeCategories(TDM &dm);
QStringList ThemeCategoryNames(TDM &dm);

/// Whether a category called name exists other than the one with id exceptId, so that
/// a category may change the letter case of its own name.
bool ThemeCategoryExists(TDM &dm, const QString &name, int exceptId = 0);

/// Adds a category and returns its id.
int AddThemeCategory(TDM &dm, const QString &name);
/// Adds name unless it is empty or exists already; returns whether it was added.
bool AddThemeCategoryIfNew(TDM &dm, const QString &name);

/// Gives the category oldName the name newName, and every theme of that category with
/// it, in one transaction: both tables change or neither does.
void RenameThemeCategory(TDM &dm, const QString &oldName, const QString &newName);

/// Deletes the category; its themes keep their category text.
void DeleteThemeCategory(TDM &dm, const QString &name);
void DeleteAllThemeCategories(TDM &dm);
