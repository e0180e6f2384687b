#include "ledger/ui/tform6.h"

#include "base/clock.h"
#include "base/toplevel.h"
#include "ledger/luckymoney.h"
#include "ledger/ui/expensesearchpanel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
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
constexpr int kRemarkLength = 255; // yasuiqian.beizhu
constexpr double kLargestAmount = 1e9;

QCheckBox *optionBox(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    return box;
}

QGroupBox *group(const QString &title, QWidget *parent, QList<QWidget *> widgets)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QHBoxLayout(box);
    for (int i = 0; i < widgets.size(); ++i)
        layout->addWidget(widgets[i], i == 0 ? 1 : 0);
    return box;
}
} // namespace

TForm6::TForm6(AppContext &context, std::function<int()> babyId)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_babyId(std::move(babyId))
    , m_date(NewDatePicker(QStringLiteral("DateTimePicker1"), this))
    , m_amount(new QDoubleSpinBox(this))
    , m_remark(new QLineEdit(this))
    , m_keepAmount(optionBox(QStringLiteral("yCheckBox7"), QString(), QStringLiteral("保存后保留金额"), this))
    , m_keepRemark(optionBox(QStringLiteral("yCheckBox8"), QString(), QStringLiteral("保存后保留备注"), this))
    , m_askBeforeSaving(optionBox(QStringLiteral("yCheckBox9"), QStringLiteral("弹出是否保存提示框"), QString(), this))
    , m_reportSaved(optionBox(QStringLiteral("yCheckBox10"), QStringLiteral("弹出保存成功提示框"), QString(), this))
    , m_keepBoth(optionBox(QStringLiteral("CheckBox6"), QString(), QStringLiteral("保存后保留金额和备注"), this))
    , m_save(new QPushButton(QStringLiteral("保存"), this))
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("压岁钱录入"));
    m_date->setDate(appClock().today()); // set once; later entries keep the chosen date
    m_amount->setObjectName(QStringLiteral("cxCalcEdit1"));
    m_amount->setRange(0, kLargestAmount); // money received: never below nothing
    m_amount->setDecimals(2);
    m_amount->setValue(0);
    m_remark->setObjectName(QStringLiteral("Edit1"));
    m_remark->setMaxLength(kRemarkLength);
    m_remark->setMinimumWidth(24 * fontMetrics().horizontalAdvance(QStringLiteral("汉")));
    m_save->setObjectName(QStringLiteral("RzBitBtn1"));
    m_save->setToolTip(QStringLiteral("快捷键"));

    auto *action1 = new QAction(QStringLiteral("保存"), this);
    action1->setObjectName(QStringLiteral("Action1"));
    action1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(action1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group(QStringLiteral("日期"), this, {m_date}));
    layout->addWidget(group(QStringLiteral("金额"), this, {m_amount, m_keepAmount}));
    layout->addWidget(group(QStringLiteral("备注"), this, {m_remark, m_keepRemark}));
    auto *options = new QGroupBox(QStringLiteral("选项"), this);
    auto *optionLayout = new QVBoxLayout(options);
    optionLayout->addWidget(m_askBeforeSaving, 0, Qt::AlignLeft);
    optionLayout->addWidget(m_reportSaved, 0, Qt::AlignLeft);
    layout->addWidget(options);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(m_keepBoth);
    saveRow->addWidget(m_save);
    layout->addLayout(saveRow);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    for (QCheckBox *box : {m_keepAmount, m_keepRemark, m_askBeforeSaving, m_reportSaved})
        StoreCheckBoxSetting(box, m_context.dm); // yCheckBox7Click
    connect(m_keepBoth, &QCheckBox::clicked, this, Guarded([this](bool checked) { CheckBox6Click(checked); }));
    connect(action1, &QAction::triggered, this, Guarded(this, &TForm6::Action1Execute));
    connect(m_save, &QPushButton::clicked, action1, &QAction::trigger);
}

TForm6::~TForm6() = default;

void TForm6::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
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

void TForm6::FormShow()
{
    // A row of this prefix that names no box here changes nothing.
    LoadPrefixedSettings(this, m_context.dm, QStringLiteral("yCheckBox"));
}

void TForm6::CheckBox6Click(bool checked)
{
    QList<QPair<QString, QString>> writes;
    for (QCheckBox *box : {m_keepAmount, m_keepRemark}) {
        box->setChecked(checked);
        writes.append({box->objectName(), checked ? QStringLiteral("1") : QStringLiteral("0")});
    }
    m_context.dm.WriteSettings(writes);
}

void TForm6::Action1Execute()
{
    Prompter &prompter = m_context.prompter();
    const int baby = m_babyId();
    if (baby == 0) {
        prompter.show(this, QStringLiteral("请先填写宝宝信息！"), Prompter::Icon::Warning);
        return;
    }
    m_amount->interpretText(); // a value still being typed counts
    const double amount = m_amount->value();
    if (amount == 0.0) {
        prompter.show(this, QStringLiteral("压岁钱金额不能为0！"), Prompter::Icon::Warning);
        m_amount->setFocus();
        return;
    }
    if (m_askBeforeSaving->isChecked()
        && !prompter.ask(this, QStringLiteral("确定要保存这条压岁钱记录吗？"), Prompter::Icon::Question))
        return;
    // The page reads its list again, so the row takes its place in the list's order,
    // and only when it lies in the year the list shows.
    const QDate date = m_date->date();
    afterSave(InsertGift(m_context.dm, {baby, date, amount, m_remark->text()}), date);
    if (m_reportSaved->isChecked())
        prompter.show(this, QStringLiteral("压岁钱记录保存成功"), Prompter::Icon::Information);
}

void TForm6::afterSave(qint64 id, const QDate &date)
{
    // Each captionless box beside a field keeps that field for the next entry.
    if (!m_keepAmount->isChecked())
        m_amount->setValue(0);
    if (!m_keepRemark->isChecked())
        m_remark->clear();
    Q_EMIT giftSaved(id, date);
    m_amount->setFocus();
    m_amount->selectAll();
}
