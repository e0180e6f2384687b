#pragma once

#include <QSettings>
#include <QString>

#include <functional>

/// The installation's settings file (pipalu.ini) as the backups keep their settings in
/// it: beside the database key, and so readable by its owner only.
namespace OwnerOnlyIni {

QString path(const QString &programFolder);

/// Lets write set its keys in the file, which is owner-only before and after. False,
/// with the message in error, when the file could not be written.
bool save(const QString &programFolder, const std::function<void(QSettings &)> &write, QString *error);

} // namespace OwnerOnlyIni
