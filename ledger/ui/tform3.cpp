#include "ledger/ui/tform3.h"

#include "base/clock.h"
#include "base/toplevel.h"
#include "ledger/expensequeries.h"
#include "ledger/projects.h"
#include "ledger/ui/expensesearchpanel.h"
#include "ledger/ui/tform4.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/settingcontrols.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The longest texts the columns take (xiaofei.xingmu, xiaofei.beizhu).
constexpr int kProjectLength = 250;
constexpr int kRemarkLength = 255;

QCheckBox *optionBox(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    return box;
}

QGroupBox *group(const QString &title, QWidget *parent, QList<QWidget *> widgets, int stretchIndex = 0)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QHBoxLayout(box);
    for (int i = 0; i < widgets.size(); ++i)
        layout->addWidget(widgets[i], i == stretchIndex ? 1 : 0);
    return box;
}
} // namespace

TForm3::TForm3(AppContext &context, std::function<int()> babyId)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_babyId(std::move(babyId))
    , m_list(new QListWidget(this))
    , m_date(NewDatePicker(QStringLiteral("DateTimePicker1"), this))
    , m_project(new QComboBox(this))
    , m_addProject(new QToolButton(this))
    , m_amount(new QDoubleSpinBox(this))
    , m_remark(new QLineEdit(this))
    , m_keepProject(optionBox(QStringLiteral("CheckBox1"), QString(), QStringLiteral("保存后保留消费项目"), this))
    , m_keepRemark(optionBox(QStringLiteral("CheckBox2"), QString(), QStringLiteral("保存后保留备注"), this))
    , m_keepAmount(optionBox(QStringLiteral("CheckBox3"), QString(), QStringLiteral("保存后保留金额"), this))
    , m_askBeforeSaving(optionBox(QStringLiteral("CheckBox4"), QStringLiteral("弹出是否保存提示框"), QString(), this))
    , m_reportSaved(optionBox(QStringLiteral("CheckBox5"), QStringLiteral("弹出保存成功提示框"), QString(), this))
    , m_keepAll(optionBox(QStringLiteral("CheckBox6"), QString(), QStringLiteral("保存后保留项目、金额和备注"), this))
    , m_save(new QPushButton(QStringLiteral("保存"), this))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("消费录入"));
    m_date->setDate(appClock().today()); // set once; later entries keep the chosen date
    m_project->setObjectName(QStringLiteral("ComboBox1"));
    m_project->setEditable(true);
    m_project->setInsertPolicy(QComboBox::NoInsert);
    m_project->lineEdit()->setMaxLength(kProjectLength);
    // Project names and remarks are Chinese words and phrases: room for a dozen
    // characters of a project and two dozen of a remark.
    const int character = fontMetrics().horizontalAdvance(QStringLiteral("汉"));
    m_project->setMinimumWidth(12 * character + 2 * fontMetrics().height());
    m_amount->setObjectName(QStringLiteral("cxCalcEdit1"));
    m_amount->setRange(-1e9, 1e9);
    m_amount->setDecimals(2);
    m_amount->setValue(0);
    m_remark->setObjectName(QStringLiteral("Edit1"));
    m_remark->setMaxLength(kRemarkLength);
    m_remark->setMinimumWidth(24 * character);
    m_save->setObjectName(QStringLiteral("RzBitBtn1"));
    m_save->setToolTip(QStringLiteral("快捷键"));

    auto *saveXM = new QAction(QStringLiteral("添加"), this);
    saveXM->setObjectName(QStringLiteral("saveXM"));
    saveXM->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    saveXM->setToolTip(QStringLiteral("快捷键"));
    addAction(saveXM);
    m_addProject->setObjectName(QStringLiteral("SpeedButton1"));
    m_addProject->setDefaultAction(saveXM);
    auto *save = new QAction(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("save"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(save);

    auto *right = new QVBoxLayout;
    right->addWidget(group(QStringLiteral("日期"), this, {m_date}));
    right->addWidget(group(QStringLiteral("消费项目"), this, {m_project, m_addProject, m_keepProject}));
    right->addWidget(group(QStringLiteral("金额"), this, {m_amount, m_keepAmount}));
    right->addWidget(group(QStringLiteral("备注"), this, {m_remark, m_keepRemark}));
    auto *options = new QGroupBox(QStringLiteral("选项"), this);
    auto *optionLayout = new QVBoxLayout(options);
    optionLayout->addWidget(m_askBeforeSaving, 0, Qt::AlignLeft);
    optionLayout->addWidget(m_reportSaved, 0, Qt::AlignLeft);
    right->addWidget(options);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(m_keepAll);
    saveRow->addWidget(m_save);
    right->addLayout(saveRow);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(buildProjectList());
    layout->addLayout(right, 1);
    // Laid out for its texts: no smaller than they need, not stretched past them.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    m_form4 = std::make_unique<TForm4>(context, *this);

    for (QCheckBox *box : {m_keepProject, m_keepRemark, m_keepAmount, m_askBeforeSaving, m_reportSaved})
        StoreCheckBoxSetting(box, m_context.dm); // CheckBox1Click
    connect(m_keepAll, &QCheckBox::clicked, this, Guarded([this](bool checked) { CheckBox6Click(checked); }));
    connect(m_project, &QComboBox::editTextChanged, this, &TForm3::ComboBox1Change);
    connect(m_project, &QComboBox::activated, this, &TForm3::ComboBox1Select);
    connect(m_list, &QListWidget::itemClicked, this, &TForm3::RzListBox1Click);
    connect(m_list, &QListWidget::itemDoubleClicked, this, Guarded(this, &TForm3::RzListBox1DblClick));
    connect(saveXM, &QAction::triggered, this, Guarded(this, &TForm3::saveXMExecute));
    connect(save, &QAction::triggered, this, Guarded(this, &TForm3::saveExecute));
    connect(m_save, &QPushButton::clicked, save, &QAction::trigger);
    markNewName(true);
}

TForm3::~TForm3() = default;

QWidget *TForm3::buildProjectList()
{
    m_list->setObjectName(QStringLiteral("RzListBox1"));
    m_list->setToolTip(QStringLiteral("双击进行修改、删除操作"));
    auto *box = new QGroupBox(QStringLiteral("消费项目"), this);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(m_list);
    box->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("汉")) * 10 + 40);
    return box;
}

void TForm3::showEvent(QShowEvent *event)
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

void TForm3::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    Q_EMIT closed(); // FormClose: the page refreshes its project filter
}

void TForm3::FormShow()
{
    // Rows of other windows are named otherwise; one naming no box here changes nothing.
    LoadPrefixedSettings(this, m_context.dm, QStringLiteral("CheckBox"));
    const QString typed = m_project->currentText();
    m_list->clear();
    m_project->clear();
    const QStringList projects = ExpenseProjects(m_context.dm);
    m_list->addItems(projects);
    m_project->addItems(projects);
    m_project->setCurrentIndex(-1);
    m_project->setEditText(typed);
    ComboBox1Change();
}

bool TForm3::projectListed(const QString &name) const
{
    return !m_list->findItems(name, Qt::MatchFixedString).isEmpty(); // ignores letter case
}

void TForm3::markNewName(bool isNew)
{
    m_newName = isNew;
    m_project->lineEdit()->setStyleSheet(isNew ? QStringLiteral("background-color: red; color: white;")
                                               : QStringLiteral("background-color: white; color: black;"));
}

void TForm3::ComboBox1Change()
{
    const QString name = m_project->currentText().trimmed();
    markNewName(name.isEmpty() || !projectListed(name));
}

void TForm3::ComboBox1Select()
{
    const QList<QListWidgetItem *> found = m_list->findItems(m_project->currentText(), Qt::MatchFixedString);
    m_list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
}

void TForm3::RzListBox1Click()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    m_project->setEditText(item->text());
    markNewName(false);
}

void TForm3::RzListBox1DblClick()
{
    if (m_list->currentItem())
        m_form4->exec();
}

void TForm3::saveXMExecute()
{
    const QString name = m_project->currentText().trimmed();
    if (name.isEmpty() || !m_newName)
        return;
    AddExpenseProject(m_context.dm, name);
    m_project->addItem(name);
    m_list->addItem(name);
    m_project->setEditText(name);
    markNewName(false);
    m_list->setCurrentRow(m_list->count() - 1);
}

void TForm3::saveExecute()
{
    Prompter &prompter = m_context.prompter();
    const int baby = m_babyId();
    if (baby == 0) {
        prompter.show(this, QStringLiteral("请先填写宝宝信息！"), Prompter::Icon::Warning);
        return;
    }
    const QString project = m_project->currentText().trimmed();
    if (project.isEmpty()) {
        prompter.show(this, QStringLiteral("请输入消费项目！"), Prompter::Icon::Warning);
        m_project->setFocus();
        return;
    }
    m_amount->interpretText(); // a value still being typed counts
    const double amount = m_amount->value();
    if (amount == 0.0) {
        prompter.show(this, QStringLiteral("消费金额不能为0！"), Prompter::Icon::Warning);
        m_amount->setFocus();
        return;
    }
    if (m_askBeforeSaving->isChecked()
        && !prompter.ask(this, QStringLiteral("确定要保存这条消费记录吗？"), Prompter::Icon::Question))
        return;

    // The page reads its list again, so the row takes its place in the list's order,
    // and only when it lies in the period the list shows.
    const QDate date = m_date->date();
    const qint64 id = InsertExpense(m_context.dm, {baby, date, project, amount, m_remark->text()});
    afterSave(id, date);
    if (m_reportSaved->isChecked())
        prompter.show(this, QStringLiteral("消费记录保存成功"), Prompter::Icon::Information);
}

void TForm3::afterSave(qint64 id, const QDate &date)
{
    // Each captionless box beside a field keeps that field for the next entry.
    if (!m_keepProject->isChecked())
        m_project->setEditText(QString());
    if (!m_keepAmount->isChecked())
        m_amount->setValue(0);
    if (!m_keepRemark->isChecked())
        m_remark->clear();
    Q_EMIT expenseSaved(id, date);
    m_project->setFocus();
}

void TForm3::CheckBox6Click(bool checked)
{
    QList<QPair<QString, QString>> writes;
    for (QCheckBox *box : {m_keepProject, m_keepRemark, m_keepAmount}) {
        box->setChecked(checked);
        writes.append({box->objectName(), checked ? QStringLiteral("1") : QStringLiteral("0")});
    }
    m_context.dm.WriteSettings(writes);
}
