#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QWidget;
class TDM;

// Controls whose state is a setting of the same name (a row of ziduan).

/// Selects the item of combo whose text equals the setting named after the combo;
/// no item matches: nothing is selected.
void LoadComboSetting(QComboBox *combo, TDM &dm, const QString &settingName = QString());

/// Applies every setting whose name begins with prefix to the check box or combo box of
/// the same name inside window. Returns the names of rows that name no such control.
QStringList LoadPrefixedSettings(QWidget *window, TDM &dm, const QString &prefix);

/// Writes "1"/"0" under the check box's name whenever the user clicks it; loading
/// with LoadPrefixedSettings does not write back.
void StoreCheckBoxSetting(QCheckBox *box, TDM &dm);

/// Writes the chosen text under the combo's name whenever the user picks an item.
void StoreComboSetting(QComboBox *combo, TDM &dm);
