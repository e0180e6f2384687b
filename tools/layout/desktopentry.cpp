/*
 * Builds a freedesktop launcher for a program folder and writes it as pipalu.desktop into that
 * folder and, when asked, into the user's applications location. Each write goes through
 * QSaveFile, and the file is then given owner-only read, write and execute permissions.
 */
#include "tools/layout/desktopentry.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Exec values quote arguments with double quotes and escape ", `, $ and \ inside them.
QString quotedExecArgument(const QString &path)
{
    QString escaped = path;
    // Backslash goes first; escaping it later would double the backslashes just added before the
    // other characters. Example: a"b$ becomes "a\"b\$".
    for (const char *c : {"\\", "\"", "`", "$"})
        escaped.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
    return u'"' + escaped + u'"';
}

bool writeText(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    // Any failing step stops the chain; since commit is what replaces the target, an existing file
    // stays untouched unless every step succeeds.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.flush() || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    // Executable, so that file managers start it; like the whole folder, its owner's only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}
} // namespace

QString DesktopEntryText(const QString &folder)
{
    const QDir dir(folder);
    // Only Exec is quoted; Path and Icon are written as they stand.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Pipalu\n"
                          "Name[zh_CN]=Pipalu 宝宝成长记录\n"
                          "Comment=Keep the record of your children's growth\n"
                          "Comment[zh_CN]=记录宝宝成长的每一天\n"
                          "Exec=%1\n"
                          "Path=%2\n"
                          "Icon=%3\n"
                          "Terminal=false\n"
                          "Categories=Office;\n")
        .arg(quotedExecArgument(dir.filePath(QStringLiteral("pipalu"))), dir.absolutePath(),
             dir.filePath(QStringLiteral("pipalu.png")));
}

bool WriteDesktopEntries(const QString &folder, bool toMenu, QString *error)
{
    const QString text = DesktopEntryText(folder);
    // The folder's copy is written first; if it fails, the menu is not touched.
    if (!writeText(QDir(folder).filePath(QStringLiteral("pipalu.desktop")), text, error))
        return false;
    if (!toMenu)
        return true;
    const QString menu = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(menu)) {
        if (error)
            *error = QStringLiteral("无法建立文件夹 %1").arg(menu);
        return false;
    }
    return writeText(QDir(menu).filePath(QStringLiteral("pipalu.desktop")), text, error);
}
