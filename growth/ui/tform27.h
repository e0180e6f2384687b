// TForm27 "录入体重" — weight entry.
#pragma once

#include "growth/ui/growthentrydialog.h"

// TForm27, "录入体重": enters weights for the baby the growth page shows.
class TForm27 : public GrowthEntryDialog
{
    Q_OBJECT

public:
    TForm27(AppContext &context, std::function<int()> babyId);

    QDoubleSpinBox *measureEdit() const { return m_measure; }

protected:
    FieldValues values() const override;
    void clearInputs() override;

private:
    QDoubleSpinBox *m_measure; // cxCalcEdit1
    QPlainTextEdit *m_remark;  // Memo1
};
