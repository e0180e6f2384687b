#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextCursor;
class QTextDocument;

/// The largest diary page the reader opens; the writer refuses to save a larger one.
inline constexpr qsizetype kMaxRtfPageBytes = qsizetype(256) * 1024 * 1024;

/// Bounds that keep a damaged or hostile file from taking unbounded time or memory.
/// Past a bound the reader keeps the text and drops what costs (formatting, paragraph
/// marks, pictures), and says so in the result's warnings.
struct RtfReadLimits
{
    qsizetype maxInputBytes = kMaxRtfPageBytes; ///< larger files are refused
    int maxDepth = 1024;           ///< groups nested deeper are skipped
    int maxParagraphs = 100'000;   ///< further paragraph marks become line breaks
    int maxRuns = 500'000;         ///< further text keeps the format of the last run
    int maxPictures = 10'000;      ///< further pictures are dropped
    int maxTableEntries = 10'000;  ///< fonts, colours and lists beyond this are ignored
};

/// What a read produced.
struct RtfReadResult
{
    enum class Source { Rtf, PlainText };

    bool ok = false;              ///< false: nothing was read and the document is unchanged
    Source source = Source::Rtf;  ///< PlainText: the bytes were no RTF and were read as text
    QString error;                ///< why nothing was read, when ok is false
    QStringList warnings;         ///< what was dropped or cut short, in readable words
    int pictures = 0;             ///< pictures placed in the document
};

/// Whether bytes start as an RTF file does ("{\rtf", after an optional byte-order mark
/// and white space).
bool LooksLikeRtf(const QByteArray &bytes);

/// Replaces the content of doc with the page in bytes. Pictures go to the document's
/// PagePictures with their encoded bytes; text that is no RTF is read as plain text
/// (UTF-8, UTF-16 with a byte-order mark, else GB18030) and reported as such, so the
/// caller can ask before saving over it. Unknown control words and destinations never
/// fail a read. Undo history is cleared and the modified mark is cleared.
RtfReadResult ReadRtf(const QByteArray &bytes, QTextDocument *doc, const RtfReadLimits &limits = {});

/// ReadRtf() on the content of the file at path. A file that cannot be opened or is too
/// large gives an error and leaves doc unchanged.
RtfReadResult ReadRtfFile(const QString &path, QTextDocument *doc, const RtfReadLimits &limits = {});

/// Inserts the RTF in bytes at cursor (pasting), with its pictures added to the cursor's
/// document. The insertion is one undo step.
RtfReadResult InsertRtf(QTextCursor &cursor, const QByteArray &bytes, const RtfReadLimits &limits = {});
