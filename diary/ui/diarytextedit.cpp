/*
 * A QTextEdit for diary pages that keeps its pictures in the document's PagePictures store and
 * moves clipboard and drop contents through RTF. Copying writes the selection with WriteRtf, adds
 * plain text, and adds an image when the selection is a single picture; pasting tries the RTF
 * types in order, then an image, then local files, then text. Picture files are sized by
 * InsertedPictureSize and stored either as their own bytes or as re-encoded pixels, and
 * insertStoredPicture puts the stored name at the caret. keyPressed reports typing, including text
 * committed by an input method.
 */
#include "diary/ui/diarytextedit.h"

#include "diary/rtf/pagepictures.h"
#include "diary/rtf/rtfreader.h"
#include "diary/rtf/rtfwriter.h"
#include "base/regularfile.h"
#include "storage/picturereader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {

constexpr int kWidestInsertedPicture = 600;

// The types word processors offer RTF under, ours first.
const char *const kRtfTypes[] = {RtfMimeType, "application/rtf", "text/richtext"};

// Keys that only change modifiers are no edit, so they emit no keyPressed.
bool isModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// A drop that has only remote URLs falls through to the other paste paths.
bool hasLocalFiles(const QMimeData *source)
{
    for (const QUrl &url : source->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

} // namespace

QSize InsertedPictureSize(QSize pictureSize)
{
    const int w = pictureSize.width();
    if (w <= kWidestInsertedPicture)
        return pictureSize;
    // Integer division: 1900 x 1000 gives 1900 / 600 = 3 and 600 x 333, so the shape changes
    // unless the width is a whole multiple of 600.
    return {kWidestInsertedPicture, pictureSize.height() / (w / kWidestInsertedPicture)};
}

DiaryTextEdit::DiaryTextEdit(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("RxRichEdit1"));
    setAccessibleName(QStringLiteral("日记内容"));
    setAcceptRichText(true);
    // The diary's standard face; shown in the CJK font the program maps it to.
    setFont(QFont(QStringLiteral("宋体"), 10));
    PagePictures::of(document());
}

PagePictures &DiaryTextEdit::pictures() const
{
    return *PagePictures::of(document());
}

void DiaryTextEdit::clearPage()
{
    // Disabling undo also drops the undo stack, so the emptied page cannot be undone back to the
    // previous text.
    document()->setUndoRedoEnabled(false);
    document()->clear();
    pictures().clear();
    document()->setUndoRedoEnabled(true);
    // Text typed next must not inherit the format the previous page had at the caret.
    setCurrentCharFormat(QTextCharFormat());
    document()->setModified(false);
}

RtfReadResult DiaryTextEdit::loadPage(const QString &path)
{
    RtfReadResult result = ReadRtfFile(path, document());
    moveCursor(QTextCursor::Start);
    // Reading the file counts as edits, so the modified flag is reset only after reading.
    document()->setModified(false);
    return result;
}

bool DiaryTextEdit::insertPictureFile(const QString &path, QImage *inserted, QString *error)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile file;
    QString refusal;
    if (!OpenRegularFile(file, path, &refusal)) {
        *error = QStringLiteral("无法打开图片文件“%1”：%2").arg(path, refusal);
        return false;
    }
    // The bytes are kept so that a picture shown at its own size can be stored unchanged.
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A 90-degree turn swaps width and height: a 4000 x 3000 file marked as turned becomes 3000 x
    // 4000, is shown at 600 x 800 and is decoded at 800 x 600 in the file's orientation, which the
    // auto-transform then turns to 600 x 800.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize size = reader.size();
    if (turned)
        size.transpose();
    const QSize shown = InsertedPictureSize(size);
    // A wide photo is decoded straight at the reduced size, in the file's own orientation.
    if (size.isValid() && shown != size)
        reader.setScaledSize(turned ? shown.transposed() : shown);
    QImage image = reader.read();
    // What Qt does not read (HEIC) comes through the picture reader and goes into the
    // page encoded again, as RTF readers know no HEIC.
    const bool foreign = image.isNull();
    if (foreign)
        image = ReadPictureAt(path, [](const QSize &shown) { return InsertedPictureSize(shown); });
    if (image.isNull()) {
        *error = QStringLiteral("“%1”不是可以识别的图片").arg(fileName);
        return false;
    }
    if (InsertedPictureSize(image.size()) != image.size()) // a header that told no size
        image = image.scaled(InsertedPictureSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The file's bytes are kept only when Qt decoded them itself and the pixels kept the file's
    // size, a turned file included.
    const bool asInFile = !foreign && image.size() == size;
    const QString name = asInFile ? pictures().addEncoded(bytes) : pictures().addImage(image);
    // An empty name means the store did not accept the picture.
    if (name.isEmpty()) {
        *error = QStringLiteral("“%1”不是可以识别的图片").arg(fileName);
        return false;
    }
    insertStoredPicture(name, image.size());
    // inserted may be null; insertFiles passes nullptr.
    if (inserted)
        *inserted = image;
    return true;
}

void DiaryTextEdit::insertImage(const QImage &image)
{
    if (image.isNull())
        return;
    // Unlike a picture file, these pixels are inserted at their own size, without
    // InsertedPictureSize.
    const QString name = pictures().addImage(image);
    if (!name.isEmpty())
        insertStoredPicture(name, image.size());
}

void DiaryTextEdit::insertStoredPicture(const QString &name, QSize shownSize)
{
    QTextCursor cursor = textCursor();
    // The editor's caret is set to wherever insert leaves the copy.
    pictures().insert(cursor, name, shownSize);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QTextCharFormat DiaryTextEdit::currentTextAttributes() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return cursor.charFormat();
    QTextCursor first(document());
    // A cursor's charFormat describes the character before its position, so one past the selection
    // start gives the first selected character.
    first.setPosition(cursor.selectionStart() + 1);
    return first.charFormat();
}

void DiaryTextEdit::mergeTextAttributes(const QTextCharFormat &format)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    // This also sets the format for what is typed next at the caret.
    mergeCurrentCharFormat(format);
}

QMimeData *DiaryTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(RtfMimeType), WriteRtf(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    mime->setText(QTextDocumentFragment(cursor).toPlainText());
    // A picture copied alone can be pasted as a picture into other programs too.
    if (cursor.selectionEnd() - cursor.selectionStart() == 1) {
        QTextCursor one(document());
        one.setPosition(cursor.selectionEnd());
        const QTextCharFormat format = one.charFormat();
        if (format.isImageFormat())
            mime->setImageData(pictures().image(format.toImageFormat().name()));
    }
    return mime;
}

bool DiaryTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    for (const char *type : kRtfTypes) {
        if (source->hasFormat(QString::fromLatin1(type)))
            return true;
    }
    return source->hasImage() || hasLocalFiles(source) || source->hasText();
}

void DiaryTextEdit::insertFromMimeData(const QMimeData *source)
{
    // RTF comes first, as it carries the pictures' bytes and the text formats.
    if (insertRtf(source))
        return;
    if (source->hasImage()) {
        insertImage(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    // insertFiles returns true even when every file was refused, so the text offered with them is
    // not inserted as well.
    if (hasLocalFiles(source) && insertFiles(source->urls()))
        return;
    if (source->hasText()) {
        QTextCursor cursor = textCursor();
        cursor.insertText(source->text());
        setTextCursor(cursor);
        ensureCursorVisible();
    }
}

bool DiaryTextEdit::insertRtf(const QMimeData *source)
{
    for (const char *type : kRtfTypes) {
        const QString mimeType = QString::fromLatin1(type);
        if (!source->hasFormat(mimeType))
            continue;
        QTextCursor cursor = textCursor();
        // When reading one type fails, the next type in the list is tried; false when none reads.
        if (InsertRtf(cursor, source->data(mimeType)).ok) {
            setTextCursor(cursor);
            ensureCursorVisible();
            return true;
        }
    }
    return false;
}

bool DiaryTextEdit::insertFiles(const QList<QUrl> &urls)
{
    QStringList refused;
    for (const QUrl &url : urls) {
        // Files that are not local are skipped without being reported.
        if (!url.isLocalFile())
            continue;
        QString error;
        if (!insertPictureFile(url.toLocalFile(), nullptr, &error))
            refused.append(QFileInfo(url.toLocalFile()).fileName());
    }
    // All the refused names go into one message, shown only when a handler was set.
    if (!refused.isEmpty() && m_refuse)
        m_refuse(QStringLiteral("只能插入图片，以下文件不是图片，没有插入：\n") + refused.join(QLatin1Char('\n')));
    return true;
}

void DiaryTextEdit::keyPressEvent(QKeyEvent *event)
{
    // The signal goes out before the base class applies the key, so listeners see the page as it
    // was before the edit.
    if (!isModifierOnly(event->key()))
        Q_EMIT keyPressed();
    QTextEdit::keyPressEvent(event);
}

void DiaryTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Chinese arrives through the input method, not as key presses.
    if (!event->commitString().isEmpty())
        Q_EMIT keyPressed();
    QTextEdit::inputMethodEvent(event);
}
