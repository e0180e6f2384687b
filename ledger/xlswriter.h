#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <variant>

/// A value in an exported grid: nothing, text, or a number.
using XlsValue = std::variant<std::monostate, QString, double>;

/// A one-sheet Excel 97 (.xls) workbook built in memory and written in one go.
/// Text is stored as UTF-16, so every character survives, not only those of GBK.
class XlsWorkbook
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxTextLength = 32767;

    XlsWorkbook();

    /// Names the sheet; characters Excel refuses become "_", the name is cut to
    /// 31 characters, and an empty name becomes "Sheet1".
    void setSheetName(const QString &name);
    QString sheetName() const { return m_sheetName; }

    /// Puts text in a cell (cut to MaxTextLength); empty text clears the cell.
    /// False when the cell lies outside the sheet.
    bool setText(int row, int column, const QString &text);

    /// Puts a number in a cell. False when the cell lies outside the sheet or the
    /// value is not finite (the format has no NaN or infinity).
    bool setNumber(int row, int column, double value);

    /// Sets a value of either kind; std::monostate clears the cell.
    bool setValue(int row, int column, const XlsValue &value);

    /// Width of a column in characters of the default font; 0 restores the default.
    void setColumnWidth(int column, double characters);

    /// The whole file as bytes.
    QByteArray toBytes() const;

    /// Writes the file to path, replacing it atomically: on failure an existing file
    /// stays as it was. On failure returns false and, if given, a message in error.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    QString m_sheetName;
    QMap<quint32, XlsValue> m_cells; // keyed by row * MaxColumns + column: row-major order
    QMap<int, quint16> m_columnWidths; // in 1/256 of a character
};

/// A grid as the pages export it: column titles, data rows, and a footer row.
struct XlsTable
{
    QString sheetName;
    QStringList titles;
    QList<QList<XlsValue>> rows;
    QList<XlsValue> footer;
    QList<double> columnWidths; ///< In characters, by column; 0 keeps the default.
};

/// Lays the table out from row 0 (titles, data rows, footer; an empty title list or
/// footer takes no row) and writes it to path like XlsWorkbook::save(). Fails without
/// writing when the table has more rows or columns than the format holds; a number
/// that is not finite leaves its cell empty.
bool saveXlsTable(const XlsTable &table, const QString &path, QString *error = nullptr);
