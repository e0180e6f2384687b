#include "reminders/ui/reminderwindows.h"

#include "reminders/ui/tform33.h"
#include "reminders/ui/tform34.h"
#include "widgets/recordpage.h"

ReminderWindows::ReminderWindows(AppContext &context, Shell &shell)
    : m_shell(shell)
    , m_manager(new TForm33(context, shell.window()))
    , m_alarm(std::make_unique<TForm34>(context))
{
    QObject::connect(m_manager, &TForm33::remindersFired, m_alarm.get(), &TForm34::showAlarm);
    QObject::connect(m_alarm.get(), &TForm34::addReminderRequested, m_alarm.get(), [this] { addFromAlarm(); });
    // The hook holds the manager weakly, so it never reaches a window that is gone.
    m_shell.hooks().showReminders = [manager = m_manager] {
        if (manager)
            manager->exec();
    };
}

ReminderWindows::~ReminderWindows()
{
    delete m_manager.data();
}

void ReminderWindows::showManager()
{
    m_manager->exec();
}

void ReminderWindows::addFromAlarm()
{
    if (m_manager->isVisible())
        return;
    showMainWindow();
    showManager();
}

void ReminderWindows::showMainWindow()
{
    // The main window may sit in the tray.
    QWidget *main = m_shell.window();
    if (!main)
        return;
    if (main->isMinimized())
        main->showNormal();
    main->show();
    main->raise();
    main->activateWindow();
}
