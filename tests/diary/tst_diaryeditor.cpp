/*
 * Qt Test cases for the diary editor and its text edit. They cover copying and pasting pictures
 * with their stored bytes, the sizes and formats of inserted pictures, character and paragraph
 * commands driven through toolbar buttons, the font and size boxes, toolbar actions with shortcuts
 * and tooltips, find, and the emoticon set. Each test builds a Fixture, which puts a docked
 * DiaryEditor in a shown 1000 x 600 window over a temporary database with a fake clock and fake
 * services. Colour dialogs and prompts go to the fakes, so tests queue answers before clicking and
 * read captions and messages afterwards.
 */
#include "diary/rtf/pagepictures.h"
#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfwriter.h"
#include "diary/ui/diaryeditor.h"
#include "diary/ui/diarytextedit.h"
#include "diary/ui/emoticons.h"
#include "tests/diary/rtftesthelpers.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/heicfiles.h"
#include "tests/support/picturefiles.h"
#include "tests/support/tempdatabase.h"
#include "widgets/appcontext.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTextList>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// A diary editor in a shown window over a fresh database.
struct Fixture
{
    // Declared first, so the clock is built before the database and editor and destroyed after
    // them.
    FakeClock clock{QDateTime(QDate(2024, 2, 20), QTime(10, 0))};
    TempDatabase t;
    FakeServices fake;
    // Members are built in declaration order, so the database and fake services exist before
    // context refers to them, and context exists before the editor.
    AppContext context{t.dm, fake.services(), {}};
    QWidget window;
    // Owned by window through the parent pointer, so it is deleted while context is still alive.
    DiaryEditor *editor = new DiaryEditor(DiaryEditor::Mode::Docked, context, &window);
    QTemporaryDir files;

    Fixture()
    {
        (new QVBoxLayout(&window))->addWidget(editor);
        window.resize(1000, 600);
        window.show();
    }
    DiaryTextEdit *edit() const { return editor->textEdit(); }
    template<typename T = QToolButton>
    T *find(const char *name) const
    {
        T *w = editor->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    void click(const char *button) { QTest::mouseClick(find(button), Qt::LeftButton); }
    QAction *action(const char *name) const { return find<QAction>(name); }
    QString picture(const char *name, const QByteArray &bytes) const
    {
        return PictureFiles::write(files.filePath(QLatin1String(name)), bytes);
    }
    /// Types text into a fresh page and selects the characters [from, to).
    void typeAndSelect(const QString &text, int from, int to)
    {
        // setPlainText replaces the whole page and drops formatting from earlier steps. Positions
        // then count from the start of the text: ("hello world", 2, 8) selects "llo wo".
        edit()->setPlainText(text);
        QTextCursor c = edit()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit()->setTextCursor(c);
    }
    void caretAt(int position)
    {
        QTextCursor c = edit()->textCursor();
        c.setPosition(position);
        edit()->setTextCursor(c);
    }
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor c(edit()->document());
        // A cursor's charFormat belongs to the character before it, so position + 1 reads the
        // character at position itself; formatAt(0) reads the 'h' of "hello".
        c.setPosition(position + 1);
        return c.charFormat();
    }
};

// QToolTip::hideText() only hides after a delay.
void hideToolTip()
{
    // Hides tooltip labels at once, found by their class name, so the next tooltip check sees only
    // the tooltip it triggers itself.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel"))
            w->hide();
    }
}

} // namespace

class TstDiaryEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyAndPasteBetweenEditorsKeepPictureBytes()
    {
        Fixture f;
        const QByteArray jpeg = EncodedBytes(TestPicture(40, 30), "jpeg", 85);
        f.edit()->insertPlainText(QStringLiteral("今天去公园"));
        QImage inserted;
        QString error;
        // The out parameters receive the inserted image and any error text.
        QVERIFY(f.edit()->insertPictureFile(f.picture("park.jpg", jpeg), &inserted, &error));
        f.edit()->selectAll();
        f.edit()->copy();

        DiaryTextEdit other;
        // The empty DiaryTextEdit pastes from the system clipboard filled by copy above, so the
        // picture reaches it only through the clipboard's data.
        other.paste();
        QCOMPARE(BlockTexts(*other.document()), QStringList{QStringLiteral("今天去公园")});
        const QList<QTextImageFormat> pictures = Pictures(*other.document());
        QCOMPARE(pictures.size(), 1);
        // Equal bytes show that the JPEG was carried across as it was, not decoded and encoded
        // again.
        QCOMPARE(StoredPicture(*other.document(), pictures.first())->bytes, jpeg);
        // Shown, and written into the other page with the file's own bytes.
        QCOMPARE(other.document()->resource(QTextDocument::ImageResource, QUrl(pictures.first().name())).value<QPixmap>().size(),
                 QSize(40, 30));
        QTextDocument saved;
        // A round trip through WriteRtf and ReadRtf must keep the same bytes as well.
        QVERIFY(ReadRtf(WriteRtf(*other.document()), &saved).ok);
        QCOMPARE(StoredPicture(saved, Pictures(saved).first())->bytes, jpeg);

        // A picture copied alone is offered to other programs as a picture too.
        QTextCursor c = f.edit()->textCursor();
        // Position 5 is just after the five characters typed, where the picture sits, so [5, 6)
        // selects only the picture.
        c.setPosition(5);
        c.setPosition(6, QTextCursor::KeepAnchor);
        f.edit()->setTextCursor(c);
        f.edit()->copy();
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(40, 30));
    }

    void pastesPicturesAndPictureFilesAndRefusesOtherFiles()
    {
        Fixture f;
        // A transparent clipboard image is expected to be stored in png format.
        QApplication::clipboard()->setImage(TestPicture(30, 20, true));
        f.edit()->paste();
        QCOMPARE(Pictures(*f.edit()->document()).size(), 1);
        QCOMPARE(StoredPicture(*f.edit()->document(), Pictures(*f.edit()->document()).first())->format, QByteArray("png"));

        QStringList refusals;
        // Refusals are collected into a list instead of being shown.
        f.edit()->setRefusalHandler([&](const QString &text) { refusals.append(text); });
        auto *files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(f.picture("a.png", EncodedBytes(TestPicture(10, 10), "png"))),
                        QUrl::fromLocalFile(f.picture("notes.txt", "just text"))});
        QApplication::clipboard()->setMimeData(files);
        // Of the two files only the PNG goes in, raising the picture count from 1 to 2. The one
        // refusal names notes.txt and not a.png.
        f.edit()->paste();
        QCOMPARE(Pictures(*f.edit()->document()).size(), 2);
        QCOMPARE(refusals.size(), 1);
        QVERIFY(refusals.first().contains(QStringLiteral("notes.txt")));
        QVERIFY(!refusals.first().contains(QStringLiteral("a.png")));

        // Plain text on the clipboard is pasted as text at the end of the page.
        QApplication::clipboard()->setText(QStringLiteral("纯文字"));
        f.edit()->paste();
        QVERIFY(f.edit()->toPlainText().endsWith(QStringLiteral("纯文字")));
    }

    void insertedPictureSizes_data()
    {
        // Columns: the encoded size, the format, the EXIF orientation tag, the size the page
        // shows, and whether the file's bytes are stored unchanged.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<bool>("bytesKept");
        QTest::newRow("small jpeg") << QSize(400, 300) << QByteArray("jpeg") << 1 << QSize(400, 300) << true;
        QTest::newRow("600 wide") << QSize(600, 100) << QByteArray("png") << 1 << QSize(600, 100) << true;
        QTest::newRow("1000 x 750") << QSize(1000, 750) << QByteArray("jpeg") << 1 << QSize(600, 750) << false;
        QTest::newRow("1600 x 1200") << QSize(1600, 1200) << QByteArray("png") << 1 << QSize(600, 600) << false;
        // Turned upright by its EXIF tag: 800 x 400 stored is 400 x 800 shown.
        QTest::newRow("exif turned") << QSize(800, 400) << QByteArray("jpeg") << 6 << QSize(400, 800) << true;
        // The BMP keeps its size, but its bytes are not stored as they came.
        QTest::newRow("bmp") << QSize(50, 40) << QByteArray("bmp") << 1 << QSize(50, 40) << false;
    }

    void insertedPictureSizes()
    {
        QFETCH(QSize, size);
        QFETCH(QByteArray, format);
        QFETCH(int, orientation);
        QFETCH(QSize, shown);
        QFETCH(bool, bytesKept);
        Fixture f;
        QByteArray bytes = EncodedBytes(TestPicture(size.width(), size.height()), format.constData(), 90);
        // Orientation 1 is upright, so a tag is written only for other values.
        if (orientation != 1)
            bytes = PictureFiles::withOrientation(bytes, quint16(orientation));
        QImage inserted;
        QString error;
        QVERIFY2(f.edit()->insertPictureFile(f.picture("p", bytes), &inserted, &error), qPrintable(error));
        QCOMPARE(inserted.size(), shown);
        const QTextImageFormat picture = Pictures(*f.edit()->document()).value(0);
        QCOMPARE(QSizeF(picture.width(), picture.height()), QSizeF(shown));
        // Comparing byte equality with the expected flag checks both the kept and the re-encoded
        // rows.
        QCOMPARE(StoredPicture(*f.edit()->document(), picture)->bytes == bytes, bytesKept);

        // Bytes that are no picture fail the insertion, and the error text names the file.
        QVERIFY(!f.edit()->insertPictureFile(f.picture("x.jpg", "no picture"), &inserted, &error));
        QVERIFY(error.contains(QStringLiteral("x.jpg")));
    }

    // RTF readers know no HEIC: an iPhone photo goes into the page as JPEG, upright.
    void aHeicPictureGoesInAsJpeg()
    {
        Fixture f;
        const QString heic = HeicFiles::write(f.files.filePath(QStringLiteral("IMG_0001.HEIC")),
                                              TestPicture(300, 400), 6);
        QImage inserted;
        QString error;
        QVERIFY2(f.edit()->insertPictureFile(heic, &inserted, &error), qPrintable(error));
        // The inserted image must come out at 300 x 400, and the stored format must be jpeg.
        QCOMPARE(inserted.size(), QSize(300, 400));
        const QTextImageFormat picture = Pictures(*f.edit()->document()).value(0);
        QCOMPARE(StoredPicture(*f.edit()->document(), picture)->format, QByteArray("jpeg"));
        QVERIFY(StoredPicture(*f.edit()->document(), picture)->bytes.startsWith("\xff\xd8\xff"));
    }

    void characterCommandsActOnTheSelectionOrTheWordAtTheCaret()
    {
        Fixture f;
        // From 1 to 1 is an empty selection, with the caret inside "hello".
        f.typeAndSelect(QStringLiteral("hello world"), 1, 1);
        f.click("BtnBold"); // no selection: the word at the caret, and what is typed there
        QVERIFY(f.formatAt(0).fontWeight() == QFont::Bold);
        // Positions 0 to 4 are "hello" and 6 is the 'w' of "world", so only the word at the caret
        // turns bold.
        QVERIFY(f.formatAt(4).fontWeight() == QFont::Bold);
        QVERIFY(f.formatAt(6).fontWeight() != QFont::Bold);
        QVERIFY(f.action("RichEditBold1")->isChecked());
        // Position 8 lies inside "world", which is not bold.
        f.caretAt(8);
        QVERIFY(!f.action("RichEditBold1")->isChecked()); // the pressed state follows the caret

        f.typeAndSelect(QStringLiteral("hello world"), 2, 8);
        f.click("BtnItalic");
        // The selection is [2, 8), so characters 1 and 8 lie outside it and stay upright.
        QVERIFY(!f.formatAt(1).fontItalic());
        QVERIFY(f.formatAt(2).fontItalic() && f.formatAt(7).fontItalic());
        QVERIFY(!f.formatAt(8).fontItalic());
        f.click("BtnUnderline");
        QVERIFY(f.formatAt(5).fontUnderline());
        f.click("BtnUnderline"); // released: the style goes, the others stay
        QVERIFY(!f.formatAt(5).fontUnderline() && f.formatAt(5).fontItalic());

        f.click("RzToolButton4"); // superscript, then subscript: at most one pressed
        QCOMPARE(f.formatAt(3).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        f.click("RzToolButton5");
        QCOMPARE(f.formatAt(3).verticalAlignment(), QTextCharFormat::AlignSubScript);
        // Subscript replaces superscript, and the two actions are not checked together.
        QVERIFY(f.action("Subscript")->isChecked() && !f.action("Superscript")->isChecked());
        // A second click on the pressed subscript button restores normal alignment.
        f.click("RzToolButton5");
        QCOMPARE(f.formatAt(3).verticalAlignment(), QTextCharFormat::AlignNormal);

        // Colours from the colour dialog; a cancelled dialog changes nothing.
        f.fake.colours.answers.append({QColor(Qt::red), QColor()});
        f.click("RzToolButton2");
        QCOMPARE(f.formatAt(3).foreground().color(), QColor(Qt::red));
        f.click("RzToolButton3");
        // The cancelled dialog left the background unset.
        QCOMPARE(f.formatAt(3).background().style(), Qt::NoBrush);
        f.fake.colours.answers.append(QColor(Qt::yellow));
        f.click("RzToolButton3");
        QCOMPARE(f.formatAt(3).background().color(), QColor(Qt::yellow));
        // Each dialog opens with its own caption, three times in all.
        QCOMPARE(f.fake.colours.captions, (QStringList{QStringLiteral("字体颜色"), QStringLiteral("背景颜色"),
                                                       QStringLiteral("背景颜色")}));

        // Ctrl+B works while the focus is in the editor.
        f.window.activateWindow();
        // Shortcuts reach only an active window, so the test waits for activation before sending
        // the key.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.edit()->setFocus();
        QTest::keyClick(f.edit(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(f.formatAt(3).fontWeight() == QFont::Bold);
    }

    void fontAndSizeBoxes()
    {
        Fixture f;
        auto *font = f.find<QFontComboBox>("RzFontComboBox1");
        auto *size = f.find<QSpinBox>("cxSpinEdit1");
        // These are the defaults on a fresh page.
        QCOMPARE(font->currentText(), QStringLiteral("宋体"));
        QCOMPARE(size->value(), 10);
        f.typeAndSelect(QStringLiteral("一二三四"), 1, 3);

        // Typing a size applies nothing; a click on the box or Enter does; 0 never does.
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("18"));
        // The typed digits change only the box; the selected text keeps its old size.
        QVERIFY(f.formatAt(1).fontPointSize() != 18);
        QTest::mouseClick(size, Qt::LeftButton);
        QCOMPARE(f.formatAt(1).fontPointSize(), 18.0);
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("24"));
        QTest::keyClick(size, Qt::Key_Return);
        QCOMPARE(f.formatAt(2).fontPointSize(), 24.0);
        // A click on the box's text part, where the user typed, applies it as well.
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("16"));
        QTest::mouseClick(size->findChild<QLineEdit *>(), Qt::LeftButton);
        QCOMPARE(f.formatAt(2).fontPointSize(), 16.0);
        size->setValue(0);
        QTest::mouseClick(size, Qt::LeftButton);
        QCOMPARE(f.formatAt(2).fontPointSize(), 16.0);

        // Emitting textActivated stands in for picking a family from the list.
        Q_EMIT font->textActivated(QStringLiteral("黑体"));
        QCOMPARE(f.formatAt(1).fontFamilies().toStringList(), QStringList{QStringLiteral("黑体")});
        // The boxes follow the text at the caret.
        f.caretAt(0);
        QCOMPARE(font->currentText(), QStringLiteral("宋体"));
        QCOMPARE(size->value(), 10);
        // At position 2 the character before the caret is 二, which has 黑体 at size 16. At position
        // 0 there is no character before the caret, so the defaults show.
        f.caretAt(2);
        QCOMPARE(font->currentText(), QStringLiteral("黑体"));
        QCOMPARE(size->value(), 16);
    }

    void paragraphCommands()
    {
        Fixture f;
        // The selection [0, 3) covers 一, its paragraph break and 二, so the first two blocks change
        // and the third does not.
        f.typeAndSelect(QStringLiteral("一\n二\n三"), 0, 3); // the first two paragraphs
        f.click("BtnCenterJustify");
        QVERIFY(f.action("RichEditAlignCenter1")->isChecked());
        QVERIFY(!f.action("RichEditAlignLeft1")->isChecked());
        f.click("BtnRightJustify");
        QVERIFY(f.action("RichEditAlignRight1")->isChecked() && !f.action("RichEditAlignCenter1")->isChecked());
        QTextDocument *doc = f.edit()->document();
        QVERIFY(doc->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignRight);
        QVERIFY(!(doc->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignRight));

        // RzToolButton6 puts the selected blocks into a numbered list, and a second click takes
        // them out again.
        f.click("RzToolButton6");
        QVERIFY(doc->findBlockByNumber(0).textList() && doc->findBlockByNumber(1).textList());
        QVERIFY(!doc->findBlockByNumber(2).textList());
        QVERIFY(f.action("mynumbering")->isChecked());
        f.click("RzToolButton6");
        QVERIFY(!doc->findBlockByNumber(0).textList() && !doc->findBlockByNumber(1).textList());
        // Position 5 is at the end of 三, in a block that is left aligned and not in a list.
        f.caretAt(5);
        QVERIFY(f.action("RichEditAlignLeft1")->isChecked() && !f.action("mynumbering")->isChecked());
    }

    void toolbarsActionsAndHints()
    {
        Fixture f;
        struct Expect
        {
            const char *action;
            const char *button;
            QKeySequence shortcut;
            const char *tip; // what the button's tooltip says; empty: none
        };
        // tip is the tooltip text expected on the button; an empty tip means no tooltip may show.
        const Expect expected[] = {
            {"save", "BtnSave", QKeySequence(QStringLiteral("Ctrl+S")), ""},
            {"EditUndo1", "BtnUndo", QKeySequence(QStringLiteral("Ctrl+Z")), ""},
            {"EditCut1", "BtnCut", QKeySequence(QStringLiteral("Ctrl+X")), "Cut"},
            {"EditPaste1", "BtnPaste", QKeySequence(QStringLiteral("Ctrl+V")), "Paste"},
            {"RichEditBold1", "BtnBold", QKeySequence(QStringLiteral("Ctrl+B")), "Bold"},
            {"RichEditAlignCenter1", "BtnCenterJustify", QKeySequence(), "Center"},
            {"Superscript", "RzToolButton4", QKeySequence(), ""},
        };
        for (const Expect &e : expected) {
            QAction *action = f.action(e.action);
            QCOMPARE(action->shortcut(), e.shortcut);
            QToolButton *button = f.find(e.button);
            // Each button is driven by its action, so clicking the button and pressing the
            // shortcut run the same command.
            QCOMPARE(button->defaultAction(), action);
            hideToolTip();
            // A ToolTip help event at the button's corner asks the button to show its tooltip the
            // way hovering would.
            QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(button, &tip);
            // When no tooltip is visible the compared text is empty, which matches the entries
            // with an empty tip.
            QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), QString::fromLatin1(e.tip));
            QVERIFY(!button->accessibleName().isEmpty());
        }
        // These buttons must have some tooltip, whatever its wording.
        for (const char *hinted : {"BtnDelete", "BtnFind", "BtnInsertImage", "RzToolButton1", "BtnMonthView", "BtnExport",
                                   "BtnNote", "RzToolButton2", "RzToolButton3"})
            QVERIFY2(!f.find(hinted)->toolTip().isEmpty(), hinted);
        QCOMPARE(f.action("EditCut1")->text(), QStringLiteral("剪切"));
        QCOMPARE(f.action("EditCut1")->statusTip(), QStringLiteral("Cuts the selection and puts it on the Clipboard"));

        // Save only while modified; cut and copy only with a selection.
        QVERIFY(!f.action("save")->isEnabled());
        f.edit()->insertPlainText(QStringLiteral("字"));
        QVERIFY(f.action("save")->isEnabled());
        // Typing without a selection leaves copy disabled, and selecting all enables it.
        QVERIFY(!f.action("EditCopy1")->isEnabled());
        f.edit()->selectAll();
        QVERIFY(f.action("EditCopy1")->isEnabled());

        // The floating diary's bars lack 删除 and 浮动日记.
        DiaryEditor floating(DiaryEditor::Mode::Floating, f.context);
        QVERIFY(!floating.findChild<QToolButton *>(QStringLiteral("BtnDelete")));
        QVERIFY(!floating.findChild<QToolButton *>(QStringLiteral("BtnNote")));
        QVERIFY(floating.findChild<QToolButton *>(QStringLiteral("BtnExport")));
    }

    void findSelectsTheNextPlace()
    {
        Fixture f;
        // The selected 宝宝 fills the find box. The first FindNext moves to the second 宝宝, which
        // starts at index 5.
        f.typeAndSelect(QStringLiteral("宝宝笑了，宝宝睡了"), 0, 2);
        f.click("BtnFind");
        auto *dialog = f.edit()->findChild<QDialog *>(QStringLiteral("FindDialog1"));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("FindText"))->text(), QStringLiteral("宝宝"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("FindNext")), Qt::LeftButton);
        QCOMPARE(f.edit()->textCursor().selectionStart(), 5);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("FindNext")), Qt::LeftButton);
        // With no further match, the message goes to the fake prompter and not to a real message
        // box.
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("找不到“宝宝”"));
    }

    void emoticonsAreNinetyEightDistinctPicturesWithAlpha()
    {
        QSet<QByteArray> seen;
        // Each emoticon must be 24 x 24 with an alpha channel and a transparent bottom-left pixel.
        // More than a fifth of its 576 pixels, that is over 115, must be drawn.
        for (int k = 0; k < EmoticonCount; ++k) {
            const QImage picture = Emoticon(k);
            QCOMPARE(picture.size(), QSize(24, 24));
            QVERIFY(picture.hasAlphaChannel());
            QCOMPARE(qAlpha(picture.pixel(0, 23)), 0);
            int drawn = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    drawn += qAlpha(picture.pixel(x, y)) > 0;
            }
            QVERIFY2(drawn > 24 * 24 / 5, qPrintable(QString::number(k)));
            // The raw pixel bytes serve as the emoticon's identity. Two identical emoticons would
            // collapse into one set entry and fail the count below.
            seen.insert(QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes()));
        }
        QCOMPARE(seen.size(), EmoticonCount);
        // An index one past the last gives a null image.
        QVERIFY(Emoticon(EmoticonCount).isNull());

        // Inserted into a page as a small PNG that keeps its alpha.
        DiaryTextEdit edit;
        edit.insertImage(Emoticon(5));
        const PagePicture *stored = StoredPicture(*edit.document(), Pictures(*edit.document()).first());
        QCOMPARE(stored->format, QByteArray("png"));
        QImage back;
        QVERIFY(back.loadFromData(stored->bytes, "png"));
        // The stored PNG, read back, must match the emoticon pixel for pixel, alpha included.
        QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), Emoticon(5));
    }
};

// QTEST_MAIN creates the QApplication that the clipboard and widgets need, and runs each private
// slot as a test.
QTEST_MAIN(TstDiaryEditor)
#include "tst_diaryeditor.moc"
