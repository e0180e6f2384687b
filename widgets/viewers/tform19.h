// TForm19 — slide show with the ten transitions.
#pragma once

#include "widgets/viewers/viewerwindow.h"

#include <QStringList>

#include <memory>

class PictureDecoder;
class Prompter;
class TickSource;
class TransitionCycle;
class TransitionView;

// TForm19, the slide show: a borderless, stay-on-top, maximised window that plays a
// theme's pictures one after another with the ten transitions in turn, each picture
// held 1000 ms after its transition. A click pauses and resumes, a double-click ends.
// The next picture is read and fitted to the screen on a worker thread while the
// current one is held; files that cannot be read are skipped.
class TForm19 : public ViewerWindow
{
    Q_OBJECT

public:
    static constexpr int kHoldMs = 1000;

    explicit TForm19(Prompter &prompter, QWidget *parent = nullptr);
    ~TForm19() override;

    /// Plays paths from paths[startIndex] (the first selected entry, 0 when none is
    /// selected) over this copy of the list; an empty list opens nothing.
    void showSlides(const QStringList &paths, int startIndex);
    bool isPlaying() const { return m_playing; }

    /// The show's place in the cycle of effects, kept for the whole run of the program.
    static TransitionCycle &effectCycle();

private:
    void FormCreate();
    void FormShow() override;
    void Timer1Timer();
    void PicShowStart();
    void PicShowStop();
    void PicShowClick();
    void PicShowDblClick();
    void FormClose() override;

    void loadNext();
    void pictureRead(quint64 ticket, const QImage &image, const QString &error);
    void transitionWhenReady();
    void nothingToShow();
    void setHint(const QString &hint);
    QSize screenBound() const;

    Prompter &m_prompter;
    TransitionView *m_PicShow = nullptr;
    std::unique_ptr<TickSource> m_Timer1;
    PictureDecoder *m_decoder = nullptr;

    QStringList m_paths; // taken when the show opens
    int m_startIndex = 0;
    int m_count = 0;
    int m_nextIndex = 0;
    bool m_playing = false;
    quint64 m_reading = 0;         // the picture being read, 0 when none
    bool m_transitionDue = false;  // a transition waits for that picture
    QString m_firstUnreadable;
};
