// TForm18 "搜索框" — theme search box.
#pragma once

#include "diary/themelist.h"

#include <QDialog>

struct AppContext;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QStackedWidget;

// TForm18, "搜索框": finds themes by title, category or dates and shows them in the
// theme list until the box is closed. It stays on top without blocking the main window.
class TForm18 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm18(AppContext &context);

Q_SIGNALS:
    /// "搜索": the theme list is to show what statement selects.
    void searchRequested(const ThemeStatement &statement);
    /// The box was closed: the theme list returns to the initial values.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void ComboBox2Select();
    void RzBitBtn1Click();

    AppContext &m_context;
    QComboBox *m_field;      // ComboBox2
    QStackedWidget *m_pages; // title, category, dates
    QLineEdit *m_title;      // Edit1
    QComboBox *m_category;   // ComboBox1
    QDateEdit *m_from;       // DateTimePicker1
    QDateEdit *m_to;         // DateTimePicker2
};
