#pragma once

#include "widgets/babyrecordpage.h"
#include "widgets/datagrid.h"

class Dataset;
class GridFooter;
struct SqlStatement;

// A ledger page (expenses, lucky money): one baby's money rows in a grid whose footer
// sums the amounts, exported as a spreadsheet and printed as the grid shows them.
class LedgerPage : public BabyRecordPage
{
    Q_OBJECT

public:
    /// rows: the grid's dataset; gridName: the grid's object name.
    LedgerPage(AppContext &context, Shell &shell, const QString &selectorName, Dataset &rows, const QString &gridName,
               QWidget *parent);

    void aboutToQuit() override;

    DataGrid *grid() const { return m_grid; }
    GridFooter *footer() const { return m_footer; }

protected:
    /// Opens the rows on the statement's fields and shows columns, the amounts "jine" in
    /// yuan and summed in the footer.
    void setUpGrid(const SqlStatement &fields, const QList<DataGrid::Column> &columns);
    void openQuery(const QString &sql, const QVariantList &params);
    /// The grid with its footer below; above, when given, stands over the grid.
    QWidget *buildGridArea(QWidget *above = nullptr);
    /// Saves the grid as the spreadsheet fileName in a folder the user chooses.
    void exportGrid(const QString &fileName);
    void printGrid();

    Dataset &m_rows;
    DataGrid *m_grid;
    GridFooter *m_footer = nullptr;
};
