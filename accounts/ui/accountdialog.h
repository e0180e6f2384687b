#pragma once

#include "accounts/account.h"

#include <QDialog>

struct AppContext;
class QLineEdit;
class QPushButton;
class Shell;

// The account windows: modal, each opens in the middle of the screen and fills itself in
// FormShow every time it shows.
class AccountDialog : public QDialog
{
    Q_OBJECT

protected:
    AccountDialog(AppContext &context, const QString &objectName, const QString &title, QWidget *parent,
                  Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    void showEvent(QShowEvent *event) override;
    virtual void FormShow() {}

    /// Puts the focus in focus and shows text as an error.
    void showError(QLineEdit *focus, const QString &text);
    /// Shows what is wrong with a new account, the focus in the box at fault; false when
    /// nothing is.
    bool refuseNewAccount(Account::NewAccountProblem problem, QLineEdit *nameBox, QLineEdit *passwordBox);

    AppContext &m_context;
};

// A window the main window is reached through (choosing the account, the login): it can
// be neither closed nor escaped, only passed or left through 退出, which ends the program.
class GateDialog : public AccountDialog
{
    Q_OBJECT

protected:
    GateDialog(AppContext &context, Shell &shell, const QString &objectName, const QString &title,
               Qt::WindowFlags flags);

    /// Shows the window modally; true once it was passed, false when the program is ending.
    bool runModally();
    /// The "退出" button, which Enter never presses.
    QPushButton *exitButton(const QString &objectName);

    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    Shell &m_shell;
};
