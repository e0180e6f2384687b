/*
 * Copies what a DataGrid shows into a GridSnapshot: its visible columns, font, every dataset
 * record and, when the footer is active, the footer row. SnapshotGrid resolves each column's field
 * to a dataset column once. dataCell then builds each cell, taking its text from the column's
 * delegate and its value from the stored value and field type.
 */
#include "widgets/gridsnapshot.h"

#include "storage/dataset.h"
#include "widgets/gridfooter.h"

#include <QStyledItemDelegate>

namespace {

// The text the column's delegate paints, which is what the user reads in the cell.
QString shownText(const DataGrid &grid, const QModelIndex &index)
{
    QAbstractItemDelegate *delegate = grid.itemDelegateForColumn(index.column());
    if (!delegate)
        delegate = grid.itemDelegate();
    const QVariant display = index.data(Qt::DisplayRole);
    // A styled delegate formats the value with the grid's locale, as in the cell; other delegates
    // fall back to the plain display string.
    if (auto *styled = qobject_cast<QStyledItemDelegate *>(delegate))
        return display.isValid() ? styled->displayText(display, grid.locale()) : QString();
    return display.toString();
}

GridCell dataCell(const DataGrid &grid, const Dataset &ds, int row, int column, bool pickText)
{
    const QModelIndex index = ds.index(row, column);
    const QVariant stored = ds.value(row, column);
    GridCell cell;
    cell.text = shownText(grid, index);
    // A null value keeps an invalid value but still takes the shown text.
    if (!stored.isValid())
        return cell;
    if (pickText) {
        cell.value = cell.text;
        return cell;
    }
    // Numbers keep their type and align right; dates and texts hold the shown text.
    switch (ds.fieldType(column)) {
    case Dataset::FieldType::Integer:
        cell.value = stored.toLongLong();
        cell.alignRight = true;
        break;
    case Dataset::FieldType::Float:
        cell.value = stored.toDouble();
        cell.alignRight = true;
        break;
    case Dataset::FieldType::DateTime:
    case Dataset::FieldType::Text:
        cell.value = cell.text;
        break;
    }
    return cell;
}

} // namespace

GridSnapshot SnapshotGrid(const DataGrid &grid, const GridFooter *footer)
{
    GridSnapshot snapshot;
    snapshot.columns = grid.visibleColumns();
    snapshot.font = grid.font();
    const Dataset *ds = grid.dataset();
    if (!ds)
        return snapshot;
    QList<int> logical;
    QList<bool> pick;
    for (const DataGrid::Column &c : snapshot.columns) {
        logical.append(ds->fieldIndex(c.field));
        pick.append(grid.showsPickText(c.field));
    }
    for (int row = 0; row < ds->recordCount(); ++row) {
        QList<GridCell> cells;
        for (int i = 0; i < logical.size(); ++i)
            cells.append(logical[i] < 0 ? GridCell() : dataCell(grid, *ds, row, logical[i], pick[i]));
        snapshot.rows.append(cells);
    }
    if (footer && footer->isActive()) {
        for (const DataGrid::Column &c : snapshot.columns)
            snapshot.footer.append({footer->value(c.field), footer->text(c.field), footer->isSum(c.field)});
    }
    return snapshot;
}
