/*
 * Reads and edits the project names of table xiangmu through the data module. The list and the
 * existence check read with a borrowed common query, while add, rename and delete each run one
 * parameterised statement through RunSql.
 */
#include "ledger/projects.h"

#include "storage/datamodule.h"

QStringList ExpenseProjects(TDM &dm)
{
    QStringList names;
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select xiangmu from xiangmu"));
    q->open();
    for (q->first(); !q->eof(); q->next())
        names.append(q->text(QStringLiteral("xiangmu")));
    return names;
}

bool ExpenseProjectExists(TDM &dm, const QString &name)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select xiangmu from xiangmu where xiangmu = ?"));
    q->open({name});
    const bool exists = !q->eof();
    return exists;
}

void AddExpenseProject(TDM &dm, const QString &name)
{
    dm.RunSql(QStringLiteral("insert into xiangmu (xiangmu) values (?)"), {name});
}

void RenameExpenseProject(TDM &dm, const QString &oldName, const QString &newName)
{
    // Only table xiangmu changes here; expense rows whose xingmu holds the old name keep it.
    dm.RunSql(QStringLiteral("update xiangmu set xiangmu = ? where xiangmu = ?"), {newName, oldName});
}

void DeleteExpenseProject(TDM &dm, const QString &name)
{
    dm.RunSql(QStringLiteral("delete from xiangmu where xiangmu = ?"), {name});
}

void DeleteAllExpenseProjects(TDM &dm)
{
    // There is no condition, so every project name goes.
    dm.RunSql(QStringLiteral("delete from xiangmu"));
}
