/*
 * Reads a diary page into a QTextDocument from bytes or a file, or pastes one at a cursor.
 * ReadRtf() refuses oversized input, then clears the document and its pictures with undo switched
 * off. Input that starts as RTF goes to RtfParser; anything else is decoded as plain text.
 * ReadRtfFile() adds folder, open, size and read checks first, and InsertRtf() reads into a
 * scratch document before moving its pictures and content to the cursor.
 */
#include "diary/rtf/rtfreader.h"

#include "diary/rtf/documentbuilder.h"
#include "diary/rtf/pagepictures.h"
#include "diary/rtf/rtfparser.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// Gives the offset past a UTF-8 byte-order mark and any spaces, tabs, CR or LF. A mark followed by
// CR LF gives 5.
qsizetype skipBomAndBlanks(const QByteArray &bytes)
{
    qsizetype i = bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return i;
}

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *s = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = s[i];
        // Counts continuation bytes from the lead byte: 0xE4 needs 2, 0xF0 needs 3, and 0x80–0xBF
        // or 0xF8 and above are rejected.
        const int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // 0xC0 and 0xC1 can only start an overlong encoding of an ASCII byte.
        const bool overlong = c == 0xC0 || c == 0xC1;
        // Fails a sequence cut off by the end of input. The extra 1 for ASCII keeps this test from
        // ever failing a single byte.
        if (follow < 0 || overlong || i + follow >= n + (follow == 0))
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

// Text files people name .rtf: Notepad's UTF-8 or UTF-16, or GBK from older Chinese
// Windows (GB18030 reads GBK and never fails).
QString decodePlainText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        const auto encoding = bytes.startsWith("\xff\xfe") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        return QStringDecoder(encoding).decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(bytes.mid(3));
    // Valid UTF-8 is tried before GB18030, which accepts any bytes and would otherwise swallow
    // UTF-8 text.
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    QStringDecoder gb18030("GB18030");
    return gb18030.isValid() ? gb18030.decode(bytes) : QString::fromLatin1(bytes);
}

void readPlainText(const QByteArray &bytes, QTextDocument *doc)
{
    QString text = decodePlainText(bytes);
    // CR LF is replaced before a lone CR, so a Windows line end becomes one break rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList clean;
    clean.reserve(lines.size());
    for (const QString &line : lines)
        clean.append(SanitizedText(line));
    doc->setPlainText(clean.join(QLatin1Char('\n')));
}

RtfReadResult tooLarge(qsizetype size, const RtfReadLimits &limits)
{
    RtfReadResult result;
    // Both sizes are whole megabytes, rounded down.
    result.error = QStringLiteral("文件太大（%1 MB），超过日记页可读的 %2 MB")
                       .arg(size / (1024 * 1024))
                       .arg(limits.maxInputBytes / (1024 * 1024));
    return result;
}

} // namespace

bool LooksLikeRtf(const QByteArray &bytes)
{
    return bytes.mid(skipBomAndBlanks(bytes), 5) == "{\\rtf";
}

RtfReadResult ReadRtf(const QByteArray &bytes, QTextDocument *doc, const RtfReadLimits &limits)
{
    // Checked before the document is touched, so an oversized input leaves it as it was.
    if (bytes.size() > limits.maxInputBytes)
        return tooLarge(bytes.size(), limits);
    PagePictures *pictures = PagePictures::of(doc);
    // Undo is off during the load so the load is not recorded; the caller's setting comes back
    // afterwards.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    pictures->clear();

    RtfReadResult result;
    if (LooksLikeRtf(bytes)) {
        // The parser sees the bytes from the opening brace onward.
        const QByteArray body = bytes.mid(skipBomAndBlanks(bytes));
        result = RtfParser(body, doc, pictures, limits).run();
    } else {
        readPlainText(bytes, doc);
        result.ok = true;
        result.source = RtfReadResult::Source::PlainText;
    }
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    return result;
}

RtfReadResult ReadRtfFile(const QString &path, QTextDocument *doc, const RtfReadLimits &limits)
{
    QFile file(path);
    RtfReadResult failed;
    if (QFileInfo(path).isDir()) {
        failed.error = QStringLiteral("“%1”是文件夹，不是日记文件").arg(path);
        return failed;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        failed.error = QStringLiteral("无法打开日记文件“%1”：%2").arg(path, file.errorString());
        return failed;
    }
    // The size is checked from the file before readAll(), so an oversized file is never loaded
    // into memory.
    if (file.size() > limits.maxInputBytes)
        return tooLarge(file.size(), limits);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        failed.error = QStringLiteral("无法读取日记文件“%1”：%2").arg(path, file.errorString());
        return failed;
    }
    return ReadRtf(bytes, doc, limits);
}

RtfReadResult InsertRtf(QTextCursor &cursor, const QByteArray &bytes, const RtfReadLimits &limits)
{
    // A scratch document is used because ReadRtf() clears the document it reads into.
    QTextDocument fragmentDoc;
    RtfReadResult result = ReadRtf(bytes, &fragmentDoc, limits);
    // On a failed read, or a cursor without a document, nothing is inserted and the result is
    // returned as it is.
    if (!result.ok || !cursor.document())
        return result;
    PagePictures::of(cursor.document())->adopt(*PagePictures::of(&fragmentDoc));
    cursor.insertFragment(QTextDocumentFragment(&fragmentDoc));
    return result;
}
