/*
 * Defines what a backup covers: fixed names for the database and the manifest, the media folders
 * from Media::topFolders, and listMedia. listMedia walks each existing media folder by the raw
 * bytes of its names, in byte order, and sorts what it finds into folders, regular files with size
 * and time, and omissions with a reason. checkEntryPath is the single rule for archive paths.
 * shownPath and isUtf8 turn byte paths into text. archiveName and isAutomaticArchiveName agree on
 * one naming pattern.
 */
#include "backup/datascope.h"

#include "storage/filecopy.h"
#include "storage/mediafolders.h"

#include "base/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace DataScope {

QString databaseName()
{
    return QStringLiteral("bbfile50.dat");
}

QStringList databaseSidecars()
{
    // Sidecar names are the database name plus a fixed suffix.
    return {databaseName() + QStringLiteral("-wal"), databaseName() + QStringLiteral("-shm"),
            databaseName() + QStringLiteral("-journal")};
}

QString manifestName()
{
    return QStringLiteral("pipalu-backup.json");
}

QStringList mediaFolders()
{
    return Media::topFolders();
}

namespace {

QDateTime modifiedAt(const struct stat &st)
{
    // Nanoseconds are truncated, so times have millisecond precision.
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

QString omissionReason(const struct stat &st)
{
    // Called only for entries that are neither folder nor regular file; whatever is not a link,
    // FIFO or socket is reported as a device.
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("这是一个链接，链接指向的文件没有备份");
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        return QStringLiteral("这是管道或套接字，不是普通文件");
    return QStringLiteral("这是设备文件，不是普通文件");
}

// Walks one folder by the bytes of its names, in byte order: folders into folders,
// regular files into files, everything else into listing.omitted with its reason.
class MediaWalk
{
public:
    MediaWalk(const QByteArray &root, Listing &listing)
        : m_root(root)
        , m_listing(listing)
    {}

    void walk(const EntryPath &folder)
    {
        DIR *dir = ::opendir((m_root + '/' + folder).constData());
        // The folder itself stays listed by its caller; only its contents are lost, with one
        // omission recording why.
        if (!dir) {
            m_listing.omitted.append({folder, QStringLiteral("无法读取这个文件夹：%1").arg(SystemErrorText(errno))});
            return;
        }
        QList<QByteArray> names;
        while (const dirent *d = ::readdir(dir)) {
            if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
                continue;
            if (Media::isUnfinishedCopyName(QFile::decodeName(d->d_name)))
                continue; // a copy under way or killed: not data yet
            names.append(QByteArray(d->d_name));
        }
        ::closedir(dir);
        // Sorting by bytes makes the listing the same on every run, whatever order readdir gives.
        std::sort(names.begin(), names.end());
        for (const QByteArray &name : std::as_const(names))
            take(folder + '/' + name);
    }

    QList<File> files;
    QList<EntryPath> folders;

private:
    void take(const EntryPath &path)
    {
        struct stat st{};
        // lstat does not follow links, so a link below a media folder is reported as omitted and
        // never walked.
        if (::lstat((m_root + '/' + path).constData(), &st) != 0) {
            if (errno != ENOENT) // one deleted meanwhile is simply no longer there
                m_listing.omitted.append({path, SystemErrorText(errno)});
            return;
        }
        const bool folder = S_ISDIR(st.st_mode);
        if (!folder && !S_ISREG(st.st_mode)) {
            m_listing.omitted.append({path, omissionReason(st)});
        } else if (checkEntryPath(path, folder) != PathVerdict::Accepted) {
            m_listing.omitted.append({path, QStringLiteral("这个名字不能恢复")});
        } else if (folder) {
            folders.append(path);
            // Recursing at once makes the walk depth-first, so files come out in byte order per
            // folder.
            walk(path);
        } else {
            files.append({path, qint64(st.st_size), modifiedAt(st)});
        }
    }

    const QByteArray m_root;
    Listing &m_listing;
};

} // namespace

Listing listMedia(const QString &programFolder)
{
    Listing listing;
    const QByteArray root = QFile::encodeName(programFolder);
    for (const QString &topName : mediaFolders()) {
        const EntryPath top = entryPath(topName);
        struct stat st{};
        const QByteArray full = root + '/' + top;
        // A missing media folder is skipped without an omission.
        if (::lstat(full.constData(), &st) != 0)
            continue; // not there: nothing of it to keep
        // The media folder itself may be a link to a folder elsewhere: its contents are
        // the family's photos all the same.
        if (S_ISLNK(st.st_mode) && ::stat(full.constData(), &st) != 0) {
            listing.omitted.append({top, QStringLiteral("这个文件夹是一个链接，但链接指向的地方不存在")});
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            listing.omitted.append({top, omissionReason(st)});
            continue;
        }
        // The media folder itself is listed before the folders found under it.
        listing.folders.append(top);
        MediaWalk walk(root, listing);
        walk.walk(top);
        // Folders first, so that each file's folder exists before it when unpacked.
        std::sort(walk.folders.begin(), walk.folders.end());
        listing.folders += walk.folders;
        for (const File &f : std::as_const(walk.files))
            listing.bytes += f.size;
        listing.files += walk.files;
    }
    return listing;
}

PathVerdict checkEntryPath(const EntryPath &path, bool isFolder)
{
    // Checks run in order: NUL byte, empty or absolute path, then each part. A path like a//b, a
    // trailing / or any ".." part is refused before the data-set test.
    if (path.contains('\0'))
        return PathVerdict::NotAFileName;
    if (path.isEmpty() || path.startsWith('/'))
        return PathVerdict::LeavesFolder;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == "." || part == "..")
            return PathVerdict::LeavesFolder;
        // NAME_MAX limits each part in bytes, not the whole path.
        if (part.size() > NAME_MAX)
            return PathVerdict::NotAFileName;
    }
    if (path == entryPath(databaseName()) || path == entryPath(manifestName()))
        return isFolder ? PathVerdict::NotOurData : PathVerdict::Accepted;
    if (isFolder && path == "files")
        return PathVerdict::Accepted;
    for (const QString &topName : mediaFolders()) {
        const EntryPath top = entryPath(topName);
        // A media folder's own name is accepted only as a folder; a file with exactly that name is
        // NotOurData.
        if (path.startsWith(top + '/') || (isFolder && path == top))
            return PathVerdict::Accepted;
    }
    return PathVerdict::NotOurData;
}

QString shownPath(const EntryPath &path)
{
    if (isUtf8(path))
        return QString::fromUtf8(path);
    // Names that are not UTF-8 come mostly from Chinese Windows, in GBK.
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
    if (gbk.isValid()) {
        const QString text = gbk.decode(path);
        if (!gbk.hasError())
            return text;
    }
    return QString::fromUtf8(path);
}

bool isUtf8(const QByteArray &bytes)
{
    // Decodes the whole buffer only to learn whether any byte sequence was invalid.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool isComposedUtf8(const EntryPath &path)
{
    if (!isUtf8(path))
        return false;
    const QString text = QString::fromUtf8(path);
    // Composed means unchanged by NFC normalisation.
    return text.normalized(QString::NormalizationForm_C) == text;
}

EntryPath entryPath(const QString &path)
{
    return path.toUtf8();
}

bool worthCompressing(const QString &path)
{
    static const QStringList compressible = {
        QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("json"), QStringLiteral("wav"),
        QStringLiteral("bmp"), QStringLiteral("ini"), QStringLiteral("xml"), QStringLiteral("svg"),
        QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("tif"), QStringLiteral("tiff"),
    };
    // The suffix is what follows the last dot, lowercased, so B.TXT counts; a name without a
    // suffix never does.
    return compressible.contains(QFileInfo(path).suffix().toLower());
}

QString archiveName(const QDateTime &moment, bool automatic)
{
    const QString prefix = automatic ? QStringLiteral("Pipalu自动备份_") : QStringLiteral("Pipalu备份_");
    // The fixed-width time stamp makes names of one kind sort by time.
    return prefix + moment.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".zip");
}

bool isAutomaticArchiveName(const QString &fileName)
{
    // Exactly eight and six digits, as archiveName writes them, so a hand-made backup never
    // matches.
    static const QRegularExpression pattern(QStringLiteral("^Pipalu自动备份_\\d{8}_\\d{6}\\.zip$"));
    return pattern.match(fileName).hasMatch();
}

} // namespace DataScope
