// TForm28 "录入健康信息" — health visit entry.
#pragma once

#include "growth/ui/growthentrydialog.h"

class QLineEdit;

// TForm28, "录入健康信息": enters health visits for the baby the growth page shows.
class TForm28 : public GrowthEntryDialog
{
    Q_OBJECT

public:
    TForm28(AppContext &context, std::function<int()> babyId);

protected:
    FieldValues values() const override;
    void clearInputs() override;

private:
    QLineEdit *m_hospital;      // Edit1
    QPlainTextEdit *m_illness;  // Memo1
    QPlainTextEdit *m_details;  // Memo2
};
