/*
 * Parses a flat ODF text file in one forward pass of QXmlStreamReader into paragraphs, their runs
 * of styled text, and the decoded bytes of embedded pictures. Font faces, text properties and
 * paragraph alignments are collected into tables as their elements are met. A paragraph or span
 * looks its style up by name when it starts, so styles must come before the body that uses them.
 * Counters and flags track whether the reader is inside a paragraph, list item, frame, span or
 * binary-data element. ok is false when the file cannot be opened or the XML fails to parse.
 */
#pragma once

// A small reader of LibreOffice's flat ODF text files (.fodt): what LibreOffice made of a
// page, read without any of our own RTF code. Pictures arrive inline, base64-encoded.

#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>

struct OdtSpan
{
    QString text;
    QMap<QString, QString> props; ///< text properties of its style, e.g. "font-weight" -> "bold"
};

struct OdtParagraph
{
    QString text;
    QString align;         ///< fo:text-align of its style: "start", "center", "end", "justify" or empty
    bool listItem = false; ///< inside a text:list-item
    QList<OdtSpan> spans;
    // This counts the image elements started inside the paragraph; their bytes go to
    // OdtDocument::pictures instead.
    int pictures = 0;
};

struct OdtDocument
{
    QList<OdtParagraph> paragraphs;
    QList<QByteArray> pictures; ///< the bytes of each picture, in document order
    bool ok = false;
};

inline OdtDocument ReadFlatOdt(const QString &path)
{
    OdtDocument doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return doc;
    QXmlStreamReader xml(&file);
    QHash<QString, QString> fontFamilies;           // font-face name -> family
    QHash<QString, QMap<QString, QString>> textProps; // style -> text properties
    QHash<QString, QString> paraAlign;              // style -> alignment
    QString style;                                  // the style being read
    QStringList spanStyles;                         // open text:span elements
    int listItems = 0;
    int frames = 0; // inside a draw:frame: its layout text is no paragraph text
    bool inParagraph = false;
    bool inBinary = false;
    QByteArray binary;

    // Adds text to the last paragraph. It either extends the last span, when the current span
    // style gives equal properties, or starts a new span. Font names are first replaced by their
    // family from the font-face table, so spans compare by family: two spans naming different font
    // faces with the same family merge into one.
    auto appendText = [&](const QString &text) {
        // Text outside p/h elements or inside a frame is dropped. Past this check a p or h start
        // has already appended a paragraph, so last() is valid.
        if (!inParagraph || frames > 0 || text.isEmpty())
            return;
        OdtParagraph &p = doc.paragraphs.last();
        p.text += text;
        const QString spanStyle = spanStyles.isEmpty() ? QString() : spanStyles.last();
        QMap<QString, QString> props = textProps.value(spanStyle);
        if (props.contains(QStringLiteral("font-name")))
            props[QStringLiteral("font-name")] = fontFamilies.value(props[QStringLiteral("font-name")]);
        if (props.contains(QStringLiteral("font-name-asian")))
            props[QStringLiteral("font-name-asian")] = fontFamilies.value(props[QStringLiteral("font-name-asian")]);
        if (!p.spans.isEmpty() && p.spans.last().props == props)
            p.spans.last().text += text;
        else
            p.spans.append({text, props});
    };

    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        const QXmlStreamAttributes attrs = xml.attributes();
        if (xml.isStartElement()) {
            if (name == u"font-face") {
                QString family = attrs.value(QStringLiteral("svg:font-family")).toString();
                family.remove(QLatin1Char('\''));
                fontFamilies.insert(attrs.value(QStringLiteral("style:name")).toString(), family);
            } else if (name == u"style" && xml.namespaceUri().endsWith(u"style:1.0")) {
                style = attrs.value(QStringLiteral("style:name")).toString();
            } else if (name == u"text-properties") {
                for (const QXmlStreamAttribute &a : attrs)
                    textProps[style].insert(a.name().toString(), a.value().toString());
            } else if (name == u"paragraph-properties" && attrs.hasAttribute(QStringLiteral("fo:text-align"))) {
                paraAlign.insert(style, attrs.value(QStringLiteral("fo:text-align")).toString());
            } else if (name == u"list-item") {
                ++listItems;
            } else if ((name == u"p" || name == u"h") && xml.namespaceUri().endsWith(u"text:1.0")) {
                OdtParagraph p;
                // Alignment comes from the paragraph's style name; a style without fo:text-align
                // leaves align empty.
                p.align = paraAlign.value(attrs.value(QStringLiteral("text:style-name")).toString());
                p.listItem = listItems > 0;
                doc.paragraphs.append(p);
                inParagraph = true;
            } else if (name == u"span") {
                spanStyles.append(attrs.value(QStringLiteral("text:style-name")).toString());
            } else if (name == u"s") {
                // text:s stands for a run of spaces whose count is text:c. A missing or zero count
                // reads as 0 and is raised to one space, while c="3" adds three spaces.
                appendText(QString(qMax(1, attrs.value(QStringLiteral("text:c")).toInt()), QLatin1Char(' ')));
            } else if (name == u"tab") {
                appendText(QStringLiteral("\t"));
            } else if (name == u"line-break") {
                appendText(QStringLiteral("\n"));
            } else if (name == u"frame") {
                ++frames;
            } else if (name == u"image" && inParagraph) {
                ++doc.paragraphs.last().pictures;
            } else if (name == u"binary-data" && inParagraph) {
                inBinary = true;
                binary.clear();
            }
        } else if (xml.isEndElement()) {
            if (name == u"list-item") {
                --listItems;
            } else if (name == u"frame") {
                --frames;
            } else if ((name == u"p" || name == u"h") && xml.namespaceUri().endsWith(u"text:1.0")) {
                inParagraph = false;
            } else if (name == u"span") {
                spanStyles.removeLast();
            } else if (name == u"binary-data" && inBinary) {
                inBinary = false;
                doc.pictures.append(QByteArray::fromBase64(binary));
            }
        } else if (xml.isCharacters()) {
            if (inBinary)
                binary += xml.text().toLatin1();
            else if (!xml.isWhitespace() || inParagraph)
                appendText(xml.text().toString());
        }
    }
    doc.ok = !xml.hasError();
    return doc;
}
