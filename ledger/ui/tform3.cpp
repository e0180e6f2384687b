/*
 * Builds the expense entry window on top of LedgerEntryWindow and adds a project to each entry. A
 * combo box holds the project name, and a list of stored projects stands beside the fields. The
 * box turns red (m_newName) while its text is empty or missing from the list, and Ctrl+D stores a
 * non-empty red name as a new project. The list and the box hold the same names: they are loaded
 * on the first showing and kept in step here and by TForm4, which edits the list's current item on
 * a double click. Saving runs the base check, then entryComplete for the project, then
 * insertEntry.
 */
#include "ledger/ui/tform3.h"

#include "base/toplevel.h"
#include "ledger/expensequeries.h"
#include "ledger/projects.h"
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
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The longest text the column takes (xiaofei.xingmu).
constexpr int kProjectLength = 250;
} // namespace

TForm3::TForm3(AppContext &context, std::function<int()> babyId)
    : LedgerEntryWindow(context, std::move(babyId),
                        {.objectName = QStringLiteral("Form3"),
                         .caption = QStringLiteral("消费录入"),
                         .extraFlags = Qt::WindowMinimizeButtonHint,
                         .smallestAmount = -1e9,
                         .settingPrefix = QStringLiteral("CheckBox"),
                         .saveActionName = QStringLiteral("save"),
                         .keepAmountName = QStringLiteral("CheckBox3"),
                         .keepRemarkName = QStringLiteral("CheckBox2"),
                         .askName = QStringLiteral("CheckBox4"),
                         .reportName = QStringLiteral("CheckBox5"),
                         .keepAllName = QStringLiteral("CheckBox6"),
                         .keepAllHint = QStringLiteral("保存后保留项目、金额和备注"),
                         .zeroAmount = QStringLiteral("消费金额不能为0！"),
                         .question = QStringLiteral("确定要保存这条消费记录吗？"),
                         .saved = QStringLiteral("消费记录保存成功")})
    , m_list(new QListWidget(this))
    , m_project(new QComboBox(this))
    , m_addProject(new QToolButton(this))
    , m_keepProject(optionBox(QStringLiteral("CheckBox1"), QString(), QStringLiteral("保存后保留消费项目")))
{
    m_project->setObjectName(QStringLiteral("ComboBox1"));
    m_project->setEditable(true);
    // With NoInsert, pressing Enter never adds an item. New names reach the box only through
    // saveXMExecute.
    m_project->setInsertPolicy(QComboBox::NoInsert);
    m_project->lineEdit()->setMaxLength(kProjectLength);
    // Project names are Chinese words and phrases: room for a dozen characters.
    const int character = fontMetrics().horizontalAdvance(QStringLiteral("汉"));
    // Example: if "汉" is 14 pixels wide and a line is 17 pixels high, the minimum width is 12*14 +
    // 2*17 = 202 pixels.
    m_project->setMinimumWidth(12 * character + 2 * fontMetrics().height());

    auto *saveXM = new QAction(QStringLiteral("添加"), this);
    saveXM->setObjectName(QStringLiteral("saveXM"));
    saveXM->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    saveXM->setToolTip(QStringLiteral("快捷键"));
    addAction(saveXM);
    m_addProject->setObjectName(QStringLiteral("SpeedButton1"));
    m_addProject->setDefaultAction(saveXM);

    // Index 1 places the project group second in the entry column; the stretch added after it
    // pushes the fields to the top.
    entryColumn()->insertWidget(1, group(QStringLiteral("消费项目"), {m_project, m_addProject, m_keepProject}));
    entryColumn()->addStretch();
    // Index 0 puts the project list ahead of the entry column in the window layout.
    windowLayout()->insertWidget(0, buildProjectList());
    keepTabOrder();

    // TForm4 keeps a reference to this window, which owns it through m_form4.
    m_form4 = std::make_unique<TForm4>(context, *this);

    StoreCheckBoxSetting(m_keepProject, m_context.dm); // CheckBox1Click
    // Listing m_keepProject here means "keep all" sets the project box along with the remark and
    // amount boxes.
    setKeepBoxes({m_keepProject, m_keepRemark, m_keepAmount});
    connect(m_project, &QComboBox::editTextChanged, this, &TForm3::ComboBox1Change);
    connect(m_project, &QComboBox::activated, this, &TForm3::ComboBox1Select);
    connect(m_list, &QListWidget::itemClicked, this, &TForm3::RzListBox1Click);
    connect(m_list, &QListWidget::itemDoubleClicked, this, Guarded(this, &TForm3::RzListBox1DblClick));
    connect(saveXM, &QAction::triggered, this, Guarded(this, &TForm3::saveXMExecute));
    connect(saveAction(), &QAction::triggered, this, Guarded(this, &TForm3::saveExecute));
    // The window starts marked as holding a new name, because the project box is empty.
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

void TForm3::closeEvent(QCloseEvent *event)
{
    // The base handler runs first, then closed is emitted.
    QWidget::closeEvent(event);
    Q_EMIT closed(); // FormClose: the page refreshes its project filter
}

void TForm3::keepTabOrder()
{
    // The keyboard goes through the window as it reads: the project list, then the fields.
    const QList<QWidget *> order{m_list,        m_date,       m_project,    m_addProject,
                                 m_amount,      m_remark,     m_keepProject, m_keepRemark,
                                 m_keepAmount,  m_askBeforeSaving, m_reportSaved, m_keepAll, m_save};
    // Each widget is chained to the one before it, so the list comes first and the save button
    // last.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm3::FormShow()
{
    LedgerEntryWindow::FormShow();
    // The typed text is saved first, because clear() empties the editable box as well as its
    // items.
    const QString typed = m_project->currentText();
    m_list->clear();
    m_project->clear();
    const QStringList projects = ExpenseProjects(m_context.dm);
    m_list->addItems(projects);
    m_project->addItems(projects);
    // Index -1 keeps any loaded project from being chosen, so only the saved text shows.
    m_project->setCurrentIndex(-1);
    m_project->setEditText(typed);
    // ComboBox1Change recolours the box against the newly loaded list.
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
    // Example: "  " trims to empty and turns the box red. "milk" turns it white when "Milk" is
    // listed, because projectListed ignores letter case.
    markNewName(name.isEmpty() || !projectListed(name));
}

void TForm3::ComboBox1Select()
{
    // The lookup ignores letter case and uses the untrimmed text. When nothing matches, the list's
    // current item is cleared, so a double click has no selection to pass to TForm4.
    const QList<QListWidgetItem *> found = m_list->findItems(m_project->currentText(), Qt::MatchFixedString);
    m_list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
}

void TForm3::RzListBox1Click()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    // Setting the text also fires ComboBox1Change; markNewName(false) then leaves the box white
    // whatever that check decided.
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
    // Nothing happens for a name already in the list, even in other letter case. For example,
    // "milk" is not added while "Milk" is listed.
    if (name.isEmpty() || !m_newName)
        return;
    // The name is stored first and only then added to both widgets, so they show only names that
    // reached the store.
    AddExpenseProject(m_context.dm, name);
    m_project->addItem(name);
    m_list->addItem(name);
    m_project->setEditText(name);
    markNewName(false);
    // The new name was appended, so the last row is the one just added.
    m_list->setCurrentRow(m_list->count() - 1);
}

bool TForm3::entryComplete()
{
    if (!m_project->currentText().trimmed().isEmpty())
        return true;
    // Only the project is checked here; the base window checks the rest of the entry.
    m_context.prompter().show(this, QStringLiteral("请输入消费项目！"), Prompter::Icon::Warning);
    m_project->setFocus();
    return false;
}

qint64 TForm3::insertEntry(int baby, const QDate &date, double amount, const QString &remark)
{
    // The project is stored trimmed, the same form entryComplete tested as non-empty.
    return InsertExpense(m_context.dm, {baby, date, m_project->currentText().trimmed(), amount, remark});
}

void TForm3::clearForNext()
{
    // The project is cleared first, then the base clears the amount and remark that their boxes do
    // not keep.
    if (!m_keepProject->isChecked())
        m_project->setEditText(QString());
    LedgerEntryWindow::clearForNext();
}

void TForm3::focusForNext()
{
    m_project->setFocus();
}
