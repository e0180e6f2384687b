#pragma once

#include <QPointer>

struct AppContext;
class AccountSetupWindow;
class Shell;
class TForm29;
class TForm30;
class TForm31;
class TForm32;

// Creates the account windows (owned by the main window, like every window of the
// application) and fills the main window's hooks that show them. The hooks hold only
// guarded pointers to the windows, so this object may end before or after the main window.
class AccountWindows
{
public:
    AccountWindows(AppContext &context, Shell &shell);

    // nullptr once the main window has ended.
    TForm29 *loginWindow() const;
    TForm30 *loginSettings() const;
    TForm31 *passwordCheck() const;
    TForm32 *accountChange() const;
    AccountSetupWindow *setupWindow() const;

private:
    QPointer<TForm29> m_form29;
    QPointer<TForm30> m_form30;
    QPointer<TForm31> m_form31;
    QPointer<TForm32> m_form32;
    QPointer<AccountSetupWindow> m_setup;
};
