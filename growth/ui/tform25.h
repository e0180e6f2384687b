// TForm25 "录入疫苗接种记录" — vaccination entry.
#pragma once

#include "growth/ui/growthentrydialog.h"

class QLineEdit;

// TForm25, "录入疫苗接种记录": enters vaccinations for the baby the growth page shows.
class TForm25 : public GrowthEntryDialog
{
    Q_OBJECT

public:
    TForm25(AppContext &context, std::function<int()> babyId);

    /// Fills in a vaccine and a date, as the vaccination plan asks for one of its doses;
    /// the remark is left empty for the parent.
    void prefill(const QString &vaccine, const QDate &date);
    QLineEdit *vaccineEdit() const { return m_vaccine; }

protected:
    FieldValues values() const override;
    void clearInputs() override;

private:
    QLineEdit *m_vaccine; // Edit1
    QPlainTextEdit *m_remark; // Memo1
};
