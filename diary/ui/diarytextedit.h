#pragma once

#include <QTextEdit>

#include <functional>

class PagePictures;
struct RtfReadResult;

/// The size a picture file is shown at when it is put into a diary page: its own size up
/// to 600 pixels wide; a wider picture becomes 600 wide and its height is divided by the
/// whole number of times 600 goes into its width (1000 x 750 gives 600 x 750, 1600 x 1200
/// gives 600 x 600), as pages made by earlier versions were sized.
QSize InsertedPictureSize(QSize pictureSize);

// RxRichEdit1: the rich-text editor of a diary page, used by the diary sub-page and by
// the floating diary. Its pictures live in the document's PagePictures with the bytes
// they came with. Copying writes the selection as RTF, so pictures keep their bytes
// between the two editors, between themes and into word processors; pasting takes RTF,
// a picture, picture files or plain text. Picture files dropped on it are inserted like
// 插入图片; other files are refused.
class DiaryTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit DiaryTextEdit(QWidget *parent = nullptr);

    PagePictures &pictures() const;

    /// Empties the page: no text, no pictures, no undo history, not modified.
    void clearPage();
    /// Replaces the page with the page file at path; see ReadRtfFile(). The caret goes
    /// to the start and the page is not modified.
    RtfReadResult loadPage(const QString &path);

    /// Inserts the picture file at path at the caret, shown at InsertedPictureSize().
    /// A picture shown at its own size keeps the file's bytes (a JPEG stays JPEG); a
    /// reduced one is stored as the reduced pixels. *inserted receives the pixels as
    /// inserted. False with a readable *error when the file is no picture.
    bool insertPictureFile(const QString &path, QImage *inserted, QString *error);
    /// Inserts pixels at the caret (an emoticon, a picture from the clipboard), stored
    /// once for the page as EncodeForPage() says.
    void insertImage(const QImage &image);

    /// CurrentTextAttributes: the attributes of the selected text (its first character)
    /// when there is a selection, otherwise those at the caret.
    QTextCharFormat currentTextAttributes() const;
    /// Applies format to CurrentTextAttributes: the selection, or else the word at the
    /// caret, and the text typed next at the caret.
    void mergeTextAttributes(const QTextCharFormat &format);

    /// Whoever tells the user that dropped or pasted files were not pictures.
    void setRefusalHandler(std::function<void(const QString &text)> handler) { m_refuse = std::move(handler); }

Q_SIGNALS:
    /// A key that types or edits reached the editor; the editor handles it afterwards.
    void keyPressed();

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool insertRtf(const QMimeData *source);
    bool insertFiles(const QList<QUrl> &urls);
    void insertStoredPicture(const QString &name, QSize shownSize);

    std::function<void(const QString &)> m_refuse;
};
