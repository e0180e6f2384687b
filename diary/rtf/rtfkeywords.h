#pragma once

#include <QtGlobal>

#include <string_view>

// The control words the reader acts on. Every other word is ignored (or, after \*,
// makes its group skipped).
enum class Kw : quint8 {
    // destinations
    FontTable, ColorTable, ListTable, ListOverrideTable, Pict, Pn, Upr, Ud, Shp, ShpInst, ShpRslt,
    SkipDest,   // a destination whose content is dropped (\info, \stylesheet, \header, ...)
    PlainDest,  // a destination whose content is read as it stands (\shppict, \object, \fldrslt, ...)
    // document
    Ansi, AnsiCpg, Deff, Uc, U,
    // font and colour tables
    F, FCharset, Cpg, Red, Green, Blue,
    // characters
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, FontSize, Foreground, Background,
    Super, Sub, NoSuperSub, Up, Dn, Hidden, Loch, Hich, Dbch, Rtlch, Ltrch, Af, Afs, Ab, Ai,
    // paragraphs and breaks
    Pard, Par, Ql, Qc, Qr, Qj, Ls, Char, Break,
    // list tables and old-style numbering
    List, ListLevel, LevelNfc, ListId, PnLvlBlt, PnLvlBody, PnLvlCont, PnNumberStyle,
    // pictures
    PictType, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY, WbmBitsPixel, WbmWidthBytes, Bin,
};

/// Picture data types, the value of a Kw::PictType entry.
enum class PictKind : quint8 { Unknown, Png, Jpeg, Emf, Wmf, Dib, Ddb, MacPict, Os2 };

struct KeywordEntry
{
    Kw kw;
    char16_t value = 0; ///< the character of Kw::Char, the style of Kw::Underline, the PictKind of Kw::PictType
};

/// The entry of a control word, or nullptr for a word the reader does not act on.
const KeywordEntry *LookUpKeyword(std::string_view word);
