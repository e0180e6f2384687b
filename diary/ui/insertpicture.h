#pragma once

#include <QString>

class ClipboardWriter;
class QTextEdit;

// "添加到日记" of the picture list: the picture goes into a diary editor as the editor's
// own picture button puts it there (reduced to 600 pixels wide, the file's bytes kept
// when they show the picture unchanged) and onto the clipboard, which it replaces.
// False, with error, when the file cannot be read as a picture or editor is not a diary
// editor.
bool InsertPictureIntoEditor(const QString &file, QTextEdit *editor, ClipboardWriter &clipboard,
                             QString *error = nullptr);
