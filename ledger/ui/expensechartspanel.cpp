/*
 * Builds the expense page's lower panel: a date picker with day, month and year total captions,
 * and three tabs of bar charts (a month by day, a year by month, every year), each with its
 * selectors and a total caption. Every figure comes from a fresh ExpenseStats for whatever baby
 * the babyId callback returns at that moment. The owner fills the year lists with fillYearLists
 * and positions the selectors before calling the Fill methods. After that, combo activations and
 * date changes refill through Guarded handlers.
 */
#include "ledger/ui/expensechartspanel.h"

#include "base/textutil.h"
#include "base/toplevel.h"
#include "ledger/expensestats.h"
#include "ledger/money.h"
#include "ledger/ui/barchartview.h"
#include "ledger/ui/expensesearchpanel.h"
#include "ledger/ui/periodselectors.h"
#include "storage/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QLabel *caption(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumWidth(180);
    return label;
}

QComboBox *selector(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

// "17日消费[ ¥12.00元 ]": the number, its unit, and the money text.
QString periodText(int number, const QString &unit, double total)
{
    return QString::number(number) + unit + QStringLiteral("消费[ ") + MoneyText(total) + QStringLiteral("元 ]");
}
} // namespace

QString ChartTotalText(double total)
{
    return QStringLiteral("合计：") + MoneyText(total) + QStringLiteral("元");
}

ExpenseChartsPanel::ExpenseChartsPanel(TDM &dm, std::function<int()> babyId, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_babyId(std::move(babyId))
    , m_totalsDate(NewDatePicker(QStringLiteral("DateTimePicker4"), this))
    , m_dayTotal(caption(QStringLiteral("RzPanel105"), QStringLiteral("当日消费[]"), this))
    , m_monthTotal(caption(QStringLiteral("RzPanel106"), QStringLiteral("当月消费[]"), this))
    , m_yearTotal(caption(QStringLiteral("RzPanel107"), QStringLiteral("当年消费[]"), this))
    , m_tabs(new QTabWidget(this))
    , m_dayChart(new BarChartView(QStringLiteral("Chart1"), this))
    , m_monthChart(new BarChartView(QStringLiteral("Chart2"), this))
    , m_yearChart(new BarChartView(QStringLiteral("Chart3"), this))
    , m_dayChartYear(selector(QStringLiteral("RzComboBox16"), this))
    , m_dayChartMonth(selector(QStringLiteral("RzComboBox17"), this))
    , m_monthChartYear(selector(QStringLiteral("RzComboBox18"), this))
    , m_dayChartTotal(caption(QStringLiteral("RzPanel119"), QString(), this))
    , m_monthChartTotal(caption(QStringLiteral("RzPanel121"), QString(), this))
    , m_yearChartTotal(caption(QStringLiteral("RzPanel123"), QString(), this))
{
    setObjectName(QStringLiteral("ExpenseChartsPanel"));
    // Only the month list is filled here; both year lists stay empty until fillYearLists.
    FillMonthItems(m_dayChartMonth);
    // The day chart's bars carry bare day numbers, so the legend needs the unit added.
    m_dayChart->setLegendNameSuffix(QStringLiteral("日")); // its bars are labelled with the bare day
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildTotals());
    layout->addWidget(buildCharts(), 1);

    // Every change of the picker recomputes all three captions from the database.
    connect(m_totalsDate, &QDateEdit::dateChanged, this, Guarded(this, &ExpenseChartsPanel::DateTimePicker4Change));
    // RzComboBox16Select, RzComboBox17Select, RzComboBox18Select
    connect(m_dayChartYear, &QComboBox::activated, this, Guarded(this, &ExpenseChartsPanel::FillDayChart));
    // Year and month both refill the day chart, because FillDayChart reads both combos.
    connect(m_dayChartMonth, &QComboBox::activated, this, Guarded(this, &ExpenseChartsPanel::FillDayChart));
    connect(m_monthChartYear, &QComboBox::activated, this, Guarded(this, &ExpenseChartsPanel::FillMonthChart));
}

QWidget *ExpenseChartsPanel::buildTotals()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("ExpenseTotals"));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("统计日期"), box));
    layout->addWidget(m_totalsDate);
    layout->addSpacing(8);
    layout->addWidget(m_dayTotal);
    layout->addWidget(m_monthTotal);
    layout->addWidget(m_yearTotal);
    layout->addStretch();
    return box;
}

QWidget *ExpenseChartsPanel::chartPage(BarChartView *chart, QList<QWidget *> selectors, QLabel *total)
{
    auto *page = new QWidget(m_tabs);
    auto *bar = new QHBoxLayout;
    for (QWidget *w : selectors)
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(total);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(chart, 1);
    return page;
}

QWidget *ExpenseChartsPanel::buildCharts()
{
    m_tabs->setObjectName(QStringLiteral("cxPageControl3"));
    m_tabs->addTab(chartPage(m_dayChart, {m_dayChartYear, m_dayChartMonth}, m_dayChartTotal), QStringLiteral("日"));
    m_tabs->addTab(chartPage(m_monthChart, {m_monthChartYear}, m_monthChartTotal), QStringLiteral("月"));
    m_tabs->addTab(chartPage(m_yearChart, {}, m_yearChartTotal), QStringLiteral("年"));
    // The day tab is the one shown first.
    m_tabs->setCurrentIndex(0);
    return m_tabs;
}

void ExpenseChartsPanel::ShowPeriodTotals(const QDate &date)
{
    // The stats object lives only for this call. The month and year figures share its one prepared
    // range statement, while the day figure uses its own. For 2024-03-17 the captions read
    // "17日消费[…]", "3月消费[…]" and "2024年消费[…]".
    ExpenseStats stats(m_dm.db(), m_babyId());
    m_dayTotal->setText(periodText(date.day(), QStringLiteral("日"), stats.dayTotal(date)));
    m_monthTotal->setText(periodText(date.month(), QStringLiteral("月"), stats.monthTotal(date.year(), date.month())));
    m_yearTotal->setText(periodText(date.year(), QStringLiteral("年"), stats.yearTotal(date.year())));
}

void ExpenseChartsPanel::setTotalsDate(const QDate &date)
{
    // Blocking dateChanged keeps DateTimePicker4Change from running, so the caller decides when to
    // call ShowPeriodTotals.
    const QSignalBlocker block(m_totalsDate);
    m_totalsDate->setDate(date);
}

QDate ExpenseChartsPanel::totalsDate() const
{
    return m_totalsDate->date();
}

void ExpenseChartsPanel::DateTimePicker4Change()
{
    ShowPeriodTotals(m_totalsDate->date());
}

void ExpenseChartsPanel::fillYearLists(const QList<int> &years, int selectYear, int fallbackYear)
{
    FillYearList(m_dayChartYear, years, selectYear, fallbackYear);
    // Both chart year lists get the same years and choice; the day chart's month list is left as
    // it is.
    FillYearList(m_monthChartYear, years, selectYear, fallbackYear);
}

void ExpenseChartsPanel::selectYearAndMonth(int year, int month)
{
    SelectItemText(m_dayChartYear, YearText(year));
    SelectItemText(m_monthChartYear, YearText(year));
    selectDayChartMonth(month);
}

void ExpenseChartsPanel::selectDayChartMonth(int month)
{
    SelectItemText(m_dayChartMonth, MonthText(month));
}

void ExpenseChartsPanel::FillDayChart()
{
    // The digits of the item text give the number: "2024年" reads as 2024. An empty year list gives
    // empty text and year 0.
    const int year = DigitsOnly(m_dayChartYear->currentText()).toInt();
    const int month = DigitsOnly(m_dayChartMonth->currentText()).toInt();
    // With year 0, daySeries returns zeros for the month counted as in a leap year, so the chart
    // shows zero bars rather than nothing.
    const QList<double> sums = ExpenseStats(m_dm.db(), m_babyId()).daySeries(year, month);
    QStringList labels;
    double total = 0.0;
    // The bar count follows the series: March gives 31 labels "1" to "31", and a month outside
    // 1..12 gives none and a total of 0.
    for (int d = 1; d <= sums.size(); ++d) {
        labels.append(QString::number(d));
        total += sums.at(d - 1);
    }
    m_dayChart->setBars(labels, sums);
    m_dayChartTotal->setText(ChartTotalText(total));
}

void ExpenseChartsPanel::FillMonthChart()
{
    const int year = DigitsOnly(m_monthChartYear->currentText()).toInt();
    const QList<double> sums = ExpenseStats(m_dm.db(), m_babyId()).monthSeries(year);
    QStringList labels;
    double total = 0.0;
    // monthSeries always returns twelve sums, so there are always twelve bars, January first.
    for (int m = 1; m <= sums.size(); ++m) {
        labels.append(MonthText(m));
        total += sums.at(m - 1);
    }
    m_monthChart->setBars(labels, sums);
    m_monthChartTotal->setText(ChartTotalText(total));
}

void ExpenseChartsPanel::FillYearChart()
{
    QStringList labels;
    QList<double> sums;
    double total = 0.0;
    // yearSeries runs the year list and then one range sum per year, so N years cost N+1 queries.
    // With no expenses the chart is cleared and the total reads 0.
    for (const auto &[year, sum] : ExpenseStats(m_dm.db(), m_babyId()).yearSeries()) {
        labels.append(YearText(year));
        sums.append(sum);
        total += sum;
    }
    m_yearChart->setBars(labels, sums);
    m_yearChartTotal->setText(ChartTotalText(total));
}
