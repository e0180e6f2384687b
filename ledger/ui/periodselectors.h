#pragma once

#include <QList>
#include <QString>

class QComboBox;

// Year and month selectors of the ledger pages: years read "2011年", months "1月".."12月".

QString YearText(int year);
QString MonthText(int month);

/// Rebuilds combo's items from years. With selectYear > 0 that year's item is selected,
/// otherwise the text chosen before; where that item is absent nothing is selected.
/// When nothing was chosen before (the list was empty), fallbackYear's item is, so that
/// a baby's first records show in the charts at once. No years: the selector stays empty.
void FillYearList(QComboBox *combo, const QList<int> &years, int selectYear = 0, int fallbackYear = 0);

/// Fills combo with "1月".."12月".
void FillMonthItems(QComboBox *combo);

/// Selects the item that reads text; nothing when there is none. No signal fires.
void SelectItemText(QComboBox *combo, const QString &text);
