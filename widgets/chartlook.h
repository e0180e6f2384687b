#pragma once

class QChartView;
class QValueAxis;

/// The look every record chart shares: no title, no zoom, no animation, a white plot
/// area and the legend on the right.
void ApplyRecordChartLook(QChartView *view);
/// Grid bands of the value axis in pale grey and white.
void ApplyGridBands(QValueAxis *axis);
