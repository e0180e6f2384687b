#pragma once

#include <QString>

/// The freedesktop launcher for the program in folder (Exec and Icon point into it).
QString DesktopEntryText(const QString &folder);
/// Writes the launcher into folder and, when toMenu, into the user's application menu.
bool WriteDesktopEntries(const QString &folder, bool toMenu, QString *error);
