/*
 * Builds the daily photo page: a year selector, a month bar of twelve months plus a whole-year
 * tab, a strip of day tabs, a picture area and its menu. A change of baby, year or month goes
 * through LoadDayTabs, which rebuilds the strip with LoadDayStrip and then shows the active day
 * with ShowDayPicture. The slide show works as a cycle: the timer ends a hold, AdvanceAutoplay
 * moves to the next tab, and playActiveDay brings in the photo that was prefetched. The end of
 * each transition starts the next hold and the next prefetch. StopAutoplay resets every part of
 * that state, and most user actions call it first.
 */
#include "dailyphoto/ui/dailyphotopage.h"

#include "album/ui/albumdialog.h"
#include "base/clock.h"
#include "base/dateformats.h"
#include "base/textutil.h"
#include "base/ticksource.h"
#include "base/toplevel.h"
#include "dailyphoto/dailyphotos.h"
#include "dailyphoto/ui/tabpicks.h"
#include "dailyphoto/ui/tform23.h"
#include "dailyphoto/ui/tform24.h"
#include "film/ui/filmdialog.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "storage/picturereader.h"
#include "widgets/appcontext.h"
#include "widgets/picturedecoder.h"
#include "widgets/transitionview.h"
#include "widgets/uistate.h"
#include "widgets/viewers/backdrops.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Colours of the picture area; setPlaying switches between them, so the grey one shows only while
// the slide show runs.
const QColor kPlayingBackground(78, 78, 78);
const QColor kStillBackground(Qt::black);

QString yearText(int year)
{
    // FillPhotoYears finds years by this exact text, and LoadDayStrip reads the number back from
    // it, e.g. "2011年" gives 2011.
    return QString::number(year) + QStringLiteral("年");
}

QTabBar *newTabBar(const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *bar = new QTabBar(parent);
    bar->setObjectName(name);
    bar->setAccessibleName(accessibleName);
    bar->setExpanding(false);
    bar->setUsesScrollButtons(true);
    // No eliding, so every tab shows its full month or date text; the scroll buttons take over
    // when the tabs do not fit.
    bar->setElideMode(Qt::ElideNone);
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

} // namespace

DailyPhotoPage::DailyPhotoPage(AppContext &context, Shell &shell, QWidget *parent)
    : BabyRecordPage(context, shell, QStringLiteral("RzComboBox9"), parent)
    , m_Timer4(makeTickSource())
    , m_decoder(new PictureDecoder(this))
{
    setObjectName(QStringLiteral("DailyPhotoPage"));
    buildTopBar();
    m_months = newTabBar(QStringLiteral("cxPageControl7"), QStringLiteral("月份"), this);
    // Tab index i holds month i+1, which SelectMonthTab relies on when it selects index month-1.
    for (int month = 1; month <= 12; ++month)
        m_months->setTabData(m_months->addTab(QStringLiteral("%1月").arg(month)), month);
    // The thirteenth tab (index 12) carries 0, the month value for which DailyPhotosOf returns the
    // whole year.
    m_months->setTabData(m_months->addTab(QStringLiteral("全年")), 0);
    m_days = newTabBar(QStringLiteral("cxPageControl8"), QStringLiteral("日期"), this);
    m_days->setMinimumHeight(m_months->sizeHint().height()); // no jump when the strip empties
    buildPictureArea();
    buildMenu();

    QVBoxLayout *layout = layOutPage();
    layout->setSpacing(2);
    layout->addWidget(m_months);
    layout->addWidget(m_days);
    layout->addWidget(m_PicShow, 1);

    new TabPicks(m_months, Guarded(this, &DailyPhotoPage::cxPageControl7MouseUp));
    new TabPicks(m_days, Guarded(this, &DailyPhotoPage::cxPageControl8MouseUp));
    m_Timer4->setHandler(Guarded(this, &DailyPhotoPage::Timer4Timer));
    // Each decoded result goes to prefetched, which drops any ticket other than the one last asked
    // for.
    connect(m_decoder, &PictureDecoder::decoded, this,
            Guarded([this](quint64 ticket, const QImage &image, const QString &error) {
                prefetched(ticket, image, error);
            }));
    createDialogs();
}

DailyPhotoPage::~DailyPhotoPage() = default;

TransitionCycle &DailyPhotoPage::effectCycle()
{
    // A function-local static, so every DailyPhotoPage shares one cycle and the order of
    // transitions carries on between showings of the page.
    static TransitionCycle cycle;
    return cycle;
}

void DailyPhotoPage::buildTopBar()
{
    QHBoxLayout *layout = startTopBar();
    m_years = new QComboBox(topBar());
    m_years->setObjectName(QStringLiteral("RzComboBox8"));
    m_years->setMinimumWidth(90);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("年份"), topBar()));
    layout->addWidget(m_years);
    layout->addStretch();
    auto *film = new QPushButton(QStringLiteral("生成成长视频…"), topBar());
    film->setObjectName(QStringLiteral("FilmButton"));
    layout->addWidget(film);
    // QComboBox::activated fires only on a user's choice, so the page's own refills of the list do
    // not reload the strip.
    connect(m_years, &QComboBox::activated, this, Guarded(this, &DailyPhotoPage::RzComboBox8Select));
    connect(film, &QPushButton::clicked, this, Guarded(this, &DailyPhotoPage::makeFilm));
}

void DailyPhotoPage::makeFilm()
{
    // The film dialog needs a baby and is given the selector's current text.
    if (babyListed())
        FilmDialog::showFor(m_context, m_shell, babySelector()->currentText());
}

void DailyPhotoPage::buildPictureArea()
{
    m_PicShow = new TransitionView(this);
    m_PicShow->setObjectName(QStringLiteral("PicShow"));
    m_PicShow->setAccessibleName(QStringLiteral("每日一相图片"));
    m_PicShow->setToolTip(QStringLiteral("双击添加图片，右击显示菜单"));
    m_PicShow->setFocusPolicy(Qt::StrongFocus); // the menu key opens the menu
    m_PicShow->setBackgroundColor(kStillBackground);
    m_PicShow->setBackgroundPicture(PhotoBackdrop());
    // With CustomContextMenu, a right click or the menu key emits customContextMenuRequested, and
    // the lambda below pops up the page menu.
    m_PicShow->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_PicShow, &TransitionView::clicked, this, Guarded(this, &DailyPhotoPage::PicShowClick));
    // A double click does the same as the menu's "添加".
    connect(m_PicShow, &TransitionView::doubleClicked, this, Guarded(this, &DailyPhotoPage::N28Click));
    // The end of a transition drives the slide show through PicShowStop.
    connect(m_PicShow, &TransitionView::transitionFinished, this, Guarded(this, &DailyPhotoPage::PicShowStop));
    connect(m_PicShow, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_PicShow->mapToGlobal(pos)); });
}

void DailyPhotoPage::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu6"));
    // Every menu action is connected through Guarded, like the page's other handlers.
    auto add = [this](QMenu *menu, const char *name, const char *caption, void (DailyPhotoPage::*handler)()) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, Guarded(this, handler));
    };
    add(m_menu, "N28", "添加", &DailyPhotoPage::N28Click);
    add(m_menu, "N29", "删除", &DailyPhotoPage::N29Click);
    add(m_menu, "ImportPhotos", "导入照片…", &DailyPhotoPage::importPhotosClick);
    QMenu *modify = m_menu->addMenu(QStringLiteral("修改"));
    modify->setObjectName(QStringLiteral("N33"));
    // The submenu and its menu action both carry the name N33.
    modify->menuAction()->setObjectName(QStringLiteral("N33"));
    add(modify, "N34", "修改日期", &DailyPhotoPage::N34Click);
    add(modify, "N35", "替换图片", &DailyPhotoPage::N35Click);
    m_menu->addSeparator()->setObjectName(QStringLiteral("N30"));
    add(m_menu, "N31", "自动播放", &DailyPhotoPage::N31Click);
    m_menu->addSeparator()->setObjectName(QStringLiteral("N36"));
    add(m_menu, "N37", "打开图片所在文件夹", &DailyPhotoPage::N37Click);
    add(m_menu, "N38", "用系统默认程序浏览", &DailyPhotoPage::N38Click);
    add(m_menu, "N39", "选择浏览程序", &DailyPhotoPage::N39Click);
    m_menu->addSeparator();
    add(m_menu, "MakeAlbum", "制作纪念册…", &DailyPhotoPage::makeAlbumClick);
    // Opening the menu stops the slide show, so the picture does not change under it.
    connect(m_menu, &QMenu::aboutToShow, this, Guarded(this, &DailyPhotoPage::PopupMenu6Popup));
}

void DailyPhotoPage::createDialogs()
{
    // The dialogs get a callback, not an id, so they read the baby that is current when they are
    // used.
    auto baby = [this] { return babyId(); };
    m_form23 = makeWindow<TForm23>(m_context, baby);
    m_form24 = makeWindow<TForm24>(m_context, baby);
    connect(m_form23, &TForm23::photoAdded, this,
            Guarded([this](const QDate &day) { photoAdded(day); }));
    connect(m_form24, &TForm24::dateChanged, this,
            Guarded([this](const QDate &from, const QDate &to) { photoRedated(from, to); }));
}

int DailyPhotoPage::PhotoCount()
{
    // Counts all of the baby's photos, not just those in the strip.
    return DailyPhotoCount(m_context.dm, babyId());
}

// --- showing the page --------------------------------------------------------------

void DailyPhotoPage::tsNev9Show()
{
    // When showBabies reports false, the selectors and the strip are left as they are.
    if (!showBabies())
        return;
    // The years are filled first and the month second, because LoadDayTabs reads both.
    FillPhotoYears();
    SelectMonthTab();
    LoadDayTabs();
}

void DailyPhotoPage::hideEvent(QHideEvent *event)
{
    RecordPage::hideEvent(event);
    // The base class's hideEvent runs first; hiding the page then stops the slide show.
    Guarded(this, &DailyPhotoPage::tsNev9Hide)();
}

void DailyPhotoPage::tsNev9Hide()
{
    StopAutoplay();
}

void DailyPhotoPage::RzComboBox9Select()
{
    // The year list follows the baby, so that a year only this baby has can be chosen.
    FillPhotoYears(m_years->currentText());
    // The reloaded strip uses the newly listed year, or no year when the new baby lacks the one
    // chosen before.
    LoadDayTabs();
}

void DailyPhotoPage::RzComboBox8Select()
{
    LoadDayTabs();
}

void DailyPhotoPage::cxPageControl7MouseUp()
{
    LoadDayTabs();
}

void DailyPhotoPage::cxPageControl8MouseUp()
{
    ShowDayPicture();
}

void DailyPhotoPage::FillPhotoYears(const QString &choice)
{
    // Blocked, so the clear and refill emit no index changes.
    const QSignalBlocker block(m_years);
    m_years->clear();
    for (int year : DailyPhotoYears(m_context.dm, babyId()))
        m_years->addItem(yearText(year));
    const QString wanted = choice.isEmpty() ? yearText(appClock().today().year()) : choice;
    // findText gives -1 when the wanted year is not listed, which leaves the selector with no
    // current item.
    m_years->setCurrentIndex(m_years->findText(wanted, Qt::MatchExactly));
}

void DailyPhotoPage::SelectMonthTab(int month)
{
    // Any value outside 1..12, including the default 0, means today's month; for March that
    // selects index 2. This never selects the whole-year tab.
    if (month < 1 || month > 12)
        month = appClock().today().month();
    // Blocked so that the tab change emits no currentChanged.
    const QSignalBlocker block(m_months);
    m_months->setCurrentIndex(month - 1);
}

// --- the day strip and its picture ---------------------------------------------------

void DailyPhotoPage::LoadDayTabs(const QDate &target)
{
    // The slide show and any running transition are stopped before the strip changes under them.
    StopAutoplay();
    m_PicShow->stop();
    LoadDayStrip(target);
    ShowDayPicture();
}

int DailyPhotoPage::LoadDayStrip(const QDate &target)
{
    const int year = DigitsOnly(m_years->currentText()).toInt();
    // With no current month tab, month is 0 and the whole year is listed.
    const int month = m_months->currentIndex() < 0 ? 0 : m_months->tabData(m_months->currentIndex()).toInt();
    const QList<DailyPhoto> photos = DailyPhotosOf(m_context.dm, babyId(), year, month);

    const QSignalBlocker block(m_days);
    // The old position is kept so that, without a target, the selection stays near where it was.
    const int before = m_days->currentIndex();
    // Hidden while it changes, the bar lays its tabs out once instead of once per tab.
    const bool hadFocus = m_days->hasFocus();
    m_days->setVisible(false);
    const int count = int(photos.size());
    // The existing tabs are reused: the strip is trimmed or padded to the photo count and then
    // relabelled. With 5 tabs and 3 photos, the last 2 tabs are removed.
    while (m_days->count() > count)
        m_days->removeTab(m_days->count() - 1);
    while (m_days->count() < count)
        m_days->addTab(QString());
    int targetIndex = -1;
    for (int i = 0; i < count; ++i) {
        const QDate day = photos.at(i).day;
        m_days->setTabText(i, DateFormats::formatShortDate(day));
        m_days->setTabData(i, day);
        if (day == target)
            targetIndex = i;
    }
    if (targetIndex >= 0)
        m_days->setCurrentIndex(targetIndex);
    else if (count > 0)
        m_days->setCurrentIndex(qBound(0, before, count - 1)); // the nearest remaining position
    m_days->setVisible(true);
    // Hiding a focused widget takes its focus away, so focus is given back here.
    if (hadFocus)
        m_days->setFocus();
    return count;
}

void DailyPhotoPage::ShowDayPicture()
{
    StopAutoplay();
    m_PicShow->stop();
    // Shows the strip's count against the baby's total, e.g. "12/340".
    m_shell.setStatusText(QStringLiteral("RzStatusPane4"), QStringLiteral("每日一相共有 %1/%2 张相片")
                                                                .arg(m_days->count())
                                                                .arg(PhotoCount()));
    if (m_days->count() == 0) {
        m_PicShow->clear();
        return;
    }
    // An empty path (no row for that day any more) leaves the picture area as it was.
    const QString path = photoPathOn(activeDay());
    if (!path.isEmpty())
        showPhotoFile(path);
}

QDate DailyPhotoPage::activeDay() const
{
    const int index = m_days->currentIndex();
    // The tab data holds the QDate written by LoadDayStrip or photoRedated.
    return index < 0 ? QDate() : m_days->tabData(index).toDate();
}

QString DailyPhotoPage::photoPathOn(const QDate &day)
{
    const DailyPhoto photo = DailyPhotoOn(m_context.dm, babyId(), day);
    return photo.id == 0 ? QString() : DailyPhotoPath(photo.fileName);
}

bool DailyPhotoPage::showPhotoFile(const QString &path)
{
    QString error;
    // The file is read synchronously on this thread, up to pictureBound.
    const QImage picture = ReadPicture(path, pictureBound(), &error);
    if (picture.isNull()) {
        reportUnreadable(path, error);
        return false;
    }
    bringIn(picture);
    return true;
}

void DailyPhotoPage::bringIn(const QImage &picture)
{
    m_PicShow->setPicture(picture);
    // Each photo takes the next transition from the shared cycle before it runs.
    NextEffect();
    m_PicShow->run();
}

void DailyPhotoPage::reportUnreadable(const QString &path, const QString &error)
{
    // The picture area keeps what it shows; a slide show stops here.
    StopAutoplay();
    // The path is shown with native separators in the error message.
    m_context.prompter().show(m_shell.window(),
                              QStringLiteral("无法读取图片文件 %1：%2").arg(QDir::toNativeSeparators(path), error),
                              Prompter::Icon::Error);
}

void DailyPhotoPage::NextEffect()
{
    m_PicShow->setEffect(effectCycle().take());
}

QSize DailyPhotoPage::pictureBound() const
{
    const QScreen *shown = screen();
    // The screen size is taken in device pixels; a 1920x1080 screen at ratio 1.5 gives 2880x1620.
    // expandedTo then takes the larger of this and the view's own bound in each dimension.
    const QSize screenPixels = shown ? shown->size() * shown->devicePixelRatio() : QSize(1920, 1080);
    return screenPixels.expandedTo(m_PicShow->pictureBound());
}

void DailyPhotoPage::selectDayTab(int index)
{
    // The bar's signals are blocked while the slide show moves the selection.
    const QSignalBlocker block(m_days);
    m_days->setCurrentIndex(index);
}

// --- the slide show -----------------------------------------------------------------

void DailyPhotoPage::setPlaying(bool playing)
{
    m_playing = playing;
    const QColor background = playing ? kPlayingBackground : kStillBackground;
    // The colour is only set when it differs from the current one.
    if (m_PicShow->backgroundColor() != background)
        m_PicShow->setBackgroundColor(background);
}

void DailyPhotoPage::StopAutoplay()
{
    setPlaying(false);
    m_Timer4->stop();
    m_transitionDue = false;
    m_decoder->cancel();
    // m_next goes back to ticket 0 (nothing asked), so a read that was cancelled cannot be matched
    // by playActiveDay.
    m_next = Prefetch();
}

void DailyPhotoPage::N31Click()
{
    if (m_days->count() == 0)
        return;
    // The first hold starts on the photo shown now, and the next day is read during it.
    m_Timer4->start(kHoldMs);
    setPlaying(true);
    prefetchNextDay();
}

void DailyPhotoPage::PicShowClick()
{
    StopAutoplay();
}

void DailyPhotoPage::PopupMenu6Popup()
{
    StopAutoplay();
}

void DailyPhotoPage::PicShowStop()
{
    // A transition that ends while the page is not playing only makes sure that no hold is
    // pending.
    if (!m_playing) {
        m_Timer4->stop();
        return;
    }
    // Each hold is counted from the end of a transition, so every photo stays kHoldMs fully shown.
    m_Timer4->start(kHoldMs);
    prefetchNextDay();
}

void DailyPhotoPage::Timer4Timer()
{
    // The timer is used as a one-shot; PicShowStop starts it again after the next transition.
    m_Timer4->stop();
    AdvanceAutoplay();
}

void DailyPhotoPage::AdvanceAutoplay()
{
    if (!m_playing || m_days->count() == 0)
        return;
    // The strip wraps around: with 5 tabs, index 4 is followed by index 0.
    selectDayTab((m_days->currentIndex() + 1) % m_days->count());
    playActiveDay();
}

// Brings in the active day's photo: the one read during the hold, or read now.
void DailyPhotoPage::playActiveDay()
{
    const QString path = photoPathOn(activeDay());
    if (path.isEmpty()) {
        StopAutoplay(); // the row went away meanwhile: nothing more to bring in
        return;
    }
    // A prefetch counts only if it was asked for and is for this exact path. If it is still being
    // read, m_transitionDue makes prefetched call this method again once it arrives.
    if (m_next.ticket != 0 && m_next.path == path) {
        if (!m_next.ready) {
            m_transitionDue = true; // brought in as soon as it is read
            return;
        }
        // std::exchange hands over the result and clears m_next, so a prefetched image is used
        // only once.
        const Prefetch next = std::exchange(m_next, Prefetch());
        // A null image means the read failed; reportUnreadable also stops the slide show.
        if (next.image.isNull())
            reportUnreadable(path, next.error);
        else
            bringIn(next.image);
        return;
    }
    // With no matching prefetch (the strip changed, for example), the file is read now.
    showPhotoFile(path);
}

// Reads the photo of the day after the active one while the current one is held.
void DailyPhotoPage::prefetchNextDay()
{
    if (m_days->count() == 0)
        return;
    // Uses the same wrap-around as AdvanceAutoplay, so the path read here is the one playActiveDay
    // will look for.
    const int index = (m_days->currentIndex() + 1) % m_days->count();
    const DailyPhoto photo = DailyPhotoOn(m_context.dm, babyId(), m_days->tabData(index).toDate());
    if (photo.id == 0)
        return;
    const QString path = DailyPhotoPath(photo.fileName);
    // A read already asked for this path is not asked again.
    if (m_next.ticket != 0 && m_next.path == path)
        return;
    // Only one read is pending at a time; the earlier one is cancelled.
    m_decoder->cancel();
    m_next = Prefetch();
    m_next.path = path;
    m_next.ticket = m_decoder->request(path, pictureBound());
}

void DailyPhotoPage::prefetched(quint64 ticket, const QImage &image, const QString &error)
{
    // Results of cancelled or earlier requests are ignored.
    if (ticket != m_next.ticket)
        return;
    m_next.ready = true;
    m_next.image = image;
    m_next.error = error;
    // A transition that was waiting is played only if the slide show is still running.
    if (m_transitionDue && m_playing) {
        m_transitionDue = false;
        playActiveDay();
    }
}

// --- the menu -----------------------------------------------------------------------

void DailyPhotoPage::N28Click()
{
    if (babyListed())
        bringUp(m_form23);
}

void DailyPhotoPage::photoAdded(const QDate &day)
{
    // The refill lists the new photo's year even if the baby had no photos in it before, then
    // selects that year, its month and its day.
    FillPhotoYears(yearText(day.year()));
    SelectMonthTab(day.month());
    LoadDayTabs(day);
}

void DailyPhotoPage::N29Click()
{
    const int index = m_days->currentIndex();
    if (index < 0)
        return;
    const QDate day = activeDay();
    if (!m_context.prompter().ask(m_shell.window(),
                                  QStringLiteral("真的要删除 [%1] 的图片吗？").arg(m_days->tabText(index)),
                                  Prompter::Icon::Warning))
        return;
    // The row and file are deleted before the tab goes; a warning is shown only after the picture
    // has been updated.
    const QString warning = DeleteDailyPhoto(m_context.dm, babyId(), day);
    {
        // The tab is removed in place instead of reloading the strip; the same position stays
        // active, or the last one. With index 4 of 5 removed, index 3 becomes active.
        const QSignalBlocker block(m_days);
        m_days->removeTab(index);
        if (m_days->count() > 0)
            m_days->setCurrentIndex(qMin(index, m_days->count() - 1));
    }
    ShowDayPicture();
    if (!warning.isEmpty())
        m_context.prompter().show(m_shell.window(), warning, Prompter::Icon::Warning);
}

void DailyPhotoPage::N34Click()
{
    const int index = m_days->currentIndex();
    if (index < 0)
        return;
    // The dialog gets the day and its label; a successful change comes back through dateChanged to
    // photoRedated.
    m_form24->edit(activeDay(), m_days->tabText(index));
}

void DailyPhotoPage::photoRedated(const QDate &from, const QDate &to)
{
    // The strip is not reloaded: the tab keeps its place with the new day until then.
    for (int i = 0; i < m_days->count(); ++i) {
        // Only the first tab holding from is relabelled. A new day outside the shown year or month
        // still keeps its tab until the next reload.
        if (m_days->tabData(i).toDate() == from) {
            m_days->setTabText(i, DateFormats::formatShortDate(to));
            m_days->setTabData(i, to);
            return;
        }
    }
}

void DailyPhotoPage::N35Click()
{
    const QDate day = activeDay();
    // An empty strip has no active day, so there is nothing to replace.
    if (!day.isValid())
        return;
    const QString source = OpenFileRemembered(m_context.files(), m_shell.window(), QStringLiteral("替换图片"),
                                                DailyPhotoFilter(), kPictureFolderKey);
    if (source.isEmpty())
        return;
    QString fileName;
    QString error;
    // On failure nothing was changed, so the picture shown stays.
    if (!ReplaceDailyPhoto(m_context.dm, babyId(), day, source, &fileName, &error)) {
        m_context.prompter().show(m_shell.window(), QStringLiteral("图片没有替换：%1").arg(error), Prompter::Icon::Error);
        return;
    }
    StopAutoplay();
    m_PicShow->stop();
    // Shown by the name the row now holds, which can differ from the old file name.
    showPhotoFile(DailyPhotoPath(fileName));
}

void DailyPhotoPage::N37Click()
{
    const QString folder = QDir::cleanPath(Media::onePicRoot());
    sayIfNotOpened(m_context.services.desktop->openFolder(folder), QStringLiteral("无法打开文件夹：%1"), folder);
}

void DailyPhotoPage::N38Click()
{
    const QString path = photoPathOn(activeDay());
    if (!path.isEmpty())
        sayIfNotOpened(m_context.services.desktop->openWithDefault(path), QStringLiteral("无法打开文件：%1"), path);
}

void DailyPhotoPage::N39Click()
{
    const QString path = photoPathOn(activeDay());
    if (path.isEmpty())
        return;
    // A cancelled choice answers true: false is a chosen program that did not start.
    sayIfNotOpened(m_context.services.desktop->openWithChosen(m_shell.window(), path),
                   QStringLiteral("无法用所选的程序打开文件：%1"), path);
}

void DailyPhotoPage::makeAlbumClick()
{
    // Shown modally for the current baby.
    AlbumDialog dialog(m_context, babyId(), m_shell.window());
    dialog.exec();
}

void DailyPhotoPage::sayIfNotOpened(bool opened, const QString &message, const QString &path)
{
    if (!opened)
        m_context.prompter().show(m_shell.window(), message.arg(QDir::toNativeSeparators(path)), Prompter::Icon::Error);
}

void DailyPhotoPage::importPhotosClick()
{
    // The hook is optional; without it the menu item does nothing.
    if (m_shell.hooks().showPhotoImport)
        m_shell.hooks().showPhotoImport();
}
