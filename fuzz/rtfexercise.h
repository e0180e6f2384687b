#pragma once

// One pass of the RTF reader over untrusted bytes, shared by the fuzz target and the
// corpus replay test: read, decode every picture, write the page again, read that back,
// and paste a copied selection.

#include "diary/rtf/pagepictures.h"
#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfwriter.h"

#include <QTextCursor>
#include <QTextDocument>

/// Runs the pass; returns false with *failure set when the page's text did not survive
/// the round trip through the writer.
inline bool ExerciseRtfReader(const QByteArray &bytes, QString *failure)
{
    auto visibleText = [](const QTextDocument &doc) {
        QString text = doc.toPlainText();
        text.remove(QChar(QChar::ObjectReplacementCharacter));
        return text;
    };
    QTextDocument doc;
    const RtfReadResult read = ReadRtf(bytes, &doc);
    if (!read.ok)
        return true; // refused as a whole (too large): nothing to check
    if (const PagePictures *pictures = PagePictures::find(&doc))
        for (const QString &name : pictures->names())
            (void)pictures->image(name);

    QTextDocument again;
    const RtfReadResult reread = ReadRtf(WriteRtf(doc), &again);
    if (!reread.ok || reread.source != RtfReadResult::Source::Rtf) {
        *failure = QStringLiteral("the written page could not be read again");
        return false;
    }
    if (visibleText(again) != visibleText(doc)) {
        *failure = QStringLiteral("the round trip changed the text");
        return false;
    }

    // Copy the middle third and paste it into the middle of the page read back.
    const int length = doc.characterCount();
    QTextCursor middle(&again);
    middle.setPosition(again.characterCount() / 2);
    if (!InsertRtf(middle, WriteRtf(doc, length / 3, 2 * length / 3)).ok) {
        *failure = QStringLiteral("a copied selection could not be pasted");
        return false;
    }
    return true;
}
