#pragma once

#include <QString>
#include <QStringList>

class TDM;

// Expense projects: the names of table xiangmu that the entry dialog offers and the
// expense page filters by. Names compare without regard to letter case.

/// Every project name, in the table's order.
QStringList ExpenseProjects(TDM &dm);
bool ExpenseProjectExists(TDM &dm, const QString &name);
void AddExpenseProject(TDM &dm, const QString &name);
void RenameExpenseProject(TDM &dm, const QString &oldName, const QString &newName);
void DeleteExpenseProject(TDM &dm, const QString &name);
void DeleteAllExpenseProjects(TDM &dm);
