#pragma once

#include "album/albumpages.h"

#include <QString>

// Writing a 成长纪念册 as a PDF file: fonts embedded, pictures at 300 dpi. The file is
// written under a temporary name beside the chosen one and takes that name only when
// it is complete, so a cancelled or failed album leaves no file under the name.

struct AlbumWriteResult
{
    enum class Outcome { Written, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    int pages = 0;
    QString error;          ///< why it failed, in the user's words
    QStringList unreadable; ///< picture files a grey box stands in for
};

AlbumWriteResult WriteAlbumPdf(const AlbumMaterial &material, const QString &path, AlbumPageSize size, AlbumJob &job);

/// The message the user reads after the writing: what was written, and what was left out.
QString AlbumResultText(const AlbumWriteResult &result, const QString &path);
