/*
 * Exports a ledger grid as an .xls file. A GridSnapshot of the grid and footer is converted cell
 * by cell into an XlsTable. ExportGrid asks for the path, adds a missing extension with its own
 * overwrite question, writes the table and reports the outcome. It returns true only when the file
 * was written.
 */
#include "ledger/ui/gridexport.h"

#include "widgets/appcontext.h"
#include "widgets/gridsnapshot.h"
#include "widgets/uistate.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A column's on-screen width in characters of the sheet's default font.
constexpr double kPixelsPerCharacter = 7.0;

XlsValue xlsValue(const GridCell &cell)
{
    // Strings stay text and the four numeric types become doubles. Any other type, such as a null,
    // a date or a bool, becomes an empty cell.
    switch (cell.value.typeId()) {
    case QMetaType::QString:
        return cell.value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return cell.value.toDouble();
    default:
        return std::monostate();
    }
}

QList<XlsValue> xlsRow(const QList<GridCell> &cells)
{
    QList<XlsValue> row;
    for (const GridCell &cell : cells)
        row.append(xlsValue(cell));
    return row;
}

} // namespace

XlsTable XlsTableFromSnapshot(const GridSnapshot &snapshot, const QString &sheetName)
{
    XlsTable table;
    table.sheetName = sheetName;
    for (const auto &column : snapshot.columns) {
        table.titles.append(column.title);
        // Pixel widths become character widths. For example, a 110-pixel column gives 110 / 7 ≈
        // 15.7 characters.
        table.columnWidths.append(column.width / kPixelsPerCharacter);
    }
    for (const auto &cells : snapshot.rows)
        table.rows.append(xlsRow(cells));
    // The footer row goes through the same conversion, so its sums stay numbers.
    table.footer = xlsRow(snapshot.footer);
    return table;
}

bool ExportGrid(const DataGrid &grid, const GridFooter *footer, AppContext &context, QWidget *parent,
                const QString &proposedName)
{
    // Never beside the database: the user's documents first, then the folder last used.
    const QString folderKey = QStringLiteral("export/folder");
    QString path = context.files().saveFile(parent, QStringLiteral("导出"),
                                            QDir(StartFolder(folderKey)).filePath(proposedName),
                                            QStringLiteral("excel文件 (*.xls)"));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return false;
    // The folder is remembered before writing, so the next export starts there even if this write
    // fails.
    RememberFolder(folderKey, path);
    if (QFileInfo(path).suffix().isEmpty()) {
        // The default extension: the save dialog only asked about the name as typed.
        path += QStringLiteral(".xls");
        // The question is asked only when the extension was added here. Declining returns false
        // without writing.
        if (QFileInfo::exists(path)
            && !context.prompter().ask(parent, QStringLiteral("%1 已存在。\n要替换它吗？").arg(path),
                                       Prompter::Icon::Warning))
            return false;
    }
    // The sheet is named after the proposed name, not the chosen file. For example, "宝宝成长消费.xls"
    // gives the sheet "宝宝成长消费".
    const XlsTable table = XlsTableFromSnapshot(SnapshotGrid(grid, footer), QFileInfo(proposedName).completeBaseName());
    QString error;
    if (!saveXlsTable(table, path, &error)) {
        context.prompter().show(parent, QStringLiteral("导出失败：%1").arg(error), Prompter::Icon::Error);
        return false;
    }
    context.prompter().show(parent, QStringLiteral("数据成功导出"), Prompter::Icon::Information);
    return true;
}
