/*
 * Keeps a page's baby selector and its baby-name grid columns in line with the data module, and
 * warns when no baby is chosen.
 */
#include "widgets/babyselector.h"

#include "base/services.h"
#include "storage/datamodule.h"
#include "widgets/datagrid.h"

#include <QComboBox>

void FillBabySelector(QComboBox *combo, TDM &dm)
{
    const QStringList names = dm.BabyNames();
    const QSignalBlocker block(combo); // filling is not a selection by the user
    combo->clear();
    combo->addItems(names);
    // Index -1 leaves nothing selected when the list of babies is empty.
    combo->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

bool KeepBabyChoice(QComboBox *combo, const QString &previous)
{
    const int index = combo->findText(previous, Qt::MatchExactly);
    if (index >= 0) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
        return false;
    }
    // The earlier baby is no longer listed; a change is reported only if the text now shown
    // differs from it.
    return combo->currentText() != previous;
}

void FillBabyColumn(DataGrid *grid, int column, TDM &dm)
{
    QStringList keys;
    QStringList picks;
    for (const auto &[id, name] : dm.Babies()) {
        // Ids are stored as text because the pick delegate compares keys as strings.
        keys.append(QString::number(id));
        picks.append(name);
    }
    grid->setKeyPickList(column, keys, picks);
}

bool BabyChosen(int babyId, Prompter &prompter, QWidget *parent)
{
    if (babyId != 0)
        return true;
    prompter.show(parent, QStringLiteral("请先填写宝宝信息！"), Prompter::Icon::Warning);
    return false;
}
