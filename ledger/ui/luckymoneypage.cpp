/*
 * Builds the lucky-money page and keeps three views of one baby's gifts in step: the grid list,
 * the year filter and the yearly bar chart. ReloadLuckyMoney reads the list from the chosen baby
 * and the texts of the year and order selectors. FillLuckyChart sums the gifts per year for the
 * baby. RefreshLuckyYearFilter rebuilds the filter while keeping its choice. A saved entry from
 * TForm6, a deletion or posted edits refresh the filter and then the chart. Choosing another baby
 * reloads the list and the chart but leaves the filter's items unchanged.
 */
#include "ledger/ui/luckymoneypage.h"

#include "base/toplevel.h"
#include "ledger/luckymoney.h"
#include "ledger/ui/barchartview.h"
#include "ledger/ui/expensechartspanel.h"
#include "ledger/ui/periodselectors.h"
#include "ledger/ui/tform6.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/gridactions.h"
#include "widgets/modepair.h"
#include "widgets/settingcontrols.h"
#include "widgets/uistate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

LuckyMoneyPage::LuckyMoneyPage(AppContext &context, Shell &shell, QWidget *parent)
    : LedgerPage(context, shell, QStringLiteral("RzComboBox3"), context.dm.ADOQyasuiqian, QStringLiteral("DBGridEh3"),
                 parent)
{
    setObjectName(QStringLiteral("LuckyMoneyPage"));
    // setUpGrid has to come before buildGridArea, because the footer that buildGridArea lays out
    // is created there.
    setUpGrid();

    auto *body = new QSplitter(Qt::Vertical, this);
    body->addWidget(buildGridArea());
    body->addWidget(buildChartArea());
    // Equal stretch factors share any extra height evenly between the grid and the chart.
    body->setStretchFactor(0, 1);
    body->setStretchFactor(1, 1);
    body->widget(1)->setMinimumHeight(230); // the chart reads from about there on
    body->setSizes({300, 270});
    RememberSplitter(body, QStringLiteral("LuckyMoneyPage/body"));
    buildTopBar();
    layOutPage()->addWidget(body, 1);

    // The lambda reads babyId() each time it is called, so a save goes to whichever baby the
    // selector shows at that moment.
    m_form6 = makeWindow<TForm6>(context, [this] { return babyId(); });
    // The reported date is dropped: giftAdded rereads the list, the filter and the chart from the
    // store.
    connect(m_form6, &TForm6::entrySaved, this, Guarded([this](qint64 id, const QDate &) { giftAdded(id); }));
}

void LuckyMoneyPage::setUpGrid()
{
    LedgerPage::setUpGrid(LuckyMoneyFieldsStatement(), {{QStringLiteral("xmid"), QStringLiteral("宝宝"), 80},
                                                        {QStringLiteral("datee"), QStringLiteral("日期"), 100},
                                                        {QStringLiteral("jine"), QStringLiteral("压岁钱（元）"), 120},
                                                        {QStringLiteral("beizhu"), QStringLiteral("备注"), 300}});
}

void LuckyMoneyPage::buildTopBar()
{
    QHBoxLayout *layout = startTopBar();
    QWidget *bar = topBar();
    m_year = new QComboBox(bar);
    m_year->setObjectName(QStringLiteral("RzComboBox20"));
    m_year->setMinimumWidth(90);
    layout->addWidget(new QLabel(QStringLiteral("年份"), bar));
    layout->addWidget(m_year);
    m_order = addOrderSelector(QStringLiteral("RzComboBox19"), -1);
    m_modes = new ModePair(QStringLiteral("xxms5"), QStringLiteral("xxms6"), m_grid, bar); // xxms5Click
    layout->addSpacing(12);
    m_modes->addPanelsTo(layout);
    layout->addStretch();
    addToolButtons({
        {"SpeedButton10", "录入", "录", [this] { SpeedButton10Click(); }},
        {"SpeedButton9", "删除", "删", [this] { SpeedButton9Click(); }},
        {"SpeedButton11", "保存", "存", [this] { SpeedButton11Click(); }},
        {"SpeedButton31", "导出", "导", [this] { SpeedButton31Click(); }},
        {"SpeedButton32", "打印", "印", [this] { SpeedButton32Click(); }},
    });
    // activated fires only on the user's choice. Refills and index changes made in code therefore
    // never reload the list or write the order setting.
    connect(m_order, &QComboBox::activated, this, Guarded(this, &LuckyMoneyPage::RzComboBox19Select));
    connect(m_year, &QComboBox::activated, this, Guarded(this, &LuckyMoneyPage::RzComboBox20Select));
}

QWidget *LuckyMoneyPage::buildChartArea()
{
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("cxPageControl4"));
    auto *page = new QWidget(tabs);
    m_chart = new BarChartView(QStringLiteral("Chart4"), page);
    m_chartTotal = new QLabel(ChartTotalText(0), page);
    m_chartTotal->setObjectName(QStringLiteral("RzPanel127"));
    m_chartTotal->setMinimumWidth(180);
    m_chartTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(m_chartTotal);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(totalRow);
    layout->addWidget(m_chart, 1);
    tabs->addTab(page, QStringLiteral("图表"));
    return tabs;
}

void LuckyMoneyPage::tsNev4Show()
{
    if (!showBabies())
        return;
    TDM &dm = m_context.dm;
    // Stored under the control's name; the case-blind look-up finds that row.
    LoadComboSetting(m_order, dm, QStringLiteral("Rzcombobox19"));
    // The filter is filled before the list is read, because ReloadLuckyMoney takes the year from
    // m_year's current text.
    FillLuckyYearFilter();
    ReloadLuckyMoney();
    FillLuckyChart();
}

// Built on the first showing, from the years of the baby shown first: it keeps its items
// when another baby is chosen, and follows the gifts as they are added or deleted.
void LuckyMoneyPage::FillLuckyYearFilter()
{
    // The blocker keeps clear and addItem from sending index-change signals while the items are
    // rebuilt.
    const QSignalBlocker block(m_year);
    m_year->clear();
    // Item 0 stands for every year. With gifts in 2019 and 2021 the items are that entry, then
    // "2019年" and "2021年", and index 0 is chosen.
    m_year->addItem(AllYearsText());
    for (int year : LuckyMoneyYears(m_context.dm.db(), babyId()))
        m_year->addItem(YearText(year));
    m_year->setCurrentIndex(0);
}

void LuckyMoneyPage::RefreshLuckyYearFilter()
{
    // The text is taken before the rebuild, because FillLuckyYearFilter resets the choice to index
    // 0.
    const QString chosen = m_year->currentText();
    FillLuckyYearFilter();
    const int index = m_year->findText(chosen);
    // Example: with "2020年" chosen, deleting the last 2020 gift removes that item. findText then
    // returns -1, so the filter stays on index 0 and the list is read again.
    if (index >= 0) {
        const QSignalBlocker block(m_year);
        m_year->setCurrentIndex(index);
    } else {
        ReloadLuckyMoney(); // the chosen year is gone: every gift shows
    }
}

void LuckyMoneyPage::ReloadLuckyMoney()
{
    // The year and the order go to the statement as the selectors' display texts, not as indexes.
    const SqlStatement st = LuckyMoneyListStatement(babyId(), m_year->currentText(), m_order->currentText());
    openQuery(st.sql, st.params);
}

void LuckyMoneyPage::FillLuckyChart()
{
    QStringList labels;
    QList<double> sums;
    double total = 0.0;
    // Only the database and the baby are passed, so the chart covers every year whatever the
    // filter shows. Sums of 200 and 500 give two bars and a total of 700.
    for (const auto &[year, sum] : LuckyMoneyYearSums(m_context.dm.db(), babyId())) {
        labels.append(YearText(year));
        sums.append(sum);
        total += sum;
    }
    m_chart->setBars(labels, sums);
    m_chartTotal->setText(ChartTotalText(total));
}

void LuckyMoneyPage::RzComboBox3Select()
{
    FillLuckyChart();
    ReloadLuckyMoney(); // the year filter keeps its items and its choice
}

void LuckyMoneyPage::RzComboBox19Select()
{
    // The order is written before the reload, under the selector's object name, so tsNev4Show
    // restores it on the next showing.
    m_context.dm.WriteSetting(m_order->objectName(), m_order->currentText());
    ReloadLuckyMoney();
}

void LuckyMoneyPage::SpeedButton10Click()
{
    // The entry window opens only when babyListed allows it, so a saved entry always has a baby to
    // go to.
    if (babyListed())
        bringUp(m_form6);
}

void LuckyMoneyPage::SpeedButton9Click()
{
    // The filter and chart are refreshed only when DeleteSelectedRows reports that rows were
    // deleted.
    if (DeleteSelectedRows(m_grid, m_context, m_shell.window())) {
        RefreshLuckyYearFilter();
        FillLuckyChart();
    }
}

void LuckyMoneyPage::SpeedButton11Click()
{
    // The filter and chart are refreshed after posting whatever PostGridEdits returns.
    PostGridEdits(m_grid, m_context, m_shell.window());
    RefreshLuckyYearFilter(); // an edited date may open or close a year
    FillLuckyChart();
}

void LuckyMoneyPage::SpeedButton31Click()
{
    exportGrid(QStringLiteral("宝宝压岁钱.xls"));
}

void LuckyMoneyPage::SpeedButton32Click()
{
    printGrid();
}

void LuckyMoneyPage::giftAdded(qint64 id)
{
    // The list is read again with its year and order: the new row stands where they put
    // it, and shows only when it belongs there.
    ReloadShowingRow(m_grid, id);
    // The filter follows the reload, so a gift in a new year adds that year's item while the
    // chosen year stays.
    RefreshLuckyYearFilter();
    FillLuckyChart();
}
