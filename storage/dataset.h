#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class Database;

/// A grid dataset: a static cursor over the rows of one select, offered as a table
/// model. Rows stay readable in any order; append/edit/post and delete of the current
/// row reach the table at once (keyed by "id"), unless the dataset is memory-only, in
/// which case appended rows live only here. Calculated columns follow the stored ones.
/// Edits made through setData() (the grid's cells) stay pending on their row until the
/// row is posted: by post(), by moving to another row, or by refresh/open/close, which
/// never drop a pending row; cancel() takes back every cell of it. A row's calculated
/// values are worked out when first read, and again after the row changes.
class Dataset : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class FieldType { Integer, Float, DateTime, Text };
    using Calculation = std::function<QVariant(const Dataset &, int row)>;

    Dataset(Database &db, const QString &name, const QString &sql, QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    void setSql(const QString &sql) { m_sql = sql; }
    const QString &sql() const { return m_sql; }
    /// The table that posts and deletes write to; by default the one after "from".
    void setTable(const QString &table) { m_table = table; }
    QString table() const;
    /// Memory-only: appended rows are never sent to the table.
    void setMemoryOnly(bool memoryOnly) { m_memoryOnly = memoryOnly; }
    void addCalculatedField(const QString &name, FieldType type, Calculation calculation);

    void open(const QVariantList &params = {}); // throws DbError
    void close();
    /// Closes the dataset and opens it on another select.
    void reopen(const QString &sql, const QVariantList &params = {});
    bool isOpen() const { return m_state != State::Inactive; }
    /// Reads the rows again with the same parameters and keeps the current row (by id).
    void refresh();

    // Cursor
    int recordCount() const { return m_rowCount; }
    int currentRow() const { return m_current; }
    void moveTo(int row); // posts a pending edit first when the row changes
    void first() { moveTo(0); }
    void next() { moveTo(m_current + 1); }
    bool eof() const { return m_current >= recordCount(); }
    State state() const { return m_state; }

    // Fields
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const; // -1 when absent (case-blind)
    FieldType fieldType(int column) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;
    /// The value as the row holds it: a date-time as its stored text, read without the
    /// time-zone look-up that value() costs (for calculations over every row).
    const QVariant &storedValue(int row, const QString &field) const;
    QVariant field(const QString &name) const { return value(m_current, name); }
    /// The row whose id is id; -1 when the rows hold none.
    int rowOfId(qint64 id) const;

    // Editing the current row
    void append();
    void edit();
    void setField(const QString &name, const QVariant &value);
    void post();   // throws DbError; the row stays in its state on failure
    void cancel();
    void deleteCurrent(); // throws DbError

    // Grid editing
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    void setHeaderTitles(const QStringList &titles) { m_titles = titles; }

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void currentRowChanged(int row);
    void posted();
    void deleted();

private:
    struct Field
    {
        QString name;
        FieldType type;
        Calculation calculation; // empty for a stored column
    };

    void load();
    void calculate(int row) const;
    void markChanged(int row);
    static QVariant fromStorage(QVariant raw, FieldType type);
    void insertRow();
    void updateRow();
    int storedFieldCount() const;
    int keyColumn() const;

    // The stored cells lie row after row in one block: a load of thousands of rows makes
    // no allocation per row.
    QVariant &cell(int row, int column) { return m_cells[size_t(row) * m_width + size_t(column)]; }
    const QVariant &cell(int row, int column) const { return m_cells[size_t(row) * m_width + size_t(column)]; }
    std::vector<QVariant> rowCells(int row) const;
    void setRowCells(int row, const std::vector<QVariant> &cells);
    void addBlankRow();
    void eraseRow(int row);
    void clearRows();
    const QVariant &calculatedCell(int row, int column) const;

    Database &m_db;
    QString m_name;
    QString m_sql;
    QString m_table;
    QVariantList m_params;
    std::vector<Field> m_fields;
    std::vector<Field> m_calculated;
    std::vector<QVariant> m_cells; // the stored fields of every row
    size_t m_width = 0;            // stored fields per row
    int m_rowCount = 0;
    // The calculated fields of every row and whether a row's are up to date: filled in
    // on first read, so a long list pays only for the rows shown.
    mutable std::vector<QVariant> m_calculatedCells;
    mutable std::vector<bool> m_calculatedFresh;
    std::vector<QVariant> m_original; // the current row's stored cells before edit, for cancel
    std::vector<bool> m_changed;
    QStringList m_titles;
    int m_current = 0;
    State m_state = State::Inactive;
    bool m_memoryOnly = false;
    bool m_editable = false;
};
