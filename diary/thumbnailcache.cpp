#include "diary/thumbnailcache.h"

#include "base/installation.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A small JPEG reads back in a fraction of a millisecond and keeps the folder small.
constexpr int kQuality = 90;

// The picture's place as the key knows it: relative to the program folder when inside
// it, so that the cache stays valid when the whole folder moves.
QString keyPath(const QString &path, const QString &programFolder)
{
    return path.startsWith(programFolder) ? path.mid(programFolder.size()) : path;
}

// What path itself is, a link never followed.
mode_t entryType(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

bool isHex(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
}

// The names entryPath gives: two hex digits for the folder, 38 more and ".jpg" for the file.
bool isBucketName(const QString &name)
{
    return name.size() == 2 && isHex(name);
}
bool isEntryName(const QString &name)
{
    return name.size() == 42 && name.endsWith(QLatin1String(".jpg")) && isHex(QStringView(name).left(38));
}

// Makes path a real folder. A link (or anything else) in its place is removed, the link
// itself and never what it points at, and the folder made anew: a cache that led
// outside the program folder would have its pruning delete files there.
bool makeRealFolder(const QString &path)
{
    if (entryType(path) == S_IFDIR)
        return true;
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData());
    return ::mkdir(native.constData(), 0700) == 0 || entryType(path) == S_IFDIR;
}

QStringList entryNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The paths in folder of the names this cache gives (ownName) whose entries are of type;
// another entry of such a name goes (a link, not its target).
QStringList ownEntries(const QString &folder, bool (*ownName)(const QString &), mode_t type)
{
    QStringList paths;
    for (const QString &name : entryNames(folder)) {
        if (!ownName(name))
            continue;
        const QString path = QDir(folder).filePath(name);
        if (entryType(path) == type)
            paths.append(path);
        else
            ::unlink(QFile::encodeName(path).constData());
    }
    return paths;
}

// Written beside its place and renamed into it, so that a reader never meets half a
// cell, but not forced to the disk: a cell lost in a power cut is only made again, and
// a sync for each of hundreds of cells holds up the disk for everything else.
bool writeEntry(const QString &path, const QImage &cell)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || !cell.save(&file, "JPG", kQuality) || !file.flush())
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false; // the temporary file goes with the object
    file.setAutoRemove(false);
    return true;
}

// A cell being written ("<entry>.XXXXXX") that a killed run left behind.
bool isUnfinishedEntryName(const QString &name)
{
    return name.size() == 42 + 7 && name.at(42) == u'.' && isEntryName(name.left(42));
}

} // namespace

QString ThumbnailCache::defaultFolder()
{
    return ProgramFolder() + QStringLiteral("cache/thumbs/");
}

ThumbnailCache::ThumbnailCache(const QString &folder)
    : m_folder(folder)
    , m_programFolder(ProgramFolder())
{}

QString ThumbnailCache::entryPath(const QFileInfo &picture) const
{
    return entryPath(picture.absoluteFilePath(), picture.size(), picture.lastModified());
}

QString ThumbnailCache::entryPath(const QString &path, qint64 size, const QDateTime &modified) const
{
    const QByteArray key = keyPath(path, m_programFolder).toUtf8() + '\0' + QByteArray::number(size) + '\0'
                           + QByteArray::number(modified.toMSecsSinceEpoch());
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
    // Two levels, so that no folder holds more than a few hundred entries.
    return QDir(m_folder).filePath(hash.left(2) + u'/' + hash.mid(2) + QStringLiteral(".jpg"));
}

bool ThumbnailCache::makeFoldersReal() const
{
    // Each level from the program folder down, so that "cache" cannot lead away either.
    const QString folder = QDir::cleanPath(m_folder);
    const QString inside = QDir::cleanPath(m_programFolder);
    if (!m_programFolder.isEmpty() && folder.startsWith(inside + u'/')) {
        QString level = inside;
        for (const QString &part : folder.mid(inside.size() + 1).split(u'/')) {
            level += u'/' + part;
            if (!makeRealFolder(level))
                return false;
        }
        return true;
    }
    if (entryType(folder) == 0)
        QDir().mkpath(folder);
    return makeRealFolder(folder);
}

QImage ThumbnailCache::find(const QFileInfo &picture) const
{
    if (!picture.exists())
        return {};
    const QString path = entryPath(picture);
    if (entryType(path) != S_IFREG) // a link or a FIFO is no entry of ours
        return {};
    QImageReader reader(path, "jpeg");
    const QImage cell = reader.read();
    // An entry damaged by a crash or by hand counts as missing and is made again.
    return cell.size() == QSize(146, 112) ? cell : QImage();
}

void ThumbnailCache::store(const QFileInfo &picture, const QImage &cell) const
{
    if (!picture.exists() || cell.isNull())
        return;
    const QString path = entryPath(picture);
    if (!makeFoldersReal() || !makeRealFolder(QFileInfo(path).path()))
        return;
    if (!writeEntry(path, cell))
        return;
    // Deleted while its cell was made: the delete may have looked for the entry before it
    // was written, so it goes here.
    if (!QFileInfo::exists(picture.absoluteFilePath()))
        ::unlink(QFile::encodeName(path).constData());
}

void ThumbnailCache::moveEntry(const QString &oldPath, const QString &newPath) const
{
    // A rename keeps a file's size and time: the old key is the old path with them.
    const QFileInfo after(newPath);
    const QString from = entryPath(QFileInfo(oldPath).absoluteFilePath(), after.size(), after.lastModified());
    if (!QFileInfo::exists(from) || !after.exists())
        return;
    const QString to = entryPath(after);
    if (!makeFoldersReal() || !makeRealFolder(QFileInfo(to).path()))
        return;
    QFile::remove(to);
    QFile::rename(from, to);
}

QString ThumbnailCache::entryOf(const QFileInfo &picture) const
{
    return picture.exists() ? entryPath(picture) : QString();
}

bool ThumbnailCache::reachedWithoutLinks(const QString &folder) const
{
    const QString inside = QDir::cleanPath(m_programFolder);
    QString level = QDir::cleanPath(folder);
    for (;;) {
        if (entryType(level) != S_IFDIR)
            return false;
        if (m_programFolder.isEmpty() || !level.startsWith(inside + u'/'))
            return true;
        level = QFileInfo(level).path();
        if (level == inside)
            return true;
    }
}

void ThumbnailCache::removeEntry(const QString &entry) const
{
    const QString path = QDir::cleanPath(entry);
    const QString folder = QDir::cleanPath(m_folder);
    const QStringList parts = path.startsWith(folder + u'/') ? path.mid(folder.size() + 1).split(u'/') : QStringList();
    if (parts.size() != 2 || !isBucketName(parts.at(0)) || !isEntryName(parts.at(1)))
        return;
    // A link in the place of a folder on the way is left as it is: what it leads to is
    // not the cache's. Of the entry itself, a link goes, never its target.
    if (!reachedWithoutLinks(QFileInfo(path).path()))
        return;
    const mode_t type = entryType(path);
    if (type == S_IFREG || type == S_IFLNK)
        ::unlink(QFile::encodeName(path).constData());
}

void ThumbnailCache::prune(qint64 maxBytes) const
{
    struct Entry
    {
        QString path;
        qint64 size;
        QDateTime stored;
    };
    if (!makeFoldersReal())
        return;
    // Only names this cache gives, looked at without following links; a link of such a
    // name goes (the link, not its target), anything else is left alone.
    QList<Entry> entries;
    qint64 total = 0;
    for (const QString &bucketPath : ownEntries(m_folder, isBucketName, S_IFDIR)) {
        for (const QString &path : ownEntries(bucketPath, isUnfinishedEntryName, S_IFREG)) {
            // One still being written is at most seconds old.
            if (QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
                ::unlink(QFile::encodeName(path).constData());
        }
        for (const QString &path : ownEntries(bucketPath, isEntryName, S_IFREG)) {
            const QFileInfo info(path);
            entries.append({path, info.size(), info.lastModified()});
            total += info.size();
        }
    }
    if (total <= maxBytes)
        return;
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.stored < b.stored; });
    for (const Entry &entry : entries) {
        if (total <= maxBytes)
            break;
        if (QFile::remove(entry.path))
            total -= entry.size;
    }
}
