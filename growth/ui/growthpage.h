#pragma once

#include "growth/growthrecords.h"
#include "widgets/babyrecordpage.h"

class DataGrid;
class Dataset;
class GrowthChartView;
class GrowthEntryDialog;
class ModePair;
class PercentileChartView;
class VaccinePlanView;
class QComboBox;
class QTabWidget;
class QToolButton;

// The page "成长记录" (tsNev7): one baby's vaccinations, heights, weights and health
// visits, each kind on a sub-page with its own grid and browse/modify pair, the heights
// and weights with a chart, a sort order for all four lists and a toolbar that acts on
// the sub-page shown. It owns the entry dialogs TForm25 to TForm28.
class GrowthPage : public BabyRecordPage
{
    Q_OBJECT

public:
    GrowthPage(AppContext &context, Shell &shell, QWidget *parent = nullptr);

    void pageShown() override { tsNev7Show(); }

    void ReloadGrowthGrid(Dataset &query, GrowthKind kind);
    void FillGrowthChart(GrowthChartView *chart, GrowthChart which);

    DataGrid *grid(GrowthKind kind) const { return sub(kind).grid; }
    ModePair *modes(GrowthKind kind) const { return sub(kind).modes; }
    GrowthEntryDialog *entryDialog(GrowthKind kind) const { return sub(kind).dialog; }
    GrowthChartView *heightChart() const { return m_heightChart; }
    GrowthChartView *weightChart() const { return m_weightChart; }
    /// "生长曲线" of the heights and of the weights; "免疫计划" of the vaccinations.
    PercentileChartView *heightCurves() const { return m_heightCurves; }
    PercentileChartView *weightCurves() const { return m_weightCurves; }
    VaccinePlanView *vaccinePlan() const { return m_plan; }
    /// The kind of the sub-page showing.
    GrowthKind shownKind() const;
    /// Shows the vaccination plan of the baby chosen with the dose of key selected.
    void showDoseInPlan(const QString &key);

private:
    struct SubPage
    {
        GrowthKind kind;
        Dataset *records = nullptr;
        DataGrid *grid = nullptr;
        ModePair *modes = nullptr;
        GrowthEntryDialog *dialog = nullptr;
        GrowthChartView *chart = nullptr; // heights and weights only
        PercentileChartView *curves = nullptr; // heights and weights only
    };

    const SubPage &sub(GrowthKind kind) const { return m_subs[int(kind)]; }
    void buildTopBar();
    QWidget *buildSubPage(SubPage &sub, const QString &browseName, const QString &modifyName);
    void setUpGrid(SubPage &sub);
    void setUpDialogs();

    void tsNev7Show();
    void babySelected() override { RzComboBox6Select(); }
    void RzComboBox6Select();
    void czComboBox24Select();
    void SpeedButton19Click();
    void SpeedButton18Click();
    void SpeedButton20Click();
    void SpeedButton23Click();
    void reloadAll();
    void rebuildChart(const SubPage &sub);
    void openPlannedDose(const QString &vaccine, const QDate &date);
    void recordSaved(const SubPage &sub);

    QComboBox *m_order = nullptr; // czComboBox24
    QTabWidget *m_tabs = nullptr; // cxPageControl9
    GrowthChartView *m_heightChart = nullptr; // Chart5
    GrowthChartView *m_weightChart = nullptr; // Chart6
    PercentileChartView *m_heightCurves = nullptr;
    PercentileChartView *m_weightCurves = nullptr;
    VaccinePlanView *m_plan = nullptr;
    SubPage m_subs[4];
};
