#pragma once

#include <QtGlobal>

class QFont;

// Qt's PDF writer tells readers which character each glyph stands for by the lowest code
// point the font maps to that glyph. CJK fonts share the glyphs of many unified
// ideographs with Kangxi radicals and compatibility ideographs, so text copied or
// searched in such a PDF would read "⼩" for "小". This puts the unified ideographs back
// into the PDF's character maps, in place: each entry keeps its length, so nothing else
// in the file moves.

/// Rewrites the ToUnicode entries of pdf (size bytes) naming a radical or compatibility
/// ideograph that font draws with the glyph of a unified ideograph. Returns how many.
int RepairCjkTextMap(uchar *pdf, qint64 size, const QFont &font);
