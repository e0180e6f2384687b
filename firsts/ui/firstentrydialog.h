// FirstEntryDialog "新增第一次" — a new first of the baby.
#pragma once

#include "widgets/datedentrydialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTimeEdit;

// "新增第一次": what (picked from the prepared firsts or typed), the day and, when the
// parent knows it, the time. The note and the pictures follow on the page.
class FirstEntryDialog : public DatedEntryDialog
{
    Q_OBJECT

public:
    FirstEntryDialog(AppContext &context, std::function<int()> babyId);

    QComboBox *whatBox() const { return m_what; }
    QCheckBox *timeKnown() const { return m_timeKnown; }
    QTimeEdit *timeEdit() const { return m_time; }
    QPushButton *okButton() const { return m_ok; }

Q_SIGNALS:
    /// A first was stored under id.
    void added(int id);

private:
    void FormShow() override;
    void RzBitBtn1Click();

    std::function<int()> m_babyId;
    QComboBox *m_what;
    QCheckBox *m_timeKnown;
    QTimeEdit *m_time;
    QPushButton *m_ok;
};
