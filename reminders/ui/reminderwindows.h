#pragma once

#include <QPointer>

#include <memory>

struct AppContext;
class Shell;
class TForm33;
class TForm34;

/// The reminder windows of one running program: the manager TForm33 (a dialog of the
/// main window; its alarm check starts here) and the alarm window TForm34 (no owner).
/// Fills in the main window's hook that shows the manager.
class ReminderWindows
{
public:
    ReminderWindows(AppContext &context, Shell &shell);
    ~ReminderWindows();
    ReminderWindows(const ReminderWindows &) = delete;
    ReminderWindows &operator=(const ReminderWindows &) = delete;

    TForm33 &manager() { return *m_manager; }
    TForm34 &alarm() { return *m_alarm; }

    /// The manager, modally.
    void showManager();

private:
    void addFromAlarm();
    void showMainWindow();

    Shell &m_shell;
    QPointer<TForm33> m_manager; // owned by the main window, or by us if it goes first
    std::unique_ptr<TForm34> m_alarm;
};
