/*
 * Turns a QTextDocument, or a range of its characters, into RTF bytes, and saves a whole page to
 * disk. WriteRtf builds a Writer that walks the blocks covering the range. For each paragraph it
 * writes the alignment and list mark, then each fragment as a formatted text run or a picture,
 * into a body buffer. Fonts and colours met along the way are collected into tables, so the header
 * holding those tables is built only after the body and placed in front of it. Pictures come from
 * the document's PagePictures store when there is one, and pictures encoded here are kept there
 * for later saves.
 */
#include "diary/rtf/rtfwriter.h"

#include "diary/rtf/pagepictures.h"
#include "diary/rtf/picturebytes.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <charconv>
#include <optional>

namespace {

// Converts shown picture sizes in pixels to the twips of \picwgoal and \pichgoal: a picture shown
// 200 pixels wide gets 3000.
constexpr int TwipsPerPixel = 15;
constexpr int TextLineLength = 200;  // a line break in the file after this many bytes of text
constexpr int HexBytesPerLine = 64;  // 128 hex digits a line, as word processors write
constexpr int ListIndentTwips = 360; // a quarter inch for the bullet or number

// True only when every character is printable ASCII (0x20 to 0x7e), and true for an empty view;
// tabs and line breaks make it false, which sends text through the escaping path.
bool isPlainAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Characters QTextDocument uses for its own structure (objects, frames, paragraphs),
// never text of the page.
bool isDocumentMark(char16_t c)
{
    return c == QChar::ObjectReplacementCharacter || c == 0xFDD0 || c == 0xFDD1 || c == 0x2029;
}

QByteArray rtfUnderline(QTextCharFormat::UnderlineStyle style)
{
    switch (style) {
    case QTextCharFormat::NoUnderline: return {};
    case QTextCharFormat::DashUnderline: return "\\uldash";
    case QTextCharFormat::DotLine: return "\\uld";
    case QTextCharFormat::DashDotLine: return "\\uldashd";
    case QTextCharFormat::DashDotDotLine: return "\\uldashdd";
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline: return "\\ulwave";
    default: return "\\ul";
    }
}

// The picture of an image format as the writer needs it, whatever the document holds.
std::optional<PagePicture> pictureOf(const QTextDocument &doc, const QString &name)
{
    PagePictures *store = PagePictures::find(&doc);
    // A picture the store holds in writable form is returned as stored; one the store knows but
    // cannot write is skipped rather than re-encoded from the document.
    if (store) {
        if (const PagePicture *pic = store->forWriting(name))
            return *pic;
        if (store->picture(name)) // in the store but with no RTF form
            return std::nullopt;
    }
    // A picture the document holds itself (pixels, or a file it names): encoded once and,
    // when the document has a store, kept there for the next save.
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(name));
    QImage image;
    PagePicture pic;
    if (resource.userType() == QMetaType::QImage) {
        image = resource.value<QImage>();
    } else if (resource.userType() == QMetaType::QPixmap) {
        image = resource.value<QPixmap>().toImage();
    } else if (resource.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = resource.toByteArray();
        const QByteArray format = SniffPictureFormat(bytes);
        // PNG and JPEG bytes are written unchanged, with their size probed from the bytes; any
        // other format is decoded, capped at MaxConvertedSide, and re-encoded below.
        if (format == "png" || format == "jpeg")
            pic = {bytes, format, ProbePictureSize(bytes, format), {}, {}};
        else
            image = DecodePicture(bytes, format, MaxConvertedSide);
    }
    // Reached for images, pixmaps, bytes that were decoded, and resources of any other type; an
    // image EncodeForPage cannot encode (empty format) leaves the picture out of the output.
    if (pic.bytes.isEmpty()) {
        const EncodedImage encoded = EncodeForPage(image);
        if (encoded.format.isEmpty())
            return std::nullopt;
        pic = {encoded.bytes, encoded.format, image.size(), {}, {}};
    }
    if (store)
        store->keepAs(name, pic);
    return pic;
}

// Holds one conversion: the range, the body written so far, the current line length and the font
// and colour tables, which only grow while write() runs.
class Writer
{
public:
    // A negative to means the whole document, and then every paragraph gets its paragraph mark; a
    // to past the end is clamped to characterCount().
    Writer(const QTextDocument &doc, int from, int to)
        : m_doc(doc), m_from(std::max(from, 0)),
          m_to(to < 0 ? doc.characterCount() : std::min(to, doc.characterCount())), m_wholeDocument(to < 0)
    {
        // Font 0 is the document's own font; a document that names none (made without a
        // display) gets the diary's standard face.
        const QString family = doc.defaultFont().family();
        m_fonts.append(family.isEmpty() ? QStringLiteral("宋体") : family);
        // Colour 0 is a placeholder for the reader's automatic colour: the header writes it as the
        // empty first entry of \colortbl, so real colours start at index 1.
        m_colours.append(QColor());
    }

    QByteArray write()
    {
        m_body.reserve(4096);
        // The walk starts at the block holding m_from and stops at a block starting at or after
        // m_to, except a block starting exactly at m_from. An empty range at a paragraph start
        // therefore still writes that paragraph's start, with no text.
        for (QTextBlock block = m_doc.findBlock(m_from); block.isValid(); block = block.next()) {
            if (block.position() >= m_to && !(block.position() == m_from))
                break;
            writeBlock(block);
        }
        // The header is built last because fontIndex and colourIndex fill the tables while the
        // body is written; the closing brace ends the group the header opens.
        QByteArray out = header();
        out.reserve(out.size() + m_body.size() + 4);
        out += m_body;
        out += "}\r\n";
        return out;
    }

private:
    void writeBlock(const QTextBlock &block)
    {
        writeParagraphStart(block);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Each fragment is cut to its part inside [m_from, m_to): a fragment at 10 of length
            // 8, with m_from 12 and m_to past 18, contributes its characters 2 to 7.
            const int start = std::max(fragment.position(), m_from);
            const int end = std::min(fragment.position() + fragment.length(), m_to);
            if (start >= end)
                continue;
            const QString text = fragment.text().mid(start - fragment.position(), end - start);
            const QTextCharFormat format = fragment.charFormat();
            // An image fragment holds one object replacement character per picture, so each
            // character writes the picture once; fragments of other object types are left out.
            if (format.isImageFormat()) {
                for (qsizetype i = 0; i < text.size(); ++i)
                    writePicture(format.toImageFormat());
            } else if (format.objectType() == QTextFormat::NoObject) {
                writeRun(text, format);
            }
        }
        // The paragraph mark: every paragraph of a whole page has one; a selection has
        // one where it includes the paragraph's end.
        const int separator = block.position() + block.length() - 1;
        if (m_wholeDocument || separator < m_to)
            m_body += "\\par\r\n";
        // The count restarts at each paragraph, whether or not a mark was written.
        m_lineLength = 0;
    }

    void writeParagraphStart(const QTextBlock &block)
    {
        // \pard\plain resets paragraph and character properties, so nothing carries over from the
        // previous paragraph; each run then sets its own format inside its own group.
        m_body += "\\pard\\plain";
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // Centre is tested before justify and right; right counts only when left is not also set,
        // and anything else, including no alignment, is written as \ql.
        if (align & Qt::AlignHCenter)
            m_body += "\\qc";
        else if (align & Qt::AlignJustify)
            m_body += "\\qj";
        else if ((align & Qt::AlignRight) && !(align & Qt::AlignLeft))
            m_body += "\\qr";
        else
            m_body += "\\ql";
        if (const QTextList *list = block.textList())
            writeListMark(*list, block);
        // The space ends the last control word, so the text that follows is not read as part of
        // it.
        m_body += ' ';
    }

    // Bullets and numbers in the \pn form, which every reader understands; the shown
    // mark goes in \pntext for readers that understand neither.
    void writeListMark(const QTextList &list, const QTextBlock &block)
    {
        // Disc, circle, square and an undefined style all become a bullet; every other style is
        // written as decimal numbers followed by a period.
        const QTextListFormat::Style style = list.format().style();
        const bool bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare || style == QTextListFormat::ListStyleUndefined;
        // Hanging indent: the body is indented 360 twips and the first line pulled back by the
        // same, so the mark sits at the margin and the text lines up after the tab.
        const QByteArray indent = "\\fi-" + QByteArray::number(ListIndentTwips) + "\\li"
            + QByteArray::number(ListIndentTwips);
        if (bullet) {
            m_body += "{\\pntext\\f0 \\u8226?\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent"
                + QByteArray::number(ListIndentTwips) + "{\\pntxtb\\u8226?}}" + indent;
        } else {
            // itemNumber counts from zero, so the third item of the list shows 3.
            m_body += "{\\pntext\\f0 " + QByteArray::number(list.itemNumber(block) + 1)
                + ".\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnf0\\pnindent"
                + QByteArray::number(ListIndentTwips) + "{\\pntxta .}}" + indent;
        }
    }

    void writeRun(const QString &text, const QTextCharFormat &format)
    {
        const QStringList families = format.fontFamilies().toStringList();
        // Only the first of the format's families is used, and a run naming none uses font 0; the
        // same index goes to \f and \af, so both the low and the double-byte text of the run use
        // it.
        const QByteArray font = QByteArray::number(fontIndex(families.isEmpty() ? m_fonts.first() : families.first()));
        m_body += "{\\f" + font + "\\dbch\\af" + font + "\\loch\\fs" + QByteArray::number(halfPoints(format));
        // DemiBold and heavier weights are written as bold.
        if (format.fontWeight() >= QFont::DemiBold)
            m_body += "\\b";
        if (format.fontItalic())
            m_body += "\\i";
        m_body += rtfUnderline(format.fontUnderline() && format.underlineStyle() == QTextCharFormat::NoUnderline
                                   ? QTextCharFormat::SingleUnderline
                                   : format.underlineStyle());
        if (format.fontStrikeOut())
            m_body += "\\strike";
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
            m_body += "\\cf" + QByteArray::number(colourIndex(format.foreground().color()));
        // The background goes both as shading and as highlight, with the same colour-table index.
        if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush) {
            const QByteArray index = QByteArray::number(colourIndex(format.background().color()));
            m_body += "\\chcbpat" + index + "\\highlight" + index;
        }
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            m_body += "\\super";
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            m_body += "\\sub";
        m_body += ' ';
        // A rough allowance for the control words just written, so runs of short text still get
        // line breaks.
        m_lineLength += 40;
        writeText(text);
        m_body += '}';
    }

    // Gives the size in half points, as \fs expects. A point size wins, then a pixel size at 0.75
    // points per pixel (16 px gives 12 pt, so 24), then the document's default font, then 12 pt.
    // The result is clamped to 2..3276.
    int halfPoints(const QTextCharFormat &format) const
    {
        double points = format.fontPointSize();
        if (points <= 0 && format.hasProperty(QTextFormat::FontPixelSize))
            points = format.intProperty(QTextFormat::FontPixelSize) * 0.75;
        if (points <= 0)
            points = m_doc.defaultFont().pointSizeF();
        if (points <= 0)
            points = 12;
        return std::clamp(qRound(points * 2), 2, 3276);
    }

    void writeText(QStringView text)
    {
        // Text that needs no escaping is appended whole and counted once, so a line break can only
        // follow it.
        if (isPlainAscii(text) && !text.contains(u'\\') && !text.contains(u'{') && !text.contains(u'}')) {
            m_body += text.toLatin1();
            breakLongLine(text.size());
            return;
        }
        // Characters are escaped one by one; control characters other than tab and the line
        // separator, and the document's structure marks, produce no output but still count toward
        // the line length.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'\\' || c == u'{' || c == u'}') {
                m_body += '\\';
                m_body += char(c);
            } else if (c >= 0x20 && c < 0x7f) {
                m_body += char(c);
            } else if (c == u'\t') {
                m_body += "\\tab ";
            } else if (c == QChar::LineSeparator) {
                m_body += "\\line ";
            } else if (c == 0x00A0) {
                m_body += "\\~";
            } else if (c == 0x00AD) {
                m_body += "\\-";
            } else if (c == 0x2011) {
                m_body += "\\_";
            } else if (c >= 0x7f && !isDocumentMark(c)) {
                writeUnicode(c);
            }
            breakLongLine(1);
        }
    }

    // \uN takes a signed 16-bit number; '?' is the fallback for readers without Unicode.
    void writeUnicode(char16_t c)
    {
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, int(qint16(c))).ptr;
        m_body += "\\u";
        m_body.append(digits, end - digits);
        m_body += '?';
        // An estimate of the escape's length, used only for line breaking.
        m_lineLength += 7;
    }

    void breakLongLine(qsizetype added)
    {
        m_lineLength += int(added);
        if (m_lineLength >= TextLineLength) {
            m_body += "\r\n";
            m_lineLength = 0;
        }
    }

    void writePicture(const QTextImageFormat &format)
    {
        const std::optional<PagePicture> pic = pictureOf(m_doc, format.name());
        if (!pic)
            return;
        // The shown size comes from the format. With one side missing, the other follows the
        // aspect ratio: height 100 and 200x100 pixels give width 200; without pixels it is square.
        // With neither side given, the pixel size or 64x64 is used.
        QSize pixels = pic->pixelSize.isValid() ? pic->pixelSize : QSize();
        QSizeF shown(format.width(), format.height());
        if (shown.width() <= 0 && shown.height() <= 0)
            shown = pixels.isValid() ? QSizeF(pixels) : QSizeF(64, 64);
        else if (shown.width() <= 0)
            shown.setWidth(pixels.isValid() && pixels.height() ? shown.height() * pixels.width() / pixels.height() : shown.height());
        else if (shown.height() <= 0)
            shown.setHeight(pixels.isValid() && pixels.width() ? shown.width() * pixels.height() / pixels.width() : shown.width());

        m_body += "{\\pict";
        // An opaque picture is written with its own keyword and stored extent; otherwise the bytes
        // are PNG or JPEG, with \picw and \pich in pixels taken from the shown size when the pixel
        // size is unknown.
        if (pic->isOpaque()) {
            m_body += '\\' + pic->rtfKeyword + "\\picw" + QByteArray::number(pic->rtfExtent.width()) + "\\pich"
                + QByteArray::number(pic->rtfExtent.height());
        } else {
            if (!pixels.isValid())
                pixels = shown.toSize();
            m_body += (pic->format == "png" ? "\\pngblip" : "\\jpegblip");
            m_body += "\\picw" + QByteArray::number(pixels.width()) + "\\pich" + QByteArray::number(pixels.height());
        }
        // At 15 twips per pixel, a picture shown 64 pixels wide gets \picwgoal960.
        m_body += "\\picwgoal" + QByteArray::number(qRound(shown.width() * TwipsPerPixel)) + "\\pichgoal"
            + QByteArray::number(qRound(shown.height() * TwipsPerPixel)) + "\r\n";
        writeHex(pic->bytes);
        m_body += "}";
        // The hex always ends with a line break, so the text line count restarts.
        m_lineLength = 0;
    }

    void writeHex(const QByteArray &bytes)
    {
        static const char digits[] = "0123456789abcdef";
        const qsizetype n = bytes.size();
        const qsizetype old = m_body.size();
        // The body grows to the largest size needed, then is cut back to what was written. That is
        // two digits per byte and a line break per started line, plus one: 64 bytes reserve 132
        // and use 130; zero bytes reserve 2 and use none.
        m_body.resize(old + n * 2 + (n / HexBytesPerLine + 1) * 2);
        char *out = m_body.data() + old;
        const auto *in = reinterpret_cast<const uchar *>(bytes.constData());
        for (qsizetype i = 0; i < n; ++i) {
            *out++ = digits[in[i] >> 4];
            *out++ = digits[in[i] & 0xf];
            // A line break follows every 64th byte and the last one, so the hex ends on a fresh
            // line.
            if ((i + 1) % HexBytesPerLine == 0 || i + 1 == n) {
                *out++ = '\r';
                *out++ = '\n';
            }
        }
        m_body.truncate(out - m_body.constData());
    }

    int fontIndex(const QString &family)
    {
        // Font indices are positions in m_fonts, matched by exact family text; index 0 is the
        // document's font added by the constructor.
        const qsizetype found = m_fonts.indexOf(family);
        if (found >= 0)
            return int(found);
        m_fonts.append(family);
        return int(m_fonts.size() - 1);
    }

    int colourIndex(const QColor &colour)
    {
        // Alpha is dropped, so colours differing only in transparency share one table entry.
        const QRgb rgb = colour.rgb() & 0xffffff;
        auto found = m_colourIndex.constFind(rgb);
        if (found != m_colourIndex.constEnd())
            return found.value();
        m_colours.append(QColor(rgb));
        const int index = int(m_colours.size() - 1);
        m_colourIndex.insert(rgb, index);
        return index;
    }

    QByteArray header() const
    {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\r\n{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i)
            out += fontEntry(int(i), m_fonts.at(i));
        out += "}\r\n{\\colortbl;";
        for (qsizetype i = 1; i < m_colours.size(); ++i) {
            const QColor c = m_colours.at(i);
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                + QByteArray::number(c.blue()) + ';';
        }
        out += "}\r\n{\\*\\generator Pipalu;}\r\n";
        return out;
    }

    // A Chinese font name goes in GBK under \fcharset134, the form every Chinese word
    // processor reads; a name GBK cannot hold goes as \uN.
    static QByteArray fontEntry(int index, QString name)
    {
        // A semicolon would end the font entry early, so it is removed from the name.
        name.remove(QLatin1Char(';'));
        QByteArray entry = "{\\f" + QByteArray::number(index) + "\\fnil";
        if (isPlainAscii(name)) {
            QByteArray ascii = name.toLatin1();
            // Backslash and braces are escaped so the name cannot open or close an RTF group.
            ascii.replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}");
            return entry + "\\fcharset0 " + ascii + ";}";
        }
        QStringEncoder gbk("GBK");
        const QByteArray encoded = gbk.isValid() ? QByteArray(gbk.encode(name)) : QByteArray();
        if (gbk.isValid() && !gbk.hasError()) {
            entry += "\\fcharset134 ";
            for (char b : encoded) {
                if (uchar(b) < 0x80 && b != '\\' && b != '{' && b != '}') {
                    entry += b;
                } else {
                    static const char digits[] = "0123456789abcdef";
                    entry += "\\'";
                    entry += digits[uchar(b) >> 4];
                    entry += digits[uchar(b) & 0xf];
                }
            }
            return entry + ";}";
        }
        entry += "\\fcharset0 ";
        for (QChar c : name) {
            if (c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'\\' && c != u'{' && c != u'}')
                entry += char(c.unicode());
            else
                entry += "\\u" + QByteArray::number(int(qint16(c.unicode()))) + '?';
        }
        return entry + ";}";
    }

    const QTextDocument &m_doc;
    // Bounds of the written range, already clamped by the constructor.
    const int m_from;
    const int m_to;
    const bool m_wholeDocument;
    QByteArray m_body;
    // Approximate bytes of text on the current line of the file, read by breakLongLine.
    int m_lineLength = 0;
    QStringList m_fonts;
    QList<QColor> m_colours;
    // Finds a colour's table index by its RGB, so each colour is listed once.
    QHash<QRgb, int> m_colourIndex;
};

} // namespace

QByteArray WriteRtf(const QTextDocument &doc, int from, int to)
{
    // A negative to keeps its meaning of the document's end and is never swapped.
    if (to >= 0 && to < from) // a selection made backwards
        std::swap(from, to);
    return Writer(doc, from, to).write();
}

bool WriteRtfFile(const QTextDocument &doc, const QString &path, QString *error, qsizetype maxBytes)
{
    // The whole page is built in memory first, so its size is known before anything touches the
    // disk.
    const QByteArray bytes = WriteRtf(doc);
    if (bytes.size() > maxBytes) {
        // Rounds up to whole megabytes: 5,242,881 bytes shows as 6. The limit itself is shown
        // rounded down.
        const auto megabytes = [](qsizetype n) { return (n + 1024 * 1024 - 1) / (1024 * 1024); };
        if (error)
            *error = QStringLiteral("日记太大（%1 MB），超过日记页可读的 %2 MB。请删去一些图片或换用较小的图片后再保存")
                         .arg(megabytes(bytes.size()))
                         .arg(maxBytes / (1024 * 1024));
        return false;
    }
    QSaveFile file(path);
    // Each step must succeed in order, and a short write counts as a failure; cancelWriting then
    // discards the unfinished data instead of replacing path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法保存日记文件“%1”：%2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}
