#pragma once

#include "growth/growthcurves.h"

#include <QPair>
#include <QWidget>

class QAbstractSeries;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

// "生长曲线": a child's heights or weights placed by age in months over the WHO
// percentile curves P3 to P97 of the child's sex, with the length standard's step at two
// years drawn as two segments. Each point tells its date, age, value and percentile when
// the mouse rests on it. Above the chart a notice says what the profile lacks (sex, birth
// date) and which values are marked as implausible instead of drawn on the curve.
class PercentileChartView : public QWidget
{
    Q_OBJECT

public:
    PercentileChartView(GrowthChart which, const QString &objectName, QWidget *parent = nullptr);

    void setCurves(const GrowthCurves &curves, const QDate &birth, Sex sex);

    QChartView *chartView() const { return m_view; }
    /// The notice above the chart; hidden when there is nothing to say.
    QLabel *notice() const { return m_notice; }
    /// Where the child's drawn points stand: (age in months, value), in date order.
    QList<QPointF> childPositions() const;
    /// The implausible values' markers.
    QList<QPointF> implausiblePositions() const;
    /// The curves' names in the legend (P3 … P97), each once.
    QStringList bandNames() const;
    /// The number of line pieces of one curve ("P50").
    int segmentCount(const QString &bandName) const;
    /// The text shown over a marker, by its place among childPositions() (drawn) or
    /// implausiblePositions() (implausible).
    QString tooltipOf(int drawnIndex) const;
    QString implausibleTooltipOf(int index) const;
    QValueAxis *ageAxis() const { return m_axisX; }
    QValueAxis *valueAxis() const { return m_axisY; }

private:
    void clearSeries();
    void addBands(const QList<PercentileBand> &bands, double lastMonth);
    void addChild(const QList<CurvePoint> &points);
    void fitAxes(const QList<PercentileBand> &bands, const QList<CurvePoint> &points);
    void applyRanges();
    void attach(QAbstractSeries *series, bool inLegend);
    void showNotice(const GrowthCurves &curves);
    QString textOf(const CurvePoint &point) const;
    void hovered(QScatterSeries *series, const QList<int> &indexes, const QPointF &at, bool entered);

    GrowthChart m_which;
    QDate m_birth;
    Sex m_sex = Sex::Unknown;
    QList<CurvePoint> m_points;
    QList<int> m_drawn;       // indexes into m_points of the child's markers
    QList<int> m_implausible; // indexes into m_points of the implausible markers
    QLabel *m_notice;
    QChartView *m_view;
    QValueAxis *m_axisX;
    QValueAxis *m_axisY;
    QScatterSeries *m_markers = nullptr;
    QScatterSeries *m_wrongMarkers = nullptr;
    double m_lastMonth = 24.0;
    QPair<double, double> m_valueRange{0.0, 1.0}; // fitted to the bands and points shown
};
