// TForm3 "消费录入" — expense entry and the list of projects.
#pragma once

#include "ledger/ui/ledgerentrywindow.h"

#include <memory>

class QComboBox;
class QListWidget;
class QToolButton;
class TForm4;

// TForm3, "消费录入": enters expenses for the baby chosen on the expense page and keeps
// the list of projects.
class TForm3 : public LedgerEntryWindow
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
    /// The window closed: the page refreshes its project filter.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormShow() override;
    bool entryComplete() override;
    qint64 insertEntry(int baby, const QDate &date, double amount, const QString &remark) override;
    void clearForNext() override;
    void focusForNext() override;

private:
    QWidget *buildProjectList();
    void keepTabOrder();

    void ComboBox1Change();
    void ComboBox1Select();
    void RzListBox1Click();
    void RzListBox1DblClick();
    void saveXMExecute();
    void saveExecute() { saveEntry(); }
    bool projectListed(const QString &name) const;

    std::unique_ptr<TForm4> m_form4;
    bool m_newName = true;

    QListWidget *m_list;
    QComboBox *m_project;
    QToolButton *m_addProject;
    QCheckBox *m_keepProject; // CheckBox1
};
