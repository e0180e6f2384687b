#pragma once

#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfstate.h"

#include <QPointer>
#include <QSize>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextList>

class QTextDocument;

// Puts what the parser read into a QTextDocument: runs of formatted text, pictures and
// paragraphs with their alignment and list. A paragraph mark opens the next paragraph
// only when something follows it, so the mark that ends every RTF page adds no empty
// paragraph. It also enforces the limits on paragraphs, runs and pictures.
class DocumentBuilder
{
public:
    DocumentBuilder(QTextDocument *doc, const RtfTables &tables,
                    const RtfReadLimits &limits, ReadWarnings &warnings);

    void text(const QString &text, const CharProps &props);
    void picture(const QString &name, QSize displaySize);
    void paragraph(const ParaProps &props);
    /// Ends the document; props are those of a last paragraph that has no mark.
    void finish(const ParaProps &props);

    int pictures() const { return m_pictures; }
    bool picturesFull() const { return m_pictures >= m_limits.maxPictures; }

private:
    void openPendingParagraph();
    void insertRun(const QString &text, const CharProps &props);
    QTextCharFormat charFormat(const CharProps &props);
    void applyParagraph(const ParaProps &props);

    QTextCursor m_cursor;
    const RtfTables &m_tables;
    const RtfReadLimits &m_limits;
    ReadWarnings &m_warnings;
    bool m_pendingParagraph = false;
    int m_paragraphs = 1;
    int m_runs = 0;
    int m_pictures = 0;
    // The formats made so far: a page uses a handful, alternating run by run.
    QList<std::pair<CharProps, QTextCharFormat>> m_formats;
    QTextCharFormat m_lastFormat;
    bool m_haveLastFormat = false;
    QPointer<QTextList> m_list;
    ListKind m_listKind = ListKind::None;
};

/// Removes what a QTextDocument must not receive as text: control characters (a tab
/// stays), the object and frame marks it uses itself, lone surrogates. A paragraph
/// separator becomes a line break, so text never splits a paragraph behind the reader's back.
QString SanitizedText(const QString &text);
