#pragma once

#include "ledger/ui/ledgerpage.h"

class BarChartView;
class DataGrid;
class GridFooter;
class ModePair;
class QComboBox;
class QLabel;
class QToolButton;
class TForm6;

// The page "压岁钱" (tsNev4): one baby's lucky money in a grid with a year filter, a
// sort order, browse/modify modes and a toolbar, and a bar chart of the yearly sums
// below. It owns the entry dialog TForm6.
class LuckyMoneyPage : public LedgerPage
{
    Q_OBJECT

public:
    LuckyMoneyPage(AppContext &context, Shell &shell, QWidget *parent = nullptr);

    void pageShown() override { tsNev4Show(); }

    void ReloadLuckyMoney();
    void FillLuckyYearFilter();
    /// After gifts were added or deleted: the years of the baby's gifts, the choice kept
    /// (a year that no longer has gifts gives way to "全部").
    void RefreshLuckyYearFilter();
    void FillLuckyChart();

    BarChartView *chart() const { return m_chart; }
    TForm6 &entryDialog() const { return *m_form6; }

private:
    void buildTopBar();
    QWidget *buildChartArea();
    void setUpGrid();

    void tsNev4Show();
    void babySelected() override { RzComboBox3Select(); }
    void RzComboBox3Select();
    void RzComboBox19Select();
    void RzComboBox20Select() { ReloadLuckyMoney(); }
    void SpeedButton10Click();
    void SpeedButton9Click();
    void SpeedButton11Click();
    void SpeedButton31Click();
    void SpeedButton32Click();
    void giftAdded(qint64 id);

    QComboBox *m_year = nullptr;  // RzComboBox20
    QComboBox *m_order = nullptr; // RzComboBox19
    ModePair *m_modes = nullptr;
    BarChartView *m_chart = nullptr; // Chart4
    QLabel *m_chartTotal = nullptr;  // RzPanel127
    TForm6 *m_form6 = nullptr;
};
