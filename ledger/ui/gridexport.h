#pragma once

#include "ledger/xlswriter.h"

class DataGrid;
class GridFooter;
class QWidget;
struct AppContext;
struct GridSnapshot;

/// A grid as an .xls table: the titles, one row per record and the footer row, cell for
/// cell as the snapshot holds them (texts as text, numbers as numbers).
XlsTable XlsTableFromSnapshot(const GridSnapshot &snapshot, const QString &sheetName);

/// The ledger pages' export: asks where to save (proposing proposedName, e.g.
/// "宝宝成长消费.xls", in the user's documents folder or the folder last exported to),
/// writes the whole grid as an .xls file and reports
/// "数据成功导出". Cancelling writes nothing; a failure is reported with its reason.
/// Returns whether the file was written.
bool ExportGrid(const DataGrid &grid, const GridFooter *footer, AppContext &context, QWidget *parent,
                const QString &proposedName);
