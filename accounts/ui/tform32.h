// TForm32 "修改用户名密码" — change user name and password.
#pragma once

#include "accounts/ui/accountdialog.h"

class TForm31;

// TForm32, the account change: a new user name, and a new password typed twice;
// stored only after the old password has been confirmed.
class TForm32 : public AccountDialog
{
    Q_OBJECT

public:
    TForm32(AppContext &context, TForm31 &passwordCheck, QWidget *parent = nullptr);

private:
    void FormShow() override;
    void RzBitBtn1Click();

    TForm31 &m_form31;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QLineEdit *m_again;
    QPushButton *m_ok;
};
