// TForm32 "修改用户名密码" — change user name and password.
#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;
class QPushButton;
class TForm31;

// TForm32, the account change: a new user name, and a new password typed twice;
// stored only after the old password has been confirmed.
class TForm32 : public QDialog
{
    Q_OBJECT

public:
    TForm32(AppContext &context, TForm31 &passwordCheck, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void RzBitBtn1Click();
    void showError(QLineEdit *focus, const QString &text);

    AppContext &m_context;
    TForm31 &m_form31;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QLineEdit *m_again;
    QPushButton *m_ok;
};
