#pragma once

#include <QtGlobal>

class DataGrid;
class QWidget;
struct AppContext;

// Operations the record pages share on their grids.

/// Deletes the rows selected in grid (click, Ctrl+click, Shift+click) after one Yes/No
/// question. Nothing happens on an empty grid; with nothing selected a hint says how to
/// select. The rows go in one transaction: all of them or, on an error, none (the grid
/// then reads its rows again). Returns whether rows were deleted.
bool DeleteSelectedRows(DataGrid *grid, AppContext &context, QWidget *parent);

/// Writes a pending edit of grid's dataset (an open cell editor included), then reports
/// "数据保存成功" in every case.
void PostGridEdits(DataGrid *grid, AppContext &context, QWidget *parent);

/// Keeps the dataset's current row on the grid's current row, so that leaving a row
/// writes its pending edit and operations on "the current row" mean the one the user
/// is on.
void FollowCurrentRow(DataGrid *grid);

/// After a row was added behind grid: reads the list again, in its order and with its
/// filter, and makes the row with id the current one, unselected, when the list holds
/// it. Returns whether it does.
bool ReloadShowingRow(DataGrid *grid, qint64 id);

/// Writes the pending row of every grid under root (before the program ends). False,
/// with the error reported, when a row cannot be written: it stays pending.
bool PostPendingGridEdits(QWidget *root);
