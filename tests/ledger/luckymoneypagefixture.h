#pragma once

#include "app/dateformats.h"
#include "app/widgets/appcontext.h"
#include "app/widgets/datagrid.h"
#include "app/widgets/gridfooter.h"
#include "ledger/ui/barchartview.h"
#include "ledger/ui/luckymoneypage.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/fakeshell.h"
#include "tests/support/tempdatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include <memory>

// A lucky-money page over a fresh database on 2024-02-20, with three babies: 小明 with
// gifts in 2022 to 2024, 小红 with gifts in 2020 and 2021 only, and 小刚 with none.
struct LuckyMoneyPageFixture
{
    FakeClock clock{QDateTime(QDate(2024, 2, 20), QTime(10, 0))};
    TempDatabase t;
    FakeServices fake;
    FakeShell shell;
    AppContext context{t.dm, fake.services(), {}};
    int baby = 0;
    int other = 0;
    int none = 0;
    std::unique_ptr<LuckyMoneyPage> page;

    explicit LuckyMoneyPageFixture(bool withBabies = true)
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        DateFormats::setForTesting(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"));
        if (!withBabies)
            return;
        baby = t.addBaby(QStringLiteral("小明"));
        other = t.addBaby(QStringLiteral("小红"));
        none = t.addBaby(QStringLiteral("小刚"));
    }
    ~LuckyMoneyPageFixture() { DateFormats::setForTesting({}, {}); }

    void addGift(int xmid, const QDate &date, double amount, const QString &remark = {})
    {
        t.dm.RunSql(QStringLiteral("insert into yasuiqian (xmid, datee, jine, beizhu) values (?,?,?,?)"),
                    {xmid, date, amount, remark});
    }

    // ids 1..5 for 小明 (1650.5 in all), 6 and 7 for 小红 (366).
    void addGifts()
    {
        addGift(baby, QDate(2022, 1, 31), 200, QStringLiteral("外婆"));
        addGift(baby, QDate(2023, 1, 22), 500, QStringLiteral("爷爷"));
        addGift(baby, QDate(2023, 1, 23), 100.5, QStringLiteral("姑姑"));
        addGift(baby, QDate(2024, 2, 10), 800, QStringLiteral("舅舅"));
        addGift(baby, QDate(2024, 2, 11), 50);
        addGift(other, QDate(2020, 1, 25), 300, QStringLiteral("奶奶"));
        addGift(other, QDate(2021, 2, 12), 66);
    }

    LuckyMoneyPage &open()
    {
        page = std::make_unique<LuckyMoneyPage>(context, shell, &shell.host);
        shell.host.resize(1000, 700);
        page->resize(1000, 700);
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

    // Chooses text in a page selector as the user would.
    void choose(const QString &comboName, const QString &text)
    {
        auto *combo = find<QComboBox>(comboName);
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    static QStringList items(const QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }

    QList<int> listedIds() const
    {
        QList<int> ids;
        const Dataset &ds = t.dm.ADOQyasuiqian;
        for (int r = 0; r < ds.recordCount(); ++r)
            ids.append(ds.value(r, QStringLiteral("id")).toInt());
        return ids;
    }

    double footerSum() const { return page->footer()->value(QStringLiteral("jine")).toDouble(); }
    QString chartTotal() const { return find<QLabel>(QStringLiteral("RzPanel127"))->text(); }
    DataGrid *grid() const { return page->grid(); }
    BarChartView *chart() const { return find<BarChartView>(QStringLiteral("Chart4")); }
};
