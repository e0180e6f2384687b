#pragma once

#include "growth/ui/growthentrydialog.h"

class QLineEdit;

// TForm25, "录入疫苗接种记录": enters vaccinations for the baby the growth page shows.
class TForm25 : public GrowthEntryDialog
{
    Q_OBJECT

public:
    TForm25(AppContext &context, std::function<int()> babyId);

protected:
    FieldValues values() const override;
    void clearInputs() override;

private:
    QLineEdit *m_vaccine; // Edit1
    QPlainTextEdit *m_remark; // Memo1
};
