#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class TDM;

// The content hashes of the pictures Pipalu holds (daily photos and theme pictures),
// kept in the table photohash. A file is known by its path below files/, its size and
// its time; its hash is worked out only when a photo of the same size is imported, so
// a library of 50,000 photos is read once at most.

struct LibraryPhoto
{
    QString path;    ///< below files/: "onepic/20240101.jpg", "pics/<folder>/<name>"
    qint64 size = 0;
    qint64 mtime = 0; ///< seconds since 1970
    QByteArray hash; ///< hex SHA-256; empty until worked out
};

/// The rows of photohash.
QList<LibraryPhoto> StoredPhotoHashes(TDM &dm);

/// Writes these photos' rows (one per path, replacing what was there) and removes the
/// rows of gone, in one transaction.
void SavePhotoHashes(TDM &dm, const QList<LibraryPhoto> &photos, const QStringList &gone = {});

/// The pictures the media folders hold now (files/onepic/ and the theme folders of
/// files/pics/), each with the stored hash when its size and time are unchanged. Reads
/// only the folder listings. Runs on any thread.
QList<LibraryPhoto> CurrentLibrary(const QList<LibraryPhoto> &stored);

/// The full path of a library photo.
QString LibraryPhotoPath(const QString &path);
/// The library path of a file inside the media folders ("onepic/x.jpg").
QString LibraryPathOf(const QString &fullPath);

/// Hex SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray ContentHash(const QString &path);
