/*
 * Reads and changes the rows of tupianriji_leibie through the data module. Renaming also rewrites
 * the category text stored in tupianriji rows, while deleting leaves those rows as they are.
 * ThemeCategoryNames and AddThemeCategoryIfNew are built on ThemeCategories, ThemeCategoryExists
 * and AddThemeCategory.
 */
#include "diary/categories.h"

#include "storage/datamodule.h"

QList<ThemeCategory> ThemeCategories(TDM &dm)
{
    QList<ThemeCategory> categories;
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select id, leibie from tupianriji_leibie order by id"));
    q->open();
    // Rows arrive in ascending id order, and each row becomes one entry in that order.
    for (q->first(); !q->eof(); q->next())
        categories.append({int(q->integer(QStringLiteral("id"))), q->text(QStringLiteral("leibie"))});
    return categories;
}

QStringList ThemeCategoryNames(TDM &dm)
{
    QStringList names;
    for (const ThemeCategory &c : ThemeCategories(dm))
        names.append(c.name);
    return names;
}

bool ThemeCategoryExists(TDM &dm, const QString &name, int exceptId)
{
    Query &q = dm.ADOQcom;
    q.setSql(QStringLiteral("select id from tupianriji_leibie where leibie = ? and id <> ?"));
    q.open({name, exceptId});
    // Any row that passes both conditions means another category already holds the name.
    const bool exists = !q.eof();
    // ADOQcom is a query shared through the data module, so it is closed before returning rather
    // than left open.
    q.close();
    return exists;
}

int AddThemeCategory(TDM &dm, const QString &name)
{
    dm.RunSql(QStringLiteral("insert into tupianriji_leibie (leibie) values (?)"), {name});
    // The new id is read from dm.db() right after the insert, so nothing may run on that
    // connection in between.
    return int(dm.db().lastInsertId());
}

bool AddThemeCategoryIfNew(TDM &dm, const QString &name)
{
    if (name.isEmpty() || ThemeCategoryExists(dm, name))
        return false;
    AddThemeCategory(dm, name);
    return true;
}

void RenameThemeCategory(TDM &dm, const QString &oldName, const QString &newName)
{
    dm.RunSqlBatch({{QStringLiteral("update tupianriji_leibie set leibie = ? where leibie = ?"), {newName, oldName}},
                    {QStringLiteral("update tupianriji set leibie = ? where leibie = ?"), {newName, oldName}}});
}

void DeleteThemeCategory(TDM &dm, const QString &name)
{
    dm.RunSql(QStringLiteral("delete from tupianriji_leibie where leibie = ?"), {name});
}

void DeleteAllThemeCategories(TDM &dm)
{
    dm.RunSql(QStringLiteral("delete from tupianriji_leibie"));
}
