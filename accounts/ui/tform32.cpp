/*
 * Changes the account's user name, and its password when one is typed. Showing the dialog fills in
 * the first stored user name, clears both password boxes and starts a new round in the shared
 * TForm31 check, titled for the old password. On OK the trimmed inputs are validated first. Then
 * the old password must be confirmed through TForm31, and only after that is the account renamed
 * or given a new name and password.
 */
#include "accounts/ui/tform32.h"

#include "accounts/account.h"
#include "accounts/md5.h"
#include "accounts/ui/accountwidgets.h"
#include "accounts/ui/tform31.h"
#include "base/toplevel.h"
#include "widgets/appcontext.h"
#include "widgets/fixeddialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm32::TForm32(AppContext &context, TForm31 &passwordCheck, QWidget *parent)
    : AccountDialog(context, QStringLiteral("Form32"), QStringLiteral("修改用户名密码"), parent)
    , m_form31(passwordCheck)
    , m_userName(UserNameBox(QStringLiteral("RzEdit1"), this))
    , m_password(PasswordBox(QStringLiteral("RzEdit2"), QStringLiteral("新密码"), this))
    , m_again(PasswordBox(QStringLiteral("RzEdit3"), QStringLiteral("重输密码"), this))
    , m_ok(DefaultButton(QStringLiteral("确定"), QStringLiteral("RzBitBtn1"), this))
{
    // Text boxes follow the user's current input method; there is no per-box
    // input-method name to clear.
    m_userName->setMinimumWidth(180);

    QVBoxLayout *layout = FixedDialogColumn(this, {20, 18, 20, 14});
    layout->addLayout(NewAccountRows(m_userName, QStringLiteral("新 密 码"), m_password, m_again));
    layout->addLayout(ButtonRow({m_ok}));

    connect(m_ok, &QPushButton::clicked, this, Guarded(this, &TForm32::RzBitBtn1Click));
}

void TForm32::FormShow()
{
    m_userName->setText(Account::FirstUserName(m_context.dm));
    m_password->clear();
    m_again->clear();
    // Restarting the round makes the next OK ask for the old password again, even if it was
    // confirmed while the dialog was last open.
    m_form31.restart(QStringLiteral("请输入旧密码验证"));
}

void TForm32::RzBitBtn1Click()
{
    const QString name = TrimBlanks(m_userName->text());
    const QString password = TrimBlanks(m_password->text());
    const QString again = TrimBlanks(m_again->text());
    // When both password boxes are blank, only the name changes; a password typed in just one box
    // still goes to CheckNewAccount.
    const bool nameOnly = password.isEmpty() && again.isEmpty();

    using Account::NewAccountProblem;
    const NewAccountProblem problem =
        nameOnly ? (name.isEmpty() ? NewAccountProblem::Empty : NewAccountProblem::None)
                 : Account::CheckNewAccount(name, password, again);
    if (refuseNewAccount(problem, m_userName, m_password))
        return;

    // The password is asked for only after the input has passed, so a refused entry never prompts
    // for it; once it is confirmed, later OKs in the same showing go straight through.
    if (!m_form31.confirmed()) {
        m_context.prompter().show(this, QStringLiteral("用户名密码修改失败"), Prompter::Icon::Error);
        return;
    }
    if (nameOnly) {
        Account::Rename(m_context.dm, name);
        m_context.prompter().show(this, QStringLiteral("用户名修改成功"), Prompter::Icon::Information);
    } else {
        Account::ChangeNameAndPassword(m_context.dm, name, password);
        m_context.prompter().show(this, QStringLiteral("用户名密码修改成功"), Prompter::Icon::Information);
    }
}
