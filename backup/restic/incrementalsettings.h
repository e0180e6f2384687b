#pragma once

#include "backup/restic/resticprocess.h"

#include <QDate>
#include <QString>

/// Where the incremental backup goes and whether it runs on exit. Kept in the
/// installation's settings file (pipalu.ini, owner-only) beside the database key, as
/// the automatic ZIP backup keeps its own; the remote's login lives in Pipalu's own
/// rclone settings file beside it (see RcloneSettings).
struct IncrementalSettings
{
    enum class Kind { Folder, WebDav, Sftp, S3 };
    bool enabled = false; // a backup on exit, at most once a day
    Kind kind = Kind::Folder;
    QString folder;     // Folder: the repository's folder (on a USB disk)
    QString address;    // WebDAV: the URL; SFTP: the host; S3: the endpoint
    QString user;       // WebDAV and SFTP: the user; S3: the access key id
    int port = 0;       // SFTP; 0 for the usual 22
    QString remotePath; // the folder on the remote (S3: bucket/folder)
    QString password;   // the backup password
    QDate lastDone;

    static IncrementalSettings load(const QString &programFolder);
    bool save(const QString &programFolder, QString *error) const;

    /// The place is named (a folder, or a remote with its address).
    bool placeGiven() const;
    bool dueOn(const QDate &today) const;
    Restic::Repository repository(const QString &programFolder) const;
};

// Pipalu's own rclone settings file ("<program folder>/pipalu-rclone.conf", owner-only):
// one remote, "pipalu", that the repository "rclone:pipalu:PATH" names. The user's own
// rclone settings are never read or written.
namespace RcloneSettings {

QString path(const QString &programFolder);
QString remoteName(); // "pipalu"

/// Writes the remote of settings; secret is the WebDAV or SFTP password or the S3
/// secret key (empty: the one written before is kept). rclone wants passwords in its
/// "obscured" form, which only hides them from a glance: the file is owner-only, as
/// pipalu.ini is.
bool write(const QString &programFolder, const IncrementalSettings &settings, const QString &secret, QString *error);

/// The text of the settings file (secret already in the form rclone reads).
QByteArray text(const IncrementalSettings &settings, const QByteArray &secret);

} // namespace RcloneSettings
