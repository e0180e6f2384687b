/*
 * Draws one child's heights or weights by age in months over standard percentile curves. setCurves
 * is the single entry point. It stores the birth date, sex and points, clears the old series,
 * writes the notice and hides the chart when there is no birth date. Otherwise it fits the axes,
 * adds the bands, adds the child's points and then sets the ranges again. m_drawn and
 * m_implausible map each marker back to its entry in m_points, which hover tooltips and the test
 * accessors use.
 */
#include "growth/ui/percentilechartview.h"

#include "base/dateformats.h"
#include "widgets/chartlook.h"

#include <QAreaSeries>
#include <QChartView>
#include <QCursor>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kOuterCurve(205, 90, 90);   // P3, P97
const QColor kInnerCurve(230, 150, 40);  // P15, P85
const QColor kMiddleCurve(40, 150, 70);  // P50
const QColor kOuterBand(225, 242, 228);  // between P3 and P97
const QColor kInnerBand(200, 232, 206);  // between P15 and P85
const QColor kChild(20, 70, 170);
const QColor kImplausible(220, 0, 0);
constexpr double kFiveYears = 60.0;

// Only P50 is solid (green, width 2); P15 and P85 are dashed orange, and any other name, such as
// P3 or P97, is dashed red at width 1.2.
QPen curvePen(const QString &name)
{
    if (name == u"P50")
        return QPen(kMiddleCurve, 2);
    QPen pen(name == u"P15" || name == u"P85" ? kInnerCurve : kOuterCurve, 1.2);
    pen.setStyle(Qt::DashLine);
    return pen;
}

// A segment cut at the last month the chart shows.
QList<QPointF> upTo(const QList<QPointF> &segment, double lastMonth)
{
    // Points are kept in their own order. The 1e-9 tolerance keeps a point that sits on the last
    // month but picked up a rounding error, for example x = 24.0000000001 with lastMonth 24.
    QList<QPointF> points;
    for (const QPointF &p : segment) {
        if (p.x() <= lastMonth + 1e-9)
            points.append(p);
    }
    return points;
}

// Only implausible values stay off the curve; OutsideAges points count as drawn here.
bool drawn(const CurvePoint &p)
{
    return p.kind != CurvePoint::Kind::Implausible;
}

// Tick spacing in months for an axis that ends at span: 12 gives 1, 18 gives 3, 48 gives 6 and 72
// gives 12.
double niceStep(double span)
{
    if (span <= 12)
        return 1;
    if (span <= 24)
        return 3;
    if (span <= 60)
        return 6;
    return 12;
}

// Picks the smallest of 1, 2, 5 or 10 times the power of ten at or below rough that is at least
// rough: 3.5 gives 5, 7.33 gives 10 and 0.8 gives 1. rough must be positive for log10 to be
// finite.
double roundStep(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    return 10.0 * power;
}

} // namespace

PercentileChartView::PercentileChartView(GrowthChart which, const QString &objectName, QWidget *parent)
    : QWidget(parent)
    , m_which(which)
    , m_notice(new QLabel(this))
    , m_view(new QChartView(this))
    , m_axisX(new QValueAxis)
    , m_axisY(new QValueAxis)
{
    setObjectName(objectName);
    m_notice->setObjectName(objectName + QStringLiteral("Notice"));
    m_notice->setWordWrap(true);
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->setStyleSheet(QStringLiteral("QLabel { background: #fff8e1; border: 1px solid #f0c36d; padding: 6px; }"));
    m_view->setObjectName(objectName + QStringLiteral("Chart"));
    ApplyRecordChartLook(m_view);
    QChart *chart = m_view->chart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_axisX->setTitleText(QStringLiteral("月龄（月）"));
    m_axisX->setLabelFormat(QStringLiteral("%d"));
    // With dynamic ticks anchored at 0, age ticks fall on multiples of the interval set in
    // applyRanges.
    m_axisX->setTickType(QValueAxis::TicksDynamic);
    m_axisX->setTickAnchor(0);
    m_axisY->setTitleText(which == GrowthChart::Height ? QStringLiteral("身长/身高（cm）") : QStringLiteral("体重（kg）"));
    ApplyGridBands(m_axisY);
    // The axes are created without a parent, and addAxis gives them to the chart.
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_notice);
    layout->addWidget(m_view, 1);
    // Empty curves with an invalid birth date start the view with the chart hidden.
    setCurves({}, {}, Sex::Unknown);
}

void PercentileChartView::setCurves(const GrowthCurves &curves, const QDate &birth, Sex sex)
{
    m_birth = birth;
    m_sex = sex;
    // Tooltips find their point through these stored entries, by the indexes kept in addChild.
    m_points = curves.points;
    clearSeries();
    showNotice(curves);
    // Without a birth date nothing can stand by age: the notice says why.
    m_view->setVisible(birth.isValid());
    if (!birth.isValid())
        return;
    // fitAxes runs first because addBands cuts the curves at m_lastMonth and addChild clamps
    // implausible markers into m_lastMonth and m_valueRange.
    fitAxes(curves.bands, curves.points);
    addBands(curves.bands, m_lastMonth);
    addChild(curves.points);
    // Attaching a series fits the axes to that series' own points: the ranges fitted to
    // everything shown are set again once every series is in.
    applyRanges();
}

void PercentileChartView::clearSeries()
{
    m_view->chart()->removeAllSeries(); // deletes them
    // The scatter series were just deleted with the others; the position accessors check these
    // pointers for null.
    m_markers = nullptr;
    m_wrongMarkers = nullptr;
    m_drawn.clear();
    m_implausible.clear();
}

void PercentileChartView::attach(QAbstractSeries *series, bool inLegend)
{
    QChart *chart = m_view->chart();
    chart->addSeries(series);
    series->attachAxis(m_axisX);
    series->attachAxis(m_axisY);
    // The legend markers exist only once the series is added, so their visibility is set
    // afterwards.
    for (QLegendMarker *marker : chart->legend()->markers(series))
        marker->setVisible(inLegend);
}

void PercentileChartView::addBands(const QList<PercentileBand> &bands, double lastMonth)
{
    // The fills below index bands 0 to 4 as P3, P15, P50, P85 and P97, so nothing is drawn unless
    // the full standard set is present.
    if (bands.size() != StandardCurves().size())
        return;
    // The areas between P3 and P97 and between P15 and P85, segment by segment.
    const QPair<int, int> areas[] = {{0, 4}, {1, 3}};
    for (const auto &[low, high] : areas) {
        // Segment s of the lower band is paired with segment s of the upper band, so each age
        // piece, for example before and after two years, gets its own fill.
        for (int s = 0; s < bands[low].segments.size(); ++s) {
            auto *lower = new QLineSeries;
            auto *upper = new QLineSeries;
            lower->append(upTo(bands[low].segments[s], lastMonth));
            upper->append(upTo(bands[high].segments[s], lastMonth));
            auto *area = new QAreaSeries(upper, lower);
            // The boundary lines are given to the area so they go with it; they are never added to
            // the chart themselves.
            lower->setParent(area);
            upper->setParent(area);
            area->setPen(Qt::NoPen);
            area->setBrush(low == 0 ? kOuterBand : kInnerBand);
            attach(area, false);
        }
    }
    for (const PercentileBand &band : bands) {
        for (int s = 0; s < band.segments.size(); ++s) {
            auto *line = new QLineSeries;
            line->setName(band.name);
            line->setPen(curvePen(band.name));
            line->append(upTo(band.segments[s], lastMonth));
            // Only a band's first segment shows in the legend, so each curve's name is listed
            // once.
            attach(line, s == 0);
        }
    }
}

void PercentileChartView::addChild(const QList<CurvePoint> &points)
{
    // The child's line steps with the standard at two years: lying length and standing
    // height are not joined.
    QLineSeries *line = nullptr;
    bool standing = false;
    m_markers = new QScatterSeries;
    m_markers->setName(QStringLiteral("宝宝"));
    m_markers->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m_markers->setMarkerSize(9);
    m_markers->setColor(kChild);
    m_markers->setBorderColor(Qt::white);
    m_wrongMarkers = new QScatterSeries;
    m_wrongMarkers->setName(QStringLiteral("数值不合理（未画入曲线）"));
    m_wrongMarkers->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    m_wrongMarkers->setMarkerSize(12);
    m_wrongMarkers->setColor(kImplausible);
    m_wrongMarkers->setBorderColor(kImplausible);
    for (int i = 0; i < points.size(); ++i) {
        const CurvePoint &p = points[i];
        // Points with a negative age are skipped before the drawn() check, so they get no marker
        // at all.
        if (p.kind == CurvePoint::Kind::OutsideAges && p.ageDays < 0)
            continue; // before the due date: no place on the axis; the notice says so
        if (!drawn(p)) {
            // Kept inside the chart, at its edge, so that the mark is seen.
            const double y = qBound(m_valueRange.first, p.value, m_valueRange.second);
            const double x = qBound(0.0, p.ageMonths, m_lastMonth);
            m_wrongMarkers->append(x, y);
            // The k-th wrong marker's tooltip reads m_points[m_implausible[k]].
            m_implausible.append(i);
            continue;
        }
        // A new line starts with the first drawn point and whenever standing changes, so the
        // lying-length and standing-height pieces stay apart.
        if (!line || p.standing != standing) {
            standing = p.standing;
            line = new QLineSeries;
            line->setPen(QPen(kChild, 2));
            attach(line, false);
        }
        line->append(p.ageMonths, p.value);
        // Markers and m_drawn are appended together, so a marker's place equals its place in
        // m_drawn.
        m_markers->append(p.ageMonths, p.value);
        m_drawn.append(i);
    }
    attach(m_markers, true);
    // The implausible entry appears in the legend only when at least one value is marked.
    attach(m_wrongMarkers, !m_implausible.isEmpty());
    connect(m_markers, &QScatterSeries::hovered, this,
            [this](const QPointF &at, bool entered) { hovered(m_markers, m_drawn, at, entered); });
    connect(m_wrongMarkers, &QScatterSeries::hovered, this,
            [this](const QPointF &at, bool entered) { hovered(m_wrongMarkers, m_implausible, at, entered); });
}

void PercentileChartView::fitAxes(const QList<PercentileBand> &bands, const QList<CurvePoint> &points)
{
    double lastAge = -1;
    for (const CurvePoint &p : points) {
        if (drawn(p))
            lastAge = qMax(lastAge, p.ageMonths);
    }
    // Room for the child's next months; two years when there is no point yet.
    m_lastMonth = lastAge < 0 ? 24.0 : qMax(12.0, std::ceil((lastAge + 1.0) / 6.0) * 6.0);

    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    // Only curve points up to m_lastMonth count, so curves far past the child's age do not stretch
    // the value axis.
    for (const PercentileBand &band : bands) {
        for (const QList<QPointF> &segment : band.segments) {
            for (const QPointF &p : upTo(segment, m_lastMonth)) {
                low = qMin(low, p.y());
                high = qMax(high, p.y());
            }
        }
    }
    for (const CurvePoint &p : points) {
        if (drawn(p)) {
            low = qMin(low, p.value);
            high = qMax(high, p.value);
        }
    }
    // No band and no drawn point leaves low above high; a default range of 40–90 cm or 2–15 kg is
    // used instead.
    if (low > high) { // nothing to fit: a newborn's range
        low = m_which == GrowthChart::Height ? 40 : 2;
        high = m_which == GrowthChart::Height ? 90 : 15;
    }
    // Round steps (1, 2 or 5 times a power of ten) close around what is shown, so that
    // the bands fill the plot.
    const double pad = qMax((high - low) * 0.05, 0.5);
    // Padding never takes the value axis below zero.
    low = qMax(0.0, low - pad);
    high += pad;
    const double step = roundStep((high - low) / 6);
    m_valueRange = {std::floor(low / step) * step, std::ceil(high / step) * step};
    m_axisY->setTickCount(int(std::lround((m_valueRange.second - m_valueRange.first) / step)) + 1);
}

void PercentileChartView::applyRanges()
{
    m_axisX->setRange(0, m_lastMonth);
    m_axisX->setTickInterval(niceStep(m_lastMonth));
    m_axisY->setRange(m_valueRange.first, m_valueRange.second);
}

void PercentileChartView::showNotice(const GrowthCurves &curves)
{
    // What the profile lacks comes first, followed by the notes built from the points.
    QStringList lines = curves.missing;
    QStringList wrong;
    QStringList beforeDue;
    bool older = false;
    for (const CurvePoint &p : curves.points) {
        if (p.kind == CurvePoint::Kind::Implausible)
            wrong.append(QStringLiteral("%1 %2（%3）")
                             .arg(DateFormats::formatShortDate(p.date), QString::number(p.value), p.problem));
        // OutsideAges with no problem text are the points past the standard's ages; those with a
        // negative age are listed as before the due date.
        older = older || (p.kind == CurvePoint::Kind::OutsideAges && p.problem.isEmpty());
        if (p.kind == CurvePoint::Kind::OutsideAges && p.ageDays < 0)
            beforeDue.append(DateFormats::formatShortDate(p.date));
    }
    if (!beforeDue.isEmpty())
        lines.append(QStringLiteral("早于预产期的测量没有画入曲线（矫正月龄不足0）：") + beforeDue.join(QStringLiteral("；")));
    if (curves.corrected)
        lines.append(QStringLiteral("按矫正月龄：宝宝早产，两岁前的测量按矫正月龄（实际年龄减去早出生的周数）画出，"
                                    "实际年龄见各点的提示。可在“宝宝第一次”页为这个宝宝关闭矫正月龄。"));
    if (!wrong.isEmpty())
        lines.append(QStringLiteral("以下测量数值不合理，已用红色三角标出，没有画入曲线，请在列表中核对：")
                     + wrong.join(QStringLiteral("；")));
    if (older)
        lines.append(QStringLiteral("WHO儿童生长标准只到5岁，5岁以后的测量只画出数值，没有百分位。"));
    m_notice->setText(lines.join(u'\n'));
    // The notice is hidden when there are no lines, including when curves.missing is empty and no
    // point needs a note.
    m_notice->setVisible(!lines.isEmpty());
}

QString PercentileChartView::textOf(const CurvePoint &point) const
{
    return CurvePointText(m_which, point, m_birth, m_sex);
}

void PercentileChartView::hovered(QScatterSeries *series, const QList<int> &indexes, const QPointF &at, bool entered)
{
    if (!entered) {
        // Leaving a marker hides the tooltip.
        QToolTip::hideText();
        return;
    }
    // The marker nearest to where the mouse entered.
    const QList<QPointF> points = series->points();
    int nearest = -1;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < points.size(); ++i) {
        // Distances are compared in screen pixels, not chart units, because months and centimetres
        // are on different scales.
        const QPointF d = m_view->chart()->mapToPosition(points[i], series) - m_view->chart()->mapToPosition(at, series);
        const double distance = d.manhattanLength();
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    if (nearest >= 0)
        QToolTip::showText(QCursor::pos(), textOf(m_points[indexes[nearest]]), m_view);
}

QList<QPointF> PercentileChartView::childPositions() const
{
    return m_markers ? m_markers->points() : QList<QPointF>();
}

QList<QPointF> PercentileChartView::implausiblePositions() const
{
    return m_wrongMarkers ? m_wrongMarkers->points() : QList<QPointF>();
}

QStringList PercentileChartView::bandNames() const
{
    QStringList names;
    for (QAbstractSeries *s : m_view->chart()->series()) {
        // The child's lines have no name and the fills are area series, so only the band curves
        // pass this test, each listed once.
        if (s->type() == QAbstractSeries::SeriesTypeLine && s->name().startsWith(u'P') && !names.contains(s->name()))
            names.append(s->name());
    }
    return names;
}

int PercentileChartView::segmentCount(const QString &bandName) const
{
    int n = 0;
    for (QAbstractSeries *s : m_view->chart()->series())
        n += s->type() == QAbstractSeries::SeriesTypeLine && s->name() == bandName ? 1 : 0;
    return n;
}

QString PercentileChartView::tooltipOf(int drawnIndex) const
{
    // drawnIndex is not range-checked; it must be a valid place among childPositions().
    return textOf(m_points[m_drawn[drawnIndex]]);
}

QString PercentileChartView::implausibleTooltipOf(int index) const
{
    return textOf(m_points[m_implausible[index]]);
}
