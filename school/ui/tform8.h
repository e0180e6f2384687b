// TForm8 "删除操作" — delete a school with its records (type 1234).
#pragma once

#include <QDialog>

struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// TForm8, "删除操作": deletes a school with all its semester records once the user has
// typed 1234.
class TForm8 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm8(AppContext &context);

    /// Asks about the baby's school called name; true when it was deleted.
    bool confirmDelete(int babyId, const QString &name);

    QLabel *question() const { return m_question; }
    QLineEdit *confirmation() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void BitBtn1Click();

    AppContext &m_context;
    QLabel *m_question;
    QLineEdit *m_edit;
    QPushButton *m_delete;
    int m_babyId = 0;
    QString m_name;
};
