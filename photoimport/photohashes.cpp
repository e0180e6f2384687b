/*
 * Keeps the content hashes of the pictures under the media folders, so that an import can find
 * files already held without reading them again. StoredPhotoHashes loads the photohash rows.
 * CurrentLibrary lists onepic/ (top level only) and pics/ (with subfolders), and carries a stored
 * hash over only when the size and the modification second both match. SavePhotoHashes writes rows
 * back. Paths are kept relative to the files/ folder, and LibraryPhotoPath and LibraryPathOf
 * convert to and from that form; ContentHash supplies the hex SHA-256 that fills the hash field.
 */
#include "photoimport/photohashes.h"

#include "base/dberror.h"
#include "storage/database.h"
#include "storage/datamodule.h"
#include "storage/filecopy.h"
#include "storage/mediafolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Appends ".." straight onto the onepic root, so that root must end in a separator. The trailing
// slash added here makes mid(root.size()) on an absolute path yield "onepic/..." or "pics/...".
QString filesRoot()
{
    // onepic/ and pics/ are siblings below files/.
    return QDir(Media::onePicRoot() + QStringLiteral("..")).absolutePath() + u'/';
}

void addFilesOf(const QString &folder, bool recursive, const QHash<QString, LibraryPhoto> &stored,
                QList<LibraryPhoto> &out)
{
    const QString root = filesRoot();
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // QDir::Hidden is in the filter, so dot files are dropped here by name, together with
        // files the copy engine has not finished writing.
        if (Media::isUnfinishedCopyName(info.fileName()) || info.fileName().startsWith(u'.'))
            continue;
        LibraryPhoto photo{info.absoluteFilePath().mid(root.size()), info.size(),
                           info.lastModified().toSecsSinceEpoch(), {}};
        const auto known = stored.constFind(photo.path);
        // A stored hash is reused only when both size and mtime match; any other file keeps an
        // empty hash, meaning not yet worked out.
        if (known != stored.constEnd() && known->size == photo.size && known->mtime == photo.mtime)
            photo.hash = known->hash;
        out.append(photo);
    }
}

} // namespace

QList<LibraryPhoto> StoredPhotoHashes(TDM &dm)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select fpath, fsize, mtime, hash from photohash"));
    q->open();
    QList<LibraryPhoto> photos;
    photos.reserve(q->recordCount());
    for (q->first(); !q->eof(); q->next())
        photos.append({q->text(QStringLiteral("fpath")), q->integer(QStringLiteral("fsize")),
                       q->integer(QStringLiteral("mtime")), q->text(QStringLiteral("hash")).toLatin1()});
    return photos;
}

void SavePhotoHashes(TDM &dm, const QList<LibraryPhoto> &photos, const QStringList &gone)
{
    // Nothing to write, so no transaction is opened.
    if (photos.isEmpty() && gone.isEmpty())
        return;
    Transaction transaction(dm.db());
    for (const QString &path : gone)
        dm.db().exec(QStringLiteral("delete from photohash where fpath = ?"), {path});
    for (const LibraryPhoto &p : photos) {
        // Deleting before inserting keeps one row per path. A path listed twice in photos ends up
        // with its last entry.
        dm.db().exec(QStringLiteral("delete from photohash where fpath = ?"), {p.path});
        dm.db().exec(QStringLiteral("insert into photohash (fpath, fsize, mtime, hash) values (?, ?, ?, ?)"),
                     {p.path, p.size, p.mtime, QString::fromLatin1(p.hash)});
    }
    transaction.commit();
}

QList<LibraryPhoto> CurrentLibrary(const QList<LibraryPhoto> &stored)
{
    QHash<QString, LibraryPhoto> byPath;
    for (const LibraryPhoto &p : stored)
        byPath.insert(p.path, p);
    QList<LibraryPhoto> photos;
    // onepic holds files directly, so only pics is walked into subfolders.
    addFilesOf(Media::onePicRoot(), false, byPath, photos);
    addFilesOf(Media::picsRoot(), true, byPath, photos);
    return photos;
}

QString LibraryPhotoPath(const QString &path)
{
    return filesRoot() + path;
}

QString LibraryPathOf(const QString &fullPath)
{
    const QString absolute = QFileInfo(fullPath).absoluteFilePath();
    const QString root = filesRoot();
    // A path outside files/ comes back absolute and unchanged, so a caller testing for "onepic/"
    // or "pics/" rejects it.
    return absolute.startsWith(root) ? absolute.mid(root.size()) : absolute;
}

QByteArray ContentHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the whole file through the device; a read error yields an empty result instead of a
    // partial hash.
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}
