#include "diary/thumbnailcache.h"

#include "base/installation.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>

namespace {

// A small JPEG reads back in a fraction of a millisecond and keeps the folder small.
constexpr int kQuality = 90;

// The picture's place as the key knows it: relative to the program folder when inside
// it, so that the cache stays valid when the whole folder moves.
QString keyPath(const QString &path, const QString &programFolder)
{
    return path.startsWith(programFolder) ? path.mid(programFolder.size()) : path;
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

QImage ThumbnailCache::find(const QFileInfo &picture) const
{
    if (!picture.exists())
        return {};
    QImageReader reader(entryPath(picture), "jpeg");
    const QImage cell = reader.read();
    // An entry damaged by a crash or by hand counts as missing and is made again.
    return cell.size() == QSize(146, 112) ? cell : QImage();
}

void ThumbnailCache::store(const QFileInfo &picture, const QImage &cell) const
{
    if (!picture.exists() || cell.isNull())
        return;
    const QString path = entryPath(picture);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && cell.save(&file, "JPG", kQuality))
        file.commit();
}

void ThumbnailCache::moveEntry(const QString &oldPath, const QString &newPath) const
{
    // A rename keeps a file's size and time: the old key is the old path with them.
    const QFileInfo after(newPath);
    const QString from = entryPath(QFileInfo(oldPath).absoluteFilePath(), after.size(), after.lastModified());
    if (!QFileInfo::exists(from) || !after.exists())
        return;
    const QString to = entryPath(after);
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    QFile::rename(from, to);
}

void ThumbnailCache::prune(qint64 maxBytes) const
{
    struct Entry
    {
        QString path;
        qint64 size;
        QDateTime stored;
    };
    QList<Entry> entries;
    qint64 total = 0;
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries.append({info.filePath(), info.size(), info.lastModified()});
        total += info.size();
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
