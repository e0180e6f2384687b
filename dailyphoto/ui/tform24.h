// TForm24 "修改日期" — change a daily photo's date.
#pragma once

#include "dailyphoto/ui/photodatedialog.h"

#include <QDate>

class QLineEdit;

// TForm24 "修改日期": moves the photo of the day strip's active day to another day that
// has no photo of the baby, its file renamed after the new day.
class TForm24 : public PhotoDateDialog
{
    Q_OBJECT

public:
    TForm24(AppContext &context, std::function<int()> babyId);

    /// Shows the dialog for the photo of day, whose tab reads caption.
    void edit(const QDate &day, const QString &caption);

    QLineEdit *oldDateEdit() const { return m_RzEdit1; }

Q_SIGNALS:
    /// The baby's photo of from is now the photo of to.
    void dateChanged(const QDate &from, const QDate &to);

private:
    void RzBitBtn1Click() override;
    void refuse(const QString &text);

    QDate m_day;
    QLineEdit *m_RzEdit1;
};
