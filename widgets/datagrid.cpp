#include "widgets/datagrid.h"

#include "storage/dataset.h"
#include "widgets/clickpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

// Shows the pick text of a key and edits it with a drop-down of the picks.
class KeyPickDelegate : public QStyledItemDelegate
{
public:
    KeyPickDelegate(QStringList keys, QStringList picks, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_keys(std::move(keys))
        , m_picks(std::move(picks))
    {}

    QString pickFor(const QVariant &key) const
    {
        const qsizetype i = m_keys.indexOf(key.toString());
        return i < 0 ? QString() : m_picks.at(i);
    }
    QString displayText(const QVariant &value, const QLocale &) const override { return pickFor(value); }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->addItems(m_picks);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentIndex(int(m_keys.indexOf(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const int i = static_cast<QComboBox *>(editor)->currentIndex();
        if (i >= 0)
            model->setData(index, m_keys.at(i).toLongLong());
    }

private:
    QStringList m_keys;
    QStringList m_picks;
};

} // namespace

DataGrid::DataGrid(const QString &objectName, QWidget *parent)
    : QTableView(parent)
{
    setObjectName(objectName);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setMinimumWidth(14);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    setEditing(false);
}

void DataGrid::setDataset(Dataset *dataset)
{
    m_dataset = dataset;
    setModel(dataset);
    connect(dataset, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::rememberUserLayout);
    connect(dataset, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    dataset->setEditable(m_editing);
    applyColumns();
}

void DataGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    m_userLayout.clear();
    applyColumns();
}

void DataGrid::rememberUserLayout()
{
    if (!m_dataset || m_columns.isEmpty() || m_dataset->columnCount() == 0)
        return;
    m_userLayout = horizontalHeader()->saveState();
    m_userLayoutColumns = m_dataset->columnCount();
}

void DataGrid::applyColumns()
{
    if (!m_dataset || m_columns.isEmpty())
        return;
    QHeaderView *header = horizontalHeader();
    QStringList titles(m_dataset->columnCount());
    for (int c = 0; c < m_dataset->columnCount(); ++c)
        setColumnHidden(c, true);
    for (int i = 0; i < m_columns.size(); ++i) {
        const int logical = m_dataset->fieldIndex(m_columns[i].field);
        if (logical < 0)
            continue;
        titles[logical] = m_columns[i].title;
        setColumnHidden(logical, false);
        header->resizeSection(logical, m_columns[i].width);
        header->moveSection(header->visualIndex(logical), i);
    }
    m_dataset->setHeaderTitles(titles);
    // Re-opened with the same fields: the user's order and widths come back.
    if (!m_userLayout.isEmpty() && m_dataset->columnCount() == m_userLayoutColumns)
        header->restoreState(m_userLayout);
}

QList<DataGrid::Column> DataGrid::visibleColumns() const
{
    QList<Column> columns;
    if (!m_dataset)
        return columns;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (isColumnHidden(logical))
            continue;
        columns.append({m_dataset->fieldNames().value(logical),
                        m_dataset->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString(),
                        header->sectionSize(logical)});
    }
    return columns;
}

void DataGrid::setKeyPickList(int column, const QStringList &keys, const QStringList &picks)
{
    if (column < 0 || column >= m_columns.size() || !m_dataset)
        return;
    const int logical = m_dataset->fieldIndex(m_columns[column].field);
    if (logical < 0)
        return;
    delete itemDelegateForColumn(logical);
    setItemDelegateForColumn(logical, new KeyPickDelegate(keys, picks, this));
}

void DataGrid::clearKeyPickList(int column)
{
    setKeyPickList(column, {}, {});
}

QString DataGrid::displayText(int row, const QString &field) const
{
    if (!m_dataset)
        return {};
    const int logical = m_dataset->fieldIndex(field);
    const QModelIndex index = m_dataset->index(row, logical);
    if (auto *delegate = dynamic_cast<KeyPickDelegate *>(itemDelegateForColumn(logical)))
        return delegate->pickFor(index.data(Qt::EditRole));
    return index.data(Qt::DisplayRole).toString();
}

bool DataGrid::showsPickText(const QString &field) const
{
    if (!m_dataset)
        return false;
    return dynamic_cast<KeyPickDelegate *>(itemDelegateForColumn(m_dataset->fieldIndex(field))) != nullptr;
}

void DataGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor) {
        // Editors opened by the view are not index widgets: find the one holding focus.
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (w->parentWidget() == viewport()) {
                editor = w;
                break;
            }
        }
    }
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // The first Escape closes a cell editor (the view reverts that cell); the next one,
    // here, cancels the whole row as it was before editing began.
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && m_dataset
        && m_dataset->state() == Dataset::State::Edit) {
        m_dataset->cancel();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::setEditing(bool editing)
{
    m_editing = editing;
    if (m_dataset)
        m_dataset->setEditable(editing);
    setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                  | QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
    QPalette p = palette();
    p.setColor(QPalette::Base, editing ? QColor(Qt::white) : Looks::kBrowseGridBackground);
    setPalette(p);
}

QList<int> DataGrid::selectedRowNumbers() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && currentIndex().isValid())
        rows.append(currentIndex().row());
    return rows;
}
