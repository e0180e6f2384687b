#pragma once

#include <QDialog>

#include <initializer_list>
#include <variant>

struct AppContext;
class QDateTimeEdit;
class QLayout;
class QPushButton;

// An entry window with a date: modal (the page behind cannot change its baby or list
// underneath it), a date picker DateTimePicker1 in the short date format, the rows of
// the entry in one column and the window's button RzBitBtn1 at its foot on the right,
// the window exactly as large as its contents.
class DatedEntryDialog : public QDialog
{
    Q_OBJECT

public:
    QDateTimeEdit *datePicker() const { return m_picker; }

protected:
    /// Date: the picker is a QDateEdit; DateAndTime: a QDateTimeEdit that keeps the time
    /// of the value it is given while the user sees and picks the date.
    enum class Picker { Date, DateAndTime };
    using Row = std::variant<QWidget *, QLayout *>;

    DatedEntryDialog(AppContext &context, Picker picker, const QString &objectName, const QString &caption);

    /// The window's button RzBitBtn1; made where it stands in the order of the tab key.
    QPushButton *newButton(const QString &text);
    /// The column of rows, then the button.
    void layOut(std::initializer_list<Row> rows, QPushButton *button);
    /// Runs each time the window is shown.
    virtual void FormShow() {}
    void showEvent(QShowEvent *event) override;

    AppContext &m_context;

private:
    QDateTimeEdit *m_picker;
};
