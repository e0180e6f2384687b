/*
 * Keeps small pieces of window memory in one INI file through QSettings, or in an in-memory map
 * for the current run while no file is named. All reads and writes go through UiStateValue and
 * SetUiStateValue, so splitter states and remembered folders follow whichever store is active.
 */
#include "widgets/uistate.h"

#include "base/services.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>

#include <memory>

namespace {
std::unique_ptr<QSettings> g_file;
// Used only while g_file is null; SetUiStateFile does not copy its values into a file named later.
QVariantMap g_forThisRun;
} // namespace

void SetUiStateFile(const QString &path)
{
    // An empty path drops the file, and later values go to the run-only map.
    if (path.isEmpty()) {
        g_file.reset();
        return;
    }
    // Creates the file's folder first, so the settings have somewhere to be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    g_file = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QVariant UiStateValue(const QString &key)
{
    return g_file ? g_file->value(key) : g_forThisRun.value(key);
}

void SetUiStateValue(const QString &key, const QVariant &value)
{
    if (g_file)
        g_file->setValue(key, value);
    else
        g_forThisRun.insert(key, value);
}

void RememberSplitter(QSplitter *splitter, const QString &key)
{
    const QByteArray stored = UiStateValue(key).toByteArray();
    // Restores only when something was stored; otherwise the splitter keeps the sizes its layout
    // gives it.
    if (!stored.isEmpty())
        splitter->restoreState(stored);
    QObject::connect(splitter, &QSplitter::splitterMoved, splitter,
                     [splitter, key] { SetUiStateValue(key, splitter->saveState()); });
}

QString StartFolder(const QString &key, FirstFolder first)
{
    const QString last = UiStateValue(key).toString();
    // A remembered folder that no longer exists is passed over.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString standard = QStandardPaths::writableLocation(
        first == FirstFolder::Pictures ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the standard location is empty or missing.
    return !standard.isEmpty() && QFileInfo(standard).isDir() ? standard : QDir::homePath();
}

void RememberFolder(const QString &key, const QString &chosenFile)
{
    SetUiStateValue(key, QFileInfo(chosenFile).absolutePath());
}

QString OpenFileRemembered(FileChooser &files, QWidget *parent, const QString &caption, const QString &filter,
                           const QString &key, FirstFolder first)
{
    const QString chosen = files.openFile(parent, caption, StartFolder(key, first), filter);
    // A cancelled dialog returns an empty string and leaves the remembered folder unchanged.
    if (!chosen.isEmpty())
        RememberFolder(key, chosen);
    return chosen;
}

QStringList OpenFilesRemembered(FileChooser &files, QWidget *parent, const QString &caption, const QString &filter,
                                const QString &key, FirstFolder first)
{
    const QStringList chosen = files.openFiles(parent, caption, StartFolder(key, first), filter);
    // Only the folder of the first chosen file is remembered, and an empty list changes nothing.
    if (!chosen.isEmpty())
        RememberFolder(key, chosen.first());
    return chosen;
}
