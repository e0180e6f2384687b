/*
 * Edits the theme categories: a list filled from the table, a name box, and four buttons that add,
 * rename, delete one or delete all. Each list item keeps the category id under Qt::UserRole beside
 * its shown name. Clicking an item copies its name into the box, and the add and rename buttons
 * read that box through checkedName. Each change asks first, writes the table through the category
 * functions and updates the list in place. It then emits the matching signal so open theme dialogs
 * can follow. The list is rebuilt from the table whenever the dialog goes from hidden to shown.
 */
#include "diary/ui/tform15.h"

#include "base/toplevel.h"
#include "diary/categories.h"
#include "diary/themes.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/icons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
int idOf(const QListWidgetItem *item)
{
    // Reads back the id that addItem stored under Qt::UserRole; toInt gives 0 for an item that
    // holds no such data.
    return item->data(Qt::UserRole).toInt();
}
} // namespace

// Built with no parent, so it starts as a top-level window; showFor later reparents it under its
// opener and keeps these window flags.
TForm15::TForm15(AppContext &context)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_list(new QListWidget(this))
    , m_name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("编辑分类"));
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setMinimumSize(220, 220);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setAccessibleName(QStringLiteral("类别名称"));
    auto *group = new QGroupBox(QStringLiteral("分类"), this);
    (new QVBoxLayout(group))->addWidget(m_list);

    // The four tool buttons as name, caption and click handler; the loop below builds and connects
    // them in this order, so the row reads add, rename, delete, delete all.
    const struct
    {
        const char *name;
        const char *text;
        void (TForm15::*handler)();
    } buttons[] = {
        {"SpeedButton4", "添加", &TForm15::SpeedButton4Click},
        {"SpeedButton1", "修改", &TForm15::SpeedButton1Click},
        {"SpeedButton2", "删除", &TForm15::SpeedButton2Click},
        {"SpeedButton3", "删除全部", &TForm15::SpeedButton3Click},
    };
    auto *row = new QHBoxLayout;
    for (const auto &b : buttons) {
        QToolButton *tool = TextToolButton(this, QString::fromLatin1(b.name), QString::fromUtf8(b.text));
        row->addWidget(tool);
        connect(tool, &QToolButton::clicked, this, Guarded(this, b.handler));
    }
    auto *layout = new QVBoxLayout(this);
    // Stretch factor 1 gives any extra height to the category group; the name box and button row
    // keep their size.
    layout->addWidget(group, 1);
    layout->addWidget(m_name);
    layout->addLayout(row);
    // A click only fills the name box; rename and delete act on the list's current item, not on
    // what the box holds.
    connect(m_list, &QListWidget::itemClicked, this,
            Guarded([this](QListWidgetItem *item) { ListBox1Click(item); }));
}

void TForm15::showFor(QWidget *opener)
{
    // A window owned by a modal dialog is not blocked by it.
    if (parentWidget() != opener)
        setParent(opener, windowFlags());
    // raise and activateWindow bring a dialog that is already shown to the front instead of
    // leaving it behind the opener.
    show();
    raise();
    activateWindow();
}

void TForm15::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base handling, so the list is refilled each time the dialog goes from hidden
    // to shown; show() on a visible dialog sends no show event, and reloadIfShown covers that
    // case.
    Guarded(this, &TForm15::FormShow)();
}

void TForm15::FormShow()
{
    // Cleared first so repeated showings do not duplicate entries; the current item goes with it.
    m_list->clear();
    for (const ThemeCategory &category : ThemeCategories(m_context.dm))
        addItem(category.id, category.name);
}

QListWidgetItem *TForm15::addItem(int id, const QString &name)
{
    auto *item = new QListWidgetItem(name, m_list);
    item->setData(Qt::UserRole, id);
    return item;
}

void TForm15::reloadIfShown()
{
    // A hidden dialog needs no reload, because showEvent refills the list at its next showing.
    if (isVisible())
        FormShow();
}

void TForm15::ListBox1Click(QListWidgetItem *item)
{
    // A null item leaves the box as it is.
    if (item)
        m_name->setText(item->text());
}

QString TForm15::checkedName()
{
    const QString name = m_name->text().trimmed();
    // An empty name gets its own message; otherwise ThemeTextProblem receives an empty first text
    // and the name second, the same title/category order that ThemeDialog::checkedTexts uses.
    QString problem = name.isEmpty() ? QStringLiteral("请先填写新的类别名称") : ThemeTextProblem(QString(), name);
    if (problem.isEmpty())
        return name;
    m_context.prompter().show(this, problem, Prompter::Icon::Warning);
    m_name->setFocus();
    // The empty result tells the caller to stop, and focus is back in the box for a correction.
    return {};
}

void TForm15::SpeedButton4Click()
{
    const QString name = checkedName();
    if (name.isEmpty())
        return;
    Prompter &prompter = m_context.prompter();
    if (!prompter.ask(this, QStringLiteral("你真的要添加新类别 [") + name + QStringLiteral("] 吗？")))
        return;
    // The duplicate check runs after the question and against the table, not the list, so a
    // category a theme dialog wrote but this list does not show yet is also found.
    if (ThemeCategoryExists(m_context.dm, name)) {
        prompter.show(this, QStringLiteral("已存在相同的类别名称，不能添加"), Prompter::Icon::Warning);
        return;
    }
    const int id = AddThemeCategory(m_context.dm, name);
    // The new item becomes current, so a rename or delete that follows acts on it.
    m_list->setCurrentItem(addItem(id, name));
    Q_EMIT categoryAdded(name);
    prompter.show(this, QStringLiteral("类别添加成功"), Prompter::Icon::Information);
}

void TForm15::SpeedButton1Click()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const QString oldName = item->text();
    const QString newName = checkedName();
    // An unchanged name ends without a message; a name that differs only in letter case gets past
    // this check and reaches the duplicate check below.
    if (newName.isEmpty() || newName == oldName)
        return;
    Prompter &prompter = m_context.prompter();
    if (!prompter.ask(this,
                      QStringLiteral("你真的要把类别 [") + oldName + QStringLiteral("] 修改成 [") + newName
                          + QStringLiteral("] 吗？"),
                      Prompter::Icon::Warning))
        return;
    // Its own row does not count: a change of letter case only is allowed.
    if (ThemeCategoryExists(m_context.dm, newName, idOf(item))) {
        prompter.show(this, QStringLiteral("已存在相同的类别名称，不能修改"), Prompter::Icon::Warning);
        return;
    }
    // The rename is done by old name, not by id; the theme dataset is refreshed so the theme list
    // shows the new category on the themes that moved with it.
    RenameThemeCategory(m_context.dm, oldName, newName);
    m_context.dm.ADOQtupianrji.refresh();
    item->setText(newName);
    Q_EMIT categoryRenamed(oldName, newName);
    prompter.show(this, QStringLiteral("类别修改成功"), Prompter::Icon::Information);
}

void TForm15::SpeedButton2Click()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    Prompter &prompter = m_context.prompter();
    if (!prompter.ask(this, QStringLiteral("你真的要删除类别 [") + name + QStringLiteral("] 吗？"),
                      Prompter::Icon::Warning))
        return;
    // Deleting the item removes it from the list; the name box is cleared because it may still
    // hold the deleted name.
    DeleteThemeCategory(m_context.dm, name);
    delete item;
    m_name->clear();
    Q_EMIT categoryDeleted(name);
    prompter.show(this, QStringLiteral("类别删除成功"), Prompter::Icon::Information);
}

void TForm15::SpeedButton3Click()
{
    // An empty list means there is nothing to delete, so no question is asked.
    if (m_list->count() == 0)
        return;
    Prompter &prompter = m_context.prompter();
    if (!prompter.ask(this, QStringLiteral("你真的要删除所有类别吗？"), Prompter::Icon::Warning))
        return;
    DeleteAllThemeCategories(m_context.dm);
    m_list->clear();
    m_name->clear();
    Q_EMIT allCategoriesDeleted();
    prompter.show(this, QStringLiteral("类别删除成功"), Prompter::Icon::Information);
}
