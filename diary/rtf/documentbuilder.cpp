/*
 * Builds a QTextDocument from the parser's calls through one cursor, inside a single edit block
 * that finish() closes. Text is cleaned and split into double-byte and other runs. Each run gets a
 * character format cached by its CharProps. A paragraph mark applies alignment and list to the
 * current block and defers opening the next block until text or a picture arrives. Once the
 * paragraph or run limits are reached, output falls back to line breaks or reused formats, with a
 * warning.
 */
#include "diary/rtf/documentbuilder.h"

#include <QTextDocument>

namespace {

// Characters the builder splits double-byte text by: CJK scripts, punctuation and
// full-width forms take the associated (\dbch) formatting.
bool isDoubleByte(char16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F)
        || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFFEF);
}

// White space and surrogate halves take the formatting of the text around them.
bool isNeutral(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x2028 || c == 0x3000 || QChar::isSurrogate(c);
}

bool isUnwanted(char16_t c)
{
    // Tab is the only control character kept. 0x2029 and surrogates are listed here so the fast
    // scan in SanitizedText stops on them; the rewrite loop then maps them instead of dropping
    // them.
    return (c < 0x20 && c != u'\t') || c == 0x7F || c == QChar::ObjectReplacementCharacter || c == 0xFDD0 || c == 0xFDD1
        || c == 0x2029 || c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c);
}

QTextListFormat::Style listStyle(ListKind kind)
{
    return kind == ListKind::Number ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
}

Qt::Alignment alignment(ParaAlign align)
{
    switch (align) {
    case ParaAlign::Center: return Qt::AlignHCenter;
    case ParaAlign::Right: return Qt::AlignRight;
    case ParaAlign::Justify: return Qt::AlignJustify;
    case ParaAlign::Left: break;
    }
    return Qt::AlignLeft;
}

} // namespace

QString SanitizedText(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    // Fast path: text with no unwanted character is returned as it is, without building a copy.
    while (i < n && !isUnwanted(s[i]))
        ++i;
    if (i == n)
        return text;
    QString clean;
    clean.reserve(n);
    clean.append(text.constData(), i);
    for (; i < n; ++i) {
        const char16_t c = s[i];
        // A valid surrogate pair is kept whole and i skips its low half; a lone half becomes
        // U+FFFD.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            clean.append(QChar(c)).append(QChar(s[++i]));
        } else if (c == 0x2029) {
            clean.append(QChar(QChar::LineSeparator));
        } else if (QChar::isSurrogate(c)) {
            clean.append(QChar(QChar::ReplacementCharacter));
        } else if (!isUnwanted(c)) {
            clean.append(QChar(c));
        }
    }
    return clean;
}

DocumentBuilder::DocumentBuilder(QTextDocument *doc, const RtfTables &tables,
                                 const RtfReadLimits &limits, ReadWarnings &warnings)
    : m_cursor(doc), m_tables(tables), m_limits(limits), m_warnings(warnings)
{
    // One edit block: a document shown in an editor is laid out once, at the end.
    m_cursor.beginEditBlock();
}

void DocumentBuilder::openPendingParagraph()
{
    if (!m_pendingParagraph)
        return;
    m_pendingParagraph = false;
    // A plain block format: the new paragraph must not join the list of the previous one.
    m_cursor.insertBlock(QTextBlockFormat());
    // The count starts at 1 for the block every document already has, so it counts blocks in the
    // document.
    ++m_paragraphs;
}

void DocumentBuilder::text(const QString &text, const CharProps &props)
{
    const QString clean = SanitizedText(text);
    // Text that is empty after cleaning opens no pending block, so stray control characters after
    // the last mark add no empty paragraph.
    if (clean.isEmpty())
        return;
    openPendingParagraph();
    if (!props.hasOwnDoubleByteSet()) {
        insertRun(clean, props);
        return;
    }
    // Split into double-byte and other stretches; white space joins the stretch it is in.
    const CharProps doubleByte = props.doubleByte();
    qsizetype start = 0;
    int current = -1; // -1 undecided, 0 other, 1 double-byte
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const char16_t c = clean.at(i).unicode();
        if (isNeutral(c))
            continue;
        const int kind = isDoubleByte(c) ? 1 : 0;
        if (current >= 0 && kind != current) {
            insertRun(clean.mid(start, i - start), current ? doubleByte : props);
            start = i;
        }
        current = kind;
    }
    // The last stretch runs to the end. Text of only neutral characters leaves current at -1 and
    // takes props. Example: "ab 中文" inserts "ab " with props when 中 switches the kind, then "中文"
    // with the double-byte props.
    insertRun(clean.mid(start), current == 1 ? doubleByte : props);
}

void DocumentBuilder::insertRun(const QString &text, const CharProps &props)
{
    // Past maxRuns no new format is made and the last one is reused. The first run always gets its
    // own format, because m_haveLastFormat is still false then.
    if (m_runs >= m_limits.maxRuns && m_haveLastFormat) {
        m_warnings.add(QStringLiteral("格式变化过多，其余文字沿用前面的格式"));
        m_cursor.insertText(text, m_lastFormat);
        return;
    }
    ++m_runs;
    m_cursor.insertText(text, charFormat(props));
}

QTextCharFormat DocumentBuilder::charFormat(const CharProps &props)
{
    // A linear search of at most 16 cached entries. A hit also becomes the format reused after the
    // run limit.
    for (const auto &[known, format] : std::as_const(m_formats)) {
        if (known == props) {
            m_lastFormat = format;
            m_haveLastFormat = true;
            return format;
        }
    }
    QTextCharFormat format;
    if (const RtfFont *font = m_tables.font(props.font); font && !font->name.isEmpty())
        format.setFontFamilies({font->name});
    // Sizes arrive in half points, so a halfPoints of 21 gives 10.5 pt.
    format.setFontPointSize(props.halfPoints / 2.0);
    if (props.bold)
        format.setFontWeight(QFont::Bold);
    if (props.italic)
        format.setFontItalic(true);
    if (props.underline)
        format.setUnderlineStyle(QTextCharFormat::UnderlineStyle(props.underline));
    if (props.strike)
        format.setFontStrikeOut(true);
    if (const QColor fg = m_tables.colour(props.foreground); fg.isValid())
        format.setForeground(fg);
    if (const QColor bg = m_tables.colour(props.background); bg.isValid())
        format.setBackground(bg);
    if (props.position > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (props.position < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Recent formats first; a page with very many keeps only the last few.
    m_formats.prepend({props, format});
    if (m_formats.size() > 16)
        m_formats.removeLast();
    m_lastFormat = format;
    m_haveLastFormat = true;
    return format;
}

void DocumentBuilder::picture(const QString &name, QSize displaySize)
{
    openPendingParagraph();
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(displaySize.width());
    format.setHeight(displaySize.height());
    m_cursor.insertImage(format);
    ++m_pictures;
}

void DocumentBuilder::paragraph(const ParaProps &props)
{
    openPendingParagraph();
    // Past maxParagraphs the mark becomes a line separator in the current block, with no alignment
    // or list. No pending block is set, so later text stays in this block.
    if (m_paragraphs >= m_limits.maxParagraphs) {
        m_warnings.add(QStringLiteral("段落过多，其余段落以换行相接"));
        m_cursor.insertText(QString(QChar(QChar::LineSeparator)));
        return;
    }
    applyParagraph(props);
    m_pendingParagraph = true;
}

void DocumentBuilder::finish(const ParaProps &props)
{
    // If a mark is still pending, its block was already formatted and the empty next block is
    // never made. Otherwise the unmarked last paragraph takes props here.
    if (!m_pendingParagraph)
        applyParagraph(props);
    m_cursor.endEditBlock();
}

void DocumentBuilder::applyParagraph(const ParaProps &props)
{
    QTextBlockFormat format;
    if (props.align != ParaAlign::Left)
        format.setAlignment(alignment(props.align));
    m_cursor.setBlockFormat(format);
    if (props.list == ListKind::None) {
        m_list = nullptr;
        return;
    }
    // Consecutive paragraphs of the same kind join one list, so numbering continues. A paragraph
    // without a list, or of another kind, breaks it. m_list is a QPointer, so a list the document
    // has deleted reads as null and a new one is made.
    if (m_list && m_listKind == props.list) {
        m_list->add(m_cursor.block());
        return;
    }
    QTextListFormat listFormat;
    listFormat.setStyle(listStyle(props.list));
    listFormat.setIndent(1);
    m_list = m_cursor.createList(listFormat);
    m_listKind = props.list;
}
