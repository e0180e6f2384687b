/*
 * Reads a page of RTF in one pass. run() sorts each byte into a brace, a control word or symbol,
 * or a text run, and handlers act on the top Group, whose destination says where content goes. A
 * brace pushes a copy of that group and its close pops it, so formatting set inside braces ends
 * with them. Text bytes gather per code page in m_bytes and are decoded into m_text. At each
 * format change, paragraph or picture, they reach the builder as runs of equal CharProps. Tables
 * fill m_tables as their words arrive, and pictures gather in m_pict until their group closes.
 */
#include "diary/rtf/rtfparser.h"

#include "diary/rtf/pagepictures.h"
#include "diary/rtf/rtfpicture.h"

#include <QTextDocument>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace {

// A word longer than this is never looked up and so acts as unknown.
constexpr int MaxKeywordLength = 32;
// Digits past the twelfth are read but not added, so value stays below 10^12 and cannot overflow
// before it is clamped to int.
constexpr int MaxParamDigits = 12;
constexpr int MaxHalfPoints = 3276;  // 1638 points, the largest size word processors allow

// Bytes that end a plain text run in run(): braces, backslash and line ends.
constexpr std::array<bool, 256> specialBytes()
{
    std::array<bool, 256> t{};
    t[uchar('{')] = t[uchar('}')] = t[uchar('\\')] = t[uchar('\r')] = t[uchar('\n')] = true;
    return t;
}
constexpr std::array<bool, 256> Special = specialBytes();

// The value of each hex digit in either case. Every other byte holds -1, where hexByte stops and
// picture data skips.
constexpr std::array<qint8, 256> hexValues()
{
    std::array<qint8, 256> t{};
    for (auto &v : t)
        v = -1;
    for (int i = 0; i < 10; ++i)
        t[uchar('0' + i)] = qint8(i);
    for (int i = 0; i < 6; ++i)
        t[uchar('a' + i)] = t[uchar('A' + i)] = qint8(10 + i);
    return t;
}
constexpr std::array<qint8, 256> Hex = hexValues();

// Added by finishFont, remember and finishColour whenever a table has reached
// m_limits.maxTableEntries.
const QString TablesFull = QStringLiteral("字体、颜色或列表的条目过多，其余条目未读入");

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Lets flushBytes skip the decoder when every byte is below 0x80.
bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

// The root group pushed here is never popped, since closeGroup stops at one group, so state()
// always has a group. The 64 reserved slots spare reallocation for ordinary nesting.
RtfParser::RtfParser(const QByteArray &bytes, QTextDocument *doc, PagePictures *pictures, const RtfReadLimits &limits)
    : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_pictures(pictures), m_limits(limits),
      m_builder(doc, m_tables, m_limits, m_warnings)
{
    m_groups.reserve(64);
    m_groups.emplace_back();
}

// Once finishDocument sets m_done, bytes after the page's closing brace are left unread.
RtfReadResult RtfParser::run()
{
    while (m_p < m_end && !m_done) {
        const char c = *m_p;
        if (c == '{') {
            ++m_p;
            flushBytes();
            openGroup();
        } else if (c == '}') {
            ++m_p;
            flushBytes();
            closeGroup();
        } else if (c == '\\') {
            ++m_p;
            // A backslash followed by a letter starts a control word; any other following byte, or
            // none, makes a control symbol.
            if (m_p < m_end && isLetter(*m_p))
                controlWord();
            else
                controlSymbol();
        } else if (c == '\r' || c == '\n') {
            // Bare line ends carry no meaning; an escaped one ends a paragraph in controlSymbol.
            ++m_p;
        } else {
            const char *start = m_p;
            while (m_p < m_end && !Special[uchar(*m_p)])
                ++m_p;
            textChunk(start, m_p);
        }
    }
    // Input ended inside the page. A picture still open is kept and what was read becomes the
    // document, with a warning; the result is ok either way.
    if (!m_done) {
        m_warnings.add(QStringLiteral("文件不完整，已读入现有的内容"));
        if (m_pictDepth >= 0)
            finishPicture();
        finishDocument();
    }
    RtfReadResult result;
    result.ok = true;
    result.pictures = m_builder.pictures();
    result.warnings = m_warnings.list();
    return result;
}

void RtfParser::openGroup()
{
    m_ucSkip = 0;
    m_star = false;
    if (m_overflow > 0 || int(m_groups.size()) > m_limits.maxDepth) {
        m_warnings.add(QStringLiteral("嵌套过深的内容未读入"));
        ++m_overflow;
        return;
    }
    // Copied before pushing because push_back may reallocate and leave a reference to back()
    // dangling.
    const Group copy = m_groups.back();
    m_groups.push_back(copy);
}

// Order matters. The picture this group opened is finished, and a font entry left without its
// semicolon is added, while the group's state still stands, before the pop. A close at the root
// group is ignored.
void RtfParser::closeGroup()
{
    m_ucSkip = 0;
    m_star = false;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_groups.size() <= 1)
        return;
    const int depth = int(m_groups.size()) - 1;
    if (depth == m_pictDepth)
        finishPicture();
    const Dest closing = state().dest;
    if (closing == Dest::FontTable && m_font.open)
        finishFont();
    if (depth == 1) { // the closing brace of the page
        // Runs before the pop, so the page group's paragraph properties end the last paragraph.
        finishDocument();
        m_groups.pop_back();
        return;
    }
    m_groups.pop_back();
    // Leaving a \pn group hands its result to the enclosing paragraph. pnlvlcont gives no list,
    // pnlvlblt a bullet, a body level or number style a numbered list, and anything else a bullet.
    if (closing == Dest::Pn && state().dest != Dest::Pn) {
        state().para.list = m_pn.cont ? ListKind::None
            : m_pn.bullet                 ? ListKind::Bullet
            : (m_pn.body || m_pn.numbered) ? ListKind::Number
                                          : ListKind::Bullet;
    }
}

// Reads letters, then a minus only when a digit follows, then digits, and swallows one delimiting
// space. Example: "\fs-24x" gives name fs and param -24, leaving x as text; "\b " gives b with no
// parameter.
void RtfParser::controlWord()
{
    const char *start = m_p;
    while (m_p < m_end && isLetter(*m_p))
        ++m_p;
    const std::string_view name(start, size_t(m_p - start));
    bool negative = false;
    if (m_p + 1 < m_end && *m_p == '-' && isDigit(m_p[1])) {
        negative = true;
        ++m_p;
    }
    bool hasParam = false;
    long long value = 0;
    for (int digits = 0; m_p < m_end && isDigit(*m_p); ++digits, ++m_p) {
        hasParam = true;
        if (digits < MaxParamDigits)
            value = value * 10 + (*m_p - '0');
    }
    if (m_p < m_end && *m_p == ' ')
        ++m_p;
    // Clamped, so \fs99999999999 gives INT_MAX rather than a wrapped value.
    const int param = int(std::clamp(negative ? -value : value, (long long)INT_MIN, (long long)INT_MAX));

    flushBytes();
    // Any control word, known or not, consumes a pending \*.
    const bool star = std::exchange(m_star, false);
    // \uN comes once for every Chinese character: it skips the table.
    static const KeywordEntry unicode{Kw::U};
    const KeywordEntry *entry = name == "u" ? &unicode
        : name.size() <= MaxKeywordLength  ? LookUpKeyword(name)
                                           : nullptr;
    // Inside a skipped group only \bin matters: its raw bytes must be stepped over so braces among
    // them do not close groups.
    if (inSkippedGroup()) {
        if (entry && entry->kw == Kw::Bin)
            binary(hasParam ? param : 0);
        return;
    }
    if (m_ucSkip > 0) {
        if (entry && entry->kw == Kw::Bin) { // binary data stands for one fallback character
            --m_ucSkip;
            binary(hasParam ? param : 0);
            return;
        }
        m_ucSkip = 0;
    }
    // After \*, a word the table lacks, or one that is no destination (a Kw past PlainDest), drops
    // the whole group. Without \* an unknown word is simply ignored.
    if (!entry || (star && entry->kw > Kw::PlainDest)) {
        if (star) // an unknown destination: its content means nothing to us
            state().dest = Dest::Skip;
        return;
    }
    dispatch(*entry, hasParam, param);
}

void RtfParser::controlSymbol()
{
    if (m_p >= m_end)
        return;
    const char c = *m_p++;
    if (c == '\'') {
        hexByte();
        return;
    }
    const bool literal = c == '\\' || c == '{' || c == '}';
    if (!literal)
        flushBytes();
    if (inSkippedGroup())
        return;
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}': appendByte(c); break;
    case '*': m_star = true; break;
    case '~': appendUnicode(0x00A0); break;
    case '-': appendUnicode(0x00AD); break;
    case '_': appendUnicode(0x2011); break;
    case '\r':
    case '\n': endParagraph(); break;
    default: break;
    }
}

// Takes up to two hex digits, so \'4 followed by a non-hex byte gives 4. Inside a picture the
// escape yields nothing, since picture data arrives as plain hex text.
void RtfParser::hexByte()
{
    int value = 0;
    int digits = 0;
    for (; digits < 2 && m_p < m_end && Hex[uchar(*m_p)] >= 0; ++digits, ++m_p)
        value = value * 16 + Hex[uchar(*m_p)];
    if (digits == 0 || inSkippedGroup() || state().dest == Dest::Pict)
        return;
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    appendByte(char(value));
}

void RtfParser::textChunk(const char *begin, const char *end)
{
    if (m_overflow > 0)
        return;
    switch (state().dest) {
    case Dest::Text: {
        const qsizetype skipped = std::min<qsizetype>(m_ucSkip, end - begin);
        begin += skipped;
        m_ucSkip -= int(skipped);
        if (begin == end || state().chr.hidden)
            return;
        const int codePage = codePageForText();
        // Each buffer holds bytes of one code page, so a change of font flushes what came before.
        if (codePage != m_bytesCodePage)
            flushBytes();
        m_bytesCodePage = codePage;
        m_bytes.append(begin, end - begin);
        return;
    }
    case Dest::FontTable:
    case Dest::ColorTable:
        // Table text goes byte by byte through appendByte so that a semicolon closes the entry.
        for (const char *p = begin; p < end; ++p) {
            if (m_ucSkip > 0)
                --m_ucSkip;
            else
                appendByte(*p);
        }
        return;
    case Dest::Pict: {
        // Hex pairs decode straight into data. It grows by the most bytes this chunk can give and
        // is truncated to those written. An odd digit waits in m_pict.nibble across chunks, so
        // "a", a line end, then "b" gives one byte 0xAB.
        QByteArray &data = m_pict.data;
        const qsizetype old = data.size();
        data.resize(old + (end - begin) / 2 + 1);
        char *out = data.data() + old;
        int nibble = m_pict.nibble;
        for (const char *p = begin; p < end; ++p) {
            const int v = Hex[uchar(*p)];
            if (v < 0)
                continue; // blanks, or damage: hex digits around it still count
            if (nibble < 0) {
                nibble = v;
            } else {
                *out++ = char(nibble << 4 | v);
                nibble = -1;
            }
        }
        m_pict.nibble = nibble;
        data.truncate(out - data.constData());
        return;
    }
    default: return;
    }
}

// Always advances past the bytes, even outside a picture, so they are never parsed as RTF. A
// negative length counts as 0, and input ending early is taken short with a warning. Dropping the
// pending hex digit keeps a pair from straddling the binary data.
void RtfParser::binary(int length)
{
    const qsizetype wanted = std::max(length, 0);
    const qsizetype taken = std::min<qsizetype>(wanted, m_end - m_p);
    if (!inSkippedGroup() && state().dest == Dest::Pict) {
        m_pict.data.append(m_p, taken);
        m_pict.nibble = -1;
    }
    m_p += taken;
    if (taken < wanted)
        m_warnings.add(QStringLiteral("文件不完整，已读入现有的内容"));
}

// Relies on the Kw order: every destination is at or below PlainDest.
void RtfParser::dispatch(const KeywordEntry &entry, bool hasParam, int param)
{
    const Kw kw = entry.kw;
    if (kw <= Kw::PlainDest) {
        destination(kw);
        return;
    }
    switch (kw) {
    case Kw::Ansi: m_tables.ansiCodePage = entry.value; return;
    case Kw::AnsiCpg:
        if (param > 0)
            m_tables.ansiCodePage = param;
        return;
    case Kw::Deff: m_tables.defaultFont = param; return;
    case Kw::Uc: state().uc = quint8(std::clamp(param, 0, 16)); return;
    case Kw::U:
        appendUnicode(MapSymbolPrivateUse(char16_t(param & 0xFFFF)));
        m_ucSkip = state().uc;
        return;
    case Kw::Bin: binary(hasParam ? param : 0); return;
    case Kw::F:
    case Kw::FCharset:
    case Kw::Cpg:
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
    case Kw::Ls:
    case Kw::List:
    case Kw::ListLevel:
    case Kw::LevelNfc:
    case Kw::ListId:
    case Kw::PnLvlBlt:
    case Kw::PnLvlBody:
    case Kw::PnLvlCont:
    case Kw::PnNumberStyle: tableWord(kw, hasParam, param); return;
    case Kw::PictType:
    case Kw::PicW:
    case Kw::PicH:
    case Kw::PicWGoal:
    case Kw::PicHGoal:
    case Kw::PicScaleX:
    case Kw::PicScaleY:
    case Kw::WbmBitsPixel:
    case Kw::WbmWidthBytes: pictureWord(kw, entry.value, hasParam, param); return;
    default: characterWord(kw, entry.value, hasParam, param); return;
    }
}

void RtfParser::destination(Kw kw)
{
    Group &g = state();
    const bool textual = g.dest == Dest::Text || g.dest == Dest::NoText;
    switch (kw) {
    case Kw::FontTable: g.dest = Dest::FontTable; return;
    case Kw::ColorTable:
        g.dest = Dest::ColorTable;
        m_red = m_green = m_blue = 0;
        m_colourGiven = false;
        return;
    case Kw::ListTable: g.dest = Dest::ListTable; return;
    case Kw::ListOverrideTable: g.dest = Dest::ListOverrides; return;
    case Kw::Pict:
        if (textual && m_pictDepth < 0) {
            g.dest = Dest::Pict;
            m_pict = RtfPict();
            m_pictDepth = int(m_groups.size()) - 1;
        } else {
            g.dest = Dest::Skip;
        }
        return;
    case Kw::Pn:
        if (g.dest == Dest::Text) {
            g.dest = Dest::Pn;
            m_pn = PnBuild();
        } else {
            g.dest = Dest::Skip;
        }
        return;
    case Kw::Upr:
        g.uprOuter = g.dest;
        g.dest = Dest::NoText;
        return;
    case Kw::Ud: g.dest = g.uprOuter; return;
    // Cleared at each shape so finishPicture can mark that this shape gave a picture.
    case Kw::Shp: m_shapeHadPicture = false; return;
    case Kw::ShpInst:
        if (g.dest == Dest::Text)
            g.dest = Dest::NoText;
        return;
    case Kw::ShpRslt:
        // The result is the shape drawn for readers without shapes: only wanted when
        // the shape itself gave us no picture.
        if (m_shapeHadPicture)
            g.dest = Dest::Skip;
        return;
    case Kw::SkipDest: g.dest = Dest::Skip; return;
    default: return;
    }
}

// A switch word is on without a parameter or with a nonzero one: \b and \b1 set bold, \b0 clears
// it. Associated font, size, bold and italic only count under \dbch, and \loch and \ltrch share
// one state.
void RtfParser::characterWord(Kw kw, char16_t value, bool hasParam, int param)
{
    Group &g = state();
    CharProps &c = g.chr;
    const bool on = !hasParam || param != 0;
    const bool dbch = g.assoc == Assoc::Dbch;
    switch (kw) {
    case Kw::Plain: c = CharProps(); break;
    case Kw::Bold: c.bold = on; break;
    case Kw::Italic: c.italic = on; break;
    case Kw::Underline: c.underline = on ? quint8(value) : 0; break;
    case Kw::UnderlineNone: c.underline = 0; break;
    case Kw::Strike: c.strike = on; break;
    case Kw::FontSize:
        if (param > 0)
            c.halfPoints = std::min(param, MaxHalfPoints);
        break;
    case Kw::Foreground: c.foreground = std::max(param, 0); break;
    case Kw::Background: c.background = std::max(param, 0); break;
    case Kw::Super: c.position = 1; break;
    case Kw::Sub: c.position = -1; break;
    case Kw::NoSuperSub: c.position = 0; break;
    case Kw::Up: c.position = on ? 1 : 0; break;
    case Kw::Dn: c.position = on ? -1 : 0; break;
    case Kw::Hidden: c.hidden = on; break;
    case Kw::Loch:
    case Kw::Ltrch: g.assoc = Assoc::Loch; break;
    case Kw::Hich: g.assoc = Assoc::Hich; break;
    case Kw::Dbch: g.assoc = Assoc::Dbch; break;
    case Kw::Rtlch: g.assoc = Assoc::Rtl; break;
    case Kw::Af:
        if (dbch)
            c.dbFont = param;
        break;
    case Kw::Afs:
        if (dbch && param > 0)
            c.dbHalfPoints = std::min(param, MaxHalfPoints);
        break;
    case Kw::Ab:
        if (dbch)
            c.dbBold = on;
        break;
    case Kw::Ai:
        if (dbch)
            c.dbItalic = on;
        break;
    case Kw::Pard: g.para = ParaProps(); break;
    case Kw::Par:
    case Kw::Break: endParagraph(); break;
    case Kw::Ql: g.para.align = ParaAlign::Left; break;
    case Kw::Qc: g.para.align = ParaAlign::Center; break;
    case Kw::Qr: g.para.align = ParaAlign::Right; break;
    case Kw::Qj: g.para.align = ParaAlign::Justify; break;
    case Kw::Char: appendUnicode(value); break;
    default: break;
    }
}

// The same word means different things by destination. \f starts a font table entry inside the
// table and selects a font elsewhere. \ls maps to a list in the override table and sets the
// paragraph's list kind in text. The pn words set m_pn in any destination.
void RtfParser::tableWord(Kw kw, bool hasParam, int param)
{
    Group &g = state();
    const bool fonts = g.dest == Dest::FontTable;
    const bool colours = g.dest == Dest::ColorTable;
    const bool lists = g.dest == Dest::ListTable;
    const bool overrides = g.dest == Dest::ListOverrides;
    switch (kw) {
    case Kw::F:
        if (fonts)
            startFont(param);
        else
            g.chr.font = param;
        break;
    case Kw::FCharset:
        if (fonts && m_font.open)
            m_font.codePage = CodePageOfCharset(param);
        break;
    case Kw::Cpg:
        if (fonts && m_font.open && param > 0)
            m_font.codePage = param;
        break;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
        if (colours) {
            const int v = std::clamp(param, 0, 255);
            (kw == Kw::Red ? m_red : kw == Kw::Green ? m_green : m_blue) = v;
            m_colourGiven = true;
        }
        break;
    case Kw::List:
        if (lists)
            m_listBuild = ListBuild();
        break;
    case Kw::ListLevel:
        if (lists)
            ++m_listBuild.levels;
        break;
    case Kw::LevelNfc:
        // Only the first list level decides the list's numbering. levelnfc and listid may come in
        // either order; whichever comes second records the nfc under the id.
        if (lists && m_listBuild.levels <= 1) {
            m_listBuild.nfc = param;
            if (m_listBuild.id >= 0)
                remember(m_listNfc, m_listBuild.id, param);
        }
        break;
    case Kw::ListId:
        if (lists) {
            m_listBuild.id = param;
            remember(m_listNfc, param, m_listBuild.nfc);
        } else if (overrides) {
            m_overrideListId = param;
        }
        break;
    case Kw::Ls:
        if (overrides)
            remember(m_lsToList, param, m_overrideListId);
        else if (g.dest == Dest::Text || g.dest == Dest::NoText)
            g.para.list = listKindOfLs(param);
        break;
    case Kw::PnLvlBlt:
        m_pn.bullet = true;
        break;
    case Kw::PnLvlBody:
        m_pn.body = true;
        break;
    case Kw::PnLvlCont:
        m_pn.cont = true;
        break;
    case Kw::PnNumberStyle:
        m_pn.numbered = true;
        break;
    default: break;
    }
    Q_UNUSED(hasParam);
}

// Sizes are clamped to 0..2^24. Scales default to 100 when not positive and are capped at 10000.
// The type word keeps its parameter, as in \wmetafile8.
void RtfParser::pictureWord(Kw kw, char16_t value, bool hasParam, int param)
{
    if (state().dest != Dest::Pict)
        return;
    RtfPict &p = m_pict;
    const int size = std::clamp(param, 0, 1 << 24);
    const int scale = param > 0 ? std::min(param, 10000) : 100;
    switch (kw) {
    case Kw::PictType:
        p.kind = PictKind(value);
        p.typeHasParam = hasParam;
        p.typeParam = param;
        break;
    case Kw::PicW: p.picw = size; break;
    case Kw::PicH: p.pich = size; break;
    case Kw::PicWGoal: p.goalw = size; break;
    case Kw::PicHGoal: p.goalh = size; break;
    case Kw::PicScaleX: p.scalex = scale; break;
    case Kw::PicScaleY: p.scaley = scale; break;
    case Kw::WbmBitsPixel: p.bitsPerPixel = param; break;
    case Kw::WbmWidthBytes: p.widthBytes = size; break;
    default: break;
    }
}

// In the font table, raw name bytes wait in nameBytes until finishFont decodes them with the
// entry's code page. A semicolon closes a font or colour entry.
void RtfParser::appendByte(char byte)
{
    switch (state().dest) {
    case Dest::Text: {
        if (state().chr.hidden)
            return;
        const int codePage = codePageForText();
        if (codePage != m_bytesCodePage)
            flushBytes();
        m_bytesCodePage = codePage;
        m_bytes.append(byte);
        return;
    }
    case Dest::FontTable:
        if (byte == ';')
            finishFont();
        else if (m_font.open)
            m_font.nameBytes.append(byte);
        return;
    case Dest::ColorTable:
        if (byte == ';')
            finishColour();
        return;
    default: return;
    }
}

// Flushing pending bytes first keeps text in order. In the font table the bytes so far are decoded
// before the character is added, for the same reason.
void RtfParser::appendUnicode(char16_t c)
{
    switch (state().dest) {
    case Dest::Text:
        if (!state().chr.hidden) {
            flushBytes();
            appendText(QStringView(&c, 1));
        }
        return;
    case Dest::FontTable:
        if (m_font.open) {
            const int codePage = m_font.codePage ? m_font.codePage : m_tables.ansiCodePage;
            m_font.name += m_decoder.decode(m_font.nameBytes, codePage);
            m_font.nameBytes.clear();
            m_font.name += QChar(c);
        }
        return;
    default: return;
    }
}

// A run holds text of equal CharProps. A change flushes the run, and an empty run takes the
// current properties.
void RtfParser::startRun()
{
    if (!m_text.isEmpty() && !(state().chr == m_textProps))
        flushText();
    if (m_text.isEmpty())
        m_textProps = state().chr;
}

void RtfParser::appendText(QStringView text)
{
    startRun();
    m_text.append(text);
}

void RtfParser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    if (isAscii(m_bytes)) { // the common case needs no converter and no temporary string
        startRun();
        m_text.append(QLatin1StringView(m_bytes));
    } else {
        appendText(m_decoder.decode(m_bytes, m_bytesCodePage));
    }
    // resize(0) keeps the buffer's capacity for the next run.
    m_bytes.resize(0);
}

void RtfParser::flushText()
{
    if (m_text.isEmpty())
        return;
    m_builder.text(m_text, m_textProps);
    m_text.resize(0);
}

void RtfParser::endParagraph()
{
    if (state().dest != Dest::Text)
        return;
    flushText();
    m_builder.paragraph(state().para);
}

// Uses the current font's code page, then the ANSI code page. When the font gives none or 1252, an
// associated font with another code page, not the symbol one, wins. So a Western \f0 with an \af2
// of code page 936 decodes bytes as 936.
int RtfParser::codePageForText() const
{
    const CharProps &c = m_groups.back().chr;
    const RtfFont *font = m_tables.font(c.font);
    int codePage = font ? font->codePage : 0;
    // Chinese bytes written under a Western font but with a Chinese associated font.
    if ((codePage == 0 || codePage == 1252) && c.dbFont >= 0) {
        const RtfFont *db = m_tables.font(c.dbFont);
        if (db && db->codePage && db->codePage != 1252 && db->codePage != SymbolCodePage)
            codePage = db->codePage;
    }
    return codePage ? codePage : m_tables.ansiCodePage;
}

void RtfParser::startFont(int index)
{
    if (m_font.open)
        finishFont();
    m_font = FontEntry();
    m_font.open = true;
    m_font.index = index;
}

// When the table is full, a new index is refused but an index already present is replaced. The
// stored code page is the entry's own, or 0 when none was given.
void RtfParser::finishFont()
{
    if (!m_font.open)
        return;
    const int codePage = m_font.codePage ? m_font.codePage : m_tables.ansiCodePage;
    m_font.name += m_decoder.decode(m_font.nameBytes, codePage);
    if (m_tables.fonts.size() < m_limits.maxTableEntries || m_tables.fonts.contains(m_font.index))
        m_tables.fonts.insert(m_font.index, {SanitizedText(m_font.name).trimmed(), m_font.codePage});
    else
        m_warnings.add(TablesFull);
    m_font = FontEntry();
}

void RtfParser::remember(QHash<int, int> &table, int key, int value)
{
    if (table.size() < m_limits.maxTableEntries || table.contains(key))
        table.insert(key, value);
    else
        m_warnings.add(TablesFull);
}

// Each semicolon appends, so a colour's index is the count of semicolons before it. An entry with
// no components stores an invalid QColor.
void RtfParser::finishColour()
{
    if (m_tables.colours.size() < m_limits.maxTableEntries)
        m_tables.colours.append(m_colourGiven ? QColor(m_red, m_green, m_blue) : QColor());
    else
        m_warnings.add(TablesFull);
    m_red = m_green = m_blue = 0;
    m_colourGiven = false;
}

// An ls without an override, or a list with no recorded nfc, is a bullet list. nfc 255 gives no
// list, 23 a bullet, and any other value a number.
ListKind RtfParser::listKindOfLs(int ls) const
{
    const int listId = m_lsToList.value(ls, -1);
    const int nfc = listId >= 0 ? m_listNfc.value(listId, -1) : -1;
    if (nfc == 255)
        return ListKind::None;
    if (nfc < 0 || nfc == 23)
        return ListKind::Bullet;
    return ListKind::Number;
}

// Clears m_pictDepth and m_pict first, so a refused picture leaves nothing open. The shape counts
// as having a picture even when this one is refused or unreadable, so its \shprslt is still
// skipped. Pending text is flushed before the picture to keep its place.
void RtfParser::finishPicture()
{
    m_pictDepth = -1;
    const RtfPict pict = std::exchange(m_pict, RtfPict());
    m_shapeHadPicture = true;
    if (m_builder.picturesFull()) {
        m_warnings.add(QStringLiteral("图片过多，其余图片未读入"));
        return;
    }
    const std::optional<ReadPicture> read = PictureFromRtf(pict);
    if (!read) {
        m_warnings.add(QStringLiteral("有无法读取的图片未读入"));
        return;
    }
    flushBytes();
    flushText();
    m_builder.picture(m_pictures->add(read->picture), read->displaySize);
}

// Setting m_done stops run() from reading further.
void RtfParser::finishDocument()
{
    flushBytes();
    flushText();
    m_builder.finish(state().para);
    m_done = true;
}
