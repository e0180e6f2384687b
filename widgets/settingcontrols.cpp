/*
 * Ties check boxes and combo boxes to settings stored through TDM under each control's object
 * name. Loading sets a control with its signals blocked, while the Store functions listen only to
 * clicked and activated, which come from the user, so a loaded value is never written back. Saved
 * check box values are "1" or "0", and combo values are the chosen item's text.
 */
#include "widgets/settingcontrols.h"

#include "base/textutil.h"
#include "base/toplevel.h"
#include "storage/datamodule.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
void selectText(QComboBox *combo, const QString &text)
{
    // The blocker keeps index-change handlers from running during a load; when no item matches
    // exactly, findText gives -1 and the selection is cleared.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}
} // namespace

void LoadComboSetting(QComboBox *combo, TDM &dm, const QString &settingName)
{
    // An empty settingName falls back to the combo's object name, so a combo named "cbSort" reads
    // the setting "cbSort".
    selectText(combo, dm.ReadSetting(settingName.isEmpty() ? combo->objectName() : settingName));
}

QStringList LoadPrefixedSettings(QWidget *window, TDM &dm, const QString &prefix)
{
    QStringList unmatched;
    for (const auto &[name, value] : dm.SettingsWithPrefix(prefix)) {
        bool applied = false;
        for (QWidget *child : window->findChildren<QWidget *>()) {
            // Names match case-insensitively, and every matching child receives the value. A name
            // counts as unmatched only when no check box or combo box matched it.
            if (child->objectName().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (auto *box = qobject_cast<QCheckBox *>(child)) {
                const QSignalBlocker block(box); // loading must not write back
                box->setChecked(SettingIsChecked(value));
                applied = true;
            } else if (auto *combo = qobject_cast<QComboBox *>(child)) {
                selectText(combo, value);
                applied = true;
            }
        }
        if (!applied)
            unmatched.append(name);
    }
    return unmatched;
}

void StoreCheckBoxSetting(QCheckBox *box, TDM &dm)
{
    // clicked, not toggled: only the user's own clicks are stored.
    QObject::connect(box, &QCheckBox::clicked, box, Guarded([box, &dm](bool checked) {
        dm.WriteSetting(box->objectName(), checked ? QStringLiteral("1") : QStringLiteral("0"));
    }));
}

void StoreComboSetting(QComboBox *combo, TDM &dm)
{
    // activated fires only when the user picks an item, not when setCurrentIndex runs during a
    // load.
    QObject::connect(combo, &QComboBox::activated, combo, Guarded([combo, &dm](int) {
        dm.WriteSetting(combo->objectName(), combo->currentText());
    }));
}
