#pragma once

#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QTableView>

class Dataset;

// A record grid over a Dataset: chosen columns with titles and widths, rows selected
// by click, Ctrl+click and Shift+click, a key/pick list per column (showing a name in
// place of a stored key), and the browse/modify switch.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString title;
        int width = 80;
    };

    explicit DataGrid(const QString &objectName, QWidget *parent = nullptr);

    /// Shows only these fields, in this order, with their titles and widths. The
    /// dataset must be open (its fields known); call again after it is re-opened.
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    void setColumns(const QList<Column> &columns);
    void applyColumns();
    /// Visible columns in the order the user sees them: (field, title, width).
    QList<Column> visibleColumns() const;

    /// The cells of column (index into setColumns) show picks[i] where the value is keys[i].
    void setKeyPickList(int column, const QStringList &keys, const QStringList &picks);
    void clearKeyPickList(int column);
    QString displayText(int row, const QString &field) const;

    /// The cells of column (index into setColumns) show icons[value] instead of their
    /// value (a missing value counts as 0), read-only, with hints[value] as their tooltip
    /// where one is given.
    void setIconList(int column, const QList<QIcon> &icons, const QStringList &hints = {});
    /// The index of the icon the cell shows; -1 outside an icon column.
    int iconIndex(int row, const QString &field) const;
    /// The tooltip of a cell: its icon's hint, else the grid's own.
    QString cellHint(int row, const QString &field) const;
    /// Whether the cells of field show a pick text in place of their stored key.
    bool showsPickText(const QString &field) const;

    /// Browse (false): no in-place edits, pale background. Modify (true): edits, white.
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }

    /// The selected rows, ascending; the current row when nothing is selected.
    QList<int> selectedRowNumbers() const;

    /// Hands the text of a cell editor that is still open to the dataset and closes it
    /// (a toolbar button takes no focus, so the editor would keep it otherwise).
    void commitOpenEditor();

protected:
    /// Escape outside a cell editor takes back every pending cell of the row.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rememberUserLayout();
    /// Draws the cells of column (index into setColumns) with delegate, which the grid owns.
    void setColumnDelegate(int column, QAbstractItemDelegate *delegate);

    Dataset *m_dataset = nullptr;
    QList<Column> m_columns;
    bool m_editing = false;
    // The columns as the user last moved and sized them, kept while the dataset re-opens.
    QByteArray m_userLayout;
    int m_userLayoutColumns = 0;
};
