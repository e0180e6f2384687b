/*
 * Checks that the diary's RTF writer and reader agree with each other and with files written by
 * other programs. Most tests build a QTextDocument with a cursor and pass it through WriteRtf and
 * ReadRtf, often by way of roundTrip. They then compare the paragraph texts, character and block
 * formats, list styles and the PagePictures store of the document read back. Data-driven tests
 * pair a _data slot that fills rows with a slot that fetches them, so each row runs as its own
 * case. Fixture files come from testDataPath under rtf/, while the hostile and limit cases build
 * their RTF bytes inline so the exact input is visible.
 */
#include "diary/rtf/pagepictures.h"
#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfwriter.h"
#include "tests/diary/rtftesthelpers.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>

// The diary's RTF reader and writer: what a page holds comes back after a save, pictures
// keep their bytes, files from other writers are understood and hostile files are survived.
class TstRtfCodec : public QObject
{
    Q_OBJECT

private:
    // Writes doc, reads the bytes into back and returns them so a test can inspect or re-compare
    // the written file. A failed read, a source other than RTF or any warning is only logged
    // through qWarning and does not fail the test; each caller's own comparisons catch a loss.
    static QByteArray roundTrip(const QTextDocument &doc, QTextDocument *back)
    {
        const QByteArray rtf = WriteRtf(doc);
        const RtfReadResult read = ReadRtf(rtf, back);
        if (!read.ok || read.source != RtfReadResult::Source::Rtf || !read.warnings.isEmpty())
            qWarning() << "reading our own page:" << read.error << read.warnings;
        return rtf;
    }

    // Reads a named file under the rtf test data folder whole. A missing file stops the entire run
    // through qFatal rather than failing just one case.
    static QByteArray fixture(const QString &name)
    {
        QFile file(testDataPath(QStringLiteral("rtf/") + name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing fixture");
        return file.readAll();
    }

private Q_SLOTS:
    void formattingRoundTrip_data()
    {
        // Formats travel as QTextFormat so one column type can hold both kinds; the test converts
        // them back with toCharFormat and toBlockFormat. A list style of zero means no list.
        QTest::addColumn<QTextFormat>("charFormat");
        QTest::addColumn<QTextFormat>("blockFormat");
        QTest::addColumn<int>("listStyle");

        // Generic lambda: each row passes a setter that fills a fresh QTextCharFormat, so a row
        // names only the properties it sets.
        auto chr = [](auto set) {
            QTextCharFormat f;
            set(f);
            return QTextFormat(f);
        };
        auto block = [](Qt::Alignment align) {
            QTextBlockFormat f;
            f.setAlignment(align);
            return QTextFormat(f);
        };
        // An empty char format and an empty block format stand in for rows that test only the
        // other kind.
        const QTextFormat none = QTextCharFormat();
        const QTextFormat plain = QTextBlockFormat();
        QTest::newRow("Chinese font") << chr([](QTextCharFormat &f) { f.setFontFamilies({QStringLiteral("宋体")}); }) << plain << 0;
        QTest::newRow("Latin font") << chr([](QTextCharFormat &f) { f.setFontFamilies({QStringLiteral("Arial")}); }) << plain << 0;
        // 10.5 is not a whole point size, and the test compares the property exactly, so it must
        // not come back rounded.
        QTest::newRow("half-point size") << chr([](QTextCharFormat &f) { f.setFontPointSize(10.5); }) << plain << 0;
        QTest::newRow("large size") << chr([](QTextCharFormat &f) { f.setFontPointSize(36); }) << plain << 0;
        QTest::newRow("text colour") << chr([](QTextCharFormat &f) { f.setForeground(QColor(200, 30, 40)); }) << plain << 0;
        QTest::newRow("background") << chr([](QTextCharFormat &f) { f.setBackground(QColor(255, 240, 0)); }) << plain << 0;
        QTest::newRow("bold") << chr([](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); }) << plain << 0;
        QTest::newRow("italic") << chr([](QTextCharFormat &f) { f.setFontItalic(true); }) << plain << 0;
        QTest::newRow("underline") << chr([](QTextCharFormat &f) { f.setFontUnderline(true); }) << plain << 0;
        QTest::newRow("wave underline")
            << chr([](QTextCharFormat &f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); }) << plain << 0;
        QTest::newRow("strike-out") << chr([](QTextCharFormat &f) { f.setFontStrikeOut(true); }) << plain << 0;
        QTest::newRow("superscript")
            << chr([](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }) << plain << 0;
        QTest::newRow("subscript")
            << chr([](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }) << plain << 0;
        // One run carrying eight properties at once, so writing one property must not drop
        // another.
        QTest::newRow("all at once") << chr([](QTextCharFormat &f) {
            f.setFontFamilies({QStringLiteral("黑体")});
            f.setFontPointSize(18);
            f.setFontWeight(QFont::Bold);
            f.setFontItalic(true);
            f.setFontUnderline(true);
            f.setForeground(QColor(0, 0, 255));
            f.setBackground(QColor(0, 255, 0));
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        }) << plain << 0;
        QTest::newRow("centred") << none << block(Qt::AlignHCenter) << 0;
        QTest::newRow("right") << none << block(Qt::AlignRight) << 0;
        QTest::newRow("justified") << none << block(Qt::AlignJustify) << 0;
        // List rows leave both formats empty and put both paragraphs into one list of the given
        // style.
        QTest::newRow("bullets") << none << plain << int(QTextListFormat::ListDisc);
        QTest::newRow("numbers") << none << plain << int(QTextListFormat::ListDecimal);
        QTest::newRow("centred bullets") << none << block(Qt::AlignHCenter) << int(QTextListFormat::ListDisc);
    }

    void formattingRoundTrip()
    {
        QFETCH(QTextFormat, charFormat);
        QFETCH(QTextFormat, blockFormat);
        QFETCH(int, listStyle);

        // Two paragraphs carrying the format between plain text, so a format that leaks
        // into its neighbours or a list that splits shows.
        QTextDocument doc;
        QTextCursor c(&doc);
        // The block format is set on the first paragraph before any text and passed again to
        // insertBlock for the second, so both paragraphs carry the alignment under test.
        c.setBlockFormat(blockFormat.toBlockFormat());
        c.insertText(QStringLiteral("前 "));
        // Only the middle run gets the tested format. The explicit empty QTextCharFormat on the
        // next insert stops the cursor from carrying that format on into the trailing text.
        c.insertText(QStringLiteral("宝宝 Baby"), charFormat.toCharFormat());
        c.insertText(QStringLiteral(" 后"), QTextCharFormat());
        c.insertBlock(blockFormat.toBlockFormat());
        c.insertText(QStringLiteral("第二段"));
        // Selecting from start to end and calling createList puts both paragraphs into a single
        // list, which the count check at the end relies on.
        if (listStyle) {
            c.movePosition(QTextCursor::Start);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.createList(QTextListFormat::Style(listStyle));
        }

        QTextDocument back;
        roundTrip(doc, &back);
        // Texts are compared first, so a format fault that also moved or lost characters shows up
        // before the property checks.
        QCOMPARE(BlockTexts(back), BlockTexts(doc));

        // The formatted words carry every property that was set; the words after them
        // carry none of the styles.
        const QTextBlock first = back.begin();
        auto formatAt = [&](const QString &word) {
            QTextCursor at(&back);
            // QTextCursor::charFormat gives the format of the character before the position, so
            // the word's start plus one selects the word's first character. In "前 宝宝 Baby 后", 宝宝
            // starts at offset 2, so the cursor sits at 3.
            at.setPosition(first.position() + int(first.text().indexOf(word)) + 1);
            return at.charFormat();
        };
        const QTextCharFormat formatted = formatAt(QStringLiteral("宝宝"));
        const QMap<int, QVariant> wanted = charFormat.properties();
        // Every property the row set must come back with an equal value. Properties the reader
        // adds on its own are not checked.
        for (auto p = wanted.cbegin(); p != wanted.cend(); ++p)
            QCOMPARE(formatted.property(p.key()), p.value());
        // 后 was inserted with an empty format, so whatever the row set, it must come back without
        // weight, italics, strike-out, underline, raised or lowered position, or colours.
        const QTextCharFormat after = formatAt(QStringLiteral("后"));
        QCOMPARE(after.fontWeight(), int(QFont::Normal));
        QVERIFY(!after.fontItalic() && !after.fontStrikeOut());
        QCOMPARE(after.underlineStyle(), QTextCharFormat::NoUnderline);
        QCOMPARE(after.verticalAlignment(), QTextCharFormat::AlignNormal);
        QVERIFY(!after.hasProperty(QTextFormat::ForegroundBrush) && !after.hasProperty(QTextFormat::BackgroundBrush));

        for (QTextBlock b = back.begin(); b.isValid(); b = b.next()) {
            // Only the horizontal bits are compared, so vertical flags in the read format do not
            // count. A row without alignment expects the default on both paragraphs.
            QCOMPARE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                     blockFormat.toBlockFormat().alignment() & Qt::AlignHorizontal_Mask);
            QCOMPARE(b.textList() ? int(b.textList()->format().style()) : 0, listStyle);
        }
        // count() is the number of blocks in the first paragraph's list; 2 means the second
        // paragraph joined that same list.
        if (listStyle)
            QCOMPARE(first.textList()->count(), 2); // one list, not two
    }

    void textRoundTrip_data()
    {
        // Each row is a list of paragraph texts; the test builds one block per entry and expects
        // exactly those texts back.
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("Chinese") << QStringList{QStringLiteral("宝宝今天第一次叫妈妈，全家都很高兴。")};
        // Backslash and braces are RTF syntax. They must come back as plain characters, not as a
        // bold group or a paragraph mark.
        QTest::newRow("RTF's own characters") << QStringList{QStringLiteral("a\\b{c}d \\par {\\b x}")};
        QTest::newRow("above U+7FFF") << QStringList{QStringLiteral("龍齒麵 ｆｕｌｌ ￥ 가나")};
        // Characters outside the BMP take two UTF-16 units each, so they must survive as a
        // surrogate pair.
        QTest::newRow("outside the BMP") << QStringList{QStringLiteral("生日🎂 宝宝👶 𠀀")};
        // A tab, a line separator inside the paragraph and a no-break space must each come back as
        // that character, not as a space or a new paragraph.
        QTest::newRow("tab, line break, no-break space")
            << QStringList{QStringLiteral("a\tb") + QChar(QChar::LineSeparator) + QStringLiteral("c\u00a0d")};
        // Empty paragraphs at both ends check that leading and trailing paragraph marks are
        // neither dropped nor doubled.
        QTest::newRow("empty paragraphs around")
            << QStringList{QString(), QString(), QStringLiteral("中间"), QString(), QString()};
        // A document with no text still has one empty block and must read back as exactly one.
        QTest::newRow("one empty paragraph") << QStringList{QString()};
        // The repeated piece is 14 characters, so 300 repetitions give a single paragraph of 4200
        // characters.
        QTest::newRow("long paragraph") << QStringList{QStringLiteral("长文字 long text ").repeated(300)};
    }

    void textRoundTrip()
    {
        QFETCH(QStringList, paragraphs);
        QTextDocument doc;
        QTextCursor c(&doc);
        // insertBlock runs only between entries, so n entries make n blocks, since the document
        // starts with one block.
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (i)
                c.insertBlock();
            c.insertText(paragraphs.at(i));
        }
        QTextDocument back;
        const QByteArray rtf = roundTrip(doc, &back);
        QCOMPARE(BlockTexts(back), paragraphs);
        // Every non-ASCII character, Chinese included, must therefore have gone out as an escape.
        for (char byte : rtf) // standard RTF is 7-bit
            QVERIFY(uchar(byte) < 0x80);
    }

    // PNG and JPEG pictures go out as the bytes that came in, however often the
    // page is saved, and keep the size they are shown at.
    void picturesKeepTheirBytes()
    {
        // The PNG is 40 by 30 pixels and the JPEG 60 by 45 at quality 80; both are kept as encoded
        // bytes so they can be compared byte for byte later.
        const QByteArray png = EncodedBytes(TestPicture(40, 30, true), "png");
        const QByteArray jpeg = EncodedBytes(TestPicture(60, 45), "jpeg", 80);
        QTextDocument doc;
        PagePictures *pictures = PagePictures::of(&doc);
        // addEncoded returns the name the picture is stored under, and insert places the picture
        // into the text by that name.
        const QString pngName = pictures->addEncoded(png);
        const QString jpegName = pictures->addEncoded(jpeg);
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("前"));
        // The PNG is shown at 80 by 60, twice its pixel size. The JPEG is inserted without a size
        // and must come back at its own 60 by 45.
        pictures->insert(c, pngName, QSize(80, 60));
        c.insertText(QStringLiteral("中"));
        pictures->insert(c, jpegName);
        c.insertText(QStringLiteral("后"));

        QTextDocument back;
        const QByteArray first = roundTrip(doc, &back);
        // Pictures lists the image formats in document order, so index 0 is the PNG and index 1
        // the JPEG.
        const QList<QTextImageFormat> shown = Pictures(back);
        QCOMPARE(shown.size(), 2);
        // Byte equality shows the picture was written as stored, not decoded and encoded again.
        QCOMPARE(StoredPicture(back, shown[0])->bytes, png);
        QCOMPARE(StoredPicture(back, shown[0])->format, QByteArray("png"));
        QCOMPARE(QSizeF(shown[0].width(), shown[0].height()), QSizeF(80, 60));
        QCOMPARE(StoredPicture(back, shown[1])->bytes, jpeg);
        QCOMPARE(StoredPicture(back, shown[1])->format, QByteArray("jpeg"));
        QCOMPARE(StoredPicture(back, shown[1])->pixelSize, QSize(60, 45));
        QCOMPARE(QSizeF(shown[1].width(), shown[1].height()), QSizeF(60, 45));
        // BlockTexts leaves both pictures out, as the expected 前中后 shows.
        QCOMPARE(BlockTexts(back), QStringList{QStringLiteral("前中后")});
        // Saving the page read back writes the very same file.
        QCOMPARE(WriteRtf(back), first);
    }

    void picturesFromPixelsAreEncodedOnce_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QByteArray>("format");
        // Each row pairs an image with the format addImage should choose: PNG for the pictures
        // with alpha and for the small opaque one, JPEG only for the large opaque photo.
        QTest::newRow("emoticon with alpha") << TestPicture(24, 24, true) << QByteArray("png");
        QTest::newRow("small opaque picture") << TestPicture(24, 24) << QByteArray("png");
        QTest::newRow("large picture with alpha") << TestPicture(300, 200, true) << QByteArray("png");
        QTest::newRow("opaque photo") << TestPicture(300, 200) << QByteArray("jpeg");
    }

    void picturesFromPixelsAreEncodedOnce()
    {
        QFETCH(QImage, image);
        QFETCH(QByteArray, format);
        QTextDocument doc;
        PagePictures *pictures = PagePictures::of(&doc);
        // addImage encodes the pixels and keeps the bytes; the format check shows which encoding
        // it chose.
        const QString name = pictures->addImage(image);
        QCOMPARE(pictures->picture(name)->format, format);
        QTextCursor c(&doc);
        pictures->insert(c, name);

        QTextDocument back;
        roundTrip(doc, &back);
        const QList<QTextImageFormat> shown = Pictures(back);
        QCOMPARE(shown.size(), 1);
        // The bytes read back equal those addImage produced, so writing did not encode the pixels
        // a second time.
        QCOMPARE(StoredPicture(back, shown[0])->bytes, pictures->picture(name)->bytes);
        // find returns the store of the document read back, and image decodes the stored bytes by
        // name.
        const QImage decoded = PagePictures::find(&back)->image(shown[0].name());
        QCOMPARE(decoded.size(), image.size());
        if (format == "png") // lossless: every pixel, transparency included
            QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
    }

    // A document holding a picture only as pixels (pasted HTML, another program) still
    // gets it written, and does not encode it again on the next save.
    void picturesOnlyTheDocumentHoldsAreWritten()
    {
        QTextDocument doc;
        // Only the store is attached here. The picture itself goes into the document as a plain
        // QImage resource under its own URL, not through PagePictures.
        PagePictures::of(&doc);
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mydata://photo")), TestPicture(64, 48));
        QTextCursor c(&doc);
        QTextImageFormat format;
        format.setName(QStringLiteral("mydata://photo"));
        c.insertImage(format);
        // For this picture, the first write has only the resource's pixels to work from.
        const QByteArray first = WriteRtf(doc);
        QTextDocument back;
        ReadRtf(first, &back);
        QCOMPARE(Pictures(back).size(), 1);
        QCOMPARE(StoredPicture(back, Pictures(back)[0])->pixelSize, QSize(64, 48));
        // After the write, the original document's store holds a picture under the resource URL.
        QVERIFY(PagePictures::find(&doc)->picture(QStringLiteral("mydata://photo")));
        // A second write must produce the same bytes as the first.
        QCOMPARE(WriteRtf(doc), first);
    }

    // Loading decodes nothing; the document gets a picture's pixels when it asks for them.
    void picturesAreDecodedWhenShown()
    {
        QTextDocument doc;
        // The JPEG fixture's pixels are looked up through the document's resource mechanism.
        QVERIFY(ReadRtf(fixture(QStringLiteral("jpeg-picture.rtf")), &doc).ok);
        // value(0) gives an empty format when the list is empty, so a missing picture fails the
        // comparisons below instead of crashing.
        const QTextImageFormat photo = Pictures(doc).value(0);
        const QVariant pixels = doc.resource(QTextDocument::ImageResource, QUrl(photo.name()));
        // 8 by 6 is the pixel size of the picture in this fixture.
        QCOMPARE(pixels.value<QImage>().size(), QSize(8, 6));
        // Cached: the second look-up is the same image, not a new decode.
        QCOMPARE(doc.resource(QTextDocument::ImageResource, QUrl(photo.name())).value<QImage>().cacheKey(),
                 pixels.value<QImage>().cacheKey());

        // Reading a second fixture into the same document replaces the page, so value(0) is now
        // the metafile rather than the JPEG.
        QVERIFY(ReadRtf(fixture(QStringLiteral("unknown-destinations.rtf")), &doc).ok);
        const QTextImageFormat metafile = Pictures(doc).value(0);
        // isOpaque marks a picture kept only as raw bytes; its resource is a 64 by 64 placeholder
        // image.
        QVERIFY(StoredPicture(doc, metafile)->isOpaque());
        QCOMPARE(doc.resource(QTextDocument::ImageResource, QUrl(metafile.name())).value<QImage>().size(),
                 QSize(64, 64)); // the placeholder
        // A metafile cannot be shown but is not lost: it goes back as it came.
        QTextDocument back;
        roundTrip(doc, &back);
        // After a write and a read, the metafile keeps both its bytes and its RTF keyword.
        QCOMPARE(StoredPicture(back, Pictures(back).value(0))->bytes, QByteArray::fromHex("010009000003"));
        QCOMPARE(StoredPicture(back, Pictures(back).value(0))->rtfKeyword, QByteArray("wmetafile8"));
    }

    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("paragraphs");
        // lists holds one letter per paragraph, and boldText is every bold fragment joined.
        // pictureFormats holds each picture's format, or its RTF keyword when kept opaque, and
        // warns says whether the read must report warnings.
        QTest::addColumn<QString>("lists"); // one letter a paragraph: n none, b bullet, 1 number
        QTest::addColumn<QString>("boldText");
        QTest::addColumn<QStringList>("pictureFormats");
        QTest::addColumn<bool>("warns");

        // Text under \fcharset134 must be decoded as GBK, and the expected bold text is exactly
        // the two characters 乗倇.
        QTest::newRow("GBK bytes under \\fcharset134")
            << "gbk-ansicpg936.rtf" << QStringList{QStringLiteral("你好，宝宝乗倇 Hello"), QStringLiteral("中文")}
            << "nn" << QStringLiteral("乗倇") << QStringList() << false;
        // The letters bbn11 mean two bullets, a plain paragraph, then a two-item numbered list.
        QTest::newRow("WordPad \\pn bullets and numbers")
            << "pn-bullets.rtf"
            << QStringList{QStringLiteral("第一"), QStringLiteral("第二"), QStringLiteral("结束"), QStringLiteral("one"),
                           QStringLiteral("two")}
            << "bbn11" << QString() << QStringList() << false;
        QTest::newRow("Word lists, \\uc fallbacks, \\upr")
            << "word-lists-and-unicode.rtf"
            << QStringList{QStringLiteral("Apple"), QStringLiteral("Pear"), QStringLiteral("First"),
                           QStringLiteral("年 • 🎂 你Unicode")}
            << "bb1n" << QString() << QStringList() << false;
        // Only the JPEG counts: the WMF alternative in \nonshppict must be skipped, or there would
        // be two pictures.
        QTest::newRow("JPEG in \\shppict, WMF in \\nonshppict skipped")
            << "jpeg-picture.rtf" << QStringList{QStringLiteral("Photo: ")} << "n" << QString()
            << QStringList{QStringLiteral("jpeg")} << false;
        // The object contributes its PNG result picture and no text of its own.
        QTest::newRow("object shown by its result")
            << "object-result.rtf" << QStringList{QStringLiteral("Object:  after")} << "n" << QString()
            << QStringList{QStringLiteral("png")} << false;
        // The second paragraph is empty, the picture stays an opaque wmetafile8, and this file
        // must produce warnings.
        QTest::newRow("unknown destinations, fields, \\bin")
            << "unknown-destinations.rtf"
            << QStringList{QStringLiteral("Visible text link."), QString(), QStringLiteral("end")} << "nnn" << QString()
            << QStringList{QStringLiteral("wmetafile8")} << true;
        // Text inside a shape's box joins the paragraph around it, giving "Cbox textD".
        QTest::newRow("Word shapes and linked pictures")
            << "word-shapes.rtf"
            << QStringList{QStringLiteral("AB"), QStringLiteral("Cbox textD"), QStringLiteral("E")} << "nnn" << QString()
            << QStringList{QStringLiteral("png"), QStringLiteral("png")} << false;
        // The device-independent bitmap is kept as bmp, while the device bitmap comes out as png.
        QTest::newRow("device-independent and device bitmaps")
            << "dib-and-ddb.rtf" << QStringList{QString()} << "n" << QString()
            << QStringList{QStringLiteral("bmp"), QStringLiteral("png")} << false;
        QTest::newRow("WordPad picture: a bitmap in a metafile")
            << "wordpad-wmf-bitmap.rtf" << QStringList{QString()} << "n" << QString()
            << QStringList{QStringLiteral("wmetafile8")} << false;
        // A truncated file still yields its text and its bold run, but with warnings.
        QTest::newRow("truncated file") << "truncated.rtf" << QStringList{QStringLiteral("Hello bold")} << "n"
                                        << QStringLiteral("bold") << QStringList() << true;
    }

    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, paragraphs);
        QFETCH(QString, lists);
        QFETCH(QString, boldText);
        QFETCH(QStringList, pictureFormats);
        QFETCH(bool, warns);

        QTextDocument doc;
        const RtfReadResult read = ReadRtfFile(testDataPath(QStringLiteral("rtf/") + file), &doc);
        QVERIFY(read.ok);
        // The read must count as RTF, not as the plain-text fallback.
        QCOMPARE(read.source, RtfReadResult::Source::Rtf);
        // Warnings are checked only as present or absent, not by count or wording.
        QCOMPARE(!read.warnings.isEmpty(), warns);
        QCOMPARE(BlockTexts(doc), paragraphs);
        QString listKinds;
        QString bold;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const QTextList *list = b.textList();
            // Any list style other than a disc is recorded as 1.
            listKinds += !list ? u'n' : list->format().style() == QTextListFormat::ListDisc ? u'b' : u'1';
            // The loop walks fragments, not characters: any fragment whose weight is at least Bold
            // adds its whole text.
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                    bold += it.fragment().text();
        }
        QCOMPARE(listKinds, lists);
        QCOMPARE(bold, boldText);
        QStringList formats;
        for (const QTextImageFormat &p : Pictures(doc)) {
            const PagePicture *pic = StoredPicture(doc, p);
            // Opaque pictures are listed by their RTF keyword, the rest by their stored format.
            formats.append(QString::fromLatin1(pic->isOpaque() ? pic->rtfKeyword : pic->format));
        }
        QCOMPARE(formats, pictureFormats);
        // read.pictures must equal the number of pictures found in the document.
        QCOMPARE(read.pictures, int(pictureFormats.size()));
    }

    // Chinese text takes the associated (\dbch) formatting LibreOffice writes for it;
    // white space stays with the text before it.
    void doubleByteTextTakesItsOwnFormatting()
    {
        const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}{\\f1 SimSun;}}"
                               "\\pard{\\loch\\fs24\\dbch\\afs36\\ab\\af1\\dbch 2024\\u23453?\\u23453? x}\\par}";
        QTextDocument doc;
        QVERIFY(ReadRtf(rtf, &doc).ok);
        QStringList runs;
        // doc.begin().begin() walks the fragments of the first paragraph; each fragment is one run
        // with a single format.
        for (auto it = doc.begin().begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            runs.append(QStringLiteral("%1|%2|%3|%4").arg(it.fragment().text(), f.fontFamilies().toStringList().value(0))
                            .arg(f.fontPointSize())
                            .arg(f.fontWeight() >= QFont::Bold ? QStringLiteral("bold") : QStringLiteral("plain")));
        }
        // 2024 keeps the Latin format even though it follows \dbch. The space after the Chinese
        // joins that run, and x returns to the Latin format.
        QCOMPARE(runs, (QStringList{QStringLiteral("2024|Liberation Serif|12|plain"),
                                    QStringLiteral("宝宝 |SimSun|18|bold"), QStringLiteral("x|Liberation Serif|12|plain")}));
    }

    void bitmapsKeepTheirPixels()
    {
        QTextDocument doc;
        QVERIFY(ReadRtf(fixture(QStringLiteral("dib-and-ddb.rtf")), &doc).ok);
        const QList<QTextImageFormat> shown = Pictures(doc);
        QCOMPARE(shown.size(), 2);
        const QImage dib = PagePictures::find(&doc)->image(shown[0].name());
        // The device-independent bitmap is 2 by 2 pixels.
        QCOMPARE(dib.size(), QSize(2, 2));
        QCOMPARE(dib.pixelColor(0, 0), QColor(Qt::green)); // rows are stored bottom-up
        QCOMPARE(dib.pixelColor(1, 0), QColor(Qt::white));
        QCOMPARE(dib.pixelColor(0, 1), QColor(Qt::blue));
        QCOMPARE(dib.pixelColor(1, 1), QColor(Qt::red));
        // It is shown at 20 by 20, not at its 2 by 2 pixels, so its display size comes from the
        // file.
        QCOMPARE(QSizeF(shown[0].width(), shown[0].height()), QSizeF(20, 20));
        const QImage ddb = PagePictures::find(&doc)->image(shown[1].name());
        // The device bitmap is 8 by 2; three of its sixteen pixels are checked.
        QCOMPARE(ddb.size(), QSize(8, 2));
        QCOMPARE(ddb.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(ddb.pixelColor(1, 0), QColor(Qt::black));
        QCOMPARE(ddb.pixelColor(0, 1), QColor(Qt::black));

        // A bitmap is written as PNG, with the same pixels.
        QTextDocument back;
        roundTrip(doc, &back);
        const QTextImageFormat rewritten = Pictures(back).value(0);
        // value(0) is the device-independent bitmap, and it comes back stored as PNG.
        QCOMPARE(StoredPicture(back, rewritten)->format, QByteArray("png"));
        // Comparing in RGB32 ignores differences in pixel format and alpha, so only the colours
        // count.
        QCOMPARE(PagePictures::find(&back)->image(rewritten.name()).convertToFormat(QImage::Format_RGB32),
                 dib.convertToFormat(QImage::Format_RGB32));

        // The same bitmap inside a metafile, as WordPad keeps pictures: shown as the bitmap,
        // written back as the metafile it is.
        QTextDocument wordpad;
        QVERIFY(ReadRtf(fixture(QStringLiteral("wordpad-wmf-bitmap.rtf")), &wordpad).ok);
        const QTextImageFormat metafile = Pictures(wordpad).value(0);
        // The WordPad metafile decodes to the same pixels as the bitmap fixture.
        QCOMPARE(PagePictures::find(&wordpad)->image(metafile.name()).convertToFormat(QImage::Format_RGB32),
                 dib.convertToFormat(QImage::Format_RGB32));
        QTextDocument wordpadBack;
        roundTrip(wordpad, &wordpadBack);
        const PagePicture *kept = StoredPicture(wordpadBack, Pictures(wordpadBack).value(0));
        QCOMPARE(kept->rtfKeyword, QByteArray("wmetafile8"));
        QCOMPARE(kept->bytes, StoredPicture(wordpad, metafile)->bytes);
        // The metafile's 53 by 53 extent survives the write and read unchanged.
        QCOMPARE(kept->rtfExtent, QSize(53, 53));
    }

    // A page that is no RTF is shown as text, and the caller is told so.
    void plainTextFallback_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("UTF-8") << fixture(QStringLiteral("notes-utf8.rtf"))
                               << QStringList{QStringLiteral("这不是RTF文件"), QStringLiteral("第二行"), QString()};
        QTest::newRow("GBK") << fixture(QStringLiteral("notes-gbk.rtf"))
                             << QStringList{QStringLiteral("记事本写的GBK文字"), QString()};
        // Two little-endian UTF-16 units follow the FF FE byte-order mark.
        QTest::newRow("UTF-16 with byte-order mark")
            << QByteArray("\xff\xfe\x60\x4f\x7d\x59", 6) << QStringList{QStringLiteral("你好")};
        // Empty input is still read as plain text, giving one empty paragraph rather than a
        // refusal.
        QTest::newRow("empty file") << QByteArray() << QStringList{QString()};
        // The explicit length of 8 keeps the NUL in the array. The NUL and byte 1 are dropped, and
        // the CR LF pair makes a single paragraph break.
        QTest::newRow("control bytes") << QByteArray("a\0b\x01" "c\r\nd", 8)
                                       << QStringList{QStringLiteral("abc"), QStringLiteral("d")};
    }

    void plainTextFallback()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, paragraphs);
        QTextDocument doc;
        const RtfReadResult read = ReadRtf(bytes, &doc);
        QVERIFY(read.ok);
        // PlainText as the source is how the caller learns the page was not RTF.
        QCOMPARE(read.source, RtfReadResult::Source::PlainText);
        QCOMPARE(BlockTexts(doc), paragraphs);
    }

    void rtfIsRecognised()
    {
        // A UTF-8 byte-order mark and white space may come before {\rtf; a cut-off header or any
        // other leading character is rejected.
        QVERIFY(LooksLikeRtf("{\\rtf1}"));
        QVERIFY(LooksLikeRtf("\xef\xbb\xbf \r\n{\\rtf1 x}"));
        QVERIFY(!LooksLikeRtf("{\\rt"));
        QVERIFY(!LooksLikeRtf("x{\\rtf1}"));
        QTextDocument doc;
        // The byte-order-mark case also reads as RTF, and the document holds only the body text.
        QCOMPARE(ReadRtf("\xef\xbb\xbf\n{\\rtf1 ok}", &doc).source, RtfReadResult::Source::Rtf);
        QCOMPARE(doc.toPlainText(), QStringLiteral("ok"));
    }

    // Damaged and hostile files: no crash, no hang, no unbounded memory, and the text
    // around the damage is still read.
    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warns");
        // The input has 200000 opening braces, then as many closing ones. The x at the deepest
        // level is lost and a warning is given, but the text on both sides survives.
        QTest::newRow("deep nesting") << QByteArray("{\\rtf1 a") + QByteArray(200000, '{') + "x"
                + QByteArray(200000, '}') + "b}" << QStringLiteral("ab") << true;
        // The \bin count is the largest signed 32-bit value, far past the end of the input; the
        // text before it is kept and a warning given.
        QTest::newRow("huge \\bin") << QByteArray("{\\rtf1 a{\\pict\\bin2147483647 {}}}}") << QStringLiteral("a") << true;
        // After \bin3 the space ends the control word, and the next three bytes, }{\, are raw
        // data. The } after them closes the \*\x group, and b is read as text.
        QTest::newRow("\\bin with braces in its data")
            << QByteArray("{\\rtf1 a{\\*\\x\\bin3 }{\\}b}") << QStringLiteral("ab") << false;
        QTest::newRow("negative numbers")
            << QByteArray("{\\rtf1\\fs-20\\f-5\\cf-3\\uc-1\\ansicpg-1\\u-70000 a{\\pict\\picw-5\\picscalex-9\\pngblip 00}b}")
            << QStringLiteral("\uee90ab") << false; // \uN is taken modulo 65536
        QTest::newRow("out-of-range numbers")
            << QByteArray("{\\rtf1\\fs99999999999999999999\\f99999999999 \\highlight4294967296 a\\u999999999999 ?b}")
            << QStringLiteral("ab") << false;
        // \'zz is not hex, so its zz comes back as text. The damaged picture hex adds no text, and
        // y follows.
        QTest::newRow("malformed hex") << QByteArray("{\\rtf1 \\'zz\\'4x{\\pict\\pngblip zz 89504e4 7q}y}")
                                       << QStringLiteral("zzxy") << false; // \'4 gives a control byte, dropped
        // Groups left open at the end of input still give their text, with a warning.
        QTest::newRow("unterminated") << QByteArray("{\\rtf1 abc{\\b d") << QStringLiteral("abcd") << true;
        // Text after the brace that closes the document group is ignored, and no warning is given.
        QTest::newRow("stray closing braces") << QByteArray("{\\rtf1 a}}}} b") << QStringLiteral("a") << false;
        // {\rtf alone still reads successfully, yields no text and warns.
        QTest::newRow("header only") << QByteArray("{\\rtf") << QString() << true;
        QTest::newRow("huge \\uc") << QByteArray("{\\rtf1\\uc100000\\u20320 abcdefghijklmnopqrstuvwxyz}")
                                   << QStringLiteral("你qrstuvwxyz") << false;
        // Modulo 65536, −559, −560 and −4 become U+FDD1, U+FDD0 and U+FFFC. None of them is left
        // in the compared text, since the test strips U+FFFC itself.
        QTest::newRow("NUL and frame marks") << QByteArray("{\\rtf1 a\0b\\u-559 \\u-560 \\u-4 ?c}", 32)
                                             << QStringLiteral("abc") << false;
        QTest::newRow("lone surrogates") << QByteArray("{\\rtf1\\uc0 a\\u-10240 b\\u-9216 c}")
                                         << QStringLiteral("a\ufffdb\ufffdc") << false;
        // A control word 100000 letters long is passed over without a warning, and the text on
        // both sides stays.
        QTest::newRow("over-long control word")
            << QByteArray("{\\rtf1 a\\") + QByteArray(100000, 'x') + " b}" << QStringLiteral("ab") << false;
    }

    void hostileInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, warns);
        QTextDocument doc;
        const RtfReadResult read = ReadRtf(bytes, &doc);
        QVERIFY(read.ok);
        // Pictures appear as U+FFFC in plain text, so they are removed before the comparison.
        QCOMPARE(doc.toPlainText().remove(QChar(QChar::ObjectReplacementCharacter)), text);
        QCOMPARE(!read.warnings.isEmpty(), warns);
        QTextDocument back; // whatever was read can be written and read again
        // Writing what was read and reading it again must give the same paragraphs, whatever
        // damage the input had.
        QVERIFY(ReadRtf(WriteRtf(doc), &back).ok);
        QCOMPARE(BlockTexts(back), BlockTexts(doc));
    }

    // Past a limit the reader keeps the text and drops what costs.
    void limitsKeepTheText()
    {
        // These limits are small enough for the input below to pass each one. It has five
        // paragraphs against three, three formatted runs against two, two pictures against one,
        // and three colours and three fonts against two table entries.
        RtfReadLimits limits;
        limits.maxParagraphs = 3;
        limits.maxRuns = 2;
        limits.maxPictures = 1;
        limits.maxTableEntries = 2;
        // toHex gives the hexadecimal text that a \pict group carries.
        const QByteArray png = EncodedBytes(TestPicture(4, 4), "png").toHex();
        const QByteArray rtf = "{\\rtf1{\\colortbl;\\red1;\\red2;\\red3;}{\\fonttbl\\f1 A;\\f2 B;\\f3 C;}"
                               "1\\par 2\\par 3\\par 4\\par {\\b a}{\\i b}{\\ul c}{\\pict\\pngblip "
            + png + "}{\\pict\\pngblip " + png + "}}";
        QTextDocument doc;
        const RtfReadResult read = ReadRtf(rtf, &doc, limits);
        QVERIFY(read.ok);
        // Only three blocks are made; 3, 4 and the trailing text all fall into the last one.
        QCOMPARE(doc.blockCount(), 3);
        QCOMPARE(doc.toPlainText().remove(QChar(QChar::ObjectReplacementCharacter)),
                 QStringLiteral("1\n2\n3\n4\nabc")); // paragraph marks past the limit became line breaks
        QCOMPARE(read.pictures, 1);
        QCOMPARE(read.warnings.size(), 4); // paragraphs, runs, pictures, tables

        // Ten bytes is far below the input's size, so the whole read is refused.
        limits.maxInputBytes = 10;
        QCOMPARE(ReadRtf(rtf, &doc, limits).ok, false);
        QCOMPARE(doc.blockCount(), 3); // a refused read leaves the document alone
    }

    void fileErrors()
    {
        QTemporaryDir dir;
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("unsaved text"));
        // Both a missing file and a path that is a folder must fail with the path in the error,
        // leaving the document's text as it was.
        for (const QString &path : {dir.filePath(QStringLiteral("missing.rtf")), dir.path()}) {
            const RtfReadResult read = ReadRtfFile(path, &doc);
            QVERIFY(!read.ok);
            QVERIFY2(read.error.contains(path), qPrintable(read.error));
            QCOMPARE(doc.toPlainText(), QStringLiteral("unsaved text"));
        }

        // Writing: a failure says why and leaves what was there.
        const QString page = dir.filePath(QStringLiteral("page.rtf"));
        QString error;
        // page.rtf is written first, so the failures that follow show whether it is left alone.
        QVERIFY(WriteRtfFile(doc, page, &error));
        QVERIFY(!WriteRtfFile(doc, page + QStringLiteral("/inside.rtf"), &error)); // a file where a folder should be
        QVERIFY(error.contains(QStringLiteral("inside.rtf")));
        // Writing to the folder's own path also fails.
        QVERIFY(!WriteRtfFile(doc, dir.path(), &error));
        QTextDocument back;
        QVERIFY(ReadRtfFile(page, &back).ok);
        QCOMPARE(back.toPlainText(), QStringLiteral("unsaved text"));

        // A page the reader would refuse is not saved over the one it can read.
        QTextDocument large;
        large.setPlainText(QString(3000, u'字'));
        // Three thousand wide characters make a large page; the limit is one byte below its
        // written size and is passed as the writer's largest allowed size.
        const qsizetype limit = WriteRtf(large).size() - 1;
        QVERIFY(!WriteRtfFile(large, page, &error, limit));
        // The refusal must carry the expected message in the error string.
        QVERIFY2(error.contains(QStringLiteral("日记太大")), qPrintable(error));
        // The refused save leaves the earlier page.rtf readable with its old text.
        QVERIFY(ReadRtfFile(page, &back).ok);
        QCOMPARE(back.toPlainText(), QStringLiteral("unsaved text"));
        QVERIFY(WriteRtfFile(large, page, &error, limit + 1)); // exactly the limit is readable
        RtfReadLimits limits;
        limits.maxInputBytes = limit + 1;
        // A reader limited to the same byte count accepts the file, so writer and reader agree at
        // the boundary.
        QVERIFY(ReadRtfFile(page, &back, limits).ok);
    }

    // Copy and paste between two editors: the picture travels with its bytes.
    void copiedSelectionKeepsItsPictures()
    {
        // A 30 by 20 JPEG at quality 85, later shown at half size, 15 by 10.
        const QByteArray jpeg = EncodedBytes(TestPicture(30, 20), "jpeg", 85);
        QTextDocument source;
        PagePictures *pictures = PagePictures::of(&source);
        QTextCursor c(&source);
        c.insertText(QStringLiteral("第一段"));
        c.insertBlock();
        c.insertText(QStringLiteral("照片"));
        pictures->insert(c, pictures->addEncoded(jpeg), QSize(15, 10));
        // The immediately invoked lambda builds a bold format for the text after the picture.
        c.insertText(QStringLiteral("之后"), [] {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            return bold;
        }());

        // The selection "片[picture]之" of the second paragraph.
        const int from = source.findBlockByNumber(1).position() + 1;
        // With a range, WriteRtf writes only that selection, pictures included.
        const QByteArray copied = WriteRtf(source, from, from + 3);

        QTextDocument target;
        target.setPlainText(QStringLiteral("ab"));
        QTextCursor at(&target);
        // Position 1 lies between a and b.
        at.setPosition(1);
        // InsertRtf adds the RTF at the cursor rather than replacing the document.
        QVERIFY(InsertRtf(at, copied).ok);
        QCOMPARE(BlockTexts(target), QStringList{QStringLiteral("a片之b")});
        // The pasted picture decodes to its 30 by 20 pixels through the target document's
        // resources.
        QCOMPARE(target.resource(QTextDocument::ImageResource, QUrl(Pictures(target).value(0).name())).value<QImage>().size(),
                 QSize(30, 20));

        QTextDocument saved;
        roundTrip(target, &saved);
        // After the target is saved, the picture still has the source JPEG's bytes and its display
        // width of 15.
        QCOMPARE(StoredPicture(saved, Pictures(saved).value(0))->bytes, jpeg);
        QCOMPARE(Pictures(saved).value(0).width(), 15.0);
    }

    void selectionAcrossParagraphs()
    {
        QTextDocument doc;
        // Positions are 一 0, 二 1, 三 2, the paragraph break 3, 四 4, 五 5, 六 6, so the range 2 to 6
        // covers 三, the break, 四 and 五.
        doc.setPlainText(QStringLiteral("一二三\n四五六\n七八九"));
        QTextDocument back;
        QVERIFY(ReadRtf(WriteRtf(doc, 2, 6), &back).ok);
        QCOMPARE(BlockTexts(back), (QStringList{QStringLiteral("三"), QStringLiteral("四五")}));
        QCOMPARE(WriteRtf(doc, 6, 2), WriteRtf(doc, 2, 6)); // made backwards
    }
};

// Creates a QCoreApplication rather than a GUI application and runs each private slot as a test.
QTEST_GUILESS_MAIN(TstRtfCodec)
#include "tst_rtfcodec.moc"
