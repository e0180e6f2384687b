/*
 * Maps each RTF control word the reader acts on to a Kw and, for some, a value, through one hash
 * table built on the first look-up and never changed afterwards. Words with a shared meaning share
 * a Kw and differ only by value. The document words carry their code page, underline words carry a
 * Qt underline style, picture type words carry a PictKind, and character words carry the UTF-16
 * unit they insert. A word missing from the table yields nullptr.
 */
#include "diary/rtf/rtfkeywords.h"

#include <QTextCharFormat>

#include <unordered_map>

namespace {

// Stores a QTextCharFormat::UnderlineStyle in the 16-bit value of an entry, so a single field can
// hold a style, a character or a picture kind. The parser keeps it as a small integer in its
// character properties.
constexpr char16_t underline(QTextCharFormat::UnderlineStyle style) { return char16_t(style); }
// The same for a PictKind; pictureWord casts the value back to PictKind for the picture being
// read.
constexpr char16_t pict(PictKind kind) { return char16_t(kind); }

// A function-local static: C++ guarantees it is constructed only once, on the first call, even
// when first calls overlap. Its string_view keys view string literals, which last for the whole
// program.
const std::unordered_map<std::string_view, KeywordEntry> &table()
{
    using U = QTextCharFormat;
    // Several spellings fold into one meaning: word, double and thick underlines all become a
    // single line, qd reads as justified, pnlvl as pnlvlbody, and sect, page, column and row all
    // end a paragraph. cell inserts a tab and line inserts U+2028. u is listed, yet the parser
    // resolves it before calling LookUpKeyword. The Kw order matters to the parser: entries at or
    // below PlainDest are destinations, and only those are honoured after \*.
    static const std::unordered_map<std::string_view, KeywordEntry> words = {
        {"fonttbl", {Kw::FontTable}}, {"colortbl", {Kw::ColorTable}}, {"listtable", {Kw::ListTable}},
        {"listoverridetable", {Kw::ListOverrideTable}}, {"pict", {Kw::Pict}}, {"pn", {Kw::Pn}},
        {"upr", {Kw::Upr}}, {"ud", {Kw::Ud}}, {"shp", {Kw::Shp}}, {"shpinst", {Kw::ShpInst}},
        {"shprslt", {Kw::ShpRslt}},
        // dropped with their content
        {"stylesheet", {Kw::SkipDest}}, {"info", {Kw::SkipDest}}, {"header", {Kw::SkipDest}},
        {"headerl", {Kw::SkipDest}}, {"headerr", {Kw::SkipDest}}, {"headerf", {Kw::SkipDest}},
        {"footer", {Kw::SkipDest}}, {"footerl", {Kw::SkipDest}}, {"footerr", {Kw::SkipDest}},
        {"footerf", {Kw::SkipDest}}, {"footnote", {Kw::SkipDest}}, {"annotation", {Kw::SkipDest}},
        {"atnid", {Kw::SkipDest}}, {"atnauthor", {Kw::SkipDest}}, {"pntext", {Kw::SkipDest}},
        {"listtext", {Kw::SkipDest}}, {"pntxta", {Kw::SkipDest}}, {"pntxtb", {Kw::SkipDest}},
        {"nonshppict", {Kw::SkipDest}}, {"fldinst", {Kw::SkipDest}}, {"xe", {Kw::SkipDest}},
        {"tc", {Kw::SkipDest}}, {"txe", {Kw::SkipDest}}, {"rxe", {Kw::SkipDest}},
        {"bkmkstart", {Kw::SkipDest}}, {"bkmkend", {Kw::SkipDest}}, {"objdata", {Kw::SkipDest}},
        {"objclass", {Kw::SkipDest}}, {"objname", {Kw::SkipDest}}, {"objalias", {Kw::SkipDest}},
        {"objsect", {Kw::SkipDest}}, {"falt", {Kw::SkipDest}}, {"panose", {Kw::SkipDest}},
        {"leveltext", {Kw::SkipDest}}, {"levelnumbers", {Kw::SkipDest}}, {"ftnsep", {Kw::SkipDest}},
        {"ftnsepc", {Kw::SkipDest}}, {"aftnsep", {Kw::SkipDest}}, {"aftnsepc", {Kw::SkipDest}},
        {"ftncn", {Kw::SkipDest}}, {"aftncn", {Kw::SkipDest}}, {"revtbl", {Kw::SkipDest}},
        {"template", {Kw::SkipDest}}, {"do", {Kw::SkipDest}}, {"comment", {Kw::SkipDest}},
        {"private", {Kw::SkipDest}}, {"docvar", {Kw::SkipDest}}, {"userprops", {Kw::SkipDest}},
        // read as they stand
        {"shppict", {Kw::PlainDest}}, {"object", {Kw::PlainDest}}, {"result", {Kw::PlainDest}},
        {"field", {Kw::PlainDest}}, {"fldrslt", {Kw::PlainDest}}, {"shpgrp", {Kw::PlainDest}},
        // document
        {"ansi", {Kw::Ansi, 1252}}, {"mac", {Kw::Ansi, 10000}}, {"pc", {Kw::Ansi, 437}},
        {"pca", {Kw::Ansi, 850}}, {"ansicpg", {Kw::AnsiCpg}}, {"deff", {Kw::Deff}}, {"uc", {Kw::Uc}},
        {"u", {Kw::U}},
        // tables
        {"f", {Kw::F}}, {"fcharset", {Kw::FCharset}}, {"cpg", {Kw::Cpg}}, {"red", {Kw::Red}},
        {"green", {Kw::Green}}, {"blue", {Kw::Blue}},
        // characters
        {"plain", {Kw::Plain}}, {"b", {Kw::Bold}}, {"i", {Kw::Italic}},
        {"ul", {Kw::Underline, underline(U::SingleUnderline)}},
        {"ulw", {Kw::Underline, underline(U::SingleUnderline)}},
        {"uldb", {Kw::Underline, underline(U::SingleUnderline)}},
        {"ulth", {Kw::Underline, underline(U::SingleUnderline)}},
        {"uld", {Kw::Underline, underline(U::DotLine)}},
        {"ulthd", {Kw::Underline, underline(U::DotLine)}},
        {"uldash", {Kw::Underline, underline(U::DashUnderline)}},
        {"ulthdash", {Kw::Underline, underline(U::DashUnderline)}},
        {"ulldash", {Kw::Underline, underline(U::DashUnderline)}},
        {"uldashd", {Kw::Underline, underline(U::DashDotLine)}},
        {"uldashdd", {Kw::Underline, underline(U::DashDotDotLine)}},
        {"ulwave", {Kw::Underline, underline(U::WaveUnderline)}},
        {"ulhwave", {Kw::Underline, underline(U::WaveUnderline)}},
        {"ululdbwave", {Kw::Underline, underline(U::WaveUnderline)}},
        {"ulnone", {Kw::UnderlineNone}}, {"strike", {Kw::Strike}}, {"striked", {Kw::Strike}},
        {"fs", {Kw::FontSize}}, {"cf", {Kw::Foreground}}, {"cb", {Kw::Background}},
        {"chcbpat", {Kw::Background}}, {"highlight", {Kw::Background}}, {"super", {Kw::Super}},
        {"sub", {Kw::Sub}}, {"nosupersub", {Kw::NoSuperSub}}, {"up", {Kw::Up}}, {"dn", {Kw::Dn}},
        {"v", {Kw::Hidden}}, {"loch", {Kw::Loch}}, {"hich", {Kw::Hich}}, {"dbch", {Kw::Dbch}},
        {"rtlch", {Kw::Rtlch}}, {"ltrch", {Kw::Ltrch}}, {"af", {Kw::Af}}, {"afs", {Kw::Afs}},
        {"ab", {Kw::Ab}}, {"ai", {Kw::Ai}},
        // paragraphs, breaks and special characters
        {"pard", {Kw::Pard}}, {"par", {Kw::Par}}, {"ql", {Kw::Ql}}, {"qc", {Kw::Qc}}, {"qr", {Kw::Qr}},
        {"qj", {Kw::Qj}}, {"qd", {Kw::Qj}}, {"ls", {Kw::Ls}},
        {"sect", {Kw::Break}}, {"page", {Kw::Break}}, {"column", {Kw::Break}}, {"row", {Kw::Break}},
        {"nestrow", {Kw::Break}},
        {"tab", {Kw::Char, u'\t'}}, {"cell", {Kw::Char, u'\t'}}, {"nestcell", {Kw::Char, u'\t'}},
        {"line", {Kw::Char, 0x2028}}, {"bullet", {Kw::Char, 0x2022}}, {"emdash", {Kw::Char, 0x2014}},
        {"endash", {Kw::Char, 0x2013}}, {"emspace", {Kw::Char, 0x2003}}, {"enspace", {Kw::Char, 0x2002}},
        {"qmspace", {Kw::Char, 0x2005}}, {"lquote", {Kw::Char, 0x2018}}, {"rquote", {Kw::Char, 0x2019}},
        {"ldblquote", {Kw::Char, 0x201C}}, {"rdblquote", {Kw::Char, 0x201D}}, {"zwj", {Kw::Char, 0x200D}},
        {"zwnj", {Kw::Char, 0x200C}}, {"ltrmark", {Kw::Char, 0x200E}}, {"rtlmark", {Kw::Char, 0x200F}},
        // lists
        {"list", {Kw::List}}, {"listlevel", {Kw::ListLevel}}, {"levelnfc", {Kw::LevelNfc}},
        {"levelnfcn", {Kw::LevelNfc}}, {"listid", {Kw::ListId}}, {"pnlvlblt", {Kw::PnLvlBlt}},
        {"pnlvlbody", {Kw::PnLvlBody}}, {"pnlvlcont", {Kw::PnLvlCont}}, {"pnlvl", {Kw::PnLvlBody}},
        {"pndec", {Kw::PnNumberStyle}}, {"pnucltr", {Kw::PnNumberStyle}}, {"pnlcltr", {Kw::PnNumberStyle}},
        {"pnucrm", {Kw::PnNumberStyle}}, {"pnlcrm", {Kw::PnNumberStyle}}, {"pnord", {Kw::PnNumberStyle}},
        {"pncard", {Kw::PnNumberStyle}}, {"pnordt", {Kw::PnNumberStyle}},
        // pictures
        {"pngblip", {Kw::PictType, pict(PictKind::Png)}}, {"jpegblip", {Kw::PictType, pict(PictKind::Jpeg)}},
        {"emfblip", {Kw::PictType, pict(PictKind::Emf)}}, {"wmetafile", {Kw::PictType, pict(PictKind::Wmf)}},
        {"dibitmap", {Kw::PictType, pict(PictKind::Dib)}}, {"wbitmap", {Kw::PictType, pict(PictKind::Ddb)}},
        {"macpict", {Kw::PictType, pict(PictKind::MacPict)}},
        {"pmmetafile", {Kw::PictType, pict(PictKind::Os2)}},
        {"picw", {Kw::PicW}}, {"pich", {Kw::PicH}}, {"picwgoal", {Kw::PicWGoal}}, {"pichgoal", {Kw::PicHGoal}},
        {"picscalex", {Kw::PicScaleX}}, {"picscaley", {Kw::PicScaleY}},
        {"wbmbitspixel", {Kw::WbmBitsPixel}}, {"wbmwidthbytes", {Kw::WbmWidthBytes}}, {"bin", {Kw::Bin}},
    };
    return words;
}

} // namespace

// Exact, case-sensitive match. The pointer refers into the static map, which is never modified
// after construction, so it stays valid for the rest of the program and must not be freed.
const KeywordEntry *LookUpKeyword(std::string_view word)
{
    // After the first call this only hashes word and probes the map. No key conversion or
    // allocation is needed, since the keys are string_views too.
    const auto &words = table();
    auto found = words.find(word);
    return found == words.end() ? nullptr : &found->second;
}
