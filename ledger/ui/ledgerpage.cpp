/*
 * Builds the grid side shared by the ledger pages. The constructor makes the grid; setUpGrid opens
 * the page's dataset, binds it to the grid, shows the amount column through a money delegate and
 * creates a footer that labels the page and sums the amounts; buildGridArea then lays the grid and
 * footer out together. setUpGrid must run before buildGridArea, because the footer is null until
 * then and buildGridArea reparents it. Export and print both take the grid together with its
 * footer.
 */
#include "ledger/ui/ledgerpage.h"

#include "ledger/expensequeries.h"
#include "ledger/money.h"
#include "ledger/ui/expensecolumns.h"
#include "ledger/ui/gridexport.h"
#include "storage/dataset.h"
#include "widgets/appcontext.h"
#include "widgets/gridactions.h"
#include "widgets/gridfind.h"
#include "widgets/gridfooter.h"
#include "widgets/gridprint.h"

#include <QVBoxLayout>

LedgerPage::LedgerPage(AppContext &context, Shell &shell, const QString &selectorName, Dataset &rows,
                       const QString &gridName, QWidget *parent)
    : BabyRecordPage(context, shell, selectorName, parent)
    , m_rows(rows)
    , m_grid(new DataGrid(gridName, this))
{
}

void LedgerPage::setUpGrid(const SqlStatement &fields, const QList<DataGrid::Column> &columns)
{
    // Opened empty first, so the grid knows the fields before the first list loads.
    openQuery(fields.sql, fields.params);
    m_grid->setDataset(&m_rows);
    m_grid->setColumns(columns);
    // The "jine" field index comes from the dataset reopened above; the delegate is parented to
    // the grid, so the grid owns it.
    m_grid->setItemDelegateForColumn(m_rows.fieldIndex(QStringLiteral("jine")), new MoneyColumnDelegate(m_grid));
    m_footer = new GridFooter(m_grid, this);
    m_footer->setText(QStringLiteral("xmid"), QStringLiteral("合计"));
    m_footer->setSum(QStringLiteral("jine"), YuanText);
    FollowCurrentRow(m_grid);
    InstallGridFind(m_grid, m_context.prompter());
    showBabyNames(m_grid);
}

void LedgerPage::openQuery(const QString &sql, const QVariantList &params)
{
    m_rows.reopen(sql, params);
}

QWidget *LedgerPage::buildGridArea(QWidget *above)
{
    auto *area = new QWidget(this);
    // Both the grid and the footer were created with the page as parent. They move into the area
    // so that one widget holds the whole grid block.
    m_grid->setParent(area);
    m_footer->setParent(area);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (above) {
        above->setParent(area);
        layout->addWidget(above);
    }
    // Stretch 1 gives the grid all the spare height. The footer and the optional widget above it
    // keep their own size hints.
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    return area;
}

void LedgerPage::aboutToQuit()
{
    m_footer->setActive(false);
}

void LedgerPage::exportGrid(const QString &fileName)
{
    ExportGrid(*m_grid, m_footer, m_context, m_shell.window(), fileName);
}

void LedgerPage::printGrid()
{
    ShowGridPrintPreview(SnapshotGrid(*m_grid, m_footer), m_shell.window());
}
