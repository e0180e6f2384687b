/*
 * Find dialog of a grid, made once by InstallGridFind and opened with Ctrl+F. start refills the
 * scope list from the grid's visible columns and keeps the earlier choice by its title. findNext
 * walks the rows from the one after the current row, wrapping round. It tests each cell with
 * matches, which compares against the text the column's delegate would draw.
 */
#include "widgets/gridfind.h"

#include "base/services.h"
#include "storage/dataset.h"
#include "widgets/datagrid.h"
#include "widgets/fixeddialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// With the grid as parent, the dialog is destroyed with the grid and opens as a window over it.
GridFindDialog::GridFindDialog(DataGrid *grid, Prompter &prompter)
    : QDialog(grid)
    , m_grid(grid)
    , m_prompter(prompter)
    , m_text(new QLineEdit(this))
    , m_scope(new QComboBox(this))
    , m_caseSensitive(new QCheckBox(QStringLiteral("区分大小写"), this))
{
    setObjectName(grid->objectName() + QStringLiteral("Find"));
    setWindowTitle(QStringLiteral("查找"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("查找内容："), m_text);
    form->addRow(QStringLiteral("查找范围："), m_scope);
    form->addRow(QString(), m_caseSensitive);
    auto *next = new QPushButton(QStringLiteral("查找下一个"), this);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    next->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({next, close}));
    connect(next, &QPushButton::clicked, this, [this] {
        if (!findNext()) {
            // Any false from findNext shows this message, including a grid with no dataset or no
            // rows.
            m_prompter.show(this, QStringLiteral("找不到“%1”").arg(m_text->text()), Prompter::Icon::Information);
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void GridFindDialog::start()
{
    // The earlier choice is kept by its title, because the column set may change between opens. A
    // title no longer present gives -1, and qMax turns that into 0, "所有列".
    const QString chosen = m_scope->currentText();
    m_scope->clear();
    // Empty item data stands for every column in findNext.
    m_scope->addItem(QStringLiteral("所有列"), QString());
    for (const DataGrid::Column &c : m_grid->visibleColumns())
        m_scope->addItem(c.title, c.field);
    m_scope->setCurrentIndex(qMax(0, m_scope->findText(chosen)));
    show();
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->selectAll();
}

bool GridFindDialog::matches(int row, int column) const
{
    const QModelIndex index = m_grid->model()->index(row, column);
    // Looks up the column's delegate first and falls back to the grid's own.
    QAbstractItemDelegate *delegate = m_grid->itemDelegateForColumn(column);
    if (!delegate)
        delegate = m_grid->itemDelegate();
    const QVariant display = index.data(Qt::DisplayRole);
    QString text = display.toString();
    // A QStyledItemDelegate's displayText is matched when there is one, so a delegate that draws
    // other text than the stored value is searched as drawn. Otherwise the plain display string is
    // used.
    if (auto *styled = qobject_cast<QStyledItemDelegate *>(delegate); styled && display.isValid())
        text = styled->displayText(display, m_grid->locale());
    const auto cs = m_caseSensitive->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return text.contains(m_text->text(), cs);
}

bool GridFindDialog::findNext()
{
    const Dataset *ds = m_grid->dataset();
    if (!ds || m_text->text().isEmpty() || ds->recordCount() == 0)
        return false;
    QList<int> columns;
    const QString field = m_scope->currentData().toString();
    if (field.isEmpty()) {
        const QHeaderView *header = m_grid->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!m_grid->isColumnHidden(logical))
                columns.append(logical);
        }
    } else {
        // A field the dataset does not have gives -1, which the loop skips, so nothing is found.
        columns.append(ds->fieldIndex(field));
    }
    const int rows = ds->recordCount();
    // Example: with 10 rows and row 8 current, rows are tried in the order 9, 0, 1, …, 8, so the
    // current row comes last. With no current index the search starts at row 0.
    const int start = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() + 1 : 0;
    for (int n = 0; n < rows; ++n) {
        const int row = (start + n) % rows;
        for (int column : columns) {
            // Within a row the columns are tried in visual order, so the hit is the leftmost match
            // of the first matching row.
            if (column >= 0 && matches(row, column)) {
                m_grid->setCurrentIndex(m_grid->model()->index(row, column));
                // After the cell becomes current, the whole row is selected.
                m_grid->selectRow(row);
                return true;
            }
        }
    }
    return false;
}

void InstallGridFind(DataGrid *grid, Prompter &prompter)
{
    auto *dialog = new GridFindDialog(grid, prompter);
    // With a WidgetWithChildrenShortcut context, Ctrl+F works while the focus is on the grid or on
    // a child of it, such as a cell editor.
    auto *shortcut = new QShortcut(QKeySequence::Find, grid);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, dialog, &GridFindDialog::start);
}
