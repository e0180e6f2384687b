#pragma once

// Building and inspecting diary pages in the RTF tests.

#include "diary/rtf/pagepictures.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

/// Encoded bytes of image in format ("png", "jpeg").
inline QByteArray EncodedBytes(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

/// A picture with some structure, so that lossy encoders have something to lose.
inline QImage TestPicture(int width, int height, bool transparent = false)
{
    QImage image(width, height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv(i * 30, 200, 220));
        painter.drawEllipse(QPointF(width * (i % 4 + 0.5) / 4, height * (i / 4 + 0.5) / 3), width / 6.0, height / 5.0);
    }
    return image;
}

/// The text of each paragraph, pictures left out.
inline QStringList BlockTexts(const QTextDocument &doc)
{
    QStringList texts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        texts.append(b.text().remove(QChar(QChar::ObjectReplacementCharacter)));
    return texts;
}

/// The image formats of the document's pictures, in document order.
inline QList<QTextImageFormat> Pictures(const QTextDocument &doc)
{
    QList<QTextImageFormat> pictures;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    pictures.append(it.fragment().charFormat().toImageFormat());
    return pictures;
}

/// The stored picture behind an image format of doc.
inline const PagePicture *StoredPicture(const QTextDocument &doc, const QTextImageFormat &format)
{
    const PagePictures *store = PagePictures::find(&doc);
    return store ? store->picture(format.name()) : nullptr;
}
