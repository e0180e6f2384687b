/*
 * Draws a repeatable photo-like image for a seed: first a painted gradient and translucent
 * circles, then per-pixel noise written straight into the scan lines.
 */
#pragma once

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

// A photo-like picture: a gradient, many soft shapes and sensor-like noise, so that
// JPEG works as hard as on a real photo.
inline QImage SyntheticPhoto(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    {
        // The painter is scoped so that it ends before the loop below writes pixels through
        // scanLine.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, QColor::fromHsv(int(seed * 47 % 360), 120, 230));
        g.setColorAt(1, QColor::fromHsv(int(seed * 91 % 360), 200, 90));
        p.fillRect(image.rect(), g);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4000; ++i) {
            p.setBrush(QColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(256), 90));
            // For a width of 3000, radii run from 5 to 104.
            const int r = 5 + random.bounded(size.width() / 30);
            p.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height())), r, r);
        }
    }
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The noise runs from -12 to +12. The same offset goes to all three channels, and each
            // channel is clamped to 0–255.
            const int n = int(random.bounded(25)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}
