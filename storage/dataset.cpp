/*
 * Runs one select and keeps its rows as a table model that views can show and edit. load() reads
 * every row into one flat block of cells, converting each cell to the type its column declares,
 * and puts the calculated fields after the stored ones. A row's calculated values are worked out
 * when first read and cached until the row changes. Editing moves the dataset from Browse to Edit
 * or Insert; post() then writes the changed cells as an insert or an update keyed by "id", unless
 * the dataset is memory-only, and cancel() takes the row back.
 */
#include "storage/dataset.h"

#include "base/dateformats.h"
#include "base/toplevel.h"
#include "storage/database.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
// The declared type is matched by substring, with case, in this order: "BIGINT" gives Integer,
// "DOUBLE" gives Float, "DATETIME" gives DateTime, and anything else is Text, including an empty
// declaration.
Dataset::FieldType typeFromDeclaration(const QString &declared)
{
    if (declared.contains(QLatin1String("INT")))
        return Dataset::FieldType::Integer;
    if (declared.contains(QLatin1String("REAL")) || declared.contains(QLatin1String("FLOA"))
        || declared.contains(QLatin1String("DOUB")))
        return Dataset::FieldType::Float;
    if (declared.contains(QLatin1String("DATE")))
        return Dataset::FieldType::DateTime;
    return Dataset::FieldType::Text;
}

// Runs for every cell a dataset loads: a value already of its field's type is left as it
// is, never copied.
void convertToFieldType(QVariant &cell, Dataset::FieldType type)
{
    // An invalid cell stays invalid whatever its field's type, so it is never turned into 0, 0.0
    // or empty text.
    if (!cell.isValid())
        return;
    switch (type) {
    case Dataset::FieldType::Integer:
        // Text such as "12" becomes 12; text that is not a number becomes 0.
        if (cell.typeId() != QMetaType::LongLong)
            cell = cell.toLongLong();
        return;
    case Dataset::FieldType::Float:
        if (cell.typeId() != QMetaType::Double)
            cell = cell.toDouble();
        return;
    case Dataset::FieldType::DateTime:
        // Kept as the stored text and read as a date-time on access: building a local
        // QDateTime costs a time-zone look-up, and most loaded rows are never shown.
        if (cell.typeId() == QMetaType::QDateTime || cell.typeId() == QMetaType::QDate) {
            // A date or date-time value is turned into stored text; one that is not a valid
            // date-time becomes an invalid cell.
            const QDateTime dateTime = cell.toDateTime();
            cell = dateTime.isValid() ? QVariant(SqlDates::toStored(dateTime)) : QVariant();
        }
        return;
    case Dataset::FieldType::Text:
        if (cell.typeId() != QMetaType::QString)
            cell = cell.toString();
        return;
    }
}
} // namespace

Dataset::Dataset(Database &db, const QString &name, const QString &sql, QObject *parent)
    : QAbstractTableModel(parent)
    , m_db(db)
    , m_name(name)
    , m_sql(sql)
{
    setObjectName(name);
}

QString Dataset::table() const
{
    // A table set by setTable() wins. Otherwise the first word after "from" is used: "select *
    // from babies where id = ?" gives "babies", and a select with no from gives empty text.
    if (!m_table.isEmpty())
        return m_table;
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return from.match(m_sql).captured(1);
}

void Dataset::addCalculatedField(const QString &name, FieldType type, Calculation calculation)
{
    m_calculated.push_back({name, type, std::move(calculation)});
}

void Dataset::open(const QVariantList &params)
{
    post(); // a row still being edited is written, never dropped
    m_params = params;
    beginResetModel();
    clearRows(); // gone either way; their room serves the new rows
    try {
        load();
    } catch (...) {
        m_state = State::Inactive;
        endResetModel();
        throw;
    }
    // On an empty result the cursor 0 equals recordCount(), so eof() is true at once.
    m_current = 0;
    m_state = State::Browse;
    endResetModel();
    Q_EMIT currentRowChanged(m_current);
}

// Binds the parameters and builds the stored field list from the statement's columns. It then
// reads every row into a local block and only then puts it in place with the calculated fields
// added.
void Dataset::load()
{
    Statement st(m_db.handle(), m_sql);
    st.bindAll(m_params);
    std::vector<Field> fields;
    for (int c = 0; c < st.columnCount(); ++c)
        fields.push_back({st.columnName(c), typeFromDeclaration(st.columnDeclaredType(c)), {}});
    const size_t width = fields.size();
    // A list opened again takes over the room its emptied rows held, and one refreshed
    // gets room for as many rows as before: the cells are not moved while they grow.
    std::vector<QVariant> cells;
    // After clearRows() the emptied block keeps its capacity, and swapping hands that capacity to
    // the new rows. Room is reserved for at least 64 rows: 5 columns reserve 320 cells.
    if (m_cells.empty())
        cells.swap(m_cells);
    cells.reserve(std::max(m_cells.size(), width * 64));
    int rows = 0;
    for (; st.step(); ++rows) {
        // The index where the new row starts: with 5 columns, the third row starts at cell 10.
        const size_t first = cells.size();
        st.appendRow(cells);
        for (size_t c = 0; c < width; ++c)
            convertToFieldType(cells[first + c], fields[c].type);
    }
    // The dataset changes only after every row has been read, so a step that throws partway leaves
    // the earlier fields and cells in place.
    m_fields = std::move(fields);
    // The calculated fields follow the stored ones, so every column from m_width up is a
    // calculated one.
    m_fields.insert(m_fields.end(), m_calculated.begin(), m_calculated.end());
    m_width = width;
    m_cells = std::move(cells);
    m_rowCount = rows;
    // Every row gets a slot for each calculated field, and no slot is fresh yet.
    m_calculatedCells.assign(size_t(rows) * m_calculated.size(), QVariant());
    m_calculatedFresh.assign(size_t(rows), false);
}

// The raw value is taken by value, so the conversion works on a copy and the caller's value is
// untouched.
QVariant Dataset::fromStorage(QVariant raw, FieldType type)
{
    convertToFieldType(raw, type);
    return raw;
}

void Dataset::calculate(int row) const
{
    // A row's calculated cells lie side by side: with 2 calculated fields, row 3 uses slots 6 and
    // 7.
    if (m_calculatedFresh[size_t(row)])
        return;
    // Marked first: a calculation that reads the row's calculated fields gets what they
    // hold instead of starting itself again.
    m_calculatedFresh[size_t(row)] = true;
    const size_t count = m_fields.size() - m_width;
    for (size_t k = 0; k < count; ++k)
        m_calculatedCells[size_t(row) * count + k] = m_fields[m_width + k].calculation(*this, row);
}

void Dataset::markChanged(int row)
{
    // The next read of any calculated cell of this row works them all out again.
    m_calculatedFresh[size_t(row)] = false;
}

const QVariant &Dataset::calculatedCell(int row, int column) const
{
    calculate(row);
    // The column minus the stored width gives the position among the calculated fields: with 4
    // stored fields, column 5 is the second calculated one.
    return m_calculatedCells[size_t(row) * (m_fields.size() - m_width) + (size_t(column) - m_width)];
}

std::vector<QVariant> Dataset::rowCells(int row) const
{
    const auto first = m_cells.begin() + ptrdiff_t(size_t(row) * m_width);
    return std::vector<QVariant>(first, first + ptrdiff_t(m_width));
}

void Dataset::setRowCells(int row, const std::vector<QVariant> &cells)
{
    // The cells must be exactly one stored row wide. The row's calculated values are marked stale.
    std::copy(cells.begin(), cells.end(), m_cells.begin() + ptrdiff_t(size_t(row) * m_width));
    markChanged(row);
}

void Dataset::addBlankRow()
{
    // The new row's stored cells are invalid, and its calculated slots wait for their first read.
    m_cells.resize(m_cells.size() + m_width);
    m_calculatedCells.resize(m_calculatedCells.size() + (m_fields.size() - m_width));
    m_calculatedFresh.push_back(false);
    ++m_rowCount;
}

void Dataset::clearRows()
{
    m_cells.clear(); // keeps its room for the next load
    m_calculatedCells.clear();
    m_calculatedFresh.clear();
    m_rowCount = 0;
    m_width = 0;
    // The fields go too, so a closed dataset reports no columns.
    m_fields.clear();
}

void Dataset::eraseRow(int row)
{
    const auto first = m_cells.begin() + ptrdiff_t(size_t(row) * m_width);
    // The row's stored cells, its calculated slots and its fresh flag are removed together, so the
    // three blocks stay aligned row for row.
    m_cells.erase(first, first + ptrdiff_t(m_width));
    const size_t count = m_fields.size() - m_width;
    const auto calculated = m_calculatedCells.begin() + ptrdiff_t(size_t(row) * count);
    m_calculatedCells.erase(calculated, calculated + ptrdiff_t(count));
    m_calculatedFresh.erase(m_calculatedFresh.begin() + row);
    --m_rowCount;
}

void Dataset::close()
{
    post(); // a row still being edited is written, never dropped
    beginResetModel();
    clearRows();
    m_current = 0;
    m_state = State::Inactive;
    endResetModel();
}

void Dataset::reopen(const QString &sql, const QVariantList &params)
{
    // close() posts a pending row against the old select before the new one is set.
    close();
    m_sql = sql;
    open(params);
}

void Dataset::refresh()
{
    if (!isOpen())
        return;
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // The id is read before the reload, and only when the cursor is on a row.
    const int key = keyColumn();
    const QVariant currentId = (key >= 0 && !eof()) ? cell(m_current, key) : QVariant();
    const int oldRow = m_current;
    beginResetModel();
    try {
        load();
    } catch (...) {
        endResetModel();
        throw;
    }
    // The old position, clamped to the new row count, is the fallback: row 7 of a list now 5 rows
    // long becomes 5, which is eof.
    m_current = qMin(oldRow, recordCount());
    // The row holding the remembered id wins over the old position, even when other rows were
    // removed before it.
    if (currentId.isValid()) {
        for (int r = 0; r < recordCount(); ++r) {
            if (cell(r, key) == currentId) {
                m_current = r;
                break;
            }
        }
    }
    m_state = State::Browse;
    endResetModel();
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::moveTo(int row)
{
    // The cursor runs from 0 to recordCount(); recordCount() itself is the eof position.
    const int target = qBound(0, row, recordCount());
    if (target == m_current)
        return;
    // Leaving a row writes its pending edit; a failure keeps the cursor on it.
    post();
    // The cursor moves only after post() succeeds, because a throwing post leaves m_current as it
    // was.
    m_current = target;
    Q_EMIT currentRowChanged(m_current);
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const Field &f : m_fields)
        names.append(f.name);
    return names;
}

int Dataset::fieldIndex(const QString &name) const
{
    // Calculations ask for their fields by name on every row: the name as written first.
    for (int c = 0; c < int(m_fields.size()); ++c) {
        if (m_fields[c].name == name)
            return c;
    }
    // A second pass ignores case. With duplicate names, the first in column order is found.
    for (int c = 0; c < int(m_fields.size()); ++c) {
        if (m_fields[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

Dataset::FieldType Dataset::fieldType(int column) const
{
    return m_fields.at(column).type;
}

QVariant Dataset::value(int row, int column) const
{
    // A row or column out of range gives an invalid value, not an error.
    if (row < 0 || row >= recordCount() || column < 0 || column >= int(m_fields.size()))
        return {};
    if (column >= storedFieldCount())
        return calculatedCell(row, column);
    const QVariant &v = cell(row, column);
    if (m_fields[column].type == FieldType::DateTime && v.typeId() == QMetaType::QString) {
        const QDateTime dt = SqlDates::fromStored(v.toString());
        // Stored date-time text is turned into a QDateTime; text that does not parse is returned
        // as it is.
        return dt.isValid() ? QVariant(dt) : v;
    }
    return v;
}

QVariant Dataset::value(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw DbError(QStringLiteral("找不到字段 %1").arg(field));
    return value(row, column);
}

const QVariant &Dataset::storedValue(int row, const QString &field) const
{
    // A static empty value, so that a row out of range can still be returned by reference. An
    // unknown field throws before the row is checked.
    static const QVariant none;
    const int column = fieldIndex(field);
    if (column < 0)
        throw DbError(QStringLiteral("找不到字段 %1").arg(field));
    if (row < 0 || row >= recordCount())
        return none;
    return column >= storedFieldCount() ? calculatedCell(row, column) : cell(row, column);
}

int Dataset::rowOfId(qint64 id) const
{
    const int key = keyColumn();
    for (int r = 0; key >= 0 && r < recordCount(); ++r) {
        // A linear search; the id cell is compared as a 64-bit integer.
        if (cell(r, key).toLongLong() == id)
            return r;
    }
    return -1;
}

int Dataset::storedFieldCount() const
{
    return int(m_width);
}

int Dataset::keyColumn() const
{
    // The key is the field named "id" in any case; -1 when the select has none.
    return fieldIndex(QStringLiteral("id"));
}

void Dataset::append()
{
    if (!isOpen())
        throw DbError(QStringLiteral("数据集 %1 未打开").arg(m_name));
    // A pending row is posted before a new one is appended at the end.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    const int row = recordCount();
    beginInsertRows({}, row, row);
    addBlankRow();
    endInsertRows();
    m_current = row;
    m_original.clear();
    // No field is marked changed, so the insert writes only the fields that are set afterwards.
    m_changed.assign(m_fields.size(), false);
    m_state = State::Insert;
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::edit()
{
    // Calling edit() again on a row already being edited or inserted keeps the first snapshot.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (!isOpen() || eof())
        throw DbError(QStringLiteral("数据集 %1 没有可修改的记录").arg(m_name));
    // The snapshot of the stored cells that cancel() puts back.
    m_original = rowCells(m_current);
    m_changed.assign(m_fields.size(), false);
    m_state = State::Edit;
}

void Dataset::setField(const QString &name, const QVariant &value)
{
    const int column = fieldIndex(name);
    // Calculated columns cannot be set; they are refused like unknown names.
    if (column < 0 || column >= storedFieldCount())
        throw DbError(QStringLiteral("找不到字段 %1").arg(name));
    CheckStorable(value);
    // Moves a browsed row into Edit by itself; an inserted row stays in Insert.
    edit();
    // The value is converted to the column's type: text "3" set into an Integer column is stored
    // as 3.
    cell(m_current, column) = fromStorage(value, m_fields[column].type);
    m_changed[column] = true;
    markChanged(m_current);
    // The cell alone first: a view refreshes an open editor only for a one-cell change.
    Q_EMIT dataChanged(index(m_current, column), index(m_current, column));
    if (!m_calculated.empty())
        Q_EMIT dataChanged(index(m_current, storedFieldCount()), index(m_current, columnCount() - 1));
}

void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // A memory-only dataset skips the table write but still ends in Browse.
    if (!m_memoryOnly) {
        if (m_state == State::Insert)
            insertRow();
        else
            updateRow();
    }
    // Browse is reached only after the write succeeds; a throw leaves the row in Edit or Insert.
    m_state = State::Browse;
    markChanged(m_current);
    Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    Q_EMIT posted();
}

void Dataset::insertRow()
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (int c = 0; c < storedFieldCount(); ++c) {
        // Only fields set since append() are written: setting name and birthday gives "insert into
        // t (name,birthday) values (?,?)".
        if (!m_changed[c])
            continue;
        columns.append(m_fields[c].name);
        marks.append(QStringLiteral("?"));
        values.append(cell(m_current, c));
    }
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("insert into %1 default values").arg(table())
                            : QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(table(), columns.join(u','), marks.join(u','));
    m_db.exec(sql, values);
    // Read the stored row back so that defaults and the new id show at once.
    Statement st(m_db.handle(), QStringLiteral("select * from %1 where id = ?").arg(table()));
    st.bind(1, m_db.lastInsertId());
    // When the new row cannot be read back, the cells keep what was typed.
    if (st.step()) {
        for (int c = 0; c < st.columnCount(); ++c) {
            // Columns are matched by name; a table column the select does not show is ignored.
            const int column = fieldIndex(st.columnName(c));
            if (column >= 0 && column < storedFieldCount())
                cell(m_current, column) = fromStorage(st.value(c), m_fields[column].type);
        }
    }
}

void Dataset::updateRow()
{
    const int key = keyColumn();
    if (key < 0)
        throw DbError(QStringLiteral("数据集 %1 没有 id 字段，不能保存").arg(m_name));
    QStringList assignments;
    QVariantList values;
    for (int c = 0; c < storedFieldCount(); ++c) {
        // The id is never assigned, since it is what finds the row.
        if (!m_changed[c] || c == key)
            continue;
        assignments.append(m_fields[c].name + QStringLiteral(" = ?"));
        values.append(cell(m_current, c));
    }
    // A row edited with no changed field sends no statement.
    if (assignments.isEmpty())
        return;
    // The id comes last, to match the final "?" of the where clause.
    values.append(cell(m_current, key));
    m_db.exec(QStringLiteral("update %1 set %2 where id = ?").arg(table(), assignments.join(u',')), values);
}

void Dataset::cancel()
{
    // Taking back an insert removes the blank row, and the cursor stays at the same index, clamped
    // to the row count.
    if (m_state == State::Insert) {
        const int row = m_current;
        beginRemoveRows({}, row, row);
        eraseRow(row);
        endRemoveRows();
        m_current = qMin(row, recordCount());
    } else if (m_state == State::Edit) {
        // Taking back an edit puts the snapshot back into every stored cell of the row.
        setRowCells(m_current, m_original);
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    }
    // A closed dataset stays Inactive.
    if (isOpen())
        m_state = State::Browse;
}

void Dataset::deleteCurrent()
{
    // A row not yet inserted is only dropped; the table is never touched.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (!isOpen() || eof())
        return;
    if (!m_memoryOnly) {
        const int key = keyColumn();
        if (key < 0)
            throw DbError(QStringLiteral("数据集 %1 没有 id 字段，不能删除").arg(m_name));
        // The table row is deleted before the local row, so a failing delete keeps the row in the
        // grid.
        m_db.exec(QStringLiteral("delete from %1 where id = ?").arg(table()), {cell(m_current, key)});
    }
    const int row = m_current;
    beginRemoveRows({}, row, row);
    eraseRow(row);
    endRemoveRows();
    m_current = qMin(row, recordCount());
    Q_EMIT deleted();
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::setEditable(bool editable)
{
    m_editable = editable;
    // Every cell is announced as changed, so views ask again for the flags that make cells
    // editable.
    if (recordCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(recordCount() - 1, columnCount() - 1), {});
}

int Dataset::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int Dataset::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant Dataset::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant v = value(index.row(), index.column());
    // The edit role gets the QDateTime itself; display gets it formatted.
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return DateFormats::formatDateMaybeTime(v.toDateTime());
    return v;
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    // A title set for a position wins; an empty or missing title falls back to the field name.
    if (section < m_titles.size() && !m_titles.at(section).isEmpty())
        return m_titles.at(section);
    if (section >= 0 && section < int(m_fields.size()))
        return m_fields[section].name;
    return {};
}

Qt::ItemFlags Dataset::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The id and the calculated columns are never editable.
    if (m_editable && index.isValid() && index.column() < storedFieldCount()
        && index.column() != keyColumn())
        f |= Qt::ItemIsEditable;
    return f;
}

bool Dataset::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Called from inside the view's editor: an engine error must not unwind through Qt.
    // The row stays pending until it is posted (the page's 保存, or leaving the row),
    // so that cancelling takes back every cell of it.
    try {
        // Moving to the edited row posts any pending edit of a different row first.
        moveTo(index.row());
        setField(m_fields[index.column()].name, value);
    } catch (const DbError &e) {
        ReportTopLevelError(e.text());
        return false;
    }
    return true;
}
