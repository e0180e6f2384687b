/*
 * Formats years and months as selector texts, fills year and month combo boxes and selects an item
 * by its text, with the boxes' signals blocked throughout.
 */
#include "ledger/ui/periodselectors.h"

#include <QComboBox>

QString YearText(int year)
{
    return QString::number(year) + QStringLiteral("年");
}

QString MonthText(int month)
{
    return QString::number(month) + QStringLiteral("月");
}

void FillYearList(QComboBox *combo, const QList<int> &years, int selectYear, int fallbackYear)
{
    // The current text is read before clear, which would discard it.
    const QString remembered = combo->currentText();
    const QSignalBlocker block(combo); // refilling is not a choice of the user
    combo->clear();
    for (int y : years)
        combo->addItem(YearText(y));
    if (years.isEmpty())
        return;
    // Example: years {2010, 2011}, selectYear 0, nothing chosen before and fallback 2011 selects
    // "2011年". If "2010年" was chosen before, it stays selected.
    if (selectYear <= 0 && remembered.isEmpty())
        selectYear = fallbackYear;
    SelectItemText(combo, selectYear > 0 ? YearText(selectYear) : remembered);
}

void FillMonthItems(QComboBox *combo)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (int m = 1; m <= 12; ++m)
        combo->addItem(MonthText(m));
}

void SelectItemText(QComboBox *combo, const QString &text)
{
    const QSignalBlocker block(combo);
    // When no item matches, findText gives -1 and setCurrentIndex(-1) leaves nothing selected.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}
