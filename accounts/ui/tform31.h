// TForm31 "请输入密码验证" — password check before account changes.
#pragma once

#include "accounts/ui/accountdialog.h"

// TForm31, the password check: asks for the account's current password before the
// login settings or the account are changed.
class TForm31 : public AccountDialog
{
    Q_OBJECT

public:
    explicit TForm31(AppContext &context, QWidget *parent = nullptr);

    /// True once the current password has been confirmed; the three account dialogs
    /// clear it whenever one of them is shown.
    bool PasswordConfirmed = false;

    /// Starts a new round of changes: the password is asked again, under title.
    void restart(const QString &title);
    /// Asks for the password unless it was confirmed in this round; true once it was.
    bool confirmed();

private:
    void FormShow() override;
    void RzBitBtn1Click();

    QLineEdit *m_password;
    QPushButton *m_ok;
};
