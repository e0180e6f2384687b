#include "accounts/ui/accountdialog.h"

#include "accounts/ui/accountwidgets.h"
#include "base/toplevel.h"
#include "widgets/appcontext.h"
#include "widgets/recordpage.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

AccountDialog::AccountDialog(AppContext &context, const QString &objectName, const QString &title, QWidget *parent,
                             Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_context(context)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
}

void AccountDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(this);
    Guarded(this, &AccountDialog::FormShow)();
}

void AccountDialog::showError(QLineEdit *focus, const QString &text)
{
    focus->setFocus();
    m_context.prompter().show(this, text, Prompter::Icon::Error);
}

bool AccountDialog::refuseNewAccount(Account::NewAccountProblem problem, QLineEdit *nameBox, QLineEdit *passwordBox)
{
    if (problem == Account::NewAccountProblem::None)
        return false;
    showError(problem == Account::NewAccountProblem::Empty ? nameBox : passwordBox, Account::ProblemText(problem));
    return true;
}

GateDialog::GateDialog(AppContext &context, Shell &shell, const QString &objectName, const QString &title,
                       Qt::WindowFlags flags)
    : AccountDialog(context, objectName, title, shell.window(), flags)
    , m_shell(shell)
{
}

bool GateDialog::runModally()
{
    const bool passed = exec() == QDialog::Accepted;
    // Without a pass, exec() returns only when the program is ending.
    hide();
    return passed;
}

QPushButton *GateDialog::exitButton(const QString &objectName)
{
    auto *button = new QPushButton(QStringLiteral("退出"), this);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

void GateDialog::closeEvent(QCloseEvent *event)
{
    // Leaving without passing would open the main window unguarded. The program's quit
    // after 退出 does not wait for a dialog of the main window, so it still ends it.
    event->ignore();
}

void GateDialog::reject()
{
    // Escape does not get past the window either.
}
