/*
 * Keeps the automatic-backup settings in the ini file at OwnerOnlyIni::path, decides whether a
 * backup is due on a given day, and names and prunes automatic archives in the target folder. load
 * and save use the same four keys, and lastDone is stored as an ISO date string. keepNewest
 * depends on the time stamp in DataScope::archiveName making the names sort by age.
 */
#include "backup/autobackup.h"

#include "backup/datascope.h"
#include "backup/owneronlyini.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {
// load and save share these keys, so renaming one makes values already stored unreadable.
const char kEnabledKey[] = "backup/auto";
const char kFolderKey[] = "backup/folder";
const char kPasswordKey[] = "backup/password";
const char kLastKey[] = "backup/last";
} // namespace

AutoBackupSettings AutoBackupSettings::load(const QString &programFolder)
{
    const QSettings ini(OwnerOnlyIni::path(programFolder), QSettings::IniFormat);
    AutoBackupSettings s;
    s.enabled = ini.value(QLatin1String(kEnabledKey), false).toBool();
    s.folder = ini.value(QLatin1String(kFolderKey)).toString();
    s.password = ini.value(QLatin1String(kPasswordKey)).toString();
    // An absent or malformed value gives an invalid QDate, which never equals a valid today, so
    // dueOn treats it as never done.
    s.lastDone = QDate::fromString(ini.value(QLatin1String(kLastKey)).toString(), Qt::ISODate);
    return s;
}

bool AutoBackupSettings::save(const QString &programFolder, QString *error) const
{
    return OwnerOnlyIni::save(programFolder, [this](QSettings &ini) {
        ini.setValue(QLatin1String(kEnabledKey), enabled);
        ini.setValue(QLatin1String(kFolderKey), folder);
        ini.setValue(QLatin1String(kPasswordKey), password);
        // An invalid date is stored as an empty string, which load reads back as invalid.
        ini.setValue(QLatin1String(kLastKey), lastDone.isValid() ? lastDone.toString(Qt::ISODate) : QString());
    }, error);
}

bool AutoBackupSettings::dueOn(const QDate &today) const
{
    // Example: everything set and lastDone is yesterday, so it is due; once lastDone is today, it
    // is not.
    return enabled && !folder.isEmpty() && !password.isEmpty() && lastDone != today;
}

namespace AutoBackup {

QString archivePath(const QString &folder, const QDateTime &now)
{
    // automatic is true, so the name matches isAutomaticArchiveName and keepNewest can prune it
    // later.
    return QDir(folder).filePath(DataScope::archiveName(now, true));
}

QStringList keepNewest(const QString &folder, int keep)
{
    const QDir dir(folder);
    QStringList ours;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (DataScope::isAutomaticArchiveName(name))
            ours.append(name);
    }
    // The names carry the time stamp, so their order is their age.
    std::sort(ours.begin(), ours.end());
    QStringList removed;
    // Example: ten automatic archives with keep 7 give i = 0, 1 and 2, so the three oldest go. A
    // keep at or above the count removes nothing. A file that fails to be removed stays and is not
    // reported.
    for (qsizetype i = 0; i + keep < ours.size(); ++i) {
        if (QFile::remove(dir.filePath(ours.at(i))))
            removed.append(ours.at(i));
    }
    return removed;
}

} // namespace AutoBackup
