#include "ledger/ui/barchartview.h"

#include "widgets/chartlook.h"

#include <QBarSeries>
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
    c->legend()->setShowToolTips(true);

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
    // Leave room above the highest bar for its mark.
    m_axisY->setRange(low < 0 ? low * 1.15 : 0.0, high > 0 ? high * 1.15 : 1.0);
    m_axisY->applyNiceNumbers();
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
    for (const QBarSet *set : m_series->barSets())
        texts.append(set->label());
    return texts;
}

QColor BarChartView::barColor(int bar) const
{
    const QList<QBarSet *> sets = m_series->barSets();
    return bar >= 0 && bar < sets.size() ? sets.at(bar)->color() : QColor();
}
