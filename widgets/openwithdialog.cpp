/*
 * Finds the desktop applications that declare a file's MIME type by reading the .desktop files in
 * the standard application folders, and turns an Exec line into a program and argument list.
 * OpenWithDialog lists those applications with their icons; m_apps and the list rows share one
 * order, so a row number picks its entry. OK, a double-click or a program picked with the browse
 * button accepts the dialog. launch() is called afterwards and starts the browsed program if there
 * is one, else the selected application, detached from this process.
 */
#include "widgets/openwithdialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Reads the [Desktop Entry] group of a .desktop file. QSettings would treat ';' lists
// and escapes differently, so the few keys needed are read by hand.
std::optional<DesktopApplication> readDesktopFile(const QString &path, const QString &mimeType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // Only keys inside the [Desktop Entry] group count; any later group header switches reading
    // off until that group appears again.
    bool inEntry = false;
    DesktopApplication app;
    QString localName;
    QStringList mimeTypes;
    bool hidden = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        // Blank lines and lines without '=' are skipped. The split is at the first '=', so
        // "Exec=env A=1 app %f" gives the key "Exec" and the value "env A=1 app %f".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Name"))
            app.name = value;
        else if (key == QLatin1String("Name[zh_CN]"))
            localName = value;
        else if (key == QLatin1String("Exec"))
            app.exec = value;
        else if (key == QLatin1String("Icon"))
            app.icon = value;
        else if (key == QLatin1String("MimeType"))
            mimeTypes = value.split(u';', Qt::SkipEmptyParts);
        else if ((key == QLatin1String("NoDisplay") || key == QLatin1String("Hidden")) && value == QLatin1String("true"))
            hidden = true;
    }
    // The type must appear exactly as written in the list. Hidden and NoDisplay entries, and
    // entries with no Exec line, are left out.
    if (hidden || app.exec.isEmpty() || !mimeTypes.contains(mimeType))
        return std::nullopt;
    // Applied after the loop, so the zh_CN name wins wherever it stands in the file.
    if (!localName.isEmpty())
        app.name = localName;
    return app;
}

} // namespace

QList<DesktopApplication> ApplicationsForMimeType(const QString &mimeType)
{
    QList<DesktopApplication> apps;
    // A name is recorded even when its file does not list the type or fails to open. Such a file
    // still hides a later file of the same name.
    QStringList seen;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        for (const QFileInfo &info : QDir(dir).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files)) {
            if (seen.contains(info.fileName()))
                continue; // a user's file hides the system's file of the same name
            seen.append(info.fileName());
            if (auto app = readDesktopFile(info.filePath(), mimeType))
                apps.append(*app);
        }
    }
    return apps;
}

// Reads the Exec line with QProcess::splitCommand, so quoting is honoured. Each %f, %F, %u or %U
// word becomes the file. Any other two-character word starting with '%' is dropped. Only whole
// words are matched. For example, "viewer %U" gives [viewer, file].
QStringList ExecCommandFor(const QString &exec, const QString &file)
{
    QStringList command;
    bool fileAdded = false;
    for (const QString &word : QProcess::splitCommand(exec)) {
        if (word == QLatin1String("%f") || word == QLatin1String("%F") || word == QLatin1String("%u")
            || word == QLatin1String("%U")) {
            command.append(file);
            fileAdded = true;
        } else if (word.size() == 2 && word.startsWith(u'%')) {
            continue; // other field codes (%i, %c, %k) carry nothing we need
        } else {
            command.append(word);
        }
    }
    // With no file code the file is appended: "viewer --new" gives [viewer, --new, file]. An empty
    // Exec line stays empty, so launch() returns false.
    if (!fileAdded && !command.isEmpty())
        command.append(file);
    return command;
}

OpenWithDialog::OpenWithDialog(const QString &file, QWidget *parent)
    : QDialog(parent)
    , m_file(file)
    , m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("打开方式"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择用来打开“%1”的程序：").arg(QFileInfo(file).fileName()), this));
    m_apps = ApplicationsForMimeType(QMimeDatabase().mimeTypeForFile(file).name());
    for (const DesktopApplication &app : m_apps)
        m_list->addItem(new QListWidgetItem(QIcon::fromTheme(app.icon), app.name));
    // Preselecting row 0 lets OK launch the first application. With no applications the current
    // row stays -1, so only the browse button can lead to a launch.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_list->setAccessibleName(QStringLiteral("程序列表"));
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto *browseButton = buttons->addButton(QStringLiteral("浏览..."), QDialogButtonBox::ActionRole);
    connect(browseButton, &QPushButton::clicked, this, &OpenWithDialog::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void OpenWithDialog::browse()
{
    // The picker starts in /usr/bin. Cancelling it leaves the dialog open, while picking a program
    // accepts the dialog at once.
    const QString program = QFileDialog::getOpenFileName(this, QStringLiteral("选择程序"), QStringLiteral("/usr/bin"));
    if (program.isEmpty())
        return;
    m_browsedProgram = program;
    accept();
}

bool OpenWithDialog::launch() const
{
    QStringList command;
    if (!m_browsedProgram.isEmpty())
        command = {m_browsedProgram, m_file};
    else if (m_list->currentRow() >= 0)
        command = ExecCommandFor(m_apps.at(m_list->currentRow()).exec, m_file);
    if (command.isEmpty())
        return false;
    // The first word is the program and the rest are its arguments. startDetached lets the program
    // keep running after the dialog is destroyed.
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command);
}
