/*
 * Sets the theme list's date order, category order and range with three combo boxes. Each box's
 * object name is also its setting key. A pick is written under that name and choiceMade is
 * emitted. loadSettings selects the stored values through the shared trComboBox prefix. choices()
 * hands the three current texts to whoever builds the list.
 */
#include "diary/ui/tform17.h"

#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/settingcontrols.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

TForm17::TForm17(AppContext &context)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::WindowStaysOnTopHint)
    , m_context(context)
    , m_dateOrder(new QComboBox(this))
    , m_categoryOrder(new QComboBox(this))
    , m_range(new QComboBox(this))
{
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("设置初始值"));
    // Application-modal: other windows of the program take no input while it is open.
    setWindowModality(Qt::ApplicationModal);
    const struct
    {
        QComboBox *box;
        const char *name;
        const char *label;
        QStringList items;
    } boxes[] = {
        {m_dateOrder, "trComboBox1", "日期顺序", {QStringLiteral("按日期降序"), QStringLiteral("按日期升序")}},
        {m_categoryOrder, "trComboBox2", "分类顺序", {QStringLiteral("按分类升序"), QStringLiteral("按分类降序")}},
        {m_range, "trComboBox3", "列出", {QStringLiteral("年"), QStringLiteral("全部")}},
    };
    auto *layout = new QFormLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (const auto &b : boxes) {
        b.box->setObjectName(QString::fromLatin1(b.name));
        b.box->addItems(b.items);
        // Index 0 is the default until loadSettings selects the stored item.
        b.box->setCurrentIndex(0);
        b.box->setMinimumWidth(160);
        layout->addRow(QString::fromUtf8(b.label) + QStringLiteral("："), b.box);
        QComboBox *box = b.box;
        // activated fires only on a user's pick, so the selection made by loadSettings is neither
        // written back nor turned into a reload.
        connect(box, &QComboBox::activated, this, Guarded([this, box] { trComboBox1Select(box); }));
    }
}

ThemeListChoices TForm17::choices() const
{
    return {m_dateOrder->currentText(), m_categoryOrder->currentText(), m_range->currentText()};
}

void TForm17::loadSettings()
{
    LoadPrefixedSettings(this, m_context.dm, QStringLiteral("trComboBox"));
}

void TForm17::trComboBox1Select(QComboBox *box)
{
    m_context.dm.WriteSetting(box->objectName(), box->currentText());
    Q_EMIT choiceMade();
}
