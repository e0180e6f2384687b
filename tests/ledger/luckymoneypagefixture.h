/*
 * Builds a lucky-money page fixture on RecordPageFixture. By default it adds three babies, and
 * addGifts seeds seven yasuiqian rows. The accessors read the combo items, the footer sum, the
 * chart total label, the grid and the chart once open has shown the page.
 */
#pragma once

#include "ledger/ui/barchartview.h"
#include "ledger/ui/luckymoneypage.h"
#include "tests/support/pagefixture.h"
#include "widgets/datagrid.h"
#include "widgets/gridfooter.h"

#include <QLabel>

// A lucky-money page with three babies: 小明 with gifts in 2022 to 2024,
// 小红 with gifts in 2020 and 2021 only, and 小刚 with none.
struct LuckyMoneyPageFixture : RecordPageFixture<LuckyMoneyPage>
{
    int baby = 0;
    int other = 0;
    int none = 0;

    explicit LuckyMoneyPageFixture(bool withBabies = true)
    {
        // With withBabies false no baby is added, and baby, other and none stay 0.
        if (!withBabies)
            return;
        baby = t.addBaby(QStringLiteral("小明"));
        other = t.addBaby(QStringLiteral("小红"));
        none = t.addBaby(QStringLiteral("小刚"));
    }

    void addGift(int xmid, const QDate &date, double amount, const QString &remark = {})
    {
        t.dm.RunSql(QStringLiteral("insert into yasuiqian (xmid, datee, jine, beizhu) values (?,?,?,?)"),
                    {xmid, date, amount, remark});
    }

    // ids 1..5 for 小明 (1650.5 in all), 6 and 7 for 小红 (366).
    void addGifts()
    {
        // Totals: 200 + 500 + 100.5 + 800 + 50 = 1650.5 for 小明, and 300 + 66 = 366 for 小红.
        addGift(baby, QDate(2022, 1, 31), 200, QStringLiteral("外婆"));
        addGift(baby, QDate(2023, 1, 22), 500, QStringLiteral("爷爷"));
        addGift(baby, QDate(2023, 1, 23), 100.5, QStringLiteral("姑姑"));
        addGift(baby, QDate(2024, 2, 10), 800, QStringLiteral("舅舅"));
        addGift(baby, QDate(2024, 2, 11), 50);
        addGift(other, QDate(2020, 1, 25), 300, QStringLiteral("奶奶"));
        addGift(other, QDate(2021, 2, 12), 66);
    }

    LuckyMoneyPage &open() { return RecordPageFixture::open(1000, 700); }

    // Every item's text, in order, whether current or not.
    static QStringList items(const QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }

    QList<int> listedIds() const { return ids(t.dm.ADOQyasuiqian); }

    // The footer's value for the jine column, as a number.
    double footerSum() const { return page->footer()->value(QStringLiteral("jine")).toDouble(); }
    // The chart total is read from the label found by that object name.
    QString chartTotal() const { return find<QLabel>(QStringLiteral("RzPanel127"))->text(); }
    DataGrid *grid() const { return page->grid(); }
    BarChartView *chart() const { return find<BarChartView>(QStringLiteral("Chart4")); }
};
