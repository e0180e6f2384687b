#include "base/toplevel.h"
#include "app/commandline.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "backup/ui/passworddialog.h"
#include "widgets/qtservices.h"

#include <QApplication>
#include <QScreen>

namespace {
// Slots are wrapped with Guarded(); this catches what an event handler of our own may
// still raise, so a database error is shown instead of ending the program.
class PipaluApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const DbError &e) {
            ReportTopLevelError(e.text());
            return false;
        }
    }
};
} // namespace

static int runWindows(int argc, char *argv[])
{
    PipaluApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pipalu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pipalu"));
    // Closing the main window hides it to the tray; only 退出 ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutions();

    QtPrompter prompter;
    QtFileChooser files;
    QtSoundPlayer sound;
    QtClipboard clipboard;
    XdgDesktop desktop;
    QtPasswordPrompter passwords;
    StartUp startUp(Services{&prompter, &files, &sound, &clipboard, &desktop, &passwords});
    startUp.createWindows();
    // Sized to the screen first: without a window manager "maximised" means nothing.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        startUp.mainWindow().resize(screen->availableGeometry().size());
    startUp.mainWindow().showMaximized();
    return app.exec();
}

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = CommandLine::run(argc, argv))
        return *status;
    const int status = runWindows(argc, argv);
    if (status == TForm1::RestartExitCode)
        CommandLine::restartProgram(argv);
    return status;
}
