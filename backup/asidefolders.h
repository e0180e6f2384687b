#pragma once

#include <QString>
#include <QStringList>

// The folders "恢复前的数据_yyyyMMdd_HHmmss" a restore moves the previous data into.
// They are kept until the parent, having used the restored data, deletes them.
namespace AsideFolders {

QString namePrefix(); // "恢复前的数据_"

/// The aside folders in the program folder, by name, oldest first.
QStringList list(const QString &programFolder);

/// Marks a new aside folder: the program has not yet run on the data that replaced it.
/// The mark is kept in the installation's settings, not in the folder.
void markNotYetUsed(const QString &programFolder, const QString &name);
/// The program has started on the data in use: every aside folder may now go.
void markUsed(const QString &programFolder);
/// Those the parent may delete: the program has run on the data since, and no
/// unfinished restore needs them.
QStringList deletable(const QString &programFolder);

/// The bytes of the files in a folder, all the way down.
qint64 bytes(const QString &folder);

/// Deletes the named aside folders (other names are refused); false with the names that stay.
bool remove(const QString &programFolder, const QStringList &names, QString *error);

/// Removes aside folders that hold no file (a restore stopped before its first move).
void removeEmpty(const QString &programFolder);

} // namespace AsideFolders
