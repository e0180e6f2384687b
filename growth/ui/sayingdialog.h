#pragma once

#include "widgets/datedentrydialog.h"

class QPlainTextEdit;
class QPushButton;

// What the two child's-words dialogs share: a date picker in "日期", the saying in
// "童语" and "保存"; and the checks of a saying before it is written.
class SayingDialog : public DatedEntryDialog
{
    Q_OBJECT

public:
    QPlainTextEdit *memo() const { return m_memo; }
    QPushButton *saveButton() const { return m_save; }

protected:
    SayingDialog(AppContext &context, const QString &objectName, const QString &caption);

    /// The memo's text without surrounding blanks, or an empty text after telling the
    /// user why it cannot be saved (nothing entered, or longer than the column holds).
    QString checkedSaying();

private:
    QPlainTextEdit *m_memo;
    QPushButton *m_save;
};
