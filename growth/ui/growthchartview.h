#pragma once

#include "growth/growthrecords.h"

#include <QChartView>

class QCategoryAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

// A line chart of measurements as the growth page draws them: one line through the
// points in date order, placed at equal distances whatever the time between two
// measurements, each point with a small square marker in its own colour from the
// chart's palette and its value marked above it, each point's date along the bottom
// axis and the values in the legend; no title, no zooming, no grid lines across the
// bottom axis, and grid bands in pale grey and white.
class GrowthChartView : public QChartView
{
    Q_OBJECT

public:
    explicit GrowthChartView(const QString &objectName, QWidget *parent = nullptr);

    /// Replaces the points; they are drawn in the order given.
    void setPoints(const QList<GrowthPoint> &points);
    void clearPoints() { setPoints({}); }

    QLineSeries *lineSeries() const { return m_line; }
    int pointCount() const { return int(m_points.size()); }
    QList<double> pointValues() const;
    /// Where the points stand along the bottom axis.
    QList<double> pointPositions() const;
    /// The date under each point, as the user reads it.
    QStringList pointLabels() const;
    QStringList legendTexts() const;
    QColor pointColor(int point) const;

    /// How a value reads in the legend; the same as its mark above the point.
    static QString valueText(double value);

private:
    void clearLegendEntries();
    void placeDateLabels(const QStringList &labels);
    void fitValueAxis();

    QLineSeries *m_line;
    QScatterSeries *m_markers; // the squares drawn over the line's points
    QCategoryAxis *m_axisX;
    QValueAxis *m_axisY;
    QList<GrowthPoint> m_points;
    QList<QLineSeries *> m_legendEntries;
};
