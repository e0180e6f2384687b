#pragma once

#include <QDialog>

class QListWidget;

/// One application registered on the desktop (a freedesktop .desktop file).
struct DesktopApplication
{
    QString name;
    QString exec; // the Exec line, with its field codes
    QString icon;
};

/// The applications whose .desktop files say they open mimeType, from the XDG data folders.
QList<DesktopApplication> ApplicationsForMimeType(const QString &mimeType);
/// The program and arguments an Exec line runs for file, without going through a shell.
QStringList ExecCommandFor(const QString &exec, const QString &file);

// Lets the user choose the program that opens a file: the applications registered for
// its type, or any program chosen with "浏览...".
class OpenWithDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OpenWithDialog(const QString &file, QWidget *parent = nullptr);
    /// Starts the chosen program with the file; false when it could not be started.
    bool launch() const;

private:
    void browse();

    QString m_file;
    QListWidget *m_list;
    QList<DesktopApplication> m_apps;
    QString m_browsedProgram;
};
