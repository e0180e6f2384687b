/*
 * Collects the names and run-time versions of the libraries the program is linked with, and turns
 * them, with the licence notice, into the text of a version report. LinkedLibraries builds the
 * list from the database engine's report, the archive libraries' report and the picture, metadata
 * and codec libraries' own version calls. LinkedLibrariesText joins that list into one line, and
 * VersionText puts the line after the program's version and LicenceNotice.
 */
#include "app/linkedlibraries.h"

#include "backup/libraryversions.h"
#include "film/filmencoder.h"
#include "photoimport/photodates.h"
#include "storage/database.h"
#include "storage/picturereader.h"

#include <QStringList>
#include <QtGlobal>

QList<LinkedLibrary> LinkedLibraries()
{
    // The engine's report names SQLCipher, the SQLite inside it, and the crypto provider SQLCipher
    // was built with.
    const EngineVersions engine = DatabaseEngineVersions();
    const ArchiveLibraryVersions archives = ArchiveLibraryVersions::linked();
    QList<LinkedLibrary> libraries{{QStringLiteral("Qt"), QString::fromLatin1(qVersion())},
                                   {QStringLiteral("SQLCipher"), engine.sqlcipher},
                                   {QStringLiteral("SQLite"), engine.sqlite}};
    // SQLCipher names its crypto library only when it is not the OpenSSL listed below.
    if (!engine.cryptoProvider.isEmpty() && engine.cryptoProvider.compare(QLatin1String("openssl"), Qt::CaseInsensitive) != 0)
        libraries.append({engine.cryptoProvider, engine.cryptoProviderVersion});
    // The order of this list is the order of the text: Qt and the database come first, then a
    // crypto provider other than OpenSSL, then archive and media libraries.
    libraries.append({{QStringLiteral("OpenSSL"), archives.openssl},
                      {QStringLiteral("zlib"), archives.zlib},
                      {QStringLiteral("libarchive"), archives.libarchive},
                      {QStringLiteral("libheif"), HeifLibraryVersion()},
                      {QStringLiteral("Exiv2"), MetadataLibraryVersion()},
                      {QStringLiteral("FFmpeg libavcodec"), CodecLibraryVersion()}});
    return libraries;
}

QString LinkedLibrariesText()
{
    QStringList parts;
    for (const LinkedLibrary &library : LinkedLibraries())
        parts.append(library.name + u' ' + (library.version.isEmpty() ? QStringLiteral("（版本不详）") : library.version));
    // Entries are joined with the Chinese enumeration comma, with none after the last.
    return parts.join(QStringLiteral("、"));
}

QString LicenceNotice()
{
    return QStringLiteral("Pipalu 是自由软件：您可以按照自由软件基金会发布的 GNU 通用公共许可证"
                          "第 3 版或（由您选择）任何更新的版本（GPL-3.0-or-later）再发布和修改它。"
                          "发布它是希望它有用，但不提供任何担保，也不担保适销性或对某一用途的适用性。"
                          "许可证全文见 https://www.gnu.org/licenses/gpl-3.0.html");
}

QString VersionText(const QString &version)
{
    // Three lines in order: the program name with its version, the notice, then the library list,
    // ending in a newline.
    return QStringLiteral("Pipalu %1\n%2\n使用的程序库：%3\n").arg(version, LicenceNotice(), LinkedLibrariesText());
}
