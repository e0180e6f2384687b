#pragma once

#include "widgets/datedentrydialog.h"

#include <functional>

class QFormLayout;
class QPushButton;

// What the add and change-date dialogs of the daily photo share: a modal window (the
// page cannot change its baby underneath it) holding labelled rows that end with the
// date picker DateTimePicker1, and "确定" below them.
class PhotoDateDialog : public DatedEntryDialog
{
    Q_OBJECT

public:
    QPushButton *okButton() const { return m_RzBitBtn1; }

protected:
    /// babyId: the baby the daily photo page shows.
    PhotoDateDialog(AppContext &context, std::function<int()> babyId, const QString &objectName,
                    const QString &caption);
    /// Adds a row above the date picker's.
    void addRow(const QString &label, QWidget *field);
    /// Adds the date picker's row under label, then the button.
    void finishLayout(const QString &dateLabel);
    /// "确定".
    virtual void RzBitBtn1Click() = 0;

    std::function<int()> m_babyId;

private:
    QPushButton *m_RzBitBtn1;
    QFormLayout *m_form;
};
