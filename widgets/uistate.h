#pragma once

#include <QString>
#include <QVariant>

class FileChooser;
class QSplitter;
class QWidget;

// What the windows remember between runs on this computer: window geometry, splitter
// positions, the last folder used. It belongs to the desktop, not to the family's data,
// so it is kept in the user's configuration, never in the program folder. Until
// SetUiStateFile() names a file (the program does at start) it is kept for the run only.
void SetUiStateFile(const QString &path);

QVariant UiStateValue(const QString &key);
void SetUiStateValue(const QString &key, const QVariant &value);

/// Gives splitter the sizes stored under key, if any, and stores them whenever the
/// user moves it.
void RememberSplitter(QSplitter *splitter, const QString &key);

/// The standard folder a file chooser starts in before one was used for its kind of file.
enum class FirstFolder { Documents, Pictures };

/// The folder a file chooser for key starts in: the one last used for it, else the
/// user's documents or pictures folder (the home folder when there is none); never the
/// program folder.
QString StartFolder(const QString &key, FirstFolder first = FirstFolder::Documents);
/// Remembers the folder of chosenFile as the next start folder for key.
void RememberFolder(const QString &key, const QString &chosenFile);

/// The keys of the folders the open dialogs remember, one for each kind of file.
inline const QString kPictureFolderKey = QStringLiteral("open/pictures");
inline const QString kVideoFolderKey = QStringLiteral("open/videos");

/// Open dialogs that start in the folder last used for key and remember the one chosen.
QString OpenFileRemembered(FileChooser &files, QWidget *parent, const QString &caption, const QString &filter,
                           const QString &key, FirstFolder first = FirstFolder::Pictures);
QStringList OpenFilesRemembered(FileChooser &files, QWidget *parent, const QString &caption, const QString &filter,
                                const QString &key, FirstFolder first = FirstFolder::Pictures);
