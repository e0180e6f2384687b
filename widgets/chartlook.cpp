/*
 * Gives every record chart and value axis the same look.
 */
#include "widgets/chartlook.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QValueAxis>

void ApplyRecordChartLook(QChartView *view)
{
    view->setRenderHint(QPainter::Antialiasing);
    view->setRubberBand(QChartView::NoRubberBand);
    QChart *c = view->chart();
    c->setTitle(QString());
    c->setAnimationOptions(QChart::NoAnimation);
    c->setMargins(QMargins(4, 4, 4, 4));
    c->setBackgroundRoundness(0);
    c->setPlotAreaBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundVisible(true);
    c->legend()->setAlignment(Qt::AlignRight);
}

void ApplyGridBands(QValueAxis *axis)
{
    axis->setShadesVisible(true);
    axis->setShadesPen(Qt::NoPen);
    // Only the shaded bands are grey and have no outline; the bands between them show the white
    // plot background.
    axis->setShadesBrush(QColor(235, 235, 235));
}
