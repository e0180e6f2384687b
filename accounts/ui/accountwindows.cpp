/*
 * Builds the five account windows, each parented to the main window, and fills the shell hooks
 * that show them. TForm30 and TForm32 share the single TForm31 password check. Every hook captures
 * its own QPointer copy and tests it first, so a hook called after its window has ended does
 * nothing.
 */
#include "accounts/ui/accountwindows.h"

#include "accounts/ui/accountsetupwindow.h"
#include "accounts/ui/tform29.h"
#include "accounts/ui/tform30.h"
#include "accounts/ui/tform31.h"
#include "accounts/ui/tform32.h"
#include "widgets/recordpage.h"

AccountWindows::AccountWindows(AppContext &context, Shell &shell)
    : m_form29(new TForm29(context, shell))
    , m_form31(new TForm31(context, shell.window()))
    , m_setup(new AccountSetupWindow(context, shell))
{
    // m_form30 is declared before m_form31 and so would be initialised first; it is built here,
    // once *m_form31 exists.
    m_form30 = new TForm30(context, *m_form31, shell.window());
    m_form32 = new TForm32(context, *m_form31, shell.window());

    ShellHooks &hooks = shell.hooks();
    // A fresh installation chooses its account first; the login window follows.
    hooks.showLogin = [setup = m_setup, login = m_form29] {
        // If the setup window returns false the program is ending, so the login window is not
        // shown.
        if (setup && !setup->runIfNeeded())
            return;
        if (login)
            login->showModally();
    };
    hooks.clearLoginPassword = [login = m_form29] {
        if (login)
            login->clearPassword();
    };
    hooks.showLoginSettings = [settings = m_form30] {
        if (settings)
            settings->exec();
    };
    hooks.showAccountChange = [change = m_form32] {
        if (change)
            change->exec();
    };
}

TForm29 *AccountWindows::loginWindow() const
{
    return m_form29;
}

TForm30 *AccountWindows::loginSettings() const
{
    return m_form30;
}

TForm31 *AccountWindows::passwordCheck() const
{
    return m_form31;
}

TForm32 *AccountWindows::accountChange() const
{
    return m_form32;
}

AccountSetupWindow *AccountWindows::setupWindow() const
{
    return m_setup;
}
