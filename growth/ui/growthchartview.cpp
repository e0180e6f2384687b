/*
 * Draws measurements as a line with square markers at equal steps along a category axis, one step
 * per point, with each point's date under it and one legend entry per value. setPoints rebuilds
 * everything from the list: positions, marker colours, legend series, date labels and the value
 * range. The line, the markers and the legend entries share point indices, so the ith colour,
 * label and legend entry belong to the ith measurement. The read-back methods report what was
 * drawn.
 */
#include "growth/ui/growthchartview.h"

#include "base/dateformats.h"
#include "widgets/chartlook.h"

#include <QCategoryAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

namespace {
const QColor kLineColour(70, 110, 160);
constexpr int kUprightLabels = 8; // more dates than this are written aslant

// The chart's palette: strong colours that stand apart on white, taken in turn.
const QList<QColor> &pointColours()
{
    static const QList<QColor> colours{
        QColor(230, 25, 75),  QColor(60, 140, 60),  QColor(0, 110, 200), QColor(245, 130, 48),
        QColor(145, 30, 180), QColor(0, 150, 150),  QColor(200, 50, 170), QColor(150, 120, 0),
        QColor(128, 0, 0),    QColor(80, 80, 200),  QColor(170, 110, 40), QColor(0, 0, 128),
    };
    return colours;
}

QColor colourOf(int point)
{
    // Colours repeat after twelve points: the point at index 13 takes the colour of index 1.
    return pointColours().at(point % pointColours().size());
}

// The bottom axis keys its labels by text, and two measurements of one day share a
// date: such a label is told apart by zero-width spaces, which draw nothing.
QString distinctLabel(const QString &label, QHash<QString, int> &seen)
{
    // The first use of a label adds no space and the second adds one, so two measurements on one
    // date get labels that differ only in an invisible character.
    const int repeats = seen[label]++;
    return label + QString(repeats, QChar(0x200B));
}
} // namespace

GrowthChartView::GrowthChartView(const QString &objectName, QWidget *parent)
    : QChartView(parent)
    , m_line(new QLineSeries)
    , m_markers(new QScatterSeries)
    , m_axisX(new QCategoryAxis)
    , m_axisY(new QValueAxis)
{
    setObjectName(objectName);
    ApplyRecordChartLook(this);
    QChart *c = chart();

    m_line->setPen(QPen(kLineColour, 2));
    // An invisible marker of the squares' size keeps the value marks clear of them.
    QImage room(7, 7, QImage::Format_ARGB32);
    room.fill(Qt::transparent);
    m_line->setLightMarker(room);
    m_line->setPointLabelsVisible(true);
    m_line->setPointLabelsFormat(QStringLiteral("@yPoint"));
    m_line->setPointLabelsColor(Qt::black);
    m_line->setPointLabelsClipping(false);
    m_markers->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    m_markers->setMarkerSize(7);
    m_markers->setBorderColor(Qt::darkGray);

    c->addAxis(m_axisX, Qt::AlignBottom);
    c->addAxis(m_axisY, Qt::AlignLeft);
    // Both series share the two axes, so the squares sit exactly on the line's points. Their own
    // legend markers are hidden.
    for (QXYSeries *series : {static_cast<QXYSeries *>(m_line), static_cast<QXYSeries *>(m_markers)}) {
        c->addSeries(series);
        series->attachAxis(m_axisX);
        series->attachAxis(m_axisY);
        for (QLegendMarker *marker : c->legend()->markers(series))
            marker->setVisible(false); // the legend lists the values instead
    }
    m_axisX->setGridLineVisible(false);
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    ApplyGridBands(m_axisY);
    setPoints({});
}

QString GrowthChartView::valueText(double value)
{
    return QString::number(value); // as the series writes its marks
}

void GrowthChartView::setPoints(const QList<GrowthPoint> &points)
{
    m_points = points;
    QList<QPointF> xy;
    QStringList labels;
    for (int i = 0; i < points.size(); ++i) {
        // x is the point's index, not its date, which is what makes the steps equal.
        xy.append(QPointF(i, points[i].value));
        labels.append(DateFormats::formatShortDate(points[i].date));
    }
    m_line->replace(xy);
    m_markers->replace(xy);
    // Old per-point colours are cleared first, so no colour set for an earlier list stays.
    m_markers->clearPointsConfiguration();
    clearLegendEntries();
    for (int i = 0; i < points.size(); ++i) {
        m_markers->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, colourOf(i));
        // Each legend entry is an empty line series that lends only its name and colour to a
        // legend marker. It has no points and is attached to no axis.
        auto *entry = new QLineSeries;
        entry->setName(valueText(points[i].value));
        entry->setColor(colourOf(i));
        chart()->addSeries(entry);
        m_legendEntries.append(entry);
    }
    placeDateLabels(labels);
    fitValueAxis();
}

void GrowthChartView::clearLegendEntries()
{
    for (QLineSeries *entry : std::as_const(m_legendEntries)) {
        chart()->removeSeries(entry);
        // removeSeries hands ownership of the series back, so the entry is deleted here.
        delete entry;
    }
    m_legendEntries.clear();
}

void GrowthChartView::placeDateLabels(const QStringList &labels)
{
    // The old categories are removed by their labels before the new ones go in, which is one
    // reason each label must be distinct.
    for (const QString &label : m_axisX->categoriesLabels())
        m_axisX->remove(label);
    QHash<QString, int> seen;
    for (int i = 0; i < labels.size(); ++i)
        m_axisX->append(distinctLabel(labels[i], seen), i);
    m_axisX->setStartValue(-0.5);
    // Half a step on either side keeps the first and last markers off the edges. Three points give
    // −0.5 to 2.5, and no points still give −0.5 to 0.5.
    m_axisX->setRange(-0.5, qMax(0.5, labels.size() - 0.5));
    m_axisX->setLabelsAngle(labels.size() > kUprightLabels ? -45 : 0);
}

void GrowthChartView::fitValueAxis()
{
    if (m_points.isEmpty()) {
        m_axisY->setRange(0.0, 1.0);
        return;
    }
    double low = m_points.first().value;
    double high = low;
    for (const GrowthPoint &p : std::as_const(m_points)) {
        low = qMin(low, p.value);
        high = qMax(high, p.value);
    }
    // Values from 5 to 9 give a span of 4 and a range of 4.6 to 9.8 before nice numbers round it.
    double span = high - low;
    // Equal values have no span: when all are 8.0, the span becomes 1, the larger of 1 and 0.8.
    if (span <= 0.0)
        span = qMax(1.0, qAbs(high) * 0.1);
    // Room below the lowest marker and above the highest mark.
    m_axisY->setRange(low - span * 0.1, high + span * 0.2);
    m_axisY->applyNiceNumbers();
}

QList<double> GrowthChartView::pointValues() const
{
    QList<double> values;
    for (const QPointF &p : m_line->points())
        values.append(p.y());
    return values;
}

QList<double> GrowthChartView::pointPositions() const
{
    QList<double> positions;
    for (const QPointF &p : m_line->points())
        positions.append(p.x());
    return positions;
}

QStringList GrowthChartView::pointLabels() const
{
    // Read back from the axis, in the order of the points it stands under.
    QStringList labels;
    for (const QString &label : m_axisX->categoriesLabels())
        labels.append(QString(label).remove(QChar(0x200B)));
    return labels;
}

QStringList GrowthChartView::legendTexts() const
{
    QStringList texts;
    for (QLineSeries *entry : m_legendEntries) {
        for (const QLegendMarker *marker : chart()->legend()->markers(entry))
            texts.append(marker->label());
    }
    return texts;
}

QColor GrowthChartView::pointColor(int point) const
{
    return m_markers->pointConfiguration(point).value(QXYSeries::PointConfiguration::Color).value<QColor>();
}
