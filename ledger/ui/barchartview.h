#pragma once

#include <QChartView>

class QBarSeries;
class QCategoryAxis;
class QValueAxis;

// A bar chart as the ledger pages draw them: one bar per value, each in its own colour
// from the chart's palette and marked with its value, the bar labels along the bottom
// axis and the values in the legend; no title, no zooming, no grid lines across the
// bottom axis, and grid bands in pale grey and white. The legend stands on the right in
// as many columns as its entries need at the chart's height, so that a month's 31
// values all show on a low chart.
class BarChartView : public QChartView
{
    Q_OBJECT

public:
    explicit BarChartView(const QString &objectName, QWidget *parent = nullptr);

    /// Replaces the bars; labels and values go in pairs, left to right.
    void setBars(const QStringList &labels, const QList<double> &values);
    void clearBars() { setBars({}, {}); }

    QStringList barLabels() const { return m_labels; }
    QList<double> barValues() const;
    /// Each bar's legend entry: its name and its value ("3日 25.5").
    QStringList legendTexts() const;
    /// What follows a bar label to name it in the legend ("日" after a bare day number).
    void setLegendNameSuffix(const QString &suffix) { m_legendNameSuffix = suffix; }
    QColor barColor(int bar) const;

    /// How a value reads on its mark and in the legend: cents at most, no trailing zeros.
    static QString valueText(double value);

    /// Where each legend entry is drawn, in the view's coordinates.
    QList<QRectF> legendEntryRects() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    void layOutLegend();

    QBarSeries *m_series;
    QCategoryAxis *m_axisX;
    QValueAxis *m_axisY;
    QStringList m_labels;
    QString m_legendNameSuffix;
    QList<QRectF> m_legendEntries;
};
