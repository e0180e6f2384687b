/*
 * Lets the user rename or delete the project selected in TForm3's list, or delete every project.
 * Its only field is the name. Each action reads TForm3's current list item, changes the store,
 * then applies the same change to TForm3's list and project box. The dialog opens
 * application-modal and fills the name field from the selected item each time it is shown.
 */
#include "ledger/ui/tform4.h"

#include "base/toplevel.h"
#include "ledger/projects.h"
#include "ledger/ui/tform3.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

TForm4::TForm4(AppContext &context, TForm3 &form3)
    // A window of its own (no parent), so its names stay apart from the entry dialog's.
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_form3(form3)
    , m_name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("修改删除"));
    // While the dialog is open, application modality blocks input to TForm3, so the selected item
    // cannot change underneath an action.
    setWindowModality(Qt::ApplicationModal);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setMaxLength(250);
    auto *rename = TextToolButton(this, QStringLiteral("SpeedButton17"), QStringLiteral("修改"));
    auto *remove = TextToolButton(this, QStringLiteral("SpeedButton15"), QStringLiteral("删除"));
    auto *removeAll = TextToolButton(this, QStringLiteral("SpeedButton16"), QStringLiteral("删除所有项目"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(rename);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(removeAll);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    connect(rename, &QToolButton::clicked, this, Guarded(this, &TForm4::SpeedButton17Click));
    connect(remove, &QToolButton::clicked, this, Guarded(this, &TForm4::SpeedButton15Click));
    connect(removeAll, &QToolButton::clicked, this, Guarded(this, &TForm4::SpeedButton16Click));
}

void TForm4::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The name is refilled on each showing, because a different project may be selected each time.
    FormShow();
}

QString TForm4::selectedProject() const
{
    const QListWidgetItem *item = m_form3.projectList()->currentItem();
    return item ? item->text() : QString();
}

void TForm4::FormShow()
{
    m_name->setText(selectedProject());
    m_name->setFocus();
    m_name->selectAll();
}

void TForm4::SpeedButton17Click()
{
    QListWidgetItem *item = m_form3.projectList()->currentItem();
    if (!item)
        return;
    const QString oldName = item->text();
    const QString newName = m_name->text().trimmed();
    // The old text is compared untrimmed and the new one trimmed. An unchanged name returns before
    // any prompt or store access.
    if (newName == oldName)
        return;
    Prompter &prompter = m_context.prompter();
    if (newName.isEmpty()) {
        prompter.show(this, QStringLiteral("消费项目名称不能为空"), Prompter::Icon::Warning);
        return;
    }
    // The name is checked against the store, so renaming a project to another existing project's
    // name is refused.
    if (ExpenseProjectExists(m_context.dm, newName)) {
        prompter.show(this, QStringLiteral("已存在相同的消费项目，不能修改"), Prompter::Icon::Warning);
        return;
    }
    const QString question = QStringLiteral("真的要将项目 [") + oldName + QStringLiteral("] 改成 [") + newName
                             + QStringLiteral("] 吗？");
    if (!prompter.ask(this, question, Prompter::Icon::Warning))
        return;
    RenameExpenseProject(m_context.dm, oldName, newName);
    item->setText(newName);
    QComboBox *box = m_form3.projectBox();
    // The match is exact and case-sensitive, unlike TForm3's list lookups. When the box lacks the
    // old name, only its edit text changes.
    const int index = box->findText(oldName, Qt::MatchExactly);
    if (index >= 0)
        box->setItemText(index, newName);
    box->setEditText(newName);
}

void TForm4::SpeedButton15Click()
{
    QListWidgetItem *item = m_form3.projectList()->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    if (!m_context.prompter().ask(this, QStringLiteral("真的要删除项目 [") + name + QStringLiteral("] 吗？"),
                                  Prompter::Icon::Warning))
        return;
    DeleteExpenseProject(m_context.dm, name);
    // Deleting the item takes it out of TForm3's list.
    delete item;
    QComboBox *box = m_form3.projectBox();
    const int index = box->findText(name, Qt::MatchExactly);
    if (index >= 0)
        box->removeItem(index);
    // The project box is emptied so the deleted name is not used by the next entry.
    box->setEditText(QString());
    // Closing ends the dialog TForm3 opened with exec.
    close();
}

void TForm4::SpeedButton16Click()
{
    if (!m_context.prompter().ask(this, QStringLiteral("真的要删除所有项目的数据吗？删除后不能恢复的"),
                                  Prompter::Icon::Warning))
        return;
    // The store is emptied before both of TForm3's widgets, and the box's edit text is cleared
    // too, because clear() on the box leaves no project chosen.
    DeleteAllExpenseProjects(m_context.dm);
    m_form3.projectList()->clear();
    m_form3.projectBox()->clear();
    m_form3.projectBox()->setEditText(QString());
    close();
}
