#pragma once

#include <QString>

/// The versions of the libraries the archives are written and read with, as the linked
/// libraries report them at run time.
struct ArchiveLibraryVersions
{
    QString openssl;    // "3.0.15"
    QString zlib;
    QString libarchive; // "3.6.2"

    static ArchiveLibraryVersions linked();
};
