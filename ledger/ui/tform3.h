// TForm3 "消费录入" — expense entry and the list of projects.
#pragma once

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

struct AppContext;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class TForm4;

// TForm3, "消费录入": enters expenses for the baby chosen on the expense page and keeps
// the list of projects.
class TForm3 : public QWidget
{
    Q_OBJECT

public:
    /// babyId names the baby the expense page's selector shows.
    TForm3(AppContext &context, std::function<int()> babyId);
    ~TForm3() override;

    QListWidget *projectList() const { return m_list; }
    QComboBox *projectBox() const { return m_project; }
    /// Whether the project box carries the mark of a name that is no project yet.
    bool isNewName() const { return m_newName; }
    /// Marks the project box as holding a new name (red) or a known one (white).
    void markNewName(bool isNew);

Q_SIGNALS:
    /// A row was added to xiaofei: its id and its date.
    void expenseSaved(qint64 id, const QDate &date);
    /// The window closed: the page refreshes its project filter.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildProjectList();
    QWidget *buildEntry();

    void FormShow();
    void ComboBox1Change();
    void ComboBox1Select();
    void RzListBox1Click();
    void RzListBox1DblClick();
    void saveXMExecute();
    void saveExecute();
    void CheckBox6Click(bool checked);
    void afterSave(qint64 id, const QDate &date);
    bool projectListed(const QString &name) const;

    AppContext &m_context;
    std::function<int()> m_babyId;
    std::unique_ptr<TForm4> m_form4;
    bool m_loaded = false;
    bool m_newName = true;

    QListWidget *m_list;
    QDateEdit *m_date;
    QComboBox *m_project;
    QToolButton *m_addProject;
    QDoubleSpinBox *m_amount;
    QLineEdit *m_remark;
    QCheckBox *m_keepProject;     // CheckBox1
    QCheckBox *m_keepRemark;      // CheckBox2
    QCheckBox *m_keepAmount;      // CheckBox3
    QCheckBox *m_askBeforeSaving; // CheckBox4
    QCheckBox *m_reportSaved;     // CheckBox5
    QCheckBox *m_keepAll;         // CheckBox6
    QPushButton *m_save;
};
