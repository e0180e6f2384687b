// pipalu-screenshots ASSETS_FOLDER OUT_FOLDER
// Takes the pictures of the program that its AppStream metainfo shows: the main window
// on a new program folder, on Qt's offscreen platform, so that no display is needed.

#include "app/startup.h"
#include "app/tform1.h"
#include "base/installation.h"
#include "storage/programlayout.h"
#include "widgets/qtservices.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {
// Nothing may wait for a click here: a message is written out instead.
class PrintingPrompter final : public Prompter
{
public:
    void show(QWidget *, const QString &text, Icon) override
    {
        std::fprintf(stderr, "pipalu-screenshots: %s\n", text.toLocal8Bit().constData());
    }
    bool ask(QWidget *parent, const QString &text, Icon icon) override
    {
        show(parent, text, icon);
        return false;
    }
};

bool shoot(TForm1 &window, const QString &page, const QString &path)
{
    window.showPage(page);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    return window.grab().save(path, "PNG");
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pipalu"));
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() != 2) {
        err << "usage: pipalu-screenshots ASSETS_FOLDER OUT_FOLDER\n";
        return 2;
    }
    ApplyApplicationLook();
    QTemporaryDir folder;
    QString error;
    if (!folder.isValid() || !ProgramLayout{folder.path(), args[0], {}}.run(&error)) {
        err << "cannot lay out a program folder: " << error << '\n';
        return 1;
    }
    SetProgramFolderForTesting(folder.path());
    const QDir out(args[1]);
    out.mkpath(QStringLiteral("."));

    PrintingPrompter prompter;
    QtFileChooser files;
    QtSoundPlayer sound;
    QtClipboard clipboard;
    XdgDesktop desktop;
    QtColorChooser colours;
    StartUp startUp(Services{&prompter, &files, &sound, &clipboard, &desktop, nullptr, &colours});
    startUp.createWindows();
    TForm1 &window = startUp.mainWindow();
    window.hooks().showLogin = [] {}; // the pictures show the program as after a login
    window.resize(1280, 800);
    window.show();
    const std::pair<const char *, const char *> pictures[] = {
        {"tsNev10", "main.png"}, {"tsNev7", "growth.png"}, {"tsNev3", "expenses.png"}};
    for (const auto &[page, name] : pictures) {
        if (!shoot(window, QLatin1String(page), out.filePath(QLatin1String(name)))) {
            err << "cannot write " << out.filePath(QLatin1String(name)) << '\n';
            return 1;
        }
    }
    window.MinimiseOnClose = false;
    return 0;
}
