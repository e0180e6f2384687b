#pragma once

#include "diary/rtf/rtfreader.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

/// The clipboard type for RTF, as word processors on the desktop offer and accept it.
/// Copying a selection as WriteRtf(doc, start, end) under this type and pasting it with
/// InsertRtf() carries pictures with their bytes between documents.
inline constexpr char RtfMimeType[] = "text/rtf";

/// Writes doc as RTF 1.x that word processors open: text as \uN (Chinese and every other
/// character), fonts, sizes, text and background colours, bold, italic, underline,
/// strike-out, superscript and subscript, alignment, bullets and numbers (in the \pn
/// form every reader knows) and line breaks. Pictures held in the document's PagePictures
/// are written with the bytes they were read or inserted with; pictures only the
/// document holds as pixels are encoded as EncodeForPage() says.
///
/// With from and to, only the characters in [from, to) are written (a selection for the
/// clipboard); to = -1 means the end of the document.
QByteArray WriteRtf(const QTextDocument &doc, int from = 0, int to = -1);

/// Writes doc to path atomically: the file is replaced only once the whole page is on
/// disk, so a failed save never destroys the previous page. A page larger than maxBytes
/// (what the reader opens) is not written: it could never be opened again. Returns
/// false with a readable *error on failure.
bool WriteRtfFile(const QTextDocument &doc, const QString &path, QString *error,
                  qsizetype maxBytes = kMaxRtfPageBytes);
