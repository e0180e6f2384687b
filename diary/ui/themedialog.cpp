/*
 * The shared base of the theme dialogs. It lays out the date, category and title groups over a
 * save button. It gives subclasses the category reload and the title/category check. It applies
 * category changes to its combo box. The add, rename and delete handlers act only while the dialog
 * is visible, and a hidden dialog refills from the table when a subclass calls reloadCategories at
 * showing. allCategoriesDeleted empties the list whether the dialog is shown or not. The handlers
 * that remove items keep the typed category text.
 */
#include "diary/ui/themedialog.h"

#include "diary/categories.h"
#include "diary/themes.h"
#include "widgets/appcontext.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
QGroupBox *group(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    // The layout belongs to the box from construction; callers reach it through layout().
    new QHBoxLayout(box);
    return box;
}
} // namespace

ThemeDialog::ThemeDialog(AppContext &context, const QString &objectName, const QString &caption)
    : DatedEntryDialog(context, Picker::DateAndTime, objectName, caption)
    , m_category(new QComboBox(this))
    , m_editCategories(new QToolButton(this))
    , m_title(new QLineEdit(this))
    , m_save(newButton(QStringLiteral("保存")))
{
    m_category->setObjectName(QStringLiteral("ComboBox1"));
    m_category->setEditable(true);
    // The box never adds typed categories to its own list; a new one appears after a save reports
    // it.
    m_category->setInsertPolicy(QComboBox::NoInsert);
    m_category->setMinimumWidth(180);
    m_editCategories->setObjectName(QStringLiteral("SpeedButton1"));
    m_editCategories->setText(QStringLiteral("编辑分类"));
    m_title->setObjectName(QStringLiteral("Edit1"));
    m_title->setMinimumWidth(320);

    QGroupBox *dateGroup = group(QStringLiteral("日期"), this);
    dateGroup->layout()->addWidget(datePicker());
    QGroupBox *categoryGroup = group(QStringLiteral("分类"), this);
    categoryGroup->layout()->addWidget(m_category);
    categoryGroup->layout()->addWidget(m_editCategories);
    QGroupBox *titleGroup = group(QStringLiteral("标题"), this);
    titleGroup->layout()->addWidget(m_title);
    auto *top = new QHBoxLayout;
    top->addWidget(dateGroup);
    top->addWidget(categoryGroup, 1);
    layOut({top, titleGroup}, m_save);
    // The dialog passes itself as the opener, so the category dialog can be shown over it and take
    // input while it is modal.
    connect(m_editCategories, &QToolButton::clicked, this, [this] { Q_EMIT categoriesRequested(this); });
}

void ThemeDialog::reloadCategories(bool keepText)
{
    const QString text = m_category->currentText();
    m_category->clear();
    m_category->addItems(ThemeCategoryNames(m_context.dm));
    // keepText false empties the edit text, as TForm16 does before it sets the theme's own
    // category.
    m_category->setEditText(keepText ? text : QString());
}

bool ThemeDialog::checkedTexts(QString *title, QString *category)
{
    *title = m_title->text().trimmed();
    *category = m_category->currentText().trimmed();
    // The check is made on the trimmed texts, and these trimmed values are what the callers save.
    const QString problem = ThemeTextProblem(*title, *category);
    if (problem.isEmpty())
        return true;
    m_context.prompter().show(this, problem, Prompter::Icon::Warning);
    return false;
}

void ThemeDialog::categoryAdded(const QString &name)
{
    if (isVisible())
        m_category->addItem(name);
}

void ThemeDialog::categoryRenamed(const QString &oldName, const QString &newName)
{
    // Exact, case-sensitive matching finds the old item itself, even when the rename only changes
    // letter case.
    const int index = m_category->findText(oldName, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (isVisible() && index >= 0)
        m_category->setItemText(index, newName);
}

void ThemeDialog::categoryDeleted(const QString &name)
{
    const int index = m_category->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (!isVisible() || index < 0)
        return;
    // removeItem can change the current text, so the typed text is saved and then put back.
    const QString text = m_category->currentText();
    m_category->removeItem(index);
    m_category->setEditText(text);
}

void ThemeDialog::allCategoriesDeleted()
{
    const QString text = m_category->currentText();
    m_category->clear();
    m_category->setEditText(text);
}
