/*
 * Wraps a QTableView around a Dataset. It shows only the fields given to setColumns, in their
 * order and with their titles and widths, and keeps the user's arrangement across model resets
 * while the column count stays the same. Two private delegates change how a column looks:
 * KeyPickDelegate shows stored keys as chosen texts and edits them with a drop-down, and
 * IconListDelegate draws a value as an icon from a list, with a hint. Delegates are placed by
 * position in the column list, so columns must be set before them. Browse and edit modes differ in
 * edit triggers, background colour and whether the dataset can be edited.
 */
#include "widgets/datagrid.h"

#include "storage/dataset.h"
#include "widgets/clickpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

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
        // Keys are compared as text, so a stored number matches its decimal form; an unknown key
        // shows as empty text.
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
        // An unknown key gives index -1, so the drop-down opens with nothing chosen.
        static_cast<QComboBox *>(editor)->setCurrentIndex(int(m_keys.indexOf(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const int i = static_cast<QComboBox *>(editor)->currentIndex();
        // With nothing chosen the cell keeps its value; otherwise the key is written back as a
        // number.
        if (i >= 0)
            model->setData(index, m_keys.at(i).toLongLong());
    }

private:
    QStringList m_keys;
    QStringList m_picks;
};

// Shows one of a list of icons by the cell's value, centred, with a hint per value.
class IconListDelegate : public QStyledItemDelegate
{
public:
    IconListDelegate(QList<QIcon> icons, QStringList hints, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_icons(std::move(icons))
        , m_hints(std::move(hints))
    {}

    int iconFor(const QModelIndex &index) const
    {
        const int value = index.data(Qt::EditRole).toInt(); // NULL reads 0
        // A value outside the list, whether negative or past its end, draws no icon: with three
        // icons, a value of 3 gives -1.
        return value >= 0 && value < m_icons.size() ? value : -1;
    }
    // QList::value gives an empty hint for -1 or a missing entry, and helpEvent then falls back to
    // the default tooltip.
    QString hintFor(const QModelIndex &index) const { return m_hints.value(iconFor(index)); }

    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return nullptr; // read-only
    }
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        const QString hint = hintFor(index);
        if (event->type() != QEvent::ToolTip || hint.isEmpty())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // Tying the tooltip to the cell's rectangle hides it when the mouse leaves the cell.
        QToolTip::showText(event->globalPos(), hint, view->viewport(), view->visualRect(index));
        return true;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The text is cleared and the display flag dropped, so the raw number is never drawn
        // beside or in place of the icon.
        option->text.clear();
        option->features &= ~QStyleOptionViewItem::HasDisplay;
        const int i = iconFor(index);
        if (i < 0)
            return;
        option->icon = m_icons.at(i);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationSize = QSize(16, 16);
        option->displayAlignment = Qt::AlignCenter;
    }

private:
    QList<QIcon> m_icons;
    QStringList m_hints;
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
    // The header state is saved before a reset; after it the columns are applied again and that
    // state restored, so requerying keeps the user's arrangement.
    connect(dataset, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::rememberUserLayout);
    connect(dataset, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    // Set here too, because setEditing may have run before any dataset was attached.
    dataset->setEditable(m_editing);
    applyColumns();
}

void DataGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    // A new column list drops the saved arrangement, which described the old columns.
    m_userLayout.clear();
    applyColumns();
}

void DataGrid::rememberUserLayout()
{
    // Nothing is saved before columns are set or while the model has no columns, so an empty state
    // never replaces a useful one.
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
    // One title per model column; columns not listed stay untitled.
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
        // Each found field moves to visual position i, so the listed fields come first and in list
        // order.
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
    // Walks visual positions, so the result follows the user's current order and widths rather
    // than the model's.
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

void DataGrid::setColumnDelegate(int column, QAbstractItemDelegate *delegate)
{
    // column is a position in the setColumns list, mapped to its model column. An index out of
    // range, no dataset or a field the dataset lacks all give -1.
    const int logical = (column < 0 || column >= m_columns.size() || !m_dataset)
                            ? -1
                            : m_dataset->fieldIndex(m_columns[column].field);
    if (logical < 0) {
        // A delegate that cannot be placed is deleted, so callers never keep ownership of it.
        delete delegate;
        return;
    }
    // The view does not own delegates, so the one replaced is deleted here.
    delete itemDelegateForColumn(logical);
    setItemDelegateForColumn(logical, delegate);
}

void DataGrid::setKeyPickList(int column, const QStringList &keys, const QStringList &picks)
{
    setColumnDelegate(column, new KeyPickDelegate(keys, picks, this));
}

void DataGrid::setIconList(int column, const QList<QIcon> &icons, const QStringList &hints)
{
    setColumnDelegate(column, new IconListDelegate(icons, hints, this));
}

int DataGrid::iconIndex(int row, const QString &field) const
{
    if (!m_dataset)
        return -1;
    const int logical = m_dataset->fieldIndex(field);
    // dynamic_cast shows whether the field's column has an icon delegate; any other column gives
    // -1.
    auto *delegate = dynamic_cast<IconListDelegate *>(itemDelegateForColumn(logical));
    return delegate ? delegate->iconFor(m_dataset->index(row, logical)) : -1;
}

QString DataGrid::cellHint(int row, const QString &field) const
{
    if (m_dataset) {
        const int logical = m_dataset->fieldIndex(field);
        if (auto *delegate = dynamic_cast<IconListDelegate *>(itemDelegateForColumn(logical))) {
            const QString hint = delegate->hintFor(m_dataset->index(row, logical));
            if (!hint.isEmpty())
                return hint;
        }
    }
    return toolTip();
}

void DataGrid::clearKeyPickList(int column)
{
    // Empty lists make every cell of the column show empty text and offer an empty drop-down.
    setKeyPickList(column, {}, {});
}

QString DataGrid::displayText(int row, const QString &field) const
{
    if (!m_dataset)
        return {};
    const int logical = m_dataset->fieldIndex(field);
    const QModelIndex index = m_dataset->index(row, logical);
    // Key-pick columns return the text the user sees, not the stored key.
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
            // Climbs from the focused widget, which may sit inside the editor, up to the widget
            // placed directly on the viewport.
            if (w->parentWidget() == viewport()) {
                editor = w;
                break;
            }
        }
    }
    if (!editor)
        return;
    // Committing before closing carries the typed value to the model; NoHint keeps the current
    // cell where it is.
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
    // In edit mode a double click, the edit key or any typed key opens the cell editor.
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
    // Sorted so callers get rows in table order, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    // When no whole row is selected, the current cell's row stands in.
    if (rows.isEmpty() && currentIndex().isValid())
        rows.append(currentIndex().row());
    return rows;
}
