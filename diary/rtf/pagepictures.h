#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTextImageFormat>

class QTextCursor;
class QTextDocument;

/// One picture of a diary page, kept as the bytes it was read or inserted with so that a
/// save writes it back without decoding or re-encoding it.
struct PagePicture
{
    QByteArray bytes;      ///< the encoded picture, or the opaque data of a picture we cannot show
    QByteArray format;     ///< "png", "jpeg", "gif", "bmp"; empty for opaque data (metafiles, damaged bitmaps)
    QSize pixelSize;       ///< from the picture's header, EXIF orientation applied; invalid when unknown
                           ///< (for opaque data: the size of the bitmap a metafile carries, if any)
    QByteArray rtfKeyword; ///< opaque data only: the \pict type word it came with, e.g. "wmetafile8"
    QSize rtfExtent;       ///< opaque data only: its \picw and \pich, in the units of that type

    /// Whether the picture is kept only to be written back, shown as a placeholder.
    bool isOpaque() const { return format.isEmpty(); }
};

/// The pictures of one QTextDocument, keyed by the image resource names its image
/// formats carry. It lives as a child of the document, so it travels with it, and it
/// answers the document's image look-ups: a picture is decoded on first display (at most
/// MaxShownSide pixels a side) and cached by the document, so loading a page decodes nothing.
///
/// The store installs itself as the document's resource provider: do not set another.
/// Names are unique within the process, so pictures can move between documents
/// (copy and paste between two editors) under the names they already have.
class PagePictures : public QObject
{
    Q_OBJECT

public:
    /// The store of doc, made and attached on first use.
    static PagePictures *of(QTextDocument *doc);
    /// The store of doc, or nullptr when it has none.
    static PagePictures *find(const QTextDocument *doc);

    /// Adds encoded picture bytes (a file's content). PNG and JPEG keep their bytes; other
    /// formats Qt reads are encoded once as EncodeForPage() says. Returns the new
    /// resource name, or an empty name with *error set when the bytes are no picture.
    QString addEncoded(const QByteArray &bytes, QString *error = nullptr);
    /// Adds pixels (the clipboard, an emoticon, a reduced photo), encoded once as
    /// EncodeForPage() says. Returns the resource name; empty for a null image.
    QString addImage(const QImage &image);
    /// Adds a picture exactly as given and returns its resource name.
    QString add(const PagePicture &picture);
    /// Keeps picture under name, an image resource name the document already uses (a
    /// picture that came as pixels or from a file), so later saves need not encode it again.
    void keepAs(const QString &name, const PagePicture &picture);

    /// The picture stored under name, or nullptr.
    const PagePicture *picture(const QString &name) const;
    /// Every name in the store.
    QStringList names() const;

    /// An image format showing name at displaySize pixels (its own size when invalid).
    QTextImageFormat imageFormat(const QString &name, QSize displaySize = QSize()) const;
    /// Inserts the picture name at cursor, shown at displaySize pixels (its own size when
    /// invalid). The cursor must belong to this store's document.
    void insert(QTextCursor &cursor, const QString &name, QSize displaySize = QSize()) const;

    /// The picture's pixels as shown: decoded (for a metafile, the bitmap it carries), or
    /// a placeholder for metafiles without one and for damaged data.
    QImage image(const QString &name) const;

    /// Makes the picture under name writable to RTF as PNG or JPEG: a GIF or BMP picture is
    /// encoded once and kept in its new form. Returns nullptr for an unknown name and for
    /// a picture with no RTF form (a GIF that cannot be decoded).
    const PagePicture *forWriting(const QString &name);

    /// Takes over the pictures of other under the names they have there.
    void adopt(const PagePictures &other);
    /// Forgets every picture (the document is being replaced).
    void clear();

private:
    explicit PagePictures(QTextDocument *doc);
    QVariant resolve(const QUrl &url) const;
    QString nextName() const;

    QTextDocument *m_doc;
    QHash<QString, PagePicture> m_pictures;
};
