#pragma once

#include <QAbstractScrollArea>
#include <QImage>

class PictureDecoder;

// The zoomable picture box of the viewers: black, scrollable, fitted to the window or
// shown at 1..500 % of the picture's own size. The picture is decoded once; every paint
// draws just the visible part through a scaling, so no zoomed copy of the picture is
// ever made (500 % of a 24-megapixel photo would be gigabytes). Files are decoded on a
// worker thread, whatever their format, so the window keeps answering while a large
// picture is read; the box shows the picture it held until the new one arrives. A JPEG
// larger than the screen is first read at the screen's size, which opens it quickly,
// and then at its own size for zooming in.
class ImageBox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kMinScale = 1;
    static constexpr int kMaxScale = 500;

    explicit ImageBox(QWidget *parent = nullptr);
    ~ImageBox() override;

    /// Starts reading a picture file, turned as its EXIF data says; the file loaded
    /// before is not read on. False when the file is no picture that can be read (error
    /// says why; the box keeps the picture it shows); a file that fails later, while it
    /// is decoded, is told by readFailed().
    bool loadFile(const QString &path, QString *error = nullptr);
    /// Shows image; pictureSize is the picture's own size when image was read reduced.
    /// A file still being read is forgotten.
    void setImage(const QImage &image, const QSize &pictureSize = QSize());
    /// Forgets the file being read, if any, and empties the box.
    void clear();
    /// Whether a reading of the last file loaded is still to come.
    bool isReading() const { return m_ticket != 0; }
    /// Waits until the last file loaded is shown, at least quickly read (for tests).
    void waitForPicture();
    /// Waits until the last file loaded has been read at its full size.
    void finishReading();
    const QImage &image() const { return m_image; }
    /// The picture's own size, which 100 % shows.
    QSize pictureSize() const { return m_pictureSize; }

    /// Fitting scales the picture, larger or smaller than the window, to fill it along one side.
    void setFitToWindow(bool fit);
    bool fitToWindow() const { return m_fit; }
    /// Shows the picture at percent of its own size; fitting goes off.
    void setScalePercent(int percent);
    /// The scale shown now, in whole percent (at least 1).
    int scalePercent() const;
    /// Lays the picture out again for the window's size and the fitting.
    void updateLayout();

    /// The picture's area on the viewport, in viewport coordinates.
    QRectF pictureArea() const;

Q_SIGNALS:
    /// The scale shown changed: a new picture, a zoom, or the window's size while fitting.
    void scaleChanged(int percent);
    /// The file loaded last could not be decoded; the box keeps the picture it held.
    void readFailed(const QString &path, const QString &error);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal fittedScale() const;
    QSizeF shownSize() const;
    void applyScale(qreal scale);
    void updateScrollBars();
    void updateCursor();
    QSize previewBound(const QSize &fullBound) const;
    void showImage(const QImage &image, const QSize &pictureSize);
    void pictureRead(quint64 ticket, const QImage &image, const QString &error);

    /// The file being read: first quickly (a JPEG at the screen's size) when that gains
    /// anything, then at fullBound.
    struct Reading
    {
        QString path;
        QSize pictureSize;
        QSize fullBound;
        bool quick = false; // the reading under way is the quick one
        bool shown = false; // one reading of it is on the screen
    };

    QImage m_image;
    QSize m_pictureSize;
    bool m_fit = true;
    qreal m_scale = 1.0; // shown pixels per picture pixel
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_scrollAtDragStart;
    PictureDecoder *m_decoder = nullptr;
    Reading m_reading;
    quint64 m_ticket = 0; // the reading to come; 0 for none
};
