#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

/// The automatic backup on exit. Its settings live in the installation's settings file
/// (pipalu.ini, readable by its owner only), its password beside the database key and
/// kept the same way.
struct AutoBackupSettings
{
    bool enabled = false;
    QString folder;
    QString password;
    QDate lastDone; // the day of the last automatic backup that succeeded

    static AutoBackupSettings load(const QString &programFolder);
    bool save(const QString &programFolder, QString *error) const;

    /// At most once a day, and only when everything it needs is set.
    bool dueOn(const QDate &today) const;
};

namespace AutoBackup {

constexpr int kKeep = 7;

/// The next automatic archive's path in folder.
QString archivePath(const QString &folder, const QDateTime &now);

/// Removes the oldest automatic archives in folder so that the newest keep remain.
/// Only files named like an automatic backup are touched. Returns the removed names.
QStringList keepNewest(const QString &folder, int keep = kKeep);

} // namespace AutoBackup
