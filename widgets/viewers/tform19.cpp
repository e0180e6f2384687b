#include "widgets/viewers/tform19.h"

#include "base/services.h"
#include "base/ticksource.h"
#include "base/toplevel.h"
#include "widgets/viewers/backdrops.h"
#include "widgets/picturedecoder.h"
#include "widgets/transitionview.h"

#include <QCursor>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
const QString kPlayingHint = QStringLiteral("幻灯片播放中...");
const QString kStoppedHint = QStringLiteral("已停止播放幻灯片");
} // namespace

TForm19::TForm19(Prompter &prompter, QWidget *parent)
    : ViewerWindow(QStringLiteral("Form19"), Qt::WindowStaysOnTopHint, parent)
    , m_prompter(prompter)
    , m_Timer1(makeTickSource())
    , m_decoder(new PictureDecoder(this))
{
    FormCreate();
}

TForm19::~TForm19() = default;

TransitionCycle &TForm19::effectCycle()
{
    static TransitionCycle cycle;
    return cycle;
}

void TForm19::FormCreate()
{
    setWindowTitle(QStringLiteral("幻灯片"));
    m_PicShow = new TransitionView(this);
    m_PicShow->setObjectName(QStringLiteral("PicShow"));
    m_PicShow->setAccessibleName(QStringLiteral("幻灯片"));
    m_PicShow->setBackgroundColor(Qt::black);
    m_PicShow->setBackgroundPicture(SlideBackdrop());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_PicShow);
    resize(800, 600); // until the window system maximises it

    m_Timer1->setHandler(Guarded(this, &TForm19::Timer1Timer));
    connect(m_PicShow, &TransitionView::transitionStarted, this, Guarded(this, &TForm19::PicShowStart));
    connect(m_PicShow, &TransitionView::transitionFinished, this, Guarded(this, &TForm19::PicShowStop));
    connect(m_PicShow, &TransitionView::clicked, this, Guarded(this, &TForm19::PicShowClick));
    connect(m_PicShow, &TransitionView::doubleClicked, this, Guarded(this, &TForm19::PicShowDblClick));
    connect(m_decoder, &PictureDecoder::decoded, this,
            Guarded([this](quint64 ticket, const QImage &image, const QString &error) { pictureRead(ticket, image, error); }));
}

void TForm19::showSlides(const QStringList &paths, int startIndex)
{
    if (paths.isEmpty())
        return;
    m_paths = paths;
    m_startIndex = startIndex >= 0 && startIndex < paths.size() ? startIndex : 0;
    if (isVisible())
        FormClose(); // a show opened again starts over
    open();
}

void TForm19::FormShow()
{
    m_count = int(m_paths.size());
    m_nextIndex = m_startIndex;
    m_firstUnreadable.clear();
    m_transitionDue = false;
    m_PicShow->clear();
    m_PicShow->setPicture(QImage());
    loadNext();
    m_playing = true;
    m_Timer1->start(kHoldMs);
    setHint(kPlayingHint);
}

void TForm19::Timer1Timer()
{
    m_Timer1->stop();
    m_PicShow->setEffect(effectCycle().take());
    transitionWhenReady();
}

void TForm19::PicShowStart()
{
    loadNext();
}

void TForm19::PicShowStop()
{
    if (m_playing)
        m_Timer1->start(kHoldMs);
    else
        m_Timer1->stop();
}

void TForm19::PicShowClick()
{
    if (m_playing) {
        m_Timer1->stop();
        m_playing = false;
        m_transitionDue = false;
        m_PicShow->stop();
        setHint(kStoppedHint);
    } else if (m_PicShow->hasPicture() || m_reading != 0) {
        m_playing = true;
        setHint(kPlayingHint);
        transitionWhenReady();
    }
    // Nothing readable was found: there is nothing to resume, and the hint stays stopped.
}

void TForm19::PicShowDblClick()
{
    close();
}

void TForm19::FormClose()
{
    m_Timer1->stop();
    m_playing = false;
    m_transitionDue = false;
    m_PicShow->stop();
    m_decoder->cancel();
    m_reading = 0;
}

// The next entry is read on the worker; what the transition shows stays as it is until
// the answer comes. After the last entry nothing new is read, and the transitions go on
// over the last picture.
void TForm19::loadNext()
{
    if (m_nextIndex >= m_count)
        return;
    m_reading = m_decoder->request(m_paths.at(m_nextIndex), screenBound());
    ++m_nextIndex;
}

void TForm19::pictureRead(quint64 ticket, const QImage &image, const QString &)
{
    if (ticket != m_reading)
        return;
    m_reading = 0;
    if (image.isNull()) {
        // Not a picture (any file may sit in a theme folder): skip it and go on.
        if (m_firstUnreadable.isEmpty())
            m_firstUnreadable = m_paths.at(m_nextIndex - 1);
        if (m_nextIndex < m_count)
            loadNext();
        else if (!m_PicShow->hasPicture())
            nothingToShow();
        else if (m_transitionDue)
            transitionWhenReady();
        return;
    }
    m_PicShow->setPicture(image);
    if (m_transitionDue)
        transitionWhenReady();
}

void TForm19::transitionWhenReady()
{
    if (!m_playing)
        return;
    if (m_reading != 0 || !m_PicShow->hasPicture()) {
        m_transitionDue = m_reading != 0;
        return;
    }
    m_transitionDue = false;
    m_PicShow->run();
}

void TForm19::nothingToShow()
{
    m_Timer1->stop();
    m_playing = false;
    m_transitionDue = false;
    setHint(kStoppedHint);
    // Parented to the show, which is on top of everything: the box comes above it.
    m_prompter.showCaptioned(this, QStringLiteral("Error"),
                             QStringLiteral("Could not load image from \"%1\"").arg(m_firstUnreadable),
                             Prompter::Icon::Error);
}

void TForm19::setHint(const QString &hint)
{
    m_PicShow->setToolTip(hint);
    if (m_PicShow->underMouse())
        QToolTip::showText(QCursor::pos(), hint, m_PicShow);
}

QSize TForm19::screenBound() const
{
    // Before the window has its maximised size, the screen's size stands in for it.
    if (isVisible() && m_PicShow->width() > 100)
        return m_PicShow->pictureBound();
    const QScreen *shown = screen();
    return shown ? shown->geometry().size() * shown->devicePixelRatio() : QSize(1920, 1080);
}
