#pragma once

#include "widgets/datagrid.h"

#include <QFont>
#include <QList>
#include <QVariant>

class GridFooter;

// A record grid as the user sees it, for export and printing: the visible columns in
// their order and widths, every row of the dataset, and the footer row.
struct GridCell
{
    /// As a spreadsheet holds it: a QString, a number (double or qint64), or nothing.
    QVariant value;
    /// As the grid shows it.
    QString text;
    bool alignRight = false;
};

struct GridSnapshot
{
    QList<DataGrid::Column> columns; // widths in pixels
    QList<QList<GridCell>> rows;
    QList<GridCell> footer; // empty when the grid has no footer
    QFont font;
};

/// Takes every row of grid's dataset, in its current order. A cell whose value is null
/// is empty; a column showing pick texts holds the pick text; whole and floating-point
/// numbers stay numbers; every other value holds the text the grid shows.
GridSnapshot SnapshotGrid(const DataGrid &grid, const GridFooter *footer = nullptr);
