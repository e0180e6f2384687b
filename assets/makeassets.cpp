// Draws the header pictures, the default avatar and the application icon (also as SVG), and
// synthesises the five alarm sounds, into the folder given on the command line.

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>

#include <cmath>
#include <vector>

namespace {

struct Note
{
    double frequency; // Hz; 0 for a rest
    double seconds;
};

// One rate serves the sample count of each note and the rate and byte-rate fields of the WAV
// header, so the two always agree.
constexpr int kSampleRate = 22050;

// 16-bit mono PCM with a short attack and decay per note so that nothing clicks.
QByteArray synthesise(const std::vector<Note> &notes)
{
    QByteArray samples;
    QDataStream out(&samples, QIODevice::WriteOnly);
    // WAV stores samples little-endian, whatever the host order.
    out.setByteOrder(QDataStream::LittleEndian);
    for (const Note &note : notes) {
        // A note's length in samples, truncated: 0.25 s gives int(5512.5) = 5512 samples.
        const int count = int(note.seconds * kSampleRate);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / kSampleRate;
            // t restarts at zero for each note, so every note rises linearly over its first 10 ms
            // and then decays to e^-3 (about 5 %) of full volume by its end.
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / note.seconds);
            // The fundamental plus a second harmonic at 0.3 keeps the peak below 1.3; times 9000
            // that stays under 11700, well inside qint16, so nothing wraps.
            const double wave = note.frequency > 0
                                    ? std::sin(2 * M_PI * note.frequency * t) + 0.3 * std::sin(4 * M_PI * note.frequency * t)
                                    : 0.0;
            out << qint16(std::lround(wave * envelope * 9000));
        }
    }
    return samples;
}

// Writes a 44-byte RIFF/WAVE header followed by the samples; returns false when the file cannot be
// opened or a write fails.
bool writeWave(const QString &path, const std::vector<Note> &notes)
{
    const QByteArray data = synthesise(notes);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the sample data.
    out << quint32(36 + data.size());
    out.writeRawData("WAVEfmt ", 8);
    // fmt chunk of 16 bytes: PCM (1), one channel, the sample rate, byte rate rate×2 for mono
    // 16-bit, block align 2, 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kSampleRate) << quint32(kSampleRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(data.size());
    out.writeRawData(data.constData(), int(data.size()));
    return out.status() == QDataStream::Ok;
}

// Draws a diagonal gradient, 14 translucent circles and the title; the circle layout depends only
// on seed, so each header looks the same on every run.
void drawHeader(QImage &image, const QColor &from, const QColor &to, int seed)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, image.width(), image.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        // With seed 1 and i 1: x = 150 % 1200 = 150, y = 66 % 110 = 66, radius 10 + 14 % 30 = 24.
        const int x = (i * 97 + seed * 53) % image.width();
        const int y = (i * 37 + seed * 29) % image.height();
        const int r = 10 + (i * 13 + seed) % 30;
        // Alpha runs from 40 to 99, so the circles stay faint over the gradient.
        p.setBrush(QColor(255, 255, 255, 40 + (i * 7) % 60));
        p.drawEllipse(QPoint(x, y), r, r);
    }
    QFont font;
    // A third of the height: 36 px on the 110-px headers.
    font.setPixelSize(image.height() / 3);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 230));
    p.drawText(image.rect().adjusted(40, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Pipalu · 宝宝成长记录"));
}

QImage drawAvatar()
{
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(QColor(231, 241, 248));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 200, 220));
    p.drawEllipse(QPoint(80, 62), 32, 32);       // head
    p.drawEllipse(QRect(30, 102, 100, 90));      // shoulders
    return image;
}

// The icon on a 128-unit square: a red rounded square with a white "宝". The character
// is drawn as its outline, so that the scalable icon needs no font where it is shown.
void drawIcon(QPainter &p)
{
    // Shared by the PNG and the SVG output, so both icons are drawn from the same painting steps.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(204, 0, 1));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 28, 28);
    QFont font;
    font.setPixelSize(78);
    font.setBold(true);
    QPainterPath glyph;
    glyph.addText(0, 0, font, QStringLiteral("宝"));
    // The path's bounding box is used to move the glyph's centre onto the square's centre (64,
    // 64), whatever the font's metrics.
    const QRectF box = glyph.boundingRect();
    p.setBrush(Qt::white);
    p.drawPath(glyph.translated(QPointF(64, 64) - box.center()));
}

QImage iconImage()
{
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawIcon(p);
    return image;
}

bool writeScalableIcon(const QString &path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(128, 128));
    svg.setViewBox(QRect(0, 0, 128, 128));
    svg.setTitle(QStringLiteral("Pipalu"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    drawIcon(p);
    // end() reports whether the SVG could be finished and written.
    return p.end();
}

} // namespace

int main(int argc, char *argv[])
{
    // A QGuiApplication must exist before fonts are used or text is painted onto images.
    QGuiApplication app(argc, argv);
    // Exit codes: 2 when no output folder is given, 1 when any file cannot be written, 0 on
    // success.
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const char *sub : {"pics", "images", "Wave"})
        out.mkpath(QLatin1String(sub));

    // One gradient pair per header; picture n uses row n - 1 and seed n.
    const QColor headers[][2] = {{QColor(255, 120, 140), QColor(255, 200, 120)},
                                 {QColor(90, 160, 230), QColor(150, 220, 200)},
                                 {QColor(150, 110, 200), QColor(250, 170, 200)}};
    for (int n = 1; n <= 3; ++n) {
        QImage header(1200, 110, QImage::Format_RGB32);
        drawHeader(header, headers[n - 1][0], headers[n - 1][1], n);
        if (!header.save(out.filePath(QStringLiteral("pics/lc%1.jpg").arg(n)), "JPG", 90))
            return 1;
    }
    if (!drawAvatar().save(out.filePath(QStringLiteral("images/default.jpg")), "JPG", 90))
        return 1;
    if (!iconImage().save(out.filePath(QStringLiteral("pipalu.png")), "PNG")
        || !writeScalableIcon(out.filePath(QStringLiteral("pipalu.svg"))))
        return 1;

    // Note frequencies in Hz, used by the tunes below.
    const double C5 = 523.25, D5 = 587.33, E5 = 659.25, F5 = 698.46, G5 = 783.99, A5 = 880.0, C6 = 1046.5;
    const std::pair<const char *, std::vector<Note>> sounds[] = {
        {"Normal.wav", {{A5, 0.25}, {0, 0.1}, {A5, 0.25}, {0, 0.1}, {A5, 0.4}}},
        {"Agent.wav", {{E5, 0.18}, {G5, 0.18}, {C6, 0.45}}},
        {"Birthday.wav", {{C5, 0.3}, {C5, 0.15}, {D5, 0.45}, {C5, 0.45}, {F5, 0.45}, {E5, 0.8}}},
        {"DayRemind.wav", {{G5, 0.3}, {E5, 0.3}, {C5, 0.6}}},
        {"MailArrived.wav", {{C6, 0.12}, {0, 0.05}, {G5, 0.3}}},
    };
    for (const auto &[name, notes] : sounds) {
        if (!writeWave(out.filePath(QStringLiteral("Wave/") + QLatin1String(name)), notes))
            return 1;
    }
    return 0;
}
