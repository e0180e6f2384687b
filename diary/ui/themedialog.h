#pragma once

#include "widgets/datedentrydialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// What the new-theme and modify-theme dialogs share: the date in "日期", the category
// in "分类" with "编辑分类", the title in "标题" and "保存"; the category list kept in
// step with the category dialog; the checks of the texts before a theme is written.
class ThemeDialog : public DatedEntryDialog
{
    Q_OBJECT

public:
    QComboBox *categoryBox() const { return m_category; }
    QLineEdit *titleEdit() const { return m_title; }
    QPushButton *saveButton() const { return m_save; }

    // The category dialog changed the table; a shown dialog follows in its list.
    void categoryAdded(const QString &name);
    void categoryRenamed(const QString &oldName, const QString &newName);
    void categoryDeleted(const QString &name);
    /// Empties the list whether shown or not.
    void allCategoriesDeleted();

Q_SIGNALS:
    /// "编辑分类": the category dialog is to be shown over opener.
    void categoriesRequested(QWidget *opener);
    /// Saving added a category to the table.
    void categoryCreated(const QString &name);

protected:
    ThemeDialog(AppContext &context, const QString &objectName, const QString &caption);

    /// Fills the category list from the table. keepText: the typed text stays.
    void reloadCategories(bool keepText);
    /// The title and category without surrounding blanks; false after telling the user
    /// why they cannot be saved.
    bool checkedTexts(QString *title, QString *category);

private:
    QComboBox *m_category;
    QToolButton *m_editCategories;
    QLineEdit *m_title;
    QPushButton *m_save;
};
