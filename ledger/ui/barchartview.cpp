#include "ledger/ui/barchartview.h"

#include "widgets/chartlook.h"

#include <QBarSeries>
#include <QPainter>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLegend>
#include <QValueAxis>

#include <cmath>

// Qt Charts gives a bar set one colour, so every bar is a set of its own holding one
// value, and all sets stand side by side in a single category that fills the plot. The
// bottom axis then names each bar's slot.
namespace {
constexpr double kGroupWidth = 0.9; // share of the plot the bars fill
constexpr int kMarksLyingFlatUpTo = 12; // a year's months still have room for flat marks
constexpr int kLegendTop = 12;          // below the chart's own frame

// The chart's palette: strong colours that stand apart on white, taken in turn.
const QList<QColor> &barColours()
{
    static const QList<QColor> colours{
        QColor(220, 50, 47),  QColor(38, 139, 210), QColor(133, 153, 0), QColor(242, 159, 5),
        QColor(108, 113, 196), QColor(42, 161, 152), QColor(211, 54, 130), QColor(181, 137, 0),
        QColor(88, 110, 117), QColor(203, 75, 22),  QColor(0, 119, 84),  QColor(122, 72, 160),
    };
    return colours;
}

double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}
} // namespace

BarChartView::BarChartView(const QString &objectName, QWidget *parent)
    : QChartView(parent)
    , m_series(new QBarSeries)
    , m_axisX(new QCategoryAxis)
    , m_axisY(new QValueAxis)
{
    setObjectName(objectName);
    ApplyRecordChartLook(this);
    QChart *c = chart();
    // Qt's legend takes one column only and cuts a month's 31 entries short: the view
    // draws its own in the chart's right margin.
    c->legend()->hide();

    m_series->setBarWidth(kGroupWidth);
    m_series->setLabelsVisible(true);
    m_series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    m_series->setLabelsPrecision(15);
    c->addSeries(m_series);
    c->addAxis(m_axisX, Qt::AlignBottom);
    c->addAxis(m_axisY, Qt::AlignLeft);
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);

    m_axisX->setGridLineVisible(false);
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    m_axisX->setRange(-0.5, 0.5);
    QFont small = m_axisX->labelsFont();
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 1));
    m_axisX->setLabelsFont(small);
    ApplyGridBands(m_axisY);
    m_axisY->setLabelFormat(QStringLiteral("%.2f"));
    setBars({}, {});
}

QString BarChartView::valueText(double value)
{
    return QString::number(cents(value), 'g', 15);
}

void BarChartView::setBars(const QStringList &labels, const QList<double> &values)
{
    const qsizetype n = qMin(labels.size(), values.size());
    m_labels = labels.mid(0, n);
    m_series->clear();
    for (const QString &label : m_axisX->categoriesLabels())
        m_axisX->remove(label);

    QList<QBarSet *> sets;
    double low = 0.0;
    double high = 0.0;
    const double slot = n > 0 ? kGroupWidth / double(n) : kGroupWidth;
    m_axisX->setStartValue(-kGroupWidth / 2);
    for (qsizetype i = 0; i < n; ++i) {
        const double v = cents(values.at(i));
        auto *set = new QBarSet(valueText(v));
        set->append(v);
        set->setColor(barColours().at(i % barColours().size()));
        set->setPen(QPen(Qt::white, 1)); // a thin gap between neighbouring bars
        set->setLabelColor(Qt::black);
        sets.append(set);
        low = qMin(low, v);
        high = qMax(high, v);
        m_axisX->append(m_labels.at(i), -kGroupWidth / 2 + double(i + 1) * slot);
    }
    m_axisX->setRange(-0.5, 0.5);
    if (!sets.isEmpty())
        m_series->append(sets);
    // Many narrow bars (a month's days) carry their marks upright, so that neighbours do
    // not write over each other; the marks then need more room above the bars.
    const bool upright = n > kMarksLyingFlatUpTo;
    m_series->setLabelsAngle(upright ? -90 : 0);
    const double headroom = upright ? 1.4 : 1.15;
    m_axisY->setRange(low < 0 ? low * headroom : 0.0, high > 0 ? high * headroom : 1.0);
    m_axisY->applyNiceNumbers();
    layOutLegend();
}

void BarChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    layOutLegend();
}

void BarChartView::layOutLegend()
{
    const QStringList texts = legendTexts();
    const QFontMetrics metrics(font());
    const int line = metrics.height() + 2;
    const int swatch = metrics.height() - 4;
    int textWidth = 0;
    for (const QString &text : texts)
        textWidth = qMax(textWidth, metrics.horizontalAdvance(text));
    const int columnWidth = swatch + 4 + textWidth + 10;
    const int rows = qMax(1, (height() - 2 * kLegendTop) / line);
    const int columns = texts.isEmpty() ? 0 : int((texts.size() + rows - 1) / rows);
    // Entries fill a column top to bottom, then the next one to its right.
    const int width = columns * columnWidth;
    const int left = this->width() - width - 4;
    m_legendEntries.clear();
    for (int i = 0; i < texts.size(); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        m_legendEntries.append(QRectF(left + column * columnWidth, kLegendTop + row * line, columnWidth - 6, line));
    }
    chart()->setMargins(QMargins(4, 4, 4 + width, 4));
    viewport()->update();
}

QList<QRectF> BarChartView::legendEntryRects() const
{
    return m_legendEntries;
}

void BarChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    const QStringList texts = legendTexts();
    const QFontMetrics metrics(font());
    const int swatch = metrics.height() - 4;
    painter->save();
    // The scene is laid out in the view's own coordinates.
    painter->setFont(font());
    for (int i = 0; i < m_legendEntries.size() && i < texts.size(); ++i) {
        const QRectF entry = m_legendEntries.at(i);
        const QRectF box(entry.left(), entry.center().y() - swatch / 2.0, swatch, swatch);
        painter->fillRect(box, barColor(i));
        painter->setPen(Qt::black);
        painter->drawText(entry.adjusted(swatch + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texts.at(i));
    }
    painter->restore();
}

QList<double> BarChartView::barValues() const
{
    QList<double> values;
    for (const QBarSet *set : m_series->barSets())
        values.append(set->at(0));
    return values;
}

QStringList BarChartView::legendTexts() const
{
    QStringList texts;
    const QList<QBarSet *> sets = m_series->barSets();
    for (int i = 0; i < sets.size(); ++i)
        texts.append(m_labels.value(i) + m_legendNameSuffix + u' ' + sets.at(i)->label());
    return texts;
}

QColor BarChartView::barColor(int bar) const
{
    const QList<QBarSet *> sets = m_series->barSets();
    return bar >= 0 && bar < sets.size() ? sets.at(bar)->color() : QColor();
}
