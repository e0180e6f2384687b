#include "accounts/ui/accountsetupwindow.h"

#include "accounts/account.h"
#include "accounts/md5.h"
#include "accounts/ui/accountwidgets.h"
#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/recordpage.h"
#include "widgets/fixeddialog.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AccountSetupWindow::AccountSetupWindow(AppContext &context, Shell &shell)
    : QDialog(shell.window(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                  | Qt::MSWindowsFixedSizeDialogHint)
    , m_context(context)
    , m_shell(shell)
    , m_userName(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_again(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("确定"), this))
    , m_exit(new QPushButton(QStringLiteral("退出"), this))
{
    setObjectName(QStringLiteral("AccountSetupWindow"));
    setWindowTitle(QStringLiteral("设置用户名和密码"));
    setModal(true);

    auto *intro = new QLabel(QStringLiteral("欢迎使用Pipalu！\n请先设置登录时使用的用户名和密码，"
                                            "以后每次登录都要输入它们。"),
                             this);
    intro->setWordWrap(true);
    m_userName->setObjectName(QStringLiteral("NameEdit"));
    m_userName->setAccessibleName(QStringLiteral("用户名"));
    m_userName->setMaxLength(255);
    m_userName->setMinimumWidth(200);
    m_password->setObjectName(QStringLiteral("PasswordEdit"));
    m_password->setAccessibleName(QStringLiteral("密码"));
    MakePasswordBox(m_password);
    m_again->setObjectName(QStringLiteral("AgainEdit"));
    m_again->setAccessibleName(QStringLiteral("重输密码"));
    MakePasswordBox(m_again);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setDefault(true);
    m_exit->setObjectName(QStringLiteral("ExitButton"));
    m_exit->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("用 户 名"), m_userName);
    fields->addRow(QStringLiteral("密    码"), m_password);
    fields->addRow(QStringLiteral("重输密码"), m_again);
    QVBoxLayout *layout = FixedDialogColumn(this, {22, 18, 22, 14});
    layout->addWidget(intro);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({m_ok, m_exit}));

    connect(m_ok, &QPushButton::clicked, this, Guarded(this, &AccountSetupWindow::OkButtonClick));
    connect(m_exit, &QPushButton::clicked, this, Guarded(this, &AccountSetupWindow::ExitButtonClick));
}

bool AccountSetupWindow::runIfNeeded()
{
    if (!accountNeeded())
        return true;
    const bool chosen = exec() == QDialog::Accepted;
    // Without a choice, exec() returns only when the program is ending.
    hide();
    return chosen;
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
        return false;
    }
}

void AccountSetupWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

void AccountSetupWindow::OkButtonClick()
{
    const QString name = TrimBlanks(m_userName->text());
    const QString password = TrimBlanks(m_password->text());
    const Account::NewAccountProblem problem = Account::CheckNewAccount(name, password, TrimBlanks(m_again->text()));
    if (problem != Account::NewAccountProblem::None) {
        (problem == Account::NewAccountProblem::Empty ? m_userName : m_password)->setFocus();
        m_context.prompter().show(this, Account::ProblemText(problem), Prompter::Icon::Error);
        return;
    }
    if (Account::SetUpFirstAccount(m_context.dm, name, password))
        m_context.prompter().show(this, QStringLiteral("用户名密码设置成功"), Prompter::Icon::Information);
    m_password->clear();
    m_again->clear();
    accept();
}

void AccountSetupWindow::ExitButtonClick()
{
    m_shell.exitProgram();
}

void AccountSetupWindow::closeEvent(QCloseEvent *event)
{
    // Leaving without an account would open the main window unguarded. The program's
    // quit after 退出 does not wait for a dialog of the main window.
    event->ignore();
}

void AccountSetupWindow::reject()
{
    // Escape does not skip the choice either.
}
