#include "app/commandline.h"
#include "app/datafolderquestion.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "backup/ui/passworddialog.h"
#include "base/installation.h"
#include "base/toplevel.h"
#include "widgets/qtservices.h"
#include "widgets/uistate.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QStandardPaths>


namespace {
// Slots are wrapped with Guarded(); this catches what an event handler of our own may
// still raise, so its error is shown instead of ending the program.
class PipaluApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const UserError &e) {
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
    ApplyApplicationLook();
    QtPrompter prompter;
    QtFileChooser files;
    // An installed Pipalu keeps the data in a folder of the user's, asked for at its first start.
    if (!CurrentPlacement().dataFolderChosen) {
        const std::optional<QString> folder = AskDataFolder(files, prompter);
        if (!folder)
            return 0;
        UseDataFolder(*folder);
    }
    if (CurrentPlacement().installed)
        QDir().mkpath(ProgramFolder()); // the lock below lives in it

    // One program per program folder: a second start brings the running one forward.
    SingleInstance instance(ProgramFolder());
    QString lockError;
    if (!instance.acquire(&lockError) && lockError.isEmpty()) {
        if (instance.handOver())
            return 0;
        prompter.show(nullptr, QStringLiteral("Pipalu 已经在运行，但没有回应。请稍候再试，或先退出正在运行的 Pipalu。"),
                      Prompter::Icon::Warning);
        return 1;
    }
    // Without a lock file (a folder that cannot be written) the start goes on: opening
    // the database will say what is wrong.
    if (CurrentPlacement().installed && !PrepareInstalledDataFolder(prompter))
        return 1;

    SetUiStateFile(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/ui.ini"));
    QtSoundPlayer sound;
    QtClipboard clipboard;
    XdgDesktop desktop;
    QtPasswordPrompter passwords;
    QtColorChooser colours;
    StartUp startUp(Services{&prompter, &files, &sound, &clipboard, &desktop, &passwords, &colours});
    startUp.createWindows();
    TForm1 &main = startUp.mainWindow();
    QObject::connect(&instance, &SingleInstance::activationRequested, &main, &TForm1::showFromTray);
    if (main.restoreWindowGeometry()) {
        main.show();
    } else {
        // Sized to the screen first: without a window manager "maximised" means nothing.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            main.resize(screen->availableGeometry().size());
        main.showMaximized();
    }
    return app.exec();
}

int main(int argc, char *argv[])
{
    RestrictNewFilesToOwner(); // before anything is written: the folders, the media, the cache
    // Backups record the version that wrote them.
    QCoreApplication::setApplicationVersion(QStringLiteral(PIPALU_VERSION));
    if (const std::optional<int> status = CommandLine::run(argc, argv))
        return *status;
    const int status = runWindows(argc, argv);
    if (status == TForm1::RestartExitCode)
        CommandLine::restartProgram(argv);
    return status;
}
