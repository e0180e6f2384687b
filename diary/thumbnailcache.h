#pragma once

#include <QImage>
#include <QString>

class QDateTime;

class QFileInfo;

// Thumbnail cells kept between runs, so that a theme visited again shows its pictures
// at once. They live in a folder of their own inside the program folder, never in a
// theme folder (every file there is listed as a picture), and move with the data.
// An entry is found by the picture's path, size and modification time: a picture that
// changed is made again. Deleting the folder loses nothing. Safe to use from several
// threads at once.
class ThumbnailCache
{
public:
    /// "cache/thumbs/" in the program folder.
    static QString defaultFolder();

    explicit ThumbnailCache(const QString &folder = defaultFolder());

    QString folder() const { return m_folder; }

    /// The cell stored for the file as it is now; null when there is none.
    QImage find(const QFileInfo &picture) const;
    /// Keeps cell for the file as it is now. A failure only costs the next visit time.
    void store(const QFileInfo &picture, const QImage &cell) const;
    /// The picture at oldPath has just been renamed to newPath: its cell goes with it.
    void moveEntry(const QString &oldPath, const QString &newPath) const;
    /// The entry of the file as it is now, for removeEntry once the file is deleted (the
    /// entry is found by the file's size and time, which are gone with it); empty when
    /// the file does not exist.
    QString entryOf(const QFileInfo &picture) const;
    /// Removes an entry named by entryOf. Only a file named as this cache names them,
    /// inside the cache folder, is deleted, and only when no link leads to it.
    void removeEntry(const QString &entry) const;

    /// Removes the oldest entries until the folder holds at most maxBytes. A cache
    /// folder that is a link, or leads through one, is first made a real folder again;
    /// only files named as this cache names them are ever deleted.
    void prune(qint64 maxBytes) const;

private:
    /// The cache folder and the folders above it inside the program folder, as real
    /// folders (a link in the place of one is replaced). False when one cannot be made.
    bool makeFoldersReal() const;
    /// Whether folder and every folder above it inside the program folder are real folders.
    bool reachedWithoutLinks(const QString &folder) const;
    QString entryPath(const QFileInfo &picture) const;
    QString entryPath(const QString &path, qint64 size, const QDateTime &modified) const;

    QString m_folder;
    QString m_programFolder; // read once: the workers must not race a change of it
};
