/*
 * Operations the record pages share on a DataGrid and its Dataset. Before touching the dataset,
 * each operation except FollowCurrentRow calls commitOpenEditor, so text still in a cell editor
 * reaches the dataset first. Deletes run in one Transaction and refresh the dataset when a DbError
 * is thrown. FollowCurrentRow moves the dataset along with the grid's current row. Errors from
 * writing a row are reported with ReportTopLevelError where they are caught.
 */
#include "widgets/gridactions.h"

#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/datagrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

namespace {
// The rows come back ascending so the delete can walk them from the end. A grid without a
// selection model gives an empty list.
QList<int> selectedRows(const DataGrid *grid)
{
    QList<int> rows;
    if (!grid->selectionModel())
        return rows;
    for (const QModelIndex &index : grid->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}
} // namespace

bool DeleteSelectedRows(DataGrid *grid, AppContext &context, QWidget *parent)
{
    Dataset *ds = grid->dataset();
    const QList<int> rows = selectedRows(grid);
    // This check comes before the empty-selection hint, so an empty or closed dataset returns
    // quietly with no message.
    if (!ds || !ds->isOpen() || ds->recordCount() == 0)
        return false;
    if (rows.isEmpty()) {
        context.prompter().show(parent,
                                QStringLiteral("请单击选择单条数据,Ctrl+单击选择多条数据,shift+单击选择连续多条数据"),
                                Prompter::Icon::Information);
        return false;
    }
    const QString question = QStringLiteral("你选择了 %1 条数据，真要删除吗？").arg(rows.size());
    if (!context.prompter().ask(parent, question, Prompter::Icon::Question))
        return false;
    // The open editor is committed after the user agreed and before any row moves, so its text is
    // written while its row is still current.
    grid->commitOpenEditor();
    try {
        Transaction tx(context.dm.db());
        // From the last selected row to the first, so the rows still to go keep their places.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            ds->moveTo(*it);
            ds->deleteCurrent();
        }
        tx.commit();
    } catch (const DbError &) {
        // The rows removed so far came back with the rollback: show the table as it is.
        ds->refresh();
        // The error goes on to the caller once the grid shows the rolled-back rows; true is
        // returned only after the commit.
        throw;
    }
    return true;
}

void PostGridEdits(DataGrid *grid, AppContext &context, QWidget *parent)
{
    grid->commitOpenEditor();
    Dataset *ds = grid->dataset();
    // Only the Edit and Insert states have a row to post. The success message follows in both
    // cases.
    if (ds && (ds->state() == Dataset::State::Edit || ds->state() == Dataset::State::Insert))
        ds->post();
    context.prompter().show(parent, QStringLiteral("数据保存成功"), Prompter::Icon::None);
}

void FollowCurrentRow(DataGrid *grid)
{
    // The grid is the connection's context, so the connection ends when the grid is destroyed.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [grid](const QModelIndex &current, const QModelIndex &) {
                         Dataset *ds = grid->dataset();
                         if (!ds || !ds->isOpen() || !current.isValid())
                             return;
                         try {
                             // moveTo may throw DbError while leaving a row that cannot be
                             // written. The dataset then still stands on the old row.
                             ds->moveTo(current.row());
                         } catch (const DbError &e) {
                             // The row could not be written: the grid goes back to it,
                             // still pending, so the user can correct it or press Esc.
                             const QModelIndex back = ds->index(ds->currentRow(), current.column());
                             // ClearAndSelect with Rows selects the whole row the grid returns to.
                             grid->selectionModel()->setCurrentIndex(back, QItemSelectionModel::ClearAndSelect
                                                                               | QItemSelectionModel::Rows);
                             ReportTopLevelError(e.text());
                         }
                     });
}

bool ReloadShowingRow(DataGrid *grid, qint64 id)
{
    Dataset *ds = grid->dataset();
    if (!ds || !ds->isOpen())
        return false;
    grid->commitOpenEditor();
    ds->refresh();
    // rowOfId gives a negative row when the refreshed list, with its filter, no longer holds the
    // id.
    const int row = ds->rowOfId(id);
    // Current, never selected: a later 删除 asks about rows the user chose.
    grid->clearSelection();
    if (row < 0)
        return false;
    int column = 0;
    // Walks the header in visual order and takes the first column that is not hidden. When all are
    // hidden, the last visual column is used.
    for (int visual = 0; visual < grid->horizontalHeader()->count(); ++visual) {
        column = grid->horizontalHeader()->logicalIndex(visual);
        if (!grid->isColumnHidden(column))
            break;
    }
    const QModelIndex index = ds->index(row, column);
    // NoUpdate moves the current index without selecting anything.
    grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    grid->scrollTo(index);
    return true;
}

bool PostPendingGridEdits(QWidget *root)
{
    // Stops at the first grid whose row cannot be written, so grids found after it stay pending.
    // That error has already been reported here.
    for (DataGrid *grid : root->findChildren<DataGrid *>()) {
        grid->commitOpenEditor();
        Dataset *ds = grid->dataset();
        if (!ds || (ds->state() != Dataset::State::Edit && ds->state() != Dataset::State::Insert))
            continue;
        try {
            ds->post();
        } catch (const DbError &e) {
            ReportTopLevelError(e.text());
            return false;
        }
    }
    return true;
}
