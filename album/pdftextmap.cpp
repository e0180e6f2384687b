/*
 * Rewrites the ToUnicode entries of a PDF in memory so that radicals and compatibility ideographs
 * sharing a glyph with a unified ideograph read as that ideograph. sharedGlyphMap builds the
 * code-point map from the font's glyphs. RepairCjkTextMap finds each character map between its
 * CMap name and endcmap. repairRange then swaps four hex digits for four hex digits, so the byte
 * length never changes.
 */
#include "album/pdftextmap.h"

#include <QByteArrayView>
#include <QFont>
#include <QHash>
#include <QRawFont>

#include <cstring>

namespace {

/// Radical or compatibility code point -> the unified ideograph drawn with its glyph.
QHash<char16_t, char16_t> sharedGlyphMap(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    QHash<quint32, char16_t> unifiedByGlyph;
    for (const auto &[first, last] : {std::pair{0x4E00, 0x9FFF}, std::pair{0x3400, 0x4DBF}}) {
        for (int uc = first; uc <= last; ++uc) {
            const quint32 glyph = raw.glyphIndexesForString(QString(QChar(uc))).value(0);
            // Only the first code point seen for a glyph is kept, and the basic block is scanned
            // before Extension A, so a glyph drawn for both maps to the basic-block ideograph.
            // Glyph 0 is the font's missing glyph and is ignored.
            if (glyph != 0 && !unifiedByGlyph.contains(glyph))
                unifiedByGlyph.insert(glyph, char16_t(uc));
        }
    }
    QHash<char16_t, char16_t> map;
    for (const auto &[first, last] : {std::pair{0x2E80, 0x2FDF}, std::pair{0xF900, 0xFAFF}}) {
        for (int uc = first; uc <= last; ++uc) {
            const quint32 glyph = raw.glyphIndexesForString(QString(QChar(uc))).value(0);
            // A radical or compatibility character is mapped only when its nonzero glyph is also a
            // unified ideograph's glyph. Otherwise its entry stays as it is.
            if (const auto it = unifiedByGlyph.constFind(glyph); glyph != 0 && it != unifiedByGlyph.constEnd())
                map.insert(char16_t(uc), it.value());
        }
    }
    return map;
}

int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/// Rewrites the "<XXXX>" entries in [begin, end) that map names.
int repairRange(uchar *begin, uchar *end, const QHash<char16_t, char16_t> &map)
{
    int repaired = 0;
    // Looks at every six-byte window shaped like <XXXX>. The p + 6 <= end test keeps the window
    // inside the range.
    for (uchar *p = begin; p + 6 <= end; ++p) {
        if (p[0] != '<' || p[5] != '>')
            continue;
        int value = 0;
        bool hex = true;
        // Parsing stops at the first non-hex byte. Such a window is skipped by the !hex test
        // below, whatever value holds.
        for (int i = 1; i <= 4 && hex; ++i) {
            const int digit = hexValue(p[i]);
            hex = digit >= 0;
            value = value * 16 + digit;
        }
        const auto it = map.constFind(char16_t(value));
        if (!hex || it == map.constEnd())
            continue;
        // The new code point is written uppercase and padded to four digits, for example 0x3400
        // becomes "3400", so it fills exactly the four bytes it replaces.
        const QByteArray replacement = QByteArray::number(uint(it.value()), 16).toUpper().rightJustified(4, '0');
        std::memcpy(p + 1, replacement.constData(), 4);
        ++repaired;
    }
    return repaired;
}

} // namespace

int RepairCjkTextMap(uchar *pdf, qint64 size, const QFont &font)
{
    static const QByteArrayView kStart("/CMapName /Adobe-Identity-UCS");
    static const QByteArrayView kEnd("endcmap");
    // The map is static: it is built from the font of the first call, and every later call reuses
    // it whatever font it is passed.
    static const QHash<char16_t, char16_t> map = sharedGlyphMap(font);
    const QByteArrayView whole(reinterpret_cast<const char *>(pdf), size);
    int repaired = 0;
    // The search resumes one byte past each map's start, so every map in the file is visited in
    // turn. A map with no endcmap after it ends the scan.
    for (qsizetype at = whole.indexOf(kStart); at >= 0; at = whole.indexOf(kStart, at + 1)) {
        const qsizetype end = whole.indexOf(kEnd, at);
        if (end < 0)
            break;
        repaired += repairRange(pdf + at, pdf + end, map);
    }
    return repaired;
}
