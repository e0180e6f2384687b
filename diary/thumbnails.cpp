#include "diary/thumbnails.h"

#include "storage/picturereader.h"

#include <QFont>
#include <QPainter>

namespace {

const QColor kFrame(128, 128, 128);

QImage blackCell()
{
    QImage cell(kThumbnailCellSize, QImage::Format_RGB32);
    cell.fill(Qt::black);
    return cell;
}

void drawFrame(QImage &cell)
{
    QPainter p(&cell);
    p.setPen(QPen(kFrame, 2));
    const int w = kThumbnailCellSize.width();
    const int h = kThumbnailCellSize.height();
    const QPoint corners[] = {{0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
    p.drawPolyline(corners, 5);
}

} // namespace

ThumbnailLayout ThumbnailLayoutFor(const QSize &picture)
{
    // Lower than 92 pixels: shown 92 high at its own width, as pictures of 92 to 183 are.
    const int f = qMax(1, picture.height() / kThumbnailPictureHeight);
    const int w = qMax(1, picture.width() / f);
    const QSize strip(w + 2, kThumbnailPictureHeight + 2);
    // Integer division truncates toward zero, also for a strip wider than the cell.
    return {QSize(w, kThumbnailPictureHeight),
            QPoint((kThumbnailCellSize.width() - strip.width()) / 2,
                   (kThumbnailCellSize.height() - strip.height()) / 2)};
}

QImage DrawThumbnailCell(const QImage &scaled)
{
    const ThumbnailLayout layout = ThumbnailLayoutFor(scaled.size());
    QImage cell = blackCell();
    {
        QPainter p(&cell);
        // The strip's 2-pixel margins at the right and the bottom stay black like the cell.
        p.drawImage(QRect(layout.origin, layout.scaled), scaled);
    }
    drawFrame(cell);
    return cell;
}

QImage EmptyThumbnailCell()
{
    QImage cell = blackCell();
    drawFrame(cell);
    return cell;
}

QImage PlaceholderThumbnailCell()
{
    QImage cell = blackCell();
    {
        QPainter p(&cell);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont font;
        font.setPixelSize(48);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kFrame);
        p.drawText(cell.rect(), Qt::AlignCenter, QStringLiteral("?"));
    }
    drawFrame(cell);
    return cell;
}

QImage RenderThumbnail(const QString &path, QString *error)
{
    const QImage scaled = ReadPictureAt(
        path, [](const QSize &shown) { return ThumbnailLayoutFor(shown).scaled; }, error);
    if (scaled.isNull())
        return {};
    return DrawThumbnailCell(scaled);
}
