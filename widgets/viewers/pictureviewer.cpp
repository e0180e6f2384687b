/*
 * A picture viewer window: an ImageBox fills it above a dark 25-pixel bar, whose centred tool
 * panel holds a zoom slider and buttons for fit, actual size, previous and next when asked for,
 * and exit. The slider and the box are kept in step both ways. Moving the slider sets the box's
 * scale, and each scale change of the box moves the slider with the slider's signals blocked, so
 * the value is not fed back. A file rejected at once and one the box later fails to read end in
 * the same error prompt.
 */
#include "widgets/viewers/pictureviewer.h"

#include "base/services.h"
#include "base/toplevel.h"
#include "widgets/imagebox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The buttons are 23 pixels square and the bar layout has 1-pixel top and bottom margins, so the
// buttons exactly fill this height.
constexpr int kBarHeight = 25;
const QColor kBarColour(43, 43, 43);
const QColor kGlyphColour(235, 235, 235);

enum class Glyph { Fit, ActualSize, Previous, Next, Exit };

// The bar's small white symbols, drawn so that no picture file is shipped for them.
QIcon glyphIcon(Glyph glyph)
{
    QIcon icon;
    // Each icon carries a 16- and a 32-pixel pixmap so it stays sharp on dense screens. The
    // painter is scaled so that all drawing below uses 16-unit coordinates.
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        p.setPen(QPen(kGlyphColour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        switch (glyph) {
        case Glyph::Fit: // a frame with arrows into its corners
            p.drawRect(QRectF(3, 4, 10, 8));
            for (const QPointF &corner : {QPointF(3, 4), QPointF(13, 4), QPointF(3, 12), QPointF(13, 12)}) {
                // Each short stroke points from its corner toward the frame's middle: corner (3,
                // 4) draws to (5.5, 6).
                const QPointF inward(corner.x() < 8 ? 2.5 : -2.5, corner.y() < 8 ? 2 : -2);
                p.drawLine(corner, corner + inward);
            }
            break;
        case Glyph::ActualSize: {
            QFont font;
            font.setPixelSize(9);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("1:1"));
            break;
        }
        case Glyph::Previous:
        case Glyph::Next: {
            QPainterPath arrow;
            const bool left = glyph == Glyph::Previous;
            // Previous points left with its tip at x 4, and Next mirrors it with its tip at x 12.
            arrow.moveTo(left ? 11 : 5, 3);
            arrow.lineTo(left ? 4 : 12, 8);
            arrow.lineTo(left ? 11 : 5, 13);
            arrow.closeSubpath();
            p.fillPath(arrow, kGlyphColour);
            break;
        }
        case Glyph::Exit:
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        }
        // Painting is ended before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

PictureViewer::PictureViewer(Prompter &prompter, const QString &objectName, bool withSteps, QWidget *parent)
    : ViewerWindow(objectName, {}, parent)
    , m_prompter(prompter)
{
    FormCreate(withSteps);
}

void PictureViewer::FormCreate(bool withSteps)
{
    setWindowTitle(QStringLiteral("图片浏览"));
    m_Box = new ImageBox(this);
    m_Box->setObjectName(QStringLiteral("Box"));
    m_Box->setAccessibleName(QStringLiteral("图片"));
    // Starts fitted to the window, the same state FormClose returns to.
    m_Box->setFitToWindow(true);

    m_RzPanel1 = new QFrame(this);
    m_RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    m_RzPanel1->setFixedHeight(kBarHeight);
    m_RzPanel1->setAutoFillBackground(true);
    QPalette bar = m_RzPanel1->palette();
    bar.setColor(QPalette::Window, kBarColour);
    m_RzPanel1->setPalette(bar);

    m_RzPanel2 = new QFrame(m_RzPanel1);
    m_RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    m_RzTrackBar1 = new QSlider(Qt::Horizontal, m_RzPanel2);
    m_RzTrackBar1->setObjectName(QStringLiteral("RzTrackBar1"));
    m_RzTrackBar1->setAccessibleName(QStringLiteral("缩放比例"));
    // The slider's range matches the box's scale limits, so every position is a scale the box
    // accepts, and 100 is actual size.
    m_RzTrackBar1->setRange(ImageBox::kMinScale, ImageBox::kMaxScale);
    m_RzTrackBar1->setValue(100);
    m_RzTrackBar1->setTickPosition(QSlider::NoTicks);
    m_RzTrackBar1->setFixedWidth(200);

    auto *tools = new QHBoxLayout(m_RzPanel2);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(2);
    tools->addWidget(m_RzTrackBar1);
    // Buttons go into the tool layout after the slider, in the order slider, fit, actual size,
    // previous, next, exit.
    m_SpeedButton1 = addButton(m_RzPanel2, QStringLiteral("SpeedButton1"), QStringLiteral("适合屏幕"), glyphIcon(Glyph::Fit));
    m_SpeedButton2 = addButton(m_RzPanel2, QStringLiteral("SpeedButton2"), QStringLiteral("实际大小"),
                               glyphIcon(Glyph::ActualSize));
    if (withSteps) {
        m_SpeedButton4 = addButton(m_RzPanel2, QStringLiteral("SpeedButton4"), QStringLiteral("上一图像"),
                                   glyphIcon(Glyph::Previous));
        m_SpeedButton5 = addButton(m_RzPanel2, QStringLiteral("SpeedButton5"), QStringLiteral("下一图像"),
                                   glyphIcon(Glyph::Next));
    }
    m_SpeedButton3 = addButton(m_RzPanel2, QStringLiteral("SpeedButton3"), QStringLiteral("退出"), glyphIcon(Glyph::Exit));

    // The tool panel sits in the middle of the bar, one pixel from its top, at any width.
    auto *barLayout = new QHBoxLayout(m_RzPanel1);
    barLayout->setContentsMargins(0, 1, 0, 1);
    // Equal stretches on both sides keep the tool panel centred however wide the bar is.
    barLayout->addStretch(1);
    barLayout->addWidget(m_RzPanel2, 0, Qt::AlignTop);
    barLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The box takes all spare height, and the bar keeps its fixed height.
    layout->addWidget(m_Box, 1);
    layout->addWidget(m_RzPanel1);

    connect(m_Box, &ImageBox::scaleChanged, this, [this] { followBoxScale(); });
    // A read failure that the box reports later reaches the same prompt as a file rejected at
    // once; the second argument is not used.
    connect(m_Box, &ImageBox::readFailed, this, Guarded([this](const QString &path, const QString &) { reportUnreadable(path); }));
    connect(m_RzTrackBar1, &QSlider::valueChanged, this, Guarded([this](int position) { RzTrackBar1Change(position); }));
    connect(m_SpeedButton1, &QToolButton::clicked, this, Guarded(this, &PictureViewer::SpeedButton1Click));
    connect(m_SpeedButton2, &QToolButton::clicked, this, Guarded(this, &PictureViewer::SpeedButton2Click));
    connect(m_SpeedButton3, &QToolButton::clicked, this, Guarded(this, &PictureViewer::SpeedButton3Click));
}

QToolButton *PictureViewer::addButton(QFrame *panel, const QString &name, const QString &hint, const QIcon &icon)
{
    auto *button = new QToolButton(panel);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFixedSize(23, 23);
    // Requires that panel already has a layout; FormCreate gives m_RzPanel2 its layout before
    // adding any button.
    panel->layout()->addWidget(button);
    return button;
}

void PictureViewer::ShowPictureFile(const QString &path)
{
    // The pixels are read on a worker; what is no picture at all is known at once.
    if (!m_Box->loadFile(path))
        reportUnreadable(path);
    // The box is laid out and the slider synced after every load attempt, whether it failed or
    // not.
    m_Box->updateLayout();
    followBoxScale();
}

void PictureViewer::reportUnreadable(const QString &path)
{
    m_prompter.showCaptioned(this, QStringLiteral("Error"), QStringLiteral("Could not load image from \"%1\"").arg(path),
                             Prompter::Icon::Error);
}

void PictureViewer::RzTrackBar1Change(int position)
{
    // If the box then reports a scale change, followBoxScale sets the slider with its signals
    // blocked, so the two never feed each other.
    m_Box->setScalePercent(position);
}

void PictureViewer::SpeedButton1Click()
{
    m_Box->setFitToWindow(true);
    // Synced directly as well, so the slider shows the fitted percentage at once.
    followBoxScale();
}

void PictureViewer::SpeedButton2Click()
{
    // 100 percent is actual size.
    m_Box->setScalePercent(100);
    followBoxScale();
}

void PictureViewer::SpeedButton3Click()
{
    close();
}

void PictureViewer::FormClose()
{
    // A picture still being read is not wanted any more, and a hidden window holds no
    // full-size photo.
    m_Box->clear();
    // Resets to fit, so the next picture opens fitted whatever zoom the user left behind.
    m_Box->setFitToWindow(true);
}

void PictureViewer::followBoxScale()
{
    // Only the slider moves: the box keeps fitting when it fits.
    const QSignalBlocker quiet(m_RzTrackBar1);
    // Without the blocker, valueChanged would pass the same percentage back through
    // RzTrackBar1Change to setScalePercent.
    m_RzTrackBar1->setValue(m_Box->scalePercent());
}
