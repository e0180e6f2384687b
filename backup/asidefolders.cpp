/*
 * Manages the aside folders that a restore moves earlier data into. It lists them, records in the
 * installation's settings which ones the program has not yet run on, and decides which may be
 * deleted. A folder is deletable only when it is not listed as not yet used and no unfinished
 * restore's journal names it. When the journal cannot be read, deletable() and removeEmpty() touch
 * nothing.
 */
#include "backup/asidefolders.h"

#include "backup/restoreswap.h"
#include "base/installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <optional>

namespace AsideFolders {
namespace {

// The aside folders whose restored data the program has not run on yet are listed in
// the installation's settings, so that the folders hold the previous data and nothing else.
const char kNotYetUsedKey[] = "restore/notYetUsed";

QString settingsPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(InstallationSettings::fileName());
}

QStringList notYetUsed(const QString &programFolder)
{
    return QSettings(settingsPath(programFolder), QSettings::IniFormat).value(QLatin1String(kNotYetUsedKey)).toStringList();
}

// The aside folder an unfinished restore still needs (empty: none); nothing when a
// journal cannot be read, and then no aside folder is safe to touch.
std::optional<QString> neededBySwap(const QString &programFolder)
{
    bool readable = true;
    const auto plan = RestoreSwap::readJournal(programFolder, &readable);
    if (!readable)
        return std::nullopt;
    // Returns an empty string when there is no unfinished restore. This never equals a folder
    // name, so every folder passes the check.
    return plan ? plan->aside : QString();
}

bool holdsFiles(const QString &folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // Hidden and system files count too, so a folder holding only a dotfile is kept. A tree of
    // empty subfolders counts as holding nothing.
    return it.hasNext();
}

} // namespace

QString namePrefix()
{
    return QStringLiteral("恢复前的数据_");
}

QStringList list(const QString &programFolder)
{
    // Symlinked folders are left out. The names end in a timestamp, so name order is also age
    // order.
    return QDir(programFolder)
        .entryList({namePrefix() + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}

void markNotYetUsed(const QString &programFolder, const QString &name)
{
    QSettings ini(settingsPath(programFolder), QSettings::IniFormat);
    // The name is appended without checking whether it is already listed.
    ini.setValue(QLatin1String(kNotYetUsedKey), notYetUsed(programFolder) + QStringList{name});
}

void markUsed(const QString &programFolder)
{
    // The settings file is only rewritten when something is listed.
    if (notYetUsed(programFolder).isEmpty())
        return;
    QSettings(settingsPath(programFolder), QSettings::IniFormat).remove(QLatin1String(kNotYetUsedKey));
}

QStringList deletable(const QString &programFolder)
{
    const std::optional<QString> needed = neededBySwap(programFolder);
    if (!needed)
        return {};
    const QStringList unused = notYetUsed(programFolder);
    QStringList names;
    for (const QString &name : list(programFolder)) {
        if (name != *needed && !unused.contains(name))
            names.append(name);
    }
    return names;
}

qint64 bytes(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Symlinks are counted as zero bytes.
        if (!it.fileInfo().isSymLink())
            total += it.fileInfo().size();
    }
    return total;
}

bool remove(const QString &programFolder, const QStringList &names, QString *error)
{
    // The list of deletable folders is worked out again here, so a name that is no longer
    // deletable is refused even if the caller was given it earlier.
    const QStringList allowed = deletable(programFolder);
    const QDir program(programFolder);
    QStringList left;
    for (const QString &name : names) {
        // A folder that removeRecursively only partly removes is reported among the names that
        // stay.
        if (!allowed.contains(name) || !QDir(program.filePath(name)).removeRecursively())
            left.append(name);
    }
    if (!left.isEmpty() && error)
        *error = QStringLiteral("以下文件夹没有全部删除：%1").arg(left.join(u'、'));
    return left.isEmpty();
}

void removeEmpty(const QString &programFolder)
{
    const std::optional<QString> needed = neededBySwap(programFolder);
    if (!needed)
        return;
    const QDir program(programFolder);
    for (const QString &name : list(programFolder)) {
        // The folder an unfinished restore needs is kept even when it is empty.
        if (name != *needed && !holdsFiles(program.filePath(name)))
            QDir(program.filePath(name)).removeRecursively();
    }
}

} // namespace AsideFolders
