// pipalu-layout PROGRAM_FOLDER ASSETS_FOLDER [--menu] FILE...
// Lays out or updates a program folder; an existing database, media or setting is kept.

#include "base/installation.h"
#include "storage/programlayout.h"
#include "tools/layout/desktopentry.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    RestrictNewFilesToOwner();
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    const bool toMenu = args.removeAll(QStringLiteral("--menu")) > 0;
    if (args.size() < 3) {
        err << "usage: pipalu-layout PROGRAM_FOLDER ASSETS_FOLDER [--menu] FILE...\n";
        return 2;
    }
    ProgramLayout layout{QDir(args.takeFirst()).absolutePath(), args.takeFirst(), args};
    QString error;
    if (!layout.run(&error)) {
        err << error << '\n';
        return 1;
    }
    if (!WriteDesktopEntries(layout.folder, toMenu, &error)) {
        err << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "Program folder ready: " << layout.folder << '\n';
    return 0;
}
