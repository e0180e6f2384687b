#pragma once

#include "firsts/firstsages.h"

#include <QPointF>
#include <QWidget>

class QChartView;
class QLabel;
class QScatterSeries;
class QValueAxis;

// "大运动发育": the six WHO gross motor milestones as bars over the age in months, each
// bar the window in which healthy children reach the milestone, and the baby's recorded
// firsts as marks on them. A mark past its window is drawn in orange-red and listed under
// the chart with "可咨询儿保医生"; a note says that the windows show normal variation and
// are no diagnosis.
class MilestoneChart : public QWidget
{
    Q_OBJECT

public:
    explicit MilestoneChart(QWidget *parent = nullptr);

    void setMarks(const QList<MilestoneMark> &marks, bool corrected);

    QChartView *chartView() const { return m_view; }
    /// The marks, (age in months, milestone row), within or before their windows.
    QList<QPointF> markPositions() const;
    /// The marks past their windows.
    QList<QPointF> pastPositions() const;
    /// The note under the chart and the list of marks past their windows.
    QLabel *note() const { return m_note; }
    QLabel *attention() const { return m_attention; }
    QValueAxis *ageAxis() const { return m_ages; }

private:
    void addWindows();

    QChartView *m_view;
    QValueAxis *m_ages;
    QScatterSeries *m_marks;
    QScatterSeries *m_past;
    QLabel *m_attention;
    QLabel *m_note;
};
