/*
 * Builds the page that lists one baby's expenses: a search panel beside the grid, the charts panel
 * below, and a top bar with period and order lists, mode panels and tool buttons. The period and
 * order choices feed ReloadExpenses, which runs the list query and hides the banner. The search
 * panel feeds SearchExpenses, which runs the search query and shows the banner. The banner's
 * visibility is therefore the page's search-mode flag. Deleting, saving and adding rows end in
 * RefreshFigures, which redraws the totals, year lists and charts without reading the list again.
 */
#include "ledger/ui/expensepage.h"

#include "base/clock.h"
#include "base/toplevel.h"
#include "ledger/expensequeries.h"
#include "ledger/expensestats.h"
#include "ledger/projects.h"
#include "ledger/ui/expensechartspanel.h"
#include "ledger/ui/expensecolumns.h"
#include "ledger/ui/expensesearchpanel.h"
#include "ledger/ui/tform3.h"
#include "ledger/ui/tform5.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/gridactions.h"
#include "widgets/modepair.h"
#include "widgets/settingcontrols.h"
#include "widgets/uistate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QComboBox *dropDownList(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    return combo;
}
} // namespace

// The base page receives the names of its baby list and grid and the dataset the grid shows. The
// steps below depend on their order: the grid must exist before the top bar, and the banner before
// the grid area.
ExpensePage::ExpensePage(AppContext &context, Shell &shell, QWidget *parent)
    : LedgerPage(context, shell, QStringLiteral("RzComboBox2"), context.dm.ADOQxiaofei, QStringLiteral("DBGridEh2"),
                 parent)
{
    setObjectName(QStringLiteral("ExpensePage"));
    // m_grid must exist before buildTopBar, whose ModePair is given the grid.
    setUpGrid();
    m_search = new ExpenseSearchPanel(this);
    // The charts get a callback instead of a number, so they always read the baby selected at the
    // moment they query.
    m_charts = new ExpenseChartsPanel(context.dm, [this] { return babyId(); }, this);

    auto *middle = new QSplitter(Qt::Horizontal, this);
    middle->addWidget(m_search);
    middle->addWidget(buildGridArea(buildBanner()));
    middle->setStretchFactor(1, 1);
    auto *body = new QSplitter(Qt::Vertical, this);
    body->addWidget(middle);
    body->addWidget(m_charts);
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 2);
    // Charts read only from about 230 pixels on: their values, day numbers and legend.
    // On a 1280 × 800 screen the grid and the charts share the height about evenly.
    m_charts->setMinimumHeight(230);
    // Initial heights of 300 for the grid area and 270 for the charts. The charts' share stays
    // above their 230-pixel minimum.
    body->setSizes({300, 270});
    RememberSplitter(middle, QStringLiteral("ExpensePage/middle"));
    RememberSplitter(body, QStringLiteral("ExpensePage/body"));
    buildTopBar();
    layOutPage()->addWidget(body, 1);

    // Like the charts, the entry dialog asks for the baby when it needs it, so a baby change after
    // the dialog opens is still respected.
    m_form3 = makeWindow<TForm3>(context, [this] { return babyId(); });
    m_form5 = makeWindow<TForm5>(context);
    // Each saved entry reloads the list, shows the new row and refreshes the figures through
    // expenseAdded.
    connect(m_form3, &TForm3::entrySaved, this,
            Guarded([this](qint64 id, const QDate &date) { expenseAdded(id, date); }));
    // The search panel's project list is read again whenever the entry dialog closes.
    connect(m_form3, &TForm3::closed, this, Guarded(this, &ExpensePage::FillProjectFilter));
    connect(m_search, &ExpenseSearchPanel::searchRequested, this, Guarded(this, &ExpensePage::RzBitBtn1Click));
}

void ExpensePage::setUpGrid()
{
    LedgerPage::setUpGrid(ExpenseFieldsStatement(), {{QStringLiteral("xmid"), QStringLiteral("宝宝"), 80},
                                                     {QStringLiteral("datee"), QStringLiteral("日期"), 100},
                                                     {QStringLiteral("xingmu"), QStringLiteral("消费项目"), 120},
                                                     {QStringLiteral("jine"), QStringLiteral("金额（元）"), 110},
                                                     {QStringLiteral("beizhu"), QStringLiteral("备注"), 290}});
    // The project column gets a pick button instead of typing. The button places the TForm5 pick
    // list at the grid. The delegate's parent is the grid, so the grid owns it.
    m_grid->setItemDelegateForColumn(
        m_rows.fieldIndex(QStringLiteral("xingmu")),
        new PickButtonDelegate([this] { DBGridEh2Columns3EditButtonClick(); }, m_grid));
}

void ExpensePage::buildTopBar()
{
    QHBoxLayout *layout = startTopBar();
    QWidget *bar = topBar();
    // The list starts with no selection (index -1). tsNev3Show later restores the stored choice
    // with LoadComboSetting.
    m_period = dropDownList(QStringLiteral("RzComboBox13"),
                            {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("全部")},
                            bar);
    m_order = newOrderSelector(QStringLiteral("RzComboBox12"), -1);
    m_modes = new ModePair(QStringLiteral("xxms3"), QStringLiteral("xxms4"), m_grid, bar);

    layout->addWidget(new QLabel(QStringLiteral("    初始值"), bar));
    layout->addWidget(m_period);
    layout->addWidget(m_order);
    layout->addSpacing(12);
    m_modes->addPanelsTo(layout);
    layout->addStretch();
    addToolButtons({
        {"SpeedButton7", "录入", "录", [this] { SpeedButton7Click(); }},
        {"SpeedButton6", "删除", "删", [this] { SpeedButton6Click(); }},
        {"SpeedButton8", "保存", "存", [this] { SpeedButton8Click(); }},
        {"SpeedButton4", "导出", "导", [this] { SpeedButton4Click(); }},
        {"SpeedButton3", "打印", "印", [this] { SpeedButton3Click(); }},
    });
    // Both lists share one handler, which uses the sender's object name as the setting key.
    // QComboBox::activated fires only on user choices, so restoring a setting in code neither
    // writes it back nor reloads the list.
    for (QComboBox *combo : {m_order, m_period}) {
        connect(combo, &QComboBox::activated, this, Guarded([this, combo] { RzComboBox12Select(combo); }));
    }
}

QWidget *ExpensePage::buildBanner()
{
    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("RzPanel116"));
    m_banner->setFrameShape(QFrame::StyledPanel);
    m_banner->setAutoFillBackground(true);
    QPalette pale = m_banner->palette();
    pale.setColor(QPalette::Window, QColor(255, 244, 196));
    m_banner->setPalette(pale);
    auto *caption = new QLabel(QStringLiteral("现在按搜索框中的条件搜索成长消费数据"), m_banner);
    auto *close = new QToolButton(m_banner);
    close->setObjectName(QStringLiteral("SpeedButton30"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setAutoRaise(true);
    auto *bannerLayout = new QHBoxLayout(m_banner);
    bannerLayout->setContentsMargins(6, 2, 2, 2);
    bannerLayout->addWidget(caption, 1);
    bannerLayout->addWidget(close);
    m_banner->hide();
    connect(close, &QToolButton::clicked, this, Guarded(this, &ExpensePage::SpeedButton30Click));
    return m_banner;
}

// isHidden is true only after an explicit hide. The flag therefore stays correct even when the
// whole page is not visible.
bool ExpensePage::isSearchMode() const
{
    return !m_banner->isHidden();
}

// When showBabies() returns false, nothing else runs. The order and period settings are loaded
// before ReloadExpenses because the list query is built from the combos' current text.
void ExpensePage::tsNev3Show()
{
    if (!showBabies())
        return;
    TDM &dm = m_context.dm;
    const QDate today = appClock().today();
    m_charts->setTotalsDate(today);
    m_charts->ShowPeriodTotals(today);
    // The years are read once and passed to both the search panel and the chart year lists.
    const QList<int> years = ExpenseStats(dm.db(), babyId()).years();
    ResetSearchPanel(years);
    LoadComboSetting(m_order, dm);
    LoadComboSetting(m_period, dm);
    FillProjectFilter();
    // Let the page paint before the slower work; clicks wait until it is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_charts->fillYearLists(years, today.year());
    ReloadExpenses();
    m_charts->FillYearChart();
}

// Runs when the baby changes. Everything that depends on the baby is rebuilt, except the order and
// period settings, which do not.
void ExpensePage::RzComboBox2Select()
{
    // One reading of the years serves the search panel and the chart selectors.
    const QList<int> years = ExpenseStats(m_context.dm.db(), babyId()).years();
    ResetSearchPanel(years);
    m_charts->fillYearLists(years, appClock().today().year());
    ReloadExpenses();
    m_charts->FillYearChart();
}

void ExpensePage::RzComboBox12Select(QComboBox *sender)
{
    // The setting is stored under the combo's object name before the list is read again with the
    // new text.
    m_context.dm.WriteSetting(sender->objectName(), sender->currentText());
    ReloadExpenses();
}

void ExpensePage::ResetSearchPanel(const QList<int> &years)
{
    const QDate today = appClock().today();
    m_search->reset(years, today);
    m_charts->selectDayChartMonth(today.month());
}

void ExpensePage::FillProjectFilter()
{
    m_search->setProjects(ExpenseProjects(m_context.dm));
}

// The statement is built from the baby, the period text, the order text and today's date. Running
// it leaves search mode. The charts are then set back to the current year and month.
void ExpensePage::ReloadExpenses()
{
    const QDate today = appClock().today();
    const SqlStatement st = ExpenseListStatement(babyId(), m_period->currentText(), m_order->currentText(), today);
    openQuery(st.sql, st.params);
    m_banner->hide();
    m_charts->selectYearAndMonth(today.year(), today.month());
    m_charts->FillDayChart();
    m_charts->FillMonthChart();
    m_charts->setTotalsDate(today);
    m_charts->ShowPeriodTotals(today);
}

void ExpensePage::SearchExpenses()
{
    // The search uses the same sort direction as the order list, so switching to a search does not
    // reverse the rows.
    const ExpenseSearch search = m_search->criteria(IsDescendingOrder(m_order->currentText()));
    const SqlStatement st = ExpenseSearchStatement(babyId(), search);
    openQuery(st.sql, st.params);
    // Showing the banner is what makes isSearchMode() report true until ReloadExpenses hides it
    // again.
    m_banner->show();
}

// After rows change: the totals for the picker's date, the year lists (choices kept)
// and all three charts. The grid keeps the rows it lists.
void ExpensePage::RefreshFigures(int fallbackYear)
{
    // The totals keep the date they last showed rather than jumping to today.
    m_charts->ShowPeriodTotals(m_charts->totalsDate());
    const QList<int> years = ExpenseStats(m_context.dm.db(), babyId()).years();
    m_search->refreshYears(years, fallbackYear);
    m_charts->fillYearLists(years, 0, fallbackYear);
    m_charts->FillDayChart();
    m_charts->FillMonthChart();
    m_charts->FillYearChart();
}

void ExpensePage::SpeedButton7Click()
{
    // The entry dialog opens only when babyListed() approves.
    if (babyListed())
        bringUp(m_form3);
}

void ExpensePage::SpeedButton6Click()
{
    // The figures are refreshed only when DeleteSelectedRows reports that rows were deleted.
    if (DeleteSelectedRows(m_grid, m_context, m_shell.window()))
        RefreshFigures(appClock().today().year());
}

void ExpensePage::SpeedButton8Click()
{
    PostGridEdits(m_grid, m_context, m_shell.window());
    // Today's year is the fallback for a year list that would otherwise have no selection.
    RefreshFigures(appClock().today().year());
}

void ExpensePage::SpeedButton4Click()
{
    exportGrid(QStringLiteral("宝宝成长消费.xls"));
}

void ExpensePage::SpeedButton3Click()
{
    printGrid();
}

void ExpensePage::DBGridEh2Columns3EditButtonClick()
{
    PlacePickList(m_form5, m_grid);
}

// The fallback year is the new entry's year. For example, an entry dated in 2021 selects 2021 in a
// year list that had lost its choice.
void ExpensePage::expenseAdded(qint64 id, const QDate &date)
{
    // The list is read again with its period (or search) and order: the new row stands
    // where they put it, and shows only when it belongs there.
    ReloadShowingRow(m_grid, id);
    RefreshFigures(date.year());
}
