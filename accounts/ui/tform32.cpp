#include "accounts/ui/tform32.h"

#include "accounts/account.h"
#include "accounts/md5.h"
#include "accounts/ui/accountwidgets.h"
#include "accounts/ui/tform31.h"
#include "base/toplevel.h"
#include "widgets/appcontext.h"
#include "widgets/fixeddialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm32::TForm32(AppContext &context, TForm31 &passwordCheck, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_context(context)
    , m_form31(passwordCheck)
    , m_userName(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_again(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("确定"), this))
{
    // Text boxes follow the user's current input method; there is no per-box
    // input-method name to clear.
    setObjectName(QStringLiteral("Form32"));
    setWindowTitle(QStringLiteral("修改用户名密码"));
    setModal(true);

    m_userName->setObjectName(QStringLiteral("RzEdit1"));
    m_userName->setAccessibleName(QStringLiteral("用户名"));
    m_userName->setMaxLength(255);
    m_userName->setMinimumWidth(180);
    m_password->setObjectName(QStringLiteral("RzEdit2"));
    m_password->setAccessibleName(QStringLiteral("新密码"));
    MakePasswordBox(m_password);
    m_again->setObjectName(QStringLiteral("RzEdit3"));
    m_again->setAccessibleName(QStringLiteral("重输密码"));
    MakePasswordBox(m_again);
    m_ok->setObjectName(QStringLiteral("RzBitBtn1"));
    m_ok->setDefault(true);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("用 户 名"), m_userName);
    fields->addRow(QStringLiteral("新 密 码"), m_password);
    fields->addRow(QStringLiteral("重输密码"), m_again);
    QVBoxLayout *layout = FixedDialogColumn(this, {20, 18, 20, 14});
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({m_ok}));

    connect(m_ok, &QPushButton::clicked, this, Guarded(this, &TForm32::RzBitBtn1Click));
}

void TForm32::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(this);
    Guarded(this, &TForm32::FormShow)();
}

void TForm32::FormShow()
{
    m_userName->setText(Account::FirstUserName(m_context.dm));
    m_password->clear();
    m_again->clear();
    m_form31.PasswordConfirmed = false;
    m_form31.setWindowTitle(QStringLiteral("请输入旧密码验证"));
}

void TForm32::RzBitBtn1Click()
{
    const QString name = TrimBlanks(m_userName->text());
    const QString password = TrimBlanks(m_password->text());
    const QString again = TrimBlanks(m_again->text());
    const bool nameOnly = password.isEmpty() && again.isEmpty();

    using Account::NewAccountProblem;
    const NewAccountProblem problem =
        nameOnly ? (name.isEmpty() ? NewAccountProblem::Empty : NewAccountProblem::None)
                 : Account::CheckNewAccount(name, password, again);
    if (problem != NewAccountProblem::None) {
        showError(problem == NewAccountProblem::Empty ? m_userName : m_password, Account::ProblemText(problem));
        return;
    }

    if (!m_form31.PasswordConfirmed)
        m_form31.exec();
    if (!m_form31.PasswordConfirmed) {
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

void TForm32::showError(QLineEdit *focus, const QString &text)
{
    focus->setFocus();
    m_context.prompter().show(this, text, Prompter::Icon::Error);
}
