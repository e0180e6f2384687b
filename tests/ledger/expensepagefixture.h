/*
 * Builds an expense page fixture on RecordPageFixture. The constructor adds two babies and three
 * projects to xiangmu, and addExpenses seeds eight rows into xiaofei. The accessors read back
 * labels, the listed ids and the grid once open has shown the page.
 */
#pragma once

#include "ledger/ui/expensepage.h"
#include "tests/support/pagefixture.h"
#include "widgets/datagrid.h"

#include <QLabel>

// An expense page with two babies, the first with expenses from 2021 to today (one of
// them at 15:30), the second with one.
struct ExpensePageFixture : RecordPageFixture<ExpensePage>
{
    int baby = 0;
    int other = 0;

    ExpensePageFixture()
    {
        baby = t.addBaby(QStringLiteral("小明"));
        other = t.addBaby(QStringLiteral("小红"));
        // Only these three names go into xiangmu. 医药 and 衣服, used by addExpenses, never do, so the
        // project list holds three names.
        for (const char *project : {"奶粉", "尿布", "玩具"})
            t.dm.RunSql(QStringLiteral("insert into xiangmu (xiangmu) values (?)"), {QString::fromUtf8(project)});
    }

    void addExpense(int xmid, const QDateTime &when, const QString &project, double amount, const QString &remark = {})
    {
        // Writes straight to xiaofei, without going through the page.
        t.dm.RunSql(QStringLiteral("insert into xiaofei (xmid, datee, xingmu, jine, beizhu) values (?,?,?,?,?)"),
                    {xmid, when, project, amount, remark});
    }

    // ids 1..7 for the first baby, 8 for the second.
    void addExpenses()
    {
        const QTime midnight(0, 0);
        addExpense(baby, QDateTime(QDate(2024, 2, 20), midnight), QStringLiteral("奶粉"), 10, QStringLiteral("早上"));
        // Same day as the row before but at 15:30, which puts it first in a newest-first list.
        addExpense(baby, QDateTime(QDate(2024, 2, 20), QTime(15, 30)), QStringLiteral("玩具"), 20, QStringLiteral("下午"));
        addExpense(baby, QDateTime(QDate(2024, 2, 1), midnight), QStringLiteral("尿布"), 30);
        addExpense(baby, QDateTime(QDate(2024, 1, 15), midnight), QStringLiteral("奶粉"), 40);
        addExpense(baby, QDateTime(QDate(2023, 12, 31), midnight), QStringLiteral("医药"), 50);
        addExpense(baby, QDateTime(QDate(2022, 6, 1), midnight), QStringLiteral("奶粉"), 60);
        addExpense(baby, QDateTime(QDate(2021, 3, 3), midnight), QStringLiteral("衣服"), 5);
        // Same day as the first two but for the other baby, so it is listed only when that baby is
        // chosen.
        addExpense(other, QDateTime(QDate(2024, 2, 20), midnight), QStringLiteral("奶粉"), 70);
    }

    ExpensePage &open() { return RecordPageFixture::open(1200, 800); }

    QString caption(const QString &name) const { return find<QLabel>(name)->text(); }

    // Ids in the order the page's dataset lists them.
    QList<int> listedIds() const { return ids(t.dm.ADOQxiaofei); }

    DataGrid *grid() const { return page->grid(); }
};
