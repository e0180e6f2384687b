/*
 * Loads and saves where the incremental backup goes and whether it is due, and writes the separate
 * rclone settings file that a remote repository needs. load reads each key with a default and maps
 * the stored kind name back to its enum by its position in kKindNames. save writes every key
 * through OwnerOnlyIni::save. repository turns the settings into a restic location: either a plain
 * folder, or "rclone:pipalu:PATH" together with the path of the rclone file. RcloneSettings::write
 * gets the secret into the form rclone reads, builds the file's text, and puts the file in place
 * with one rename.
 */
#include "backup/restic/incrementalsettings.h"

#include "backup/owneronlyini.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char kEnabled[] = "incremental/auto";
const char kKind[] = "incremental/kind";
const char kFolder[] = "incremental/folder";
const char kAddress[] = "incremental/address";
const char kUser[] = "incremental/user";
const char kPort[] = "incremental/port";
const char kRemotePath[] = "incremental/remotepath";
const char kPassword[] = "incremental/password";
const char kLast[] = "incremental/last";

// The order must match the Kind enumerators, because load turns a name into Kind(i) by index and
// save looks up kKindNames[int(kind)].
const char *const kKindNames[] = {"folder", "webdav", "sftp", "s3"};

// The file is owner-only from its first byte and takes its name whole.
bool writeOwnerOnly(const QString &path, const QByteArray &bytes)
{
    // The temporary file sits beside the target. A leftover ".new" from an earlier failed write is
    // unlinked first, because O_EXCL would otherwise make open fail on it.
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".new"));
    ::unlink(temporary.constData());
    // O_EXCL together with mode 0600 creates a new file that is owner-only before a single byte is
    // written to it.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A short write or a failed fsync counts as failure, so a partial file never replaces the old
    // one.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    // rename swaps the new file in one step. On any failure the temporary file is removed and the
    // old file stays as it was.
    if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

// rclone's "obscured" form of a password, made by rclone itself from standard input.
QByteArray obscured(const QString &secret)
{
    QProcess rclone;
    // The secret goes to rclone on standard input ("-"), not on the command line.
    rclone.start(Restic::programPath(QStringLiteral("rclone")), {QStringLiteral("obscure"), QStringLiteral("-")});
    // If rclone fails to start, times out or exits with a nonzero code, the result is an empty
    // array. write takes that as "rclone cannot run".
    if (!rclone.waitForStarted(30'000))
        return {};
    rclone.write(secret.toUtf8());
    rclone.closeWriteChannel();
    if (!rclone.waitForFinished(30'000) || rclone.exitCode() != 0)
        return {};
    // trimmed drops the newline that rclone prints after the obscured text.
    return rclone.readAllStandardOutput().trimmed();
}

// The secret as the file holds it now, to keep it when the parent left the field empty.
QByteArray writtenSecret(const QString &programFolder)
{
    // A missing file gives an empty secret. Otherwise the first line that starts with either key
    // gives its value as stored: obscured for WebDAV or SFTP, plain for S3.
    QFile file(RcloneSettings::path(programFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        for (const QByteArray &key : {QByteArray("pass = "), QByteArray("secret_access_key = ")}) {
            if (line.startsWith(key))
                return line.mid(key.size());
        }
    }
    return {};
}

} // namespace

IncrementalSettings IncrementalSettings::load(const QString &programFolder)
{
    const QSettings ini(OwnerOnlyIni::path(programFolder), QSettings::IniFormat);
    IncrementalSettings s;
    s.enabled = ini.value(QLatin1String(kEnabled), false).toBool();
    const QString kind = ini.value(QLatin1String(kKind)).toString();
    // A missing or unknown kind name leaves the default, Folder.
    for (int i = 0; i < 4; ++i) {
        if (kind == QLatin1String(kKindNames[i]))
            s.kind = Kind(i);
    }
    s.folder = ini.value(QLatin1String(kFolder)).toString();
    s.address = ini.value(QLatin1String(kAddress)).toString();
    s.user = ini.value(QLatin1String(kUser)).toString();
    s.port = ini.value(QLatin1String(kPort), 0).toInt();
    s.remotePath = ini.value(QLatin1String(kRemotePath)).toString();
    s.password = ini.value(QLatin1String(kPassword)).toString();
    // An empty or malformed date gives an invalid QDate. An invalid date never equals a valid
    // today, so dueOn can still be true.
    s.lastDone = QDate::fromString(ini.value(QLatin1String(kLast)).toString(), Qt::ISODate);
    return s;
}

bool IncrementalSettings::save(const QString &programFolder, QString *error) const
{
    return OwnerOnlyIni::save(programFolder, [this](QSettings &ini) {
        ini.setValue(QLatin1String(kEnabled), enabled);
        ini.setValue(QLatin1String(kKind), QLatin1String(kKindNames[int(kind)]));
        ini.setValue(QLatin1String(kFolder), folder);
        ini.setValue(QLatin1String(kAddress), address);
        ini.setValue(QLatin1String(kUser), user);
        ini.setValue(QLatin1String(kPort), port);
        ini.setValue(QLatin1String(kRemotePath), remotePath);
        ini.setValue(QLatin1String(kPassword), password);
        // An invalid date is stored as an empty string, which load reads back as invalid.
        ini.setValue(QLatin1String(kLast), lastDone.isValid() ? lastDone.toString(Qt::ISODate) : QString());
    }, error);
}

bool IncrementalSettings::placeGiven() const
{
    // Folder needs only its folder. Every remote kind needs an address, and the remote path may be
    // empty.
    return kind == Kind::Folder ? !folder.isEmpty() : !address.isEmpty();
}

bool IncrementalSettings::dueOn(const QDate &today) const
{
    // The result is false once lastDone equals today, so at most one run happens per date.
    return enabled && placeGiven() && !password.isEmpty() && lastDone != today;
}

Restic::Repository IncrementalSettings::repository(const QString &programFolder) const
{
    if (kind == Kind::Folder)
        return {folder, {}};
    // For example, remotePath "bucket/data" gives "rclone:pipalu:bucket/data", with RCLONE_CONFIG
    // pointing at the program folder's rclone file.
    return {QStringLiteral("rclone:%1:%2").arg(RcloneSettings::remoteName(), remotePath),
            RcloneSettings::path(programFolder)};
}

namespace RcloneSettings {

QString path(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("pipalu-rclone.conf"));
}

QString remoteName()
{
    return QStringLiteral("pipalu");
}

QByteArray text(const IncrementalSettings &s, const QByteArray &secret)
{
    QByteArray out = '[' + remoteName().toUtf8() + "]\n";
    // Empty values are skipped. So SFTP with port 0 writes no port line, and an empty secret
    // writes no pass line.
    const auto line = [&out](const char *key, const QByteArray &value) {
        if (!value.isEmpty())
            out += key + QByteArray(" = ") + value + '\n';
    };
    switch (s.kind) {
    case IncrementalSettings::Kind::WebDav:
        line("type", "webdav");
        line("url", s.address.toUtf8());
        line("vendor", "other");
        line("user", s.user.toUtf8());
        line("pass", secret);
        break;
    case IncrementalSettings::Kind::Sftp:
        line("type", "sftp");
        line("host", s.address.toUtf8());
        line("user", s.user.toUtf8());
        line("port", s.port > 0 ? QByteArray::number(s.port) : QByteArray());
        line("pass", secret);
        break;
    case IncrementalSettings::Kind::S3:
        line("type", "s3");
        line("provider", "Other");
        line("endpoint", s.address.toUtf8());
        line("access_key_id", s.user.toUtf8());
        line("secret_access_key", secret);
        break;
    // A folder needs no remote, so only the section header is written.
    case IncrementalSettings::Kind::Folder:
        break;
    }
    return out;
}

bool write(const QString &programFolder, const IncrementalSettings &settings, const QString &secret, QString *error)
{
    QByteArray stored;
    // With an empty secret, the file's current value is kept. It is already in its stored form, so
    // it is not obscured a second time.
    if (secret.isEmpty()) {
        stored = writtenSecret(programFolder);
    } else if (settings.kind == IncrementalSettings::Kind::S3) {
        stored = secret.toUtf8(); // rclone reads the S3 secret key as it is
    } else {
        stored = obscured(secret);
        if (stored.isEmpty()) {
            if (error)
                *error = QStringLiteral("rclone 不能运行，无法保存云盘的登录信息。请用 sudo apt install rclone 安装后再试。");
            return false;
        }
    }
    if (!writeOwnerOnly(path(programFolder), text(settings, stored))) {
        if (error)
            *error = QStringLiteral("无法写入设置文件 %1").arg(path(programFolder));
        return false;
    }
    return true;
}

} // namespace RcloneSettings
