/*
 * Draws each entry of MotorMilestones as a row, with a thick line from fromMonths to toMonths as
 * its window, over an age axis running 0 to 24 months. setMarks sorts the baby's marks into two
 * scatter series by whether a mark lies after its window. Marks after their window are also listed
 * under the chart in the attention label. The windows are built once in the constructor, while
 * each setMarks call replaces the marks, the axis title and the list.
 */
#include "firsts/ui/milestonechart.h"

#include "widgets/chartlook.h"

#include <QCategoryAxis>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

const QColor kWindow(120, 170, 220);
const QColor kMark(30, 80, 160);
const QColor kPast(230, 80, 30); // asks for attention without alarm
// Ages beyond this are drawn at 24 in setMarks so the marks stay inside the axis range.
constexpr double kLastMonth = 24.0;

double rowOf(int milestone)
{
    // Rows start at 1, so milestone 0 sits at 1; with six milestones the rows run 1 to 6 within a
    // range of 0 to 7, leaving margin at both ends.
    return milestone + 1.0;
}

} // namespace

MilestoneChart::MilestoneChart(QWidget *parent)
    : QWidget(parent)
    , m_view(new QChartView(this))
    , m_ages(new QValueAxis(this))
    , m_marks(new QScatterSeries(this))
    , m_past(new QScatterSeries(this))
    , m_attention(new QLabel(this))
    , m_note(new QLabel(MilestoneNote(), this))
{
    setObjectName(QStringLiteral("milestoneChart"));
    m_view->setObjectName(QStringLiteral("milestoneChartView"));
    ApplyRecordChartLook(m_view);
    QChart *chart = m_view->chart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_ages->setRange(0, kLastMonth);
    // Nine ticks over 0 to 24 place a tick every 3 months.
    m_ages->setTickCount(9);
    m_ages->setLabelFormat(QStringLiteral("%d"));
    m_ages->setTitleText(QStringLiteral("月龄"));
    chart->addAxis(m_ages, Qt::AlignBottom);
    auto *rows = new QCategoryAxis(this);
    rows->setRange(0.0, rowOf(int(MotorMilestones().size())));
    rows->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int m = 0; m < MotorMilestones().size(); ++m)
        rows->append(MotorMilestones()[m].name, rowOf(m));
    // Reversed so the first milestone is at the top.
    rows->setReverse(true);
    chart->addAxis(rows, Qt::AlignLeft);
    // Must run after both axes are added: addWindows attaches each bar to the axes the chart holds
    // at that moment.
    addWindows();
    m_marks->setName(QStringLiteral("宝宝的记录"));
    m_marks->setColor(kMark);
    m_marks->setMarkerSize(12);
    m_past->setName(QStringLiteral("晚于范围：可咨询儿保医生"));
    m_past->setColor(kPast);
    m_past->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    m_past->setMarkerSize(14);
    for (QScatterSeries *s : {m_marks, m_past}) {
        chart->addSeries(s);
        s->attachAxis(m_ages);
        s->attachAxis(rows);
    }
    m_attention->setObjectName(QStringLiteral("milestoneAttention"));
    m_attention->setStyleSheet(QStringLiteral("color: rgb(230, 80, 30); font-weight: bold;"));
    m_attention->setWordWrap(true);
    m_attention->hide();
    m_note->setObjectName(QStringLiteral("milestoneNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: #555;"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_attention);
    layout->addWidget(m_note);
}

void MilestoneChart::addWindows()
{
    QChart *chart = m_view->chart();
    const QList<QAbstractAxis *> axes = chart->axes();
    for (int m = 0; m < MotorMilestones().size(); ++m) {
        const MotorMilestone &milestone = MotorMilestones()[m];
        auto *bar = new QLineSeries(this);
        // Only the first bar gets a name and a visible legend marker, so all the windows share one
        // legend entry.
        bar->setName(m == 0 ? QStringLiteral("WHO范围（第1–99百分位）") : QString());
        // Flat caps make each bar end exactly at its window bounds instead of extending past them.
        bar->setPen(QPen(kWindow, 14, Qt::SolidLine, Qt::FlatCap));
        bar->append(milestone.fromMonths, rowOf(m));
        bar->append(milestone.toMonths, rowOf(m));
        chart->addSeries(bar);
        for (QAbstractAxis *axis : axes)
            bar->attachAxis(axis);
        if (m > 0)
            chart->legend()->markers(bar).first()->setVisible(false);
    }
}

void MilestoneChart::setMarks(const QList<MilestoneMark> &marks, bool corrected)
{
    m_marks->clear();
    m_past->clear();
    QStringList past;
    for (const MilestoneMark &mark : marks) {
        // For example, a mark at 30 months is drawn at 24 but listed with its true age.
        const QPointF at(qMin(mark.ageMonths, kLastMonth), rowOf(mark.milestone));
        // Marks before or within their window both go to the ordinary series; only After is set
        // apart.
        if (mark.place != MilestoneMark::Place::After) {
            m_marks->append(at);
            continue;
        }
        m_past->append(at);
        const MotorMilestone &milestone = MotorMilestones()[mark.milestone];
        // Each line gives the milestone name, the age to one decimal, the window bounds and
        // PastWindowText; the lines are joined with newlines below.
        past.append(QStringLiteral("%1：%2个月，晚于WHO范围（%3–%4个月），%5。")
                        .arg(milestone.name, QString::number(mark.ageMonths, 'f', 1), QString::number(milestone.fromMonths),
                             QString::number(milestone.toMonths), PastWindowText()));
    }
    m_ages->setTitleText(corrected ? QStringLiteral("月龄（按矫正月龄）") : QStringLiteral("月龄"));
    m_attention->setText(past.join(u'\n'));
    m_attention->setVisible(!past.isEmpty());
}

QList<QPointF> MilestoneChart::markPositions() const
{
    return m_marks->points();
}

QList<QPointF> MilestoneChart::pastPositions() const
{
    return m_past->points();
}
