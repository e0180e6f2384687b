#pragma once

#include <QDialog>

struct AppContext;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

// What the two child's-words dialogs share: a date picker in "日期", the saying in
// "童语" and "保存"; and the checks of a saying before it is written.
class SayingDialog : public QDialog
{
    Q_OBJECT

public:
    QDateEdit *datePicker() const { return m_date; }
    QPlainTextEdit *memo() const { return m_memo; }
    QPushButton *saveButton() const { return m_save; }

protected:
    SayingDialog(AppContext &context, const QString &caption);

    /// The memo's text without surrounding blanks, or an empty text after telling the
    /// user why it cannot be saved (nothing entered, or longer than the column holds).
    QString checkedSaying();

    AppContext &m_context;

private:
    QDateEdit *m_date;
    QPlainTextEdit *m_memo;
    QPushButton *m_save;
};
