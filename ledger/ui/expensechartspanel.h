#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

class BarChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class TDM;

// The lower part of the expense page: the day, month and year totals of a chosen date,
// and bar charts of a month by day, of a year by month and of every year. Each figure
// is computed by the database for the baby the page's selector shows, whatever the
// grid lists.
class ExpenseChartsPanel : public QWidget
{
    Q_OBJECT

public:
    ExpenseChartsPanel(TDM &dm, std::function<int()> babyId, QWidget *parent = nullptr);

    /// Fills the three total captions for date.
    void ShowPeriodTotals(const QDate &date);
    /// Puts the totals date picker on date (its own handler does not run).
    void setTotalsDate(const QDate &date);
    QDate totalsDate() const;

    /// Rebuilds the chart year lists from years, selecting selectYear (0: keep choices;
    /// a list without a choice takes fallbackYear).
    void fillYearLists(const QList<int> &years, int selectYear, int fallbackYear = 0);
    /// Selects year in both chart year lists and month in the day chart's month list.
    void selectYearAndMonth(int year, int month);
    void selectDayChartMonth(int month);

    void FillDayChart();
    void FillMonthChart();
    void FillYearChart();

private:
    QWidget *buildTotals();
    QWidget *buildCharts();
    QWidget *chartPage(BarChartView *chart, QList<QWidget *> selectors, QLabel *total);

    void DateTimePicker4Change();

    TDM &m_dm;
    std::function<int()> m_babyId;
    QDateEdit *m_totalsDate;
    QLabel *m_dayTotal;
    QLabel *m_monthTotal;
    QLabel *m_yearTotal;
    QTabWidget *m_tabs;
    BarChartView *m_dayChart;
    BarChartView *m_monthChart;
    BarChartView *m_yearChart;
    QComboBox *m_dayChartYear;
    QComboBox *m_dayChartMonth;
    QComboBox *m_monthChartYear;
    QLabel *m_dayChartTotal;
    QLabel *m_monthChartTotal;
    QLabel *m_yearChartTotal;
};

/// "合计：" with the money text of total and "元".
QString ChartTotalText(double total);
