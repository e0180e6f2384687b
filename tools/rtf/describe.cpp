/*
 * Turns a QTextDocument read from an RTF page into JSON: one object per block with its plain text,
 * alignment, list kind and runs, plus a flat list of pictures. Text runs carry font, size, style
 * and colours. Each picture character becomes a run holding only its index into the picture list,
 * and that picture entry records its paragraph's index. Picture details come from the PagePictures
 * store found for the document, looked up by the image format's name.
 */
#include "tools/rtf/describe.h"

#include "diary/rtf/pagepictures.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

QString alignmentName(Qt::Alignment align)
{
    // Centre wins over any other bit, then justify; right counts only without left, so anything
    // else, including no bits at all, is left.
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignJustify)
        return QStringLiteral("justify");
    if ((align & Qt::AlignRight) && !(align & Qt::AlignLeft))
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QString bulletName(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return QStringLiteral("none");
    // Disc, circle and square count as bullets; every other list style counts as numbered.
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: return QStringLiteral("bullet");
    default: return QStringLiteral("number");
    }
}

QJsonValue colourOf(const QTextCharFormat &format, QTextFormat::Property property)
{
    // Null both when the format lacks the property and when its brush is NoBrush; otherwise the
    // colour's #rrggbb name.
    if (!format.hasProperty(property) || format.brushProperty(property).style() == Qt::NoBrush)
        return QJsonValue::Null;
    return format.brushProperty(property).color().name();
}

QString positionName(QTextCharFormat::VerticalAlignment align)
{
    switch (align) {
    case QTextCharFormat::AlignSuperScript: return QStringLiteral("super");
    case QTextCharFormat::AlignSubScript: return QStringLiteral("sub");
    default: return QStringLiteral("normal");
    }
}

QJsonObject describeRun(const QString &text, const QTextCharFormat &format, const QTextDocument &doc)
{
    const QStringList families = format.fontFamilies().toStringList();
    QJsonObject run;
    // Line separators inside a paragraph come out as \n, matching the paragraph text.
    run[QStringLiteral("text")] = QString(text).replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    // Falls back to the document's default font when the run names no family, and to its default
    // point size when the run's size is zero or less.
    run[QStringLiteral("font")] = families.isEmpty() ? doc.defaultFont().family() : families.first();
    run[QStringLiteral("size")] = format.fontPointSize() > 0 ? format.fontPointSize() : doc.defaultFont().pointSizeF();
    // DemiBold (600) and heavier count as bold.
    run[QStringLiteral("bold")] = format.fontWeight() >= QFont::DemiBold;
    run[QStringLiteral("italic")] = format.fontItalic();
    run[QStringLiteral("underline")] = format.fontUnderline() || format.underlineStyle() != QTextCharFormat::NoUnderline;
    run[QStringLiteral("strike")] = format.fontStrikeOut();
    run[QStringLiteral("color")] = colourOf(format, QTextFormat::ForegroundBrush);
    run[QStringLiteral("background")] = colourOf(format, QTextFormat::BackgroundBrush);
    run[QStringLiteral("position")] = positionName(format.verticalAlignment());
    return run;
}

QJsonObject describePicture(const QTextImageFormat &format, const PagePictures *store, int paragraph)
{
    QJsonObject picture;
    picture[QStringLiteral("paragraph")] = paragraph;
    // Display sizes come from the image format, rounded to whole numbers; pixel sizes come from
    // the stored picture.
    picture[QStringLiteral("displayWidth")] = qRound(format.width());
    picture[QStringLiteral("displayHeight")] = qRound(format.height());
    const PagePicture *pic = store ? store->picture(format.name()) : nullptr;
    // No store for the document, or no picture under this name, gives format "missing" and no
    // pixel sizes, byte count or hash.
    if (!pic) {
        picture[QStringLiteral("format")] = QStringLiteral("missing");
        return picture;
    }
    // For an opaque picture the RTF keyword is reported as the format, and one without a valid
    // pixel size is marked as a placeholder.
    picture[QStringLiteral("format")] = QString::fromLatin1(pic->isOpaque() ? pic->rtfKeyword : pic->format);
    const bool placeholder = pic->isOpaque() && !pic->pixelSize.isValid();
    picture[QStringLiteral("shown")] = placeholder ? QStringLiteral("placeholder") : QStringLiteral("picture");
    picture[QStringLiteral("pixelWidth")] = pic->pixelSize.isValid() ? QJsonValue(pic->pixelSize.width()) : QJsonValue::Null;
    picture[QStringLiteral("pixelHeight")] = pic->pixelSize.isValid() ? QJsonValue(pic->pixelSize.height()) : QJsonValue::Null;
    picture[QStringLiteral("bytes")] = pic->bytes.size();
    // The hex SHA-1 of the stored bytes, 40 characters.
    picture[QStringLiteral("sha1")] =
        QString::fromLatin1(QCryptographicHash::hash(pic->bytes, QCryptographicHash::Sha1).toHex());
    return picture;
}

} // namespace

QJsonObject DescribeDocument(const QTextDocument &doc, const RtfReadResult &read)
{
    const PagePictures *store = PagePictures::find(&doc);
    QJsonArray paragraphs;
    QJsonArray pictures;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QJsonArray runs;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                // An image fragment of length n holds n picture characters sharing one format, so
                // it yields n runs and n picture entries.
                for (int i = 0; i < fragment.length(); ++i) {
                    // pictures.size() before the append is the index the new entry gets;
                    // paragraphs.size() is this block's index, because the block is appended only
                    // after its runs.
                    runs.append(QJsonObject{{QStringLiteral("picture"), int(pictures.size())}});
                    pictures.append(describePicture(format.toImageFormat(), store, int(paragraphs.size())));
                }
            } else {
                runs.append(describeRun(fragment.text(), format, doc));
            }
        }
        QString text = block.text();
        // Picture characters are dropped from the paragraph text, since pictures are listed on
        // their own.
        text.remove(QChar(QChar::ObjectReplacementCharacter));
        text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
        QJsonObject paragraph;
        paragraph[QStringLiteral("text")] = text;
        paragraph[QStringLiteral("alignment")] = alignmentName(block.blockFormat().alignment());
        paragraph[QStringLiteral("bullet")] = bulletName(block);
        paragraph[QStringLiteral("runs")] = runs;
        paragraphs.append(paragraph);
    }
    QJsonObject out;
    // Any source other than Rtf is reported as "text".
    out[QStringLiteral("source")] =
        read.source == RtfReadResult::Source::Rtf ? QStringLiteral("rtf") : QStringLiteral("text");
    out[QStringLiteral("warnings")] = QJsonArray::fromStringList(read.warnings);
    out[QStringLiteral("paragraphs")] = paragraphs;
    out[QStringLiteral("pictures")] = pictures;
    return out;
}
