/*
 * Builds the top bar shared by baby record pages and keeps its baby selector in step with the data
 * module. A page calls startTopBar first, because addOrderSelector and addToolButtons add to the
 * layout it creates. It then calls layOutPage to put the bar above its own content. Each showing
 * runs showBabies, which refills the selector and every grid registered through showBabyNames.
 * Choosing a baby, whether the user does it or chooseBaby does, ends in the page's babySelected.
 */
#include "widgets/babyrecordpage.h"

#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/babyselector.h"
#include "widgets/icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

BabyRecordPage::BabyRecordPage(AppContext &context, Shell &shell, const QString &selectorName, QWidget *parent)
    : RecordPage(parent)
    , m_context(context)
    , m_shell(shell)
    , m_selectorName(selectorName)
{
}

QHBoxLayout *BabyRecordPage::startTopBar()
{
    m_topBar = new QWidget(this);
    m_baby = new QComboBox(m_topBar);
    m_baby->setObjectName(m_selectorName);
    m_baby->setMinimumWidth(120);
    IgnoreMouseWheel(m_baby);
    m_topBarLayout = new QHBoxLayout(m_topBar);
    m_topBarLayout->setContentsMargins(0, 0, 0, 0);
    m_topBarLayout->addWidget(new QLabel(QStringLiteral("宝宝"), m_topBar));
    m_topBarLayout->addWidget(m_baby);
    // activated fires only when the user picks an item, not on setCurrentIndex, so refills and
    // chooseBaby never reach babySelected through this connection.
    connect(m_baby, &QComboBox::activated, this, Guarded(this, &BabyRecordPage::babySelected));
    return m_topBarLayout;
}

QComboBox *BabyRecordPage::newOrderSelector(const QString &name, int index)
{
    auto *combo = new QComboBox(m_topBar);
    combo->setObjectName(name);
    combo->addItems({QStringLiteral("按日期降序"), QStringLiteral("按日期升序")});
    combo->setCurrentIndex(index);
    return combo;
}

QComboBox *BabyRecordPage::addOrderSelector(const QString &name, int index)
{
    QComboBox *combo = newOrderSelector(name, index);
    m_topBarLayout->addWidget(new QLabel(QStringLiteral("    初始值"), m_topBar));
    m_topBarLayout->addWidget(combo);
    return combo;
}

void BabyRecordPage::addToolButtons(std::initializer_list<ToolButton> buttons)
{
    for (const ToolButton &b : buttons) {
        QToolButton *button = PageToolButton(m_topBar, QString::fromLatin1(b.name), QString::fromUtf8(b.text),
                                             QString::fromUtf8(b.glyph));
        m_topBarLayout->addWidget(button);
        connect(button, &QToolButton::clicked, this, Guarded(b.handler));
    }
}

QVBoxLayout *BabyRecordPage::layOutPage()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_topBar);
    return layout;
}

void BabyRecordPage::showBabyNames(DataGrid *grid)
{
    m_babyGrids.append(grid);
}

int BabyRecordPage::babyId()
{
    return m_context.dm.BabyIdByName(m_baby->currentText());
}

bool BabyRecordPage::chooseBaby(int babyId)
{
    // The data module's list turns the id into the name the selector shows; an id it does not hold
    // gives false.
    for (const auto &[id, name] : m_context.dm.Babies()) {
        if (id != babyId)
            continue;
        const int index = m_baby->findText(name, Qt::MatchExactly);
        if (index < 0)
            return false;
        if (index != m_baby->currentIndex()) {
            // Signals are blocked for the index change and babySelected is called directly once
            // instead; choosing the baby already shown reloads nothing.
            const QSignalBlocker quiet(m_baby);
            m_baby->setCurrentIndex(index);
            babySelected();
        }
        return true;
    }
    return false;
}

bool BabyRecordPage::showBabies()
{
    TDM &dm = m_context.dm;
    // Taken before the refill, because FillBabySelector clears the list and selects the first
    // name.
    const QString previous = m_baby->currentText();
    FillBabySelector(m_baby, dm);
    for (DataGrid *grid : m_babyGrids)
        FillBabyColumn(grid, 0, dm);
    if (m_shown) {
        // The baby chosen before stays; if it is gone, the records follow the one shown now.
        if (KeepBabyChoice(m_baby, previous))
            babySelected();
        return false;
    }
    // Only the first showing returns true; the page loads its records then, without comparing with
    // any earlier choice.
    m_shown = true;
    return true;
}

bool BabyRecordPage::babyListed()
{
    if (m_baby->count() > 0)
        return true;
    m_context.prompter().show(m_shell.window(), QStringLiteral("请先填写宝宝信息！"), Prompter::Icon::Warning);
    return false;
}

void BabyRecordPage::bringUp(QWidget *window)
{
    // raise and activateWindow bring a window that is already open to the front and give it focus;
    // show alone would leave it behind others.
    window->show();
    window->raise();
    window->activateWindow();
}
