#pragma once

#include "app/dateformats.h"
#include "app/widgets/appcontext.h"
#include "app/widgets/datagrid.h"
#include "ledger/ui/expensepage.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/fakeshell.h"
#include "tests/support/tempdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include <memory>

// An expense page over a fresh database on 2024-02-20 (a leap year): two babies, the
// first with expenses from 2021 to today (one of them at 15:30), the second with one.
struct ExpensePageFixture
{
    FakeClock clock{QDateTime(QDate(2024, 2, 20), QTime(10, 0))};
    TempDatabase t;
    FakeServices fake;
    FakeShell shell;
    AppContext context{t.dm, fake.services(), {}};
    int baby = 0;
    int other = 0;
    std::unique_ptr<ExpensePage> page;

    ExpensePageFixture()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        DateFormats::setForTesting(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"));
        baby = t.addBaby(QStringLiteral("小明"));
        other = t.addBaby(QStringLiteral("小红"));
        for (const char *project : {"奶粉", "尿布", "玩具"})
            t.dm.RunSql(QStringLiteral("insert into xiangmu (xiangmu) values (?)"), {QString::fromUtf8(project)});
    }
    ~ExpensePageFixture() { DateFormats::setForTesting({}, {}); }

    void addExpense(int xmid, const QDateTime &when, const QString &project, double amount, const QString &remark = {})
    {
        t.dm.RunSql(QStringLiteral("insert into xiaofei (xmid, datee, xingmu, jine, beizhu) values (?,?,?,?,?)"),
                    {xmid, when, project, amount, remark});
    }

    // ids 1..7 for the first baby, 8 for the second.
    void addExpenses()
    {
        const QTime midnight(0, 0);
        addExpense(baby, QDateTime(QDate(2024, 2, 20), midnight), QStringLiteral("奶粉"), 10, QStringLiteral("早上"));
        addExpense(baby, QDateTime(QDate(2024, 2, 20), QTime(15, 30)), QStringLiteral("玩具"), 20, QStringLiteral("下午"));
        addExpense(baby, QDateTime(QDate(2024, 2, 1), midnight), QStringLiteral("尿布"), 30);
        addExpense(baby, QDateTime(QDate(2024, 1, 15), midnight), QStringLiteral("奶粉"), 40);
        addExpense(baby, QDateTime(QDate(2023, 12, 31), midnight), QStringLiteral("医药"), 50);
        addExpense(baby, QDateTime(QDate(2022, 6, 1), midnight), QStringLiteral("奶粉"), 60);
        addExpense(baby, QDateTime(QDate(2021, 3, 3), midnight), QStringLiteral("衣服"), 5);
        addExpense(other, QDateTime(QDate(2024, 2, 20), midnight), QStringLiteral("奶粉"), 70);
    }

    ExpensePage &open()
    {
        page = std::make_unique<ExpensePage>(context, shell, &shell.host);
        shell.host.resize(1200, 800);
        page->resize(1200, 800);
        shell.host.show();
        page->show();
        page->pageShown();
        return *page;
    }

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        if (!w)
            qFatal("no child %s", qPrintable(name));
        return w;
    }
    QString caption(const QString &name) const { return find<QLabel>(name)->text(); }

    // Chooses text in a page selector as the user would.
    void choose(const QString &comboName, const QString &text)
    {
        auto *combo = find<QComboBox>(comboName);
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    QList<int> listedIds() const
    {
        QList<int> ids;
        const Dataset &ds = t.dm.ADOQxiaofei;
        for (int r = 0; r < ds.recordCount(); ++r)
            ids.append(ds.value(r, QStringLiteral("id")).toInt());
        return ids;
    }

    DataGrid *grid() const { return page->grid(); }
};
