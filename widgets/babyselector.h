#pragma once

class DataGrid;
class Prompter;
class QComboBox;
class QString;
class QWidget;
class TDM;

/// Fills a page's baby selector with the names of all babies and selects the first
/// (nothing selected when there are none).
void FillBabySelector(QComboBox *combo, TDM &dm);

/// After a page refilled its selector, chooses again the baby that was chosen before
/// (previous). Returns true when that baby is gone and the selector now shows another,
/// so the page must reload for it.
bool KeepBabyChoice(QComboBox *combo, const QString &previous);

/// Makes column of grid show each baby's name in place of its id.
void FillBabyColumn(DataGrid *grid, int column, TDM &dm);

/// Whether babyId names a baby (0 names none); says "请先填写宝宝信息！" over parent when
/// it does not.
bool BabyChosen(int babyId, Prompter &prompter, QWidget *parent);
