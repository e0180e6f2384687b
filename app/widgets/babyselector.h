#pragma once

class DataGrid;
class QComboBox;
class TDM;

/// Fills a page's baby selector with the names of all babies and selects the first
/// (nothing selected when there are none).
void FillBabySelector(QComboBox *combo, TDM &dm);

/// Makes column of grid show each baby's name in place of its id.
void FillBabyColumn(DataGrid *grid, int column, TDM &dm);
