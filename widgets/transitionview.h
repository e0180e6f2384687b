#pragma once

#include "storage/transitioneffects.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>

class TickSource;

// The picture area of the slide shows: shows one picture centred, proportional and in a
// white frame 2 pixels wide, and brings in the next one with a transition effect. With
// no picture it shows its background picture. A transition paints from two screens
// composed once, so a frame costs a blit or a scaled draw of screen-sized images.
class TransitionView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFrameWidth = 2;
    static constexpr int kDurationMs = 700;
    static constexpr int kFrameIntervalMs = 16;

    explicit TransitionView(QWidget *parent = nullptr);
    ~TransitionView() override;

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    /// Shown, covering the view, while no picture is shown.
    void setBackgroundPicture(const QImage &picture);

    /// The picture the next transition brings in; larger ones are fitted to the view.
    /// Setting one while a transition runs does not change that transition.
    void setPicture(const QImage &picture);
    /// Reads a picture file (on the calling thread), fitted to the view and turned as its
    /// EXIF data says. On failure the picture stays as it was and error says why.
    bool loadPicture(const QString &path, QString *error = nullptr);
    bool hasPicture() const { return !m_picture.isNull(); }
    /// The largest picture, in device pixels, that is shown without scaling.
    QSize pictureBound() const;

    void setEffect(TransitionEffect effect) { m_effect = effect; }
    TransitionEffect effect() const { return m_effect; }
    void setDuration(int ms) { m_durationMs = ms; }

    /// Brings in the picture with the effect; ignored while a transition runs.
    void run();
    /// Ends a running transition at once on its last frame.
    void stop();
    /// Ends a running transition and shows the background.
    void clear();
    bool isRunning() const { return m_running; }
    /// How far the running transition is, 0..1.
    qreal progress() const;

Q_SIGNALS:
    /// A transition has taken its picture; the next one may be set now.
    void transitionStarted();
    /// The transition has ended, by running out or by stop() or clear().
    void transitionFinished();
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // A picture composed into a screen: background, frame and picture at the view's size.
    struct Screen
    {
        qint64 key = -1;
        quint64 generation = 0;
        QImage image;
    };

    const QImage &screenOf(const QImage &picture, Screen &cache);
    QImage compose(const QImage &picture);
    void drawBackgroundPicture(QPainter &painter);
    QRect pictureRect(const QSize &pixels) const;
    void onTick();
    void finish();

    std::unique_ptr<TickSource> m_ticks;
    QColor m_background = Qt::black;
    QImage m_backgroundPicture;
    QImage m_backgroundScaled; // m_backgroundPicture covering the view, made once per size
    quint64 m_generation = 0;  // what screens were composed for: size and background

    QImage m_picture; // brought in by the next run()
    QImage m_shown;   // on the screen now (null: the background)
    QImage m_leaving; // on the screen before the running transition
    Screen m_pictureScreen;
    Screen m_shownScreen;
    Screen m_leavingScreen;

    TransitionEffect m_effect = TransitionEffect::RevealFromLeft;
    int m_durationMs = kDurationMs;
    bool m_running = false;
    bool m_pressed = false;
};
