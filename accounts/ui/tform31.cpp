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
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_context(context)
    , m_password(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("Form31"));
    setWindowTitle(QStringLiteral("请输入密码验证"));
    setModal(true);

    m_password->setObjectName(QStringLiteral("RzEdit1"));
    m_password->setAccessibleName(QStringLiteral("密码"));
    m_password->setMinimumWidth(180);
    MakePasswordBox(m_password);
    m_ok->setObjectName(QStringLiteral("RzBitBtn1"));
    m_ok->setDefault(true);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("密  码"), this));
    row->addWidget(m_password);
    QVBoxLayout *layout = FixedDialogColumn(this, {18, 18, 18, 14});
    layout->addLayout(row);
    layout->addLayout(ButtonRow({m_ok}));

    connect(m_ok, &QPushButton::clicked, this, Guarded(this, &TForm31::RzBitBtn1Click));
}

void TForm31::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(this);
    FormShow();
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
    m_password->setFocus();
    m_context.prompter().show(this, QStringLiteral("密码有误"), Prompter::Icon::Error);
}
