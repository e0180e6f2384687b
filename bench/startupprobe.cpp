// Starts either the real application (on a prepared program folder) or a blank Qt
// window with ten empty pages, and exits as soon as the window is shown and the event
// loop is idle. bench_startup times whole runs of it.

#include "app/startup.h"
#include "app/tform1.h"
#include "base/installation.h"
#include "tests/support/fakeservices.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool blank = args.value(1) == QLatin1String("blank");
    // Once the window is up and every pending event has run, the start is over.
    // exit(), not quit(): quit() first asks the windows to close, and ours hides to the tray.
    auto quitWhenIdle = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };

    if (blank) {
        QMainWindow window;
        auto *pages = new QStackedWidget(&window);
        for (int i = 0; i < 10; ++i)
            pages->addWidget(new QLabel(QStringLiteral("页 %1").arg(i)));
        window.setCentralWidget(pages);
        window.showMaximized();
        quitWhenIdle();
        return app.exec();
    }
    SetProgramFolderForTesting(args.value(2));
    QApplication::setApplicationDisplayName(QStringLiteral("Pipalu"));
    InstallFontSubstitutions();
    FakeServices fakes; // nothing may wait for a person during the measurement
    StartUp startUp(fakes.services());
    startUp.createWindows();
    startUp.mainWindow().showMaximized();
    quitWhenIdle();
    const int rc = app.exec();
    return fakes.prompter.shown.isEmpty() ? rc : 3; // a start-up message means a broken folder
}
