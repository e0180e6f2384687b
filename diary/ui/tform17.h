// TForm17 "设置初始值" — order and range of the theme list.
#pragma once

#include "diary/themelist.h"

#include <QDialog>

struct AppContext;
class QComboBox;

// TForm17, "设置初始值": the order and the range of the theme list (the settings
// trComboBox1..3). Every choice is stored and the list follows at once.
class TForm17 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm17(AppContext &context);

    /// The texts the three boxes show (empty for a box with no item selected).
    ThemeListChoices choices() const;
    /// Selects in each box the item its stored setting names.
    void loadSettings();

Q_SIGNALS:
    /// A choice was made and stored; the theme list is to be loaded again.
    void choiceMade();

private:
    void trComboBox1Select(QComboBox *box);

    AppContext &m_context;
    QComboBox *m_dateOrder;     // trComboBox1
    QComboBox *m_categoryOrder; // trComboBox2
    QComboBox *m_range;         // trComboBox3
};
