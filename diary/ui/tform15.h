// TForm15 "编辑分类" — picture diary categories.
#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// TForm15, "编辑分类": adds, renames and deletes the picture diary's categories. A
// renamed category takes its themes along; a deleted one leaves its themes' text.
class TForm15 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm15(AppContext &context);

    /// Shows the dialog without blocking, over opener; opener may itself be modal (the
    /// new-theme and modify-theme dialogs), and the dialog still takes input.
    void showFor(QWidget *opener);
    /// A theme dialog added a category to the table: a shown list follows.
    void reloadIfShown();

    QListWidget *list() const { return m_list; }
    QLineEdit *nameEdit() const { return m_name; }

Q_SIGNALS:
    void categoryAdded(const QString &name);
    void categoryRenamed(const QString &oldName, const QString &newName);
    void categoryDeleted(const QString &name);
    void allCategoriesDeleted();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void ListBox1Click(QListWidgetItem *item);
    void SpeedButton4Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    /// Edit1 without surrounding blanks, or an empty text after telling the user why
    /// it cannot be a category name.
    QString checkedName();
    QListWidgetItem *addItem(int id, const QString &name);

    AppContext &m_context;
    QListWidget *m_list;
    QLineEdit *m_name;
};
