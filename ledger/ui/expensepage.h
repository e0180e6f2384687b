#pragma once

#include "ledger/ui/ledgerpage.h"

class DataGrid;
class ExpenseChartsPanel;
class ExpenseSearchPanel;
class GridFooter;
class ModePair;
class QComboBox;
class QFrame;
class QToolButton;
class TForm3;
class TForm5;

// The page "成长消费" (tsNev3): one baby's expenses in a grid with a period filter, a
// sort order, a search panel, browse/modify modes and a toolbar, with the totals and
// charts below. It owns the entry dialog TForm3 and the project pick list TForm5.
class ExpensePage : public LedgerPage
{
    Q_OBJECT

public:
    ExpensePage(AppContext &context, Shell &shell, QWidget *parent = nullptr);

    void pageShown() override { tsNev3Show(); }

    void ReloadExpenses();
    void SearchExpenses();
    void FillProjectFilter();
    bool isSearchMode() const;

    ExpenseChartsPanel *charts() const { return m_charts; }
    ExpenseSearchPanel *searchPanel() const { return m_search; }
    TForm3 &entryDialog() const { return *m_form3; }
    TForm5 &pickList() const { return *m_form5; }

private:
    void buildTopBar();
    QWidget *buildBanner();
    void setUpGrid();

    void tsNev3Show();
    void babySelected() override { RzComboBox2Select(); }
    void RzComboBox2Select();
    void RzComboBox12Select(QComboBox *sender);
    void RzBitBtn1Click() { SearchExpenses(); }
    void SpeedButton30Click() { ReloadExpenses(); }
    void SpeedButton7Click();
    void SpeedButton6Click();
    void SpeedButton8Click();
    void SpeedButton4Click();
    void SpeedButton3Click();
    void DBGridEh2Columns3EditButtonClick();
    void ResetSearchPanel(const QList<int> &years);
    /// After rows changed: totals, year lists (choices kept; an empty one takes
    /// fallbackYear) and charts.
    void RefreshFigures(int fallbackYear);
    void expenseAdded(qint64 id, const QDate &date);

    QComboBox *m_period = nullptr; // RzComboBox13
    QComboBox *m_order = nullptr;  // RzComboBox12
    ModePair *m_modes = nullptr;
    QFrame *m_banner = nullptr; // RzPanel116
    ExpenseSearchPanel *m_search = nullptr;
    ExpenseChartsPanel *m_charts = nullptr;
    TForm3 *m_form3 = nullptr;
    TForm5 *m_form5 = nullptr;
};
