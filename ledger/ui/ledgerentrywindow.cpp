/*
 * Implements a stay-on-top entry window for one dated amount with a remark, configured by Setup:
 * names, texts, the smallest amount and extra window flags. Its option boxes are stored as
 * settings and loaded on the first show. The save button triggers the save action, which also has
 * the Ctrl+S shortcut. saveEntry checks the baby, the fields and a non-zero amount, may ask first,
 * inserts the row, clears the fields as the keep boxes allow and emits entrySaved with the new id
 * and date.
 */
#include "ledger/ui/ledgerentrywindow.h"

#include "base/clock.h"
#include "base/toplevel.h"
#include "ledger/ui/expensesearchpanel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/babyselector.h"
#include "widgets/settingcontrols.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kRemarkLength = 255; // xiaofei.beizhu, yasuiqian.beizhu
// The upper limit of the amount box. The lower limit comes from Setup.
constexpr double kLargestAmount = 1e9;
} // namespace

LedgerEntryWindow::LedgerEntryWindow(AppContext &context, std::function<int()> babyId, const Setup &setup)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | setup.extraFlags)
    , m_context(context)
    , m_date(NewDatePicker(QStringLiteral("DateTimePicker1"), this))
    , m_amount(new QDoubleSpinBox(this))
    , m_remark(new QLineEdit(this))
    , m_keepAmount(optionBox(setup.keepAmountName, QString(), QStringLiteral("保存后保留金额")))
    , m_keepRemark(optionBox(setup.keepRemarkName, QString(), QStringLiteral("保存后保留备注")))
    , m_askBeforeSaving(optionBox(setup.askName, QStringLiteral("弹出是否保存提示框"), QString()))
    , m_reportSaved(optionBox(setup.reportName, QStringLiteral("弹出保存成功提示框"), QString()))
    , m_keepAll(optionBox(setup.keepAllName, QString(), setup.keepAllHint))
    , m_save(new QPushButton(QStringLiteral("保存"), this))
    , m_setup(setup)
    , m_babyId(std::move(babyId))
    , m_saveAction(new QAction(QStringLiteral("保存"), this))
    , m_column(new QVBoxLayout)
    , m_layout(new QHBoxLayout(this))
    , m_keepBoxes{m_keepAmount, m_keepRemark}
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    m_date->setDate(appClock().today()); // set once; later entries keep the chosen date
    m_amount->setObjectName(QStringLiteral("cxCalcEdit1"));
    // The lower limit comes from setup.smallestAmount. A zero amount is still refused in
    // saveEntry.
    m_amount->setRange(setup.smallestAmount, kLargestAmount);
    m_amount->setDecimals(2);
    m_amount->setValue(0);
    m_remark->setObjectName(QStringLiteral("Edit1"));
    m_remark->setMaxLength(kRemarkLength);
    // Remarks are Chinese phrases: room for two dozen characters.
    m_remark->setMinimumWidth(24 * fontMetrics().horizontalAdvance(QStringLiteral("汉")));
    m_save->setObjectName(QStringLiteral("RzBitBtn1"));
    m_save->setToolTip(QStringLiteral("快捷键"));
    m_saveAction->setObjectName(setup.saveActionName);
    // The action is added to the window, so Ctrl+S works wherever focus is inside it.
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(m_saveAction);

    m_column->addWidget(group(QStringLiteral("日期"), {m_date}));
    m_column->addWidget(group(QStringLiteral("金额"), {m_amount, m_keepAmount}));
    m_column->addWidget(group(QStringLiteral("备注"), {m_remark, m_keepRemark}));
    auto *options = new QGroupBox(QStringLiteral("选项"), this);
    auto *optionLayout = new QVBoxLayout(options);
    optionLayout->addWidget(m_askBeforeSaving, 0, Qt::AlignLeft);
    optionLayout->addWidget(m_reportSaved, 0, Qt::AlignLeft);
    m_column->addWidget(options);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(m_keepAll);
    saveRow->addWidget(m_save);
    m_column->addLayout(saveRow);
    m_layout->addLayout(m_column, 1);
    // Laid out for its texts: no smaller than they need, not stretched past them.
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);

    // The keep-all box is left out here. CheckBox6Click writes the settings of the two boxes it
    // drives instead.
    for (QCheckBox *box : {m_keepAmount, m_keepRemark, m_askBeforeSaving, m_reportSaved})
        StoreCheckBoxSetting(box, m_context.dm);
    connect(m_keepAll, &QCheckBox::clicked, this, Guarded([this](bool checked) { CheckBox6Click(checked); }));
    // Routing the click through the action gives the button and the shortcut one path.
    connect(m_save, &QPushButton::clicked, m_saveAction, &QAction::trigger);
}

LedgerEntryWindow::~LedgerEntryWindow() = default;

QCheckBox *LedgerEntryWindow::optionBox(const QString &name, const QString &text, const QString &hint)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setToolTip(hint);
    return box;
}

// The first widget gets stretch 1, so the field takes the spare width and a keep box beside it
// stays at its natural size.
QGroupBox *LedgerEntryWindow::group(const QString &title, const QList<QWidget *> &widgets)
{
    auto *box = new QGroupBox(title, this);
    auto *layout = new QHBoxLayout(box);
    for (int i = 0; i < widgets.size(); ++i)
        layout->addWidget(widgets[i], i == 0 ? 1 : 0);
    return box;
}

void LedgerEntryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centring and loading settings happen only on the first show. Later shows leave the window
    // where the user moved it.
    if (m_loaded)
        return;
    m_loaded = true;
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    try {
        FormShow();
    } catch (const DbError &e) {
        ReportTopLevelError(e.text());
    }
}

void LedgerEntryWindow::FormShow()
{
    // Rows of other windows are named otherwise; one naming no box here changes nothing.
    LoadPrefixedSettings(this, m_context.dm, m_setup.settingPrefix);
}

void LedgerEntryWindow::CheckBox6Click(bool checked)
{
    QList<QPair<QString, QString>> writes;
    // setChecked does not emit clicked, so setting the boxes here does not run their handlers.
    // Both settings are written in one WriteSettings call, as "1" or "0".
    for (QCheckBox *box : m_keepBoxes) {
        box->setChecked(checked);
        writes.append({box->objectName(), checked ? QStringLiteral("1") : QStringLiteral("0")});
    }
    m_context.dm.WriteSettings(writes);
}

void LedgerEntryWindow::saveEntry()
{
    Prompter &prompter = m_context.prompter();
    const int baby = m_babyId();
    // Nothing is saved without a chosen baby and complete fields.
    if (!BabyChosen(baby, prompter, this) || !entryComplete())
        return;
    m_amount->interpretText(); // a value still being typed counts
    const double amount = m_amount->value();
    // Only an exact zero is refused here. Any other value is already within the box's range.
    if (amount == 0.0) {
        prompter.show(this, m_setup.zeroAmount, Prompter::Icon::Warning);
        m_amount->setFocus();
        return;
    }
    if (m_askBeforeSaving->isChecked() && !prompter.ask(this, m_setup.question, Prompter::Icon::Question))
        return;
    // The page reads its list again, so the row takes its place in the list's order,
    // and only when it lies in the period the list shows.
    const QDate date = m_date->date();
    // The date is read before clearing, and clearForNext does not touch the picker, so the date
    // stays for the next entry.
    const qint64 id = insertEntry(baby, date, amount, m_remark->text());
    clearForNext();
    // The signal follows clearForNext, so a handler that reads this window sees the fields already
    // prepared for the next entry.
    Q_EMIT entrySaved(id, date);
    focusForNext();
    // The success message comes last, after the listeners have run.
    if (m_reportSaved->isChecked())
        prompter.show(this, m_setup.saved, Prompter::Icon::Information);
}

void LedgerEntryWindow::clearForNext()
{
    // Each captionless box beside a field keeps that field for the next entry.
    if (!m_keepAmount->isChecked())
        m_amount->setValue(0);
    if (!m_keepRemark->isChecked())
        m_remark->clear();
}
