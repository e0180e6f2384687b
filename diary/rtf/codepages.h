#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <map>

// Windows code pages as RTF names them: \ansicpgN, \cpgN and the \fcharsetN of a font.

/// The code page of a font character set (\fcharsetN); 0 for "the document's default"
/// (charset 1) and for unknown sets.
int CodePageOfCharset(int charset);

/// Whether text in codePage is read through a table of its own rather than a converter
/// (the Symbol character set, whose bullet must come out as a bullet).
constexpr int SymbolCodePage = 42;

/// Decodes bytes of the code pages RTF files use; one converter per code page, made on
/// first use. Unknown code pages read as Windows-1252, which never loses a byte.
class CodePageDecoder
{
public:
    QString decode(const QByteArray &bytes, int codePage);

private:
    QStringDecoder *decoderFor(int codePage);
    std::map<int, QStringDecoder> m_decoders;
};

/// Maps the private-use code points that Symbol and Wingdings bullets arrive as
/// (U+F0B7, U+F0A7) to the characters they show; other code points are returned as they are.
char16_t MapSymbolPrivateUse(char16_t c);
