#pragma once

#include <QList>
#include <QString>

// What the About window and "pipalu --version" say about the program: its licence and
// the libraries it runs on, with the versions those libraries report at run time.

struct LinkedLibrary
{
    QString name;
    QString version;
};

/// Qt, SQLCipher with its SQLite and crypto provider, OpenSSL, zlib, libarchive, libheif,
/// Exiv2 and FFmpeg's libavcodec.
QList<LinkedLibrary> LinkedLibraries();
/// "Qt 6.4.2、SQLCipher 4.5.2 …", one name and version after the other.
QString LinkedLibrariesText();

/// The short licence notice: free software under GPL-3.0-or-later, without warranty.
QString LicenceNotice();

/// What "pipalu --version" prints: name and version, the notice and the libraries.
QString VersionText(const QString &version);
