/*
 * The first-start window. runIfNeeded shows it only when accountNeeded finds a connected database
 * whose account has no password; otherwise it returns true at once and the login window follows.
 * OK trims the three boxes, CheckNewAccount picks the problem, and refuseNewAccount shows it. A
 * valid pair is stored with SetUpFirstAccount, and accept() then ends runModally with true. Exit
 * passes control to the shell, which ends the program.
 */
#include "accounts/ui/accountsetupwindow.h"

#include "accounts/account.h"
#include "accounts/md5.h"
#include "accounts/ui/accountwidgets.h"
#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/recordpage.h"
#include "widgets/fixeddialog.h"

#include <QLabel>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AccountSetupWindow::AccountSetupWindow(AppContext &context, Shell &shell)
    : GateDialog(context, shell, QStringLiteral("AccountSetupWindow"), QStringLiteral("设置用户名和密码"),
                 Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_userName(UserNameBox(QStringLiteral("NameEdit"), this))
    , m_password(PasswordBox(QStringLiteral("PasswordEdit"), QStringLiteral("密码"), this))
    , m_again(PasswordBox(QStringLiteral("AgainEdit"), QStringLiteral("重输密码"), this))
    , m_ok(DefaultButton(QStringLiteral("确定"), QStringLiteral("OkButton"), this))
    , m_exit(exitButton(QStringLiteral("ExitButton")))
{
    auto *intro = new QLabel(QStringLiteral("欢迎使用Pipalu！\n请先设置登录时使用的用户名和密码，"
                                            "以后每次登录都要输入它们。"),
                             this);
    intro->setWordWrap(true);
    m_userName->setMinimumWidth(200);

    QVBoxLayout *layout = FixedDialogColumn(this, {22, 18, 22, 14});
    layout->addWidget(intro);
    layout->addLayout(NewAccountRows(m_userName, QStringLiteral("密    码"), m_password, m_again));
    layout->addLayout(ButtonRow({m_ok, m_exit}));

    connect(m_ok, &QPushButton::clicked, this, Guarded(this, &AccountSetupWindow::OkButtonClick));
    connect(m_exit, &QPushButton::clicked, this, Guarded(this, &AccountSetupWindow::ExitButtonClick));
}

bool AccountSetupWindow::runIfNeeded()
{
    if (!accountNeeded())
        return true;
    return runModally();
}

bool AccountSetupWindow::accountNeeded()
{
    // Without a database the start-up message has told why; the login window follows
    // and nobody gets past it.
    if (!m_context.dm.isConnected())
        return false;
    try {
        return !Account::HasPassword(m_context.dm);
    } catch (const DbError &e) {
        // The login window still follows; without a database nobody gets past it.
        ReportTopLevelError(e.text());
        // False means "not needed", so runIfNeeded returns true and the login window is shown even
        // though the check failed.
        return false;
    }
}

void AccountSetupWindow::OkButtonClick()
{
    const QString name = TrimBlanks(m_userName->text());
    const QString password = TrimBlanks(m_password->text());
    const Account::NewAccountProblem problem = Account::CheckNewAccount(name, password, TrimBlanks(m_again->text()));
    // Empty puts the focus in the name box; Mismatch and UnusableCharacter put it in the password
    // box.
    if (refuseNewAccount(problem, m_userName, m_password))
        return;
    // When SetUpFirstAccount refuses because a password already exists, no success message shows.
    // The window still closes as passed, because the account is already ready for the login
    // window.
    if (Account::SetUpFirstAccount(m_context.dm, name, password))
        m_context.prompter().show(this, QStringLiteral("用户名密码设置成功"), Prompter::Icon::Information);
    // The typed password is cleared so it does not stay in the hidden window's boxes.
    m_password->clear();
    m_again->clear();
    accept();
}

void AccountSetupWindow::ExitButtonClick()
{
    m_shell.exitProgram();
}
