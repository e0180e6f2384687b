/*
 * Checks RTF in both directions against LibreOffice. initTestCase writes our six-paragraph page
 * with the RTF writer and an HTML page with matching features, then has soffice turn ours into
 * flat ODF and the HTML into RTF. All of these files land in one temporary folder that both tests
 * read. libreOfficeReadsOurPage parses the flat ODF and checks texts, alignment, list membership,
 * run properties and picture bytes. weReadLibreOfficesPage runs our reader over LibreOffice's RTF
 * and checks the same kinds of things on the QTextDocument. Both tests depend on initTestCase
 * having finished, and are skipped with it when soffice is absent.
 */
#include "diary/rtf/pagepictures.h"
#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfwriter.h"
#include "tests/diary/flatodt.h"
#include "tests/diary/rtftesthelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextList>

// Our pages in LibreOffice, LibreOffice's RTF in our reader. LibreOffice runs headless
// with a profile of its own in a temporary folder, twice for the whole test: once to turn
// our page into flat ODF, once to turn an HTML page into RTF.
class TstRtfPeers : public QObject
{
    Q_OBJECT

private:
    // Holds the LibreOffice profile, both pages, the picture files and every conversion output.
    QTemporaryDir m_dir;
    // Path of soffice found on PATH; when empty, initTestCase has skipped the whole class.
    QString m_soffice;
    // Encoded once, so the page writers and the hash checks use exactly the same bytes.
    QByteArray m_png;
    QByteArray m_jpeg;
    // Bytes the picture store kept for the emoticon, needed for the hash comparison with
    // LibreOffice's export.
    QByteArray m_emoticon;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One LibreOffice conversion of files into outFormat, written into the temporary folder.
    bool convert(const QString &outFormat, const QStringList &files)
    {
        QProcess p;
        // Merged channels let the failure warning show standard output and standard error
        // together.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Pointing UserInstallation at a file URL inside the temporary folder gives soffice a
        // fresh profile of its own, apart from the user's.
        QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(path(QStringLiteral("profile"))).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), outFormat,
                         QStringLiteral("--outdir"), m_dir.path()};
        // soffice writes each output under --outdir with the input's base name and the new
        // extension: ours.rtf becomes ours.fodt, and theirs.html becomes theirs.rtf.
        p.start(m_soffice, args + files);
        // The first start builds the profile and can take a while on a busy machine.
        const bool finished = p.waitForFinished(300000);
        // A timeout and a non-zero exit both count as failure; kill stops a process still running
        // after the 300000 ms wait.
        if (!finished || p.exitCode() != 0) {
            qWarning().noquote() << "soffice" << outFormat << "failed:" << p.readAll();
            p.kill();
            return false;
        }
        return true;
    }

    static QString sha1(const QByteArray &bytes)
    {
        // Compared as hex strings, so a mismatch prints readable values.
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    }

    // Our page: every feature a diary page uses, in six paragraphs.
    void writeOurPage()
    {
        QTextDocument doc;
        PagePictures *pictures = PagePictures::of(&doc);
        QTextCursor c(&doc);
        // Every run starts from the same base, one CJK family at 12 pt, and set is applied on top;
        // plain is that base unchanged.
        auto format = [](auto set) {
            QTextCharFormat f;
            f.setFontFamilies({QStringLiteral("宋体")});
            f.setFontPointSize(12);
            set(f);
            return f;
        };
        const QTextCharFormat plain = format([](QTextCharFormat &) {});
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        // The document already has one empty block, so the title's centring is set on it rather
        // than on a new block.
        c.setBlockFormat(centred);
        c.insertText(QStringLiteral("宝宝第一天"), format([](QTextCharFormat &f) {
                         f.setFontWeight(QFont::Bold);
                         f.setFontPointSize(18);
                         f.setForeground(QColor(255, 0, 0));
                     }));
        c.insertText(QStringLiteral(" 2024 "), plain);
        c.insertText(QStringLiteral("斜体"), format([](QTextCharFormat &f) { f.setFontItalic(true); }));
        c.insertText(QStringLiteral("下划线"), format([](QTextCharFormat &f) { f.setFontUnderline(true); }));

        // An empty block format starts the next paragraph without the centring.
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("黄底"), format([](QTextCharFormat &f) { f.setBackground(QColor(255, 255, 0)); }));
        c.insertText(QStringLiteral("H"), plain);
        c.insertText(QStringLiteral("2"), format([](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
        c.insertText(QStringLiteral("O x"), plain);
        c.insertText(QStringLiteral("2"), format([](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
        c.insertText(QStringLiteral(" Arial"), format([](QTextCharFormat &f) { f.setFontFamilies({QStringLiteral("Arial")}); }));

        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("第一项"), plain);
        // createList makes the current block the first item; insertBlock without a format keeps
        // the new block in the same list.
        c.createList(QTextListFormat::ListDisc);
        c.insertBlock();
        c.insertText(QStringLiteral("第二项 🎂"), plain);

        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        c.insertBlock(right); // a block format of its own: out of the list
        c.insertText(QStringLiteral("照片"), plain);
        // The PNG gets an explicit 80x60 display size and the JPEG keeps its own; the paragraph-4
        // checks expect exactly these two pictures.
        pictures->insert(c, pictures->addEncoded(m_png), QSize(80, 60));
        pictures->insert(c, pictures->addEncoded(m_jpeg));

        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("表情"), plain);
        const QString emoticon = pictures->addImage(TestPicture(24, 24, true));
        // addImage encodes the image itself, so the bytes are read back from the store after
        // adding it.
        m_emoticon = pictures->picture(emoticon)->bytes;
        pictures->insert(c, emoticon);

        QString error;
        // The writer's error text becomes the failure message.
        QVERIFY2(WriteRtfFile(doc, path(QStringLiteral("ours.rtf")), &error), qPrintable(error));
    }

    // LibreOffice's page: an HTML page with the same features, turned into RTF by it.
    void writeHtmlPage()
    {
        // The pictures go beside the HTML, under the names its img src attributes use, so the
        // relative links resolve during conversion.
        QFile png(path(QStringLiteral("a.png")));
        QFile jpeg(path(QStringLiteral("b.jpg")));
        // Comparing the written size catches a short write; closing flushes the files before
        // soffice reads them.
        QVERIFY(png.open(QIODevice::WriteOnly) && png.write(m_png) == m_png.size());
        QVERIFY(jpeg.open(QIODevice::WriteOnly) && jpeg.write(m_jpeg) == m_jpeg.size());
        png.close();
        jpeg.close();
        QFile html(path(QStringLiteral("theirs.html")));
        QVERIFY(html.open(QIODevice::WriteOnly));
        // Same features as our page, except the red large text is its own run opening the second
        // paragraph, the list has no emoji and there is no emoticon; weReadLibreOfficesPage
        // expects font size 5 to come back as 18 pt.
        html.write("<html><head><meta charset=\"utf-8\"></head><body>\n"
                   "<p align=\"center\"><b>宝宝第一天</b> 2024 <i>斜体</i> <u>下划线</u></p>\n"
                   "<p><font color=\"#ff0000\" face=\"SimSun\" size=\"5\">红色大字</font> "
                   "<span style=\"background:#ffff00\">黄底</span> H<sub>2</sub>O x<sup>2</sup></p>\n"
                   "<ul><li>第一项</li><li>第二项</li></ul>\n"
                   "<p align=\"right\">照片<img src=\"a.png\" width=\"80\" height=\"60\"><img src=\"b.jpg\"></p>\n"
                   "</body></html>\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // QSKIP here skips every test in the class, since both tests read files this slot makes.
        if (m_soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed; scripts/install-deps.sh installs libreoffice-writer-nogui");
        QVERIFY(m_dir.isValid());
        // The pictures must exist before the pages are written, because both pages embed them and
        // the tests hash them.
        m_png = EncodedBytes(TestPicture(40, 30, true), "png");
        m_jpeg = EncodedBytes(TestPicture(64, 48), "jpeg", 85);
        writeOurPage();
        writeHtmlPage();
        // Our page goes to flat ODF so its XML can be read without unzipping.
        QVERIFY(convert(QStringLiteral("fodt"), {path(QStringLiteral("ours.rtf"))}));
        QVERIFY(QFile::exists(path(QStringLiteral("ours.fodt"))));
        // An HTML page opens as a Writer/Web document; the filter is named so that it is
        // exported with Writer's own RTF filter.
        QVERIFY(convert(QStringLiteral("rtf:Rich Text Format"), {path(QStringLiteral("theirs.html"))}));
        QVERIFY(QFile::exists(path(QStringLiteral("theirs.rtf"))));
    }

    void libreOfficeReadsOurPage()
    {
        // Paragraphs come in page order: title, formats line, two list items, photos, emoticon;
        // the indices below rely on it.
        const OdtDocument odt = ReadFlatOdt(path(QStringLiteral("ours.fodt")));
        QVERIFY(odt.ok);
        QStringList texts;
        for (const OdtParagraph &p : odt.paragraphs)
            texts.append(p.text);
        // Pictures add no text, so paragraphs 4 and 5 read as just their words, and the emoji in
        // paragraph 3 must survive as text.
        QCOMPARE(texts, (QStringList{QStringLiteral("宝宝第一天 2024 斜体下划线"), QStringLiteral("黄底H2O x2 Arial"),
                                     QStringLiteral("第一项"), QStringLiteral("第二项 🎂"), QStringLiteral("照片"),
                                     QStringLiteral("表情")}));

        // Alignment and bullets.
        QCOMPARE(odt.paragraphs[0].align, QStringLiteral("center"));
        // ODF writes right alignment as end.
        QCOMPARE(odt.paragraphs[4].align, QStringLiteral("end"));
        // Paragraph 4 not being a list item shows that insertBlock(right) really left the list.
        QVERIFY(!odt.paragraphs[1].listItem);
        QVERIFY(odt.paragraphs[2].listItem && odt.paragraphs[3].listItem);
        QVERIFY(!odt.paragraphs[4].listItem);

        // The formatting runs, for Chinese text (the "asian" properties) as for Latin text.
        auto span = [&](int paragraph, const QString &text) {
            for (const OdtSpan &s : odt.paragraphs[paragraph].spans)
                if (s.text == text)
                    return s.props;
            qWarning() << "no run" << text;
            return QMap<QString, QString>();
        };
        const auto title = span(0, QStringLiteral("宝宝第一天"));
        // CJK runs carry their properties under the asian names, while the Latin runs further down
        // use the plain names.
        QCOMPARE(title.value(QStringLiteral("font-weight-asian")), QStringLiteral("bold"));
        QCOMPARE(title.value(QStringLiteral("font-size-asian")), QStringLiteral("18pt"));
        QCOMPARE(title.value(QStringLiteral("color")), QStringLiteral("#ff0000"));
        QCOMPARE(title.value(QStringLiteral("font-name-asian")), QStringLiteral("宋体"));
        // An empty value means the plain run has no weight of its own, so bold did not spread from
        // the title.
        QCOMPARE(span(0, QStringLiteral(" 2024 ")).value(QStringLiteral("font-weight")), QString());
        QCOMPARE(span(0, QStringLiteral("斜体")).value(QStringLiteral("font-style-asian")), QStringLiteral("italic"));
        QCOMPARE(span(0, QStringLiteral("下划线")).value(QStringLiteral("text-underline-style")), QStringLiteral("solid"));
        QCOMPARE(span(1, QStringLiteral("黄底")).value(QStringLiteral("background-color")), QStringLiteral("#ffff00"));
        QStringList positions; // of the two runs "2"
        for (const OdtSpan &s : odt.paragraphs[1].spans)
            if (s.text == QStringLiteral("2"))
                positions.append(s.props.value(QStringLiteral("text-position")).section(QLatin1Char(' '), 0, 0));
        QCOMPARE(positions, (QStringList{QStringLiteral("sub"), QStringLiteral("super")}));
        QCOMPARE(span(1, QStringLiteral(" Arial")).value(QStringLiteral("font-name")), QStringLiteral("Arial"));

        // Every picture, with its bytes as we wrote them.
        QCOMPARE(odt.paragraphs[4].pictures, 2);
        QCOMPARE(odt.paragraphs[5].pictures, 1);
        QStringList hashes;
        // The pictures come in document order, so the hashes must line up as PNG, JPEG, emoticon;
        // any change to the bytes on the way breaks the match.
        for (const QByteArray &bytes : odt.pictures)
            hashes.append(sha1(bytes));
        QCOMPARE(hashes, (QStringList{sha1(m_png), sha1(m_jpeg), sha1(m_emoticon)}));
    }

    void weReadLibreOfficesPage()
    {
        QTextDocument doc;
        const RtfReadResult read = ReadRtfFile(path(QStringLiteral("theirs.rtf")), &doc);
        QVERIFY(read.ok);
        QCOMPARE(read.source, RtfReadResult::Source::Rtf);
        // LibreOffice's RTF must read without a single reader warning.
        QCOMPARE(read.warnings, QStringList());
        // Unlike our page, these keep the spaces the HTML had between runs, and paragraph 1 opens
        // with the red words.
        QCOMPARE(BlockTexts(doc), (QStringList{QStringLiteral("宝宝第一天 2024 斜体 下划线"),
                                               QStringLiteral("红色大字 黄底 H2O x2"), QStringLiteral("第一项"),
                                               QStringLiteral("第二项"), QStringLiteral("照片")}));

        const QTextBlock title = doc.begin();
        // The mask drops any vertical alignment flags, leaving only the horizontal part to
        // compare.
        QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(doc.findBlockByNumber(4).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(!doc.findBlockByNumber(1).textList());
        QVERIFY(doc.findBlockByNumber(2).textList());
        // The same QTextList object shows that both items belong to one list, not to two lists of
        // one item each.
        QCOMPARE(doc.findBlockByNumber(2).textList(), doc.findBlockByNumber(3).textList());
        QCOMPARE(doc.findBlockByNumber(2).textList()->format().style(), QTextListFormat::ListDisc);

        // The format of the character `offset` into the first occurrence of word.
        auto formatOf = [&](int block, const QString &word, int offset = 0) {
            const QTextBlock b = doc.findBlockByNumber(block);
            QTextCursor at(b);
            at.setPosition(b.position() + int(b.text().indexOf(word)) + offset + 1);
            return at.charFormat();
        };
        QCOMPARE(formatOf(0, QStringLiteral("宝宝")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(0, QStringLiteral("2024")).fontWeight(), int(QFont::Normal));
        QVERIFY(formatOf(0, QStringLiteral("斜体")).fontItalic());
        QVERIFY(formatOf(0, QStringLiteral("下划线")).fontUnderline());
        const QTextCharFormat red = formatOf(1, QStringLiteral("红色"));
        QCOMPARE(red.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(red.fontPointSize(), 18.0);
        // The family comes back as the face name given in the HTML.
        QCOMPARE(red.fontFamilies().toStringList().value(0), QStringLiteral("SimSun"));
        QCOMPARE(formatOf(1, QStringLiteral("黄底")).background().color(), QColor(255, 255, 0));
        // Offsets 0, 1 and 2 walk H, 2, O: only the middle character is lowered. In x2, offset 1
        // is the raised 2.
        QCOMPARE(formatOf(1, QStringLiteral("H2O")).verticalAlignment(), QTextCharFormat::AlignNormal);
        QCOMPARE(formatOf(1, QStringLiteral("H2O"), 1).verticalAlignment(), QTextCharFormat::AlignSubScript);
        QCOMPARE(formatOf(1, QStringLiteral("H2O"), 2).verticalAlignment(), QTextCharFormat::AlignNormal);
        QCOMPARE(formatOf(1, QStringLiteral("x2"), 1).verticalAlignment(), QTextCharFormat::AlignSuperScript);

        // Both pictures, with the bytes of the files the HTML page showed, and the size
        // the page gave the first.
        const QList<QTextImageFormat> shown = Pictures(doc);
        // Only the first picture had a size in the HTML, so only its size is compared.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(sha1(StoredPicture(doc, shown[0])->bytes), sha1(m_png));
        QCOMPARE(sha1(StoredPicture(doc, shown[1])->bytes), sha1(m_jpeg));
        QCOMPARE(QSizeF(shown[0].width(), shown[0].height()), QSizeF(80, 60));
        // The reader's own picture count must agree with the pictures found in the document.
        QCOMPARE(read.pictures, 2);
    }
};

QTEST_GUILESS_MAIN(TstRtfPeers)
#include "tst_rtfpeers.moc"
