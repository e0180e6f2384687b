// TForm8 "删除操作" — delete a school with its records (type 1234).
#pragma once

#include "widgets/entrydialog.h"

class QLabel;

// TForm8, "删除操作": deletes a school with all its semester records once the user has
// typed 1234.
class TForm8 : public EntryDialog
{
    Q_OBJECT

public:
    explicit TForm8(AppContext &context);

    /// Asks about the baby's school called name; true when it was deleted.
    bool confirmDelete(int babyId, const QString &name);

    QLabel *question() const { return m_question; }
    QLineEdit *confirmation() const { return m_edit; }
    QPushButton *deleteButton() const { return m_button; }

private:
    void FormShow() override;
    void BitBtn1Click();

    QLabel *m_question;
    int m_babyId = 0;
    QString m_name;
};
