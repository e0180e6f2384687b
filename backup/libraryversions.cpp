/*
 * Reads the linked OpenSSL, zlib and libarchive versions at run time, turning libarchive's packed
 * number into dotted text.
 */
#include "backup/libraryversions.h"

#include <archive.h>
#include <openssl/crypto.h>
#include <zlib.h>

ArchiveLibraryVersions ArchiveLibraryVersions::linked()
{
    const int archive = archive_version_number(); // 3006002 for 3.6.2
    return {QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION_STRING)), QString::fromLatin1(zlibVersion()),
            QStringLiteral("%1.%2.%3").arg(archive / 1000000).arg(archive / 1000 % 1000).arg(archive % 1000)};
}
