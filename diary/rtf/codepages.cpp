#include "diary/rtf/codepages.h"

namespace {

const char *converterName(int codePage)
{
    switch (codePage) {
    case 437: return "cp437";
    case 850: return "cp850";
    case 874: return "windows-874";
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

// The Symbol font's bytes: its bullet (0xB7) and the Wingdings square bullet (0xA7)
// matter for lists; the rest keep their Latin-1 look.
QString decodeSymbol(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const char16_t mapped = MapSymbolPrivateUse(char16_t(0xF000 + uchar(b)));
        text.append(QChar(mapped >= 0xF000 ? char16_t(uchar(b)) : mapped));
    }
    return text;
}

} // namespace

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return SymbolCodePage;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

char16_t MapSymbolPrivateUse(char16_t c)
{
    switch (c) {
    case 0xF0B7: return 0x2022; // Symbol bullet
    case 0xF0A7: return 0x25AA; // Wingdings square bullet
    default: return c;
    }
}

QString CodePageDecoder::decode(const QByteArray &bytes, int codePage)
{
    if (codePage == SymbolCodePage)
        return decodeSymbol(bytes);
    QStringDecoder *decoder = decoderFor(codePage);
    if (!decoder)
        decoder = decoderFor(1252);
    if (!decoder) // no converter at all: Latin-1 still keeps every byte
        return QString::fromLatin1(bytes);
    return decoder->decode(bytes);
}

QStringDecoder *CodePageDecoder::decoderFor(int codePage)
{
    auto found = m_decoders.find(codePage);
    if (found != m_decoders.end())
        return found->second.isValid() ? &found->second : nullptr;
    const char *name = converterName(codePage);
    // Stateless: a lead byte left over at the end of a run becomes a replacement
    // character instead of swallowing the first byte of the next run.
    QStringDecoder decoder = name ? QStringDecoder(name, QStringConverter::Flag::Stateless) : QStringDecoder();
    auto inserted = m_decoders.emplace(codePage, std::move(decoder)).first;
    return inserted->second.isValid() ? &inserted->second : nullptr;
}
