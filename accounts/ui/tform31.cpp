/*
 * The password check shared by the login settings and the account change windows.
 * PasswordConfirmed remembers a success until restart or the next show. Because of this,
 * confirmed() calls exec only while it is still false. Each show clears the box and the flag, and
 * OK checks the password with PasswordMatches, whatever the user name.
 */
#include "accounts/ui/tform31.h"

#include "accounts/account.h"
#include "accounts/ui/accountwidgets.h"
#include "base/toplevel.h"
#include "widgets/appcontext.h"
#include "widgets/fixeddialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm31::TForm31(AppContext &context, QWidget *parent)
    : AccountDialog(context, QStringLiteral("Form31"), QStringLiteral("请输入密码验证"), parent)
    , m_password(PasswordBox(QStringLiteral("RzEdit1"), QStringLiteral("密码"), this))
    , m_ok(DefaultButton(QStringLiteral("确定"), QStringLiteral("RzBitBtn1"), this))
{
    m_password->setMinimumWidth(180);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("密  码"), this));
    row->addWidget(m_password);
    QVBoxLayout *layout = FixedDialogColumn(this, {18, 18, 18, 14});
    layout->addLayout(row);
    layout->addLayout(ButtonRow({m_ok}));

    connect(m_ok, &QPushButton::clicked, this, Guarded(this, &TForm31::RzBitBtn1Click));
}

void TForm31::restart(const QString &title)
{
    setWindowTitle(title);
    PasswordConfirmed = false;
}

bool TForm31::confirmed()
{
    // exec returns when OK accepts or when the window is closed; closing leaves the flag false.
    if (!PasswordConfirmed)
        exec();
    return PasswordConfirmed;
}

void TForm31::FormShow()
{
    PasswordConfirmed = false;
    m_password->clear();
    m_password->setFocus();
}

void TForm31::RzBitBtn1Click()
{
    if (Account::PasswordMatches(m_context.dm, m_password->text())) {
        PasswordConfirmed = true;
        accept();
        return;
    }
    // A wrong password keeps the window open with the focus back in the box.
    showError(m_password, QStringLiteral("密码有误"));
}
