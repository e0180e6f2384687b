#pragma once

#include "accounts/ui/accountdialog.h"

// The first-start window: a fresh installation has no password, so before the first
// login the parent chooses the user name and the password (typed twice).
class AccountSetupWindow : public GateDialog
{
    Q_OBJECT

public:
    AccountSetupWindow(AppContext &context, Shell &shell);

    /// Shows the window modally when the account has no password yet. True when the
    /// account is ready for the login window; false when the program is ending.
    bool runIfNeeded();

private:
    void OkButtonClick();
    void ExitButtonClick();
    bool accountNeeded();

    QLineEdit *m_userName;
    QLineEdit *m_password;
    QLineEdit *m_again;
    QPushButton *m_ok;
    QPushButton *m_exit;
};
