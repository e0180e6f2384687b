/*
 * Runs one baby's growth page: four sub-pages for vaccinations, heights, weights and health
 * visits, each with a grid bound to its own dataset from the data module, a browse/modify pair and
 * an entry dialog. Heights and weights also show a chart and percentile curves, and vaccinations
 * show the vaccine plan. The top-bar buttons act on the sub-page shown, which shownKind() finds
 * from the outer tab index. Showing the page or picking a baby reloads every list and chart. A new
 * sort order reloads only the lists, and a saved entry rebuilds its own sub-page's chart and
 * selects the new row.
 */
#include "growth/ui/growthpage.h"

#include "base/toplevel.h"
#include "growth/growthcurves.h"
#include "growth/ui/growthchartview.h"
#include "growth/ui/percentilechartview.h"
#include "growth/ui/tform25.h"
#include "growth/ui/tform26.h"
#include "growth/ui/tform27.h"
#include "growth/ui/tform28.h"
#include "growth/ui/vaccineplanview.h"
#include "profile/babyprofile.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/gridactions.h"
#include "widgets/gridfind.h"
#include "widgets/modepair.h"
#include "widgets/settingcontrols.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The measurement columns are shown in red.
class MeasureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Red is set for both the normal and the selected text so the value stays red when its row is
    // selected; numbers are also right-aligned.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::Text, Qt::red);
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// Object names, caption and columns of one sub-page. browse and modify name the two panels given
// to ModePair, and tab names the sub-page widget.
struct KindLayout
{
    const char *tab;
    const char *caption;
    const char *grid;
    const char *browse;
    const char *modify;
    QList<DataGrid::Column> columns; // after the baby column
    const char *measureField;        // shown in red; empty for none
};

// Field names are plain ASCII, while titles are UTF-8 literals holding Chinese text, hence the two
// conversions.
DataGrid::Column column(const char *field, const char *title, int width)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width};
}

// The array is indexed by int(kind), so its entries must follow the GrowthKind values:
// vaccinations, heights, weights, health.
const KindLayout &layoutOf(GrowthKind kind)
{
    static const KindLayout layouts[] = {
        {"cxTabSheet12", "疫苗接种记录", "DBGridEh6", "xxms7", "xxms8",
         {column("datee", "接种日期", 100), column("ymiao", "疫苗名称", 150), column("beizhu", "备注", 300)}, ""},
        {"cxTabSheet13", "身高记录", "DBGridEh7", "xxms9", "xxms10",
         {column("datee", "测量日期", 100), column("shengao", "身高（cm）", 100), column("beizhu", "备注", 300)},
         "shengao"},
        {"cxTabSheet14", "体重记录", "DBGridEh8", "xxms11", "xxms12",
         {column("datee", "测量日期", 100), column("tizhong", "体重（kg）", 100), column("beizhu", "备注", 300)},
         "tizhong"},
        {"cxTabSheet15", "健康信息管理", "DBGridEh9", "xxms13", "xxms14",
         {column("datee", "就诊日期", 100), column("yiy", "就诊医院", 150), column("zb", "疾病描述", 200),
          column("xxi", "详细描述", 300)},
         ""},
    };
    return layouts[int(kind)];
}

// Health and any value the switch does not list both fall through to the health dataset, so every
// path returns a reference.
Dataset &recordsOf(TDM &dm, GrowthKind kind)
{
    switch (kind) {
    case GrowthKind::Vaccinations:
        return dm.ADOQyimiao;
    case GrowthKind::Heights:
        return dm.ADOQshengao;
    case GrowthKind::Weights:
        return dm.ADOQtizhong;
    case GrowthKind::Health:
        break;
    }
    return dm.ADOQjiankang;
}

// Tabs are added in this order, so a tab index maps back to its kind through this array.
const GrowthKind kKinds[] = {GrowthKind::Vaccinations, GrowthKind::Heights, GrowthKind::Weights, GrowthKind::Health};
} // namespace

GrowthPage::GrowthPage(AppContext &context, Shell &shell, QWidget *parent)
    : BabyRecordPage(context, shell, QStringLiteral("RzComboBox6"), parent)
{
    setObjectName(QStringLiteral("GrowthPage"));
    m_heightChart = new GrowthChartView(QStringLiteral("Chart5"), this);
    m_weightChart = new GrowthChartView(QStringLiteral("Chart6"), this);
    m_heightCurves = new PercentileChartView(GrowthChart::Height, QStringLiteral("whoChart1"), this);
    m_weightCurves = new PercentileChartView(GrowthChart::Weight, QStringLiteral("whoChart2"), this);
    m_plan = new VaccinePlanView(context, this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("cxPageControl9"));
    // buildTopBar must run before the loop, because setUpGrid reloads each list and
    // ReloadGrowthGrid reads m_order's current text.
    buildTopBar();
    for (GrowthKind kind : kKinds) {
        SubPage &s = m_subs[int(kind)];
        s.kind = kind;
        s.records = &recordsOf(context.dm, kind);
        // Only heights and weights get a chart and curves; buildSubPage uses a null chart to give
        // vaccinations the plan tab instead.
        s.chart = kind == GrowthKind::Heights ? m_heightChart
                  : kind == GrowthKind::Weights ? m_weightChart
                                                : nullptr;
        s.curves = kind == GrowthKind::Heights ? m_heightCurves
                   : kind == GrowthKind::Weights ? m_weightCurves
                                                 : nullptr;
        setUpGrid(s);
        showBabyNames(s.grid);
        const KindLayout &l = layoutOf(kind);
        // buildSubPage comes after setUpGrid because it moves the grid created there into the
        // sub-page.
        m_tabs->addTab(buildSubPage(s, QString::fromLatin1(l.browse), QString::fromLatin1(l.modify)),
                       QString::fromUtf8(l.caption));
    }
    m_tabs->setCurrentIndex(0); // the vaccinations first
    // Each dialog lands in m_subs by index, so the subs must already hold their kinds and grids.
    setUpDialogs();

    layOutPage()->addWidget(m_tabs, 1);
}

void GrowthPage::setUpGrid(SubPage &s)
{
    const KindLayout &l = layoutOf(s.kind);
    s.grid = new DataGrid(QString::fromLatin1(l.grid), this);
    // Opened empty first, so that the grid knows the fields before the first list loads.
    ReloadGrowthGrid(*s.records, s.kind);
    s.grid->setDataset(s.records);
    // Every grid starts with the baby column ("xmid") and then adds its kind's own columns.
    s.grid->setColumns(QList<DataGrid::Column>{column("xmid", "宝宝", 80)} + l.columns);
    // An empty measureField has a zero first character, so vaccinations and health get no red
    // column.
    if (*l.measureField) {
        // The delegate's column is the dataset's field index of the measure field, and the grid
        // owns the delegate.
        s.grid->setItemDelegateForColumn(s.records->fieldIndex(QString::fromLatin1(l.measureField)),
                                         new MeasureDelegate(s.grid));
    }
    FollowCurrentRow(s.grid);
    InstallGridFind(s.grid, m_context.prompter());
}

QWidget *GrowthPage::buildSubPage(SubPage &s, const QString &browseName, const QString &modifyName)
{
    auto *page = new QWidget(m_tabs);
    page->setObjectName(QString::fromLatin1(layoutOf(s.kind).tab));
    // The mode panels are built around the grid and placed above it in the same area.
    s.modes = new ModePair(browseName, modifyName, s.grid, page);
    auto *modeBar = new QHBoxLayout;
    s.modes->addPanelsTo(modeBar);
    modeBar->addStretch();

    auto *gridArea = new QWidget(page);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addLayout(modeBar);
    s.grid->setParent(gridArea);
    gridLayout->addWidget(s.grid, 1);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    // Health visits have no chart or plan, so their page holds only the list.
    if (s.kind == GrowthKind::Health) {
        layout->addWidget(gridArea);
        return page;
    }
    // The list and its views on tabs of their own: heights and weights with their chart
    // and growth curves, vaccinations with the plan.
    auto *inner = new QTabWidget(page);
    // "jhPageControl1" is the name showDoseInPlan searches for to bring the plan forward.
    inner->setObjectName(s.kind == GrowthKind::Heights   ? QStringLiteral("cxPageControl10")
                         : s.kind == GrowthKind::Weights ? QStringLiteral("cxPageControl11")
                                                         : QStringLiteral("jhPageControl1"));
    inner->addTab(gridArea, QStringLiteral("列表"));
    if (s.chart) {
        inner->addTab(s.chart, QStringLiteral("图表"));
        inner->addTab(s.curves, QStringLiteral("生长曲线"));
    } else {
        // Only vaccinations reach this branch, since health returned above, so the single plan
        // widget is placed once.
        inner->addTab(m_plan, QStringLiteral("免疫计划"));
    }
    layout->addWidget(inner);
    return page;
}

void GrowthPage::buildTopBar()
{
    QHBoxLayout *layout = startTopBar();
    m_order = addOrderSelector(QStringLiteral("czComboBox24"), 0);
    layout->addStretch();
    addToolButtons({
        {"SpeedButton19", "录入", "录", [this] { SpeedButton19Click(); }},
        {"SpeedButton18", "删除", "删", [this] { SpeedButton18Click(); }},
        {"SpeedButton20", "保存", "存", [this] { SpeedButton20Click(); }},
        {"SpeedButton23", "刷新", "刷", [this] { SpeedButton23Click(); }},
    });
    // QComboBox::activated fires only on a user's choice, so restoring the saved order at show
    // time neither writes the setting nor reloads here.
    connect(m_order, &QComboBox::activated, this, Guarded(this, &GrowthPage::czComboBox24Select));
}

void GrowthPage::setUpDialogs()
{
    // babyId() is read when a dialog calls the lambda, so each save uses the baby chosen at that
    // moment.
    auto baby = [this] { return babyId(); };
    // Slot k must match the kind whose int value is k; openPlannedDose relies on slot 0 being a
    // TForm25.
    m_subs[0].dialog = makeWindow<TForm25>(m_context, baby);
    m_subs[1].dialog = makeWindow<TForm26>(m_context, baby);
    m_subs[2].dialog = makeWindow<TForm27>(m_context, baby);
    m_subs[3].dialog = makeWindow<TForm28>(m_context, baby);
    for (const SubPage &s : m_subs) {
        // s refers to an element of the member array m_subs, so the captured reference lives as
        // long as the page.
        connect(s.dialog, &GrowthEntryDialog::recordSaved, this, Guarded([this, &s] { recordSaved(s); }));
    }
    connect(m_plan, &VaccinePlanView::recordRequested, this, Guarded([this](const QString &vaccine, const QDate &date) {
                openPlannedDose(vaccine, date);
            }));
}

GrowthKind GrowthPage::shownKind() const
{
    // qBound turns an index of -1 (no tab current) into vaccinations.
    return kKinds[qBound(0, m_tabs->currentIndex(), 3)];
}

void GrowthPage::showDoseInPlan(const QString &key)
{
    // The outer tab is switched first so that currentWidget() is the vaccinations page when its
    // inner tabs are searched; the dose is selected even if that search finds nothing.
    m_tabs->setCurrentIndex(int(GrowthKind::Vaccinations));
    if (auto *inner = m_tabs->currentWidget()->findChild<QTabWidget *>(QStringLiteral("jhPageControl1")))
        inner->setCurrentWidget(m_plan);
    m_plan->selectDose(key);
}

void GrowthPage::ReloadGrowthGrid(Dataset &query, GrowthKind kind)
{
    // The order combo's text picks the SQL ordering, and the baby id is bound as the query's only
    // parameter.
    query.reopen(GrowthListSql(kind, m_order->currentText()), {babyId()});
}

void GrowthPage::FillGrowthChart(GrowthChartView *chart, GrowthChart which)
{
    chart->clearPoints();
    // The lease is held until the function returns, covering the read of the points.
    const QueryLease common = m_context.dm.borrowCommon();
    chart->setPoints(ReadGrowthPoints(*common, which, babyId()));
}

void GrowthPage::rebuildChart(const SubPage &s)
{
    // The plan is redrawn for the chosen baby's id and the name shown in the baby selector.
    if (s.kind == GrowthKind::Vaccinations)
        m_plan->showPlan(babyId(), babySelector()->currentText());
    if (!s.chart)
        return;
    const GrowthChart which = s.kind == GrowthKind::Heights ? GrowthChart::Height : GrowthChart::Weight;
    FillGrowthChart(s.chart, which);
    const int baby = babyId();
    // The curves need the profile's birth date and sex. The points are read again with a new
    // lease, because FillGrowthChart's lease ended when it returned.
    const BabyFacts facts = ReadBabyFacts(m_context.dm, baby);
    const QueryLease common = m_context.dm.borrowCommon();
    s.curves->setCurves(BuildGrowthCurves(which, facts, ReadGrowthPoints(*common, which, baby)),
                        facts.birth, SexFromProfileText(facts.sex));
}

void GrowthPage::tsNev7Show()
{
    // When showBabies() returns false, nothing is loaded and the saved order is not restored.
    if (!showBabies())
        return;
    // The saved order is restored before reloading so the lists open in that order.
    LoadComboSetting(m_order, m_context.dm);
    reloadAll();
}

void GrowthPage::RzComboBox6Select()
{
    reloadAll();
}

void GrowthPage::reloadAll()
{
    // Each chart and the plan are rebuilt once, and all four lists are reopened for the baby now
    // chosen.
    rebuildChart(m_subs[int(GrowthKind::Vaccinations)]);
    rebuildChart(m_subs[int(GrowthKind::Heights)]);
    for (GrowthKind kind : {GrowthKind::Vaccinations, GrowthKind::Heights, GrowthKind::Weights})
        ReloadGrowthGrid(*sub(kind).records, kind);
    rebuildChart(m_subs[int(GrowthKind::Weights)]);
    ReloadGrowthGrid(*sub(GrowthKind::Health).records, GrowthKind::Health);
}

void GrowthPage::czComboBox24Select()
{
    // The choice is stored under the combo's object name.
    m_context.dm.WriteSetting(m_order->objectName(), m_order->currentText());
    // The charts stay: they are always in date order.
    for (GrowthKind kind : kKinds)
        ReloadGrowthGrid(*sub(kind).records, kind);
}

void GrowthPage::SpeedButton19Click()
{
    // The dialog opens only when babyListed() holds, and it is the one for the sub-page shown.
    if (babyListed())
        bringUp(sub(shownKind()).dialog);
}

void GrowthPage::openPlannedDose(const QString &vaccine, const QDate &date)
{
    // The cast relies on setUpDialogs having put a TForm25 in the vaccinations slot.
    auto *dialog = static_cast<TForm25 *>(sub(GrowthKind::Vaccinations).dialog);
    dialog->prefill(vaccine, date);
    bringUp(dialog);
}

void GrowthPage::SpeedButton18Click()
{
    const SubPage &s = sub(shownKind());
    // The chart is redrawn only when DeleteSelectedRows reports success.
    if (DeleteSelectedRows(s.grid, m_context, m_shell.window()))
        rebuildChart(s);
}

void GrowthPage::SpeedButton20Click()
{
    const SubPage &s = sub(shownKind());
    // The chart is redrawn after posting whatever PostGridEdits did.
    PostGridEdits(s.grid, m_context, m_shell.window());
    rebuildChart(s);
}

void GrowthPage::SpeedButton23Click()
{
    const SubPage &s = sub(shownKind());
    ReloadGrowthGrid(*s.records, s.kind);
    rebuildChart(s);
}

void GrowthPage::recordSaved(const SubPage &s)
{
    rebuildChart(s);
    // The new row is the dataset's current one: show it.
    const int row = s.records->currentRow();
    // A current row of -1, or one past the end, selects nothing.
    if (row >= 0 && row < s.records->recordCount()) {
        s.grid->selectRow(row);
        s.grid->scrollTo(s.records->index(row, s.records->fieldIndex(QStringLiteral("datee"))));
    }
}
