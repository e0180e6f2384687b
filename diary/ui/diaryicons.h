#pragma once

#include <QIcon>

// The diary editors' tool button pictures, drawn at run time on a 16 x 16 grid.
enum class DiaryIcon {
    Save, Delete, Undo, Redo, Cut, Copy, Paste, Find, Picture, Emoticon, Object, Export, Floating,
    Bold, Italic, Underline, FontColour, BackColour, AlignLeft, AlignCenter, AlignRight, Bullets,
    Superscript, Subscript,
};

QIcon DiaryIconFor(DiaryIcon icon);
