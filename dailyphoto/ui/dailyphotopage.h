#pragma once

#include "widgets/babyrecordpage.h"

#include <QDate>
#include <QImage>

#include <memory>

class PictureDecoder;
class QComboBox;
class QMenu;
class QTabBar;
class TForm23;
class TForm24;
class TickSource;
class TransitionCycle;
class TransitionView;

// The page "每日一相" (tsNev9): one photo a day for each baby, chosen by year, month tab
// and day tab and brought in with the ten transitions in turn; a slide show plays the
// days of the strip, each photo held 1000 ms after its transition while the next one is
// read on a worker thread. The picture area's menu adds, deletes, re-dates and replaces
// photos and opens them outside the program. The page owns TForm23 (add a photo) and
// TForm24 (change a photo's date).
class DailyPhotoPage : public BabyRecordPage
{
    Q_OBJECT

public:
    static constexpr int kHoldMs = 1000;

    DailyPhotoPage(AppContext &context, Shell &shell, QWidget *parent = nullptr);
    ~DailyPhotoPage() override;

    void pageShown() override { tsNev9Show(); }

    /// Refills the year selector with the baby's years and selects choice ("2011年"), or
    /// the current year when choice is empty; nothing when that year is not listed.
    void FillPhotoYears(const QString &choice = {});
    /// Activates the tab of month 1..12, or of the current month for 0.
    void SelectMonthTab(int month = 0);
    /// Rebuilds the day strip for the year and month tab and shows the active day; the
    /// tab of target becomes the active one when it is listed.
    void LoadDayTabs(const QDate &target = {});
    /// The day strip of LoadDayTabs, without showing a picture; returns its tab count.
    int LoadDayStrip(const QDate &target);
    /// Shows the photo of the active day tab with the next transition.
    void ShowDayPicture();
    int PhotoCount();
    bool isPlaying() const { return m_playing; }

    /// The page's own walk through the transitions, kept for the whole run.
    static TransitionCycle &effectCycle();

    QTabBar *monthTabs() const { return m_months; }
    QTabBar *dayStrip() const { return m_days; }
    TransitionView *pictureArea() const { return m_PicShow; }
    QMenu *menu() const { return m_menu; }
    TForm23 *addDialog() const { return m_form23; }
    TForm24 *dateDialog() const { return m_form24; }
    /// The decoder that reads the slide show's next photo.
    PictureDecoder *decoder() const { return m_decoder; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void buildTopBar();
    void buildPictureArea();
    void buildMenu();
    void createDialogs();

    void tsNev9Show();
    void tsNev9Hide();
    void babySelected() override { RzComboBox9Select(); }
    void RzComboBox9Select();
    void RzComboBox8Select();
    void cxPageControl7MouseUp();
    void cxPageControl8MouseUp();
    void PicShowClick();
    void PicShowStop();
    void PopupMenu6Popup();
    void Timer4Timer();
    void N28Click();
    void N29Click();
    void importPhotosClick();
    void N34Click();
    void N35Click();
    void N31Click();
    void N37Click();
    void N38Click();
    void N39Click();
    void makeAlbumClick();
    /// Opens "生成成长视频" for the chosen baby.
    void makeFilm();
    /// Tells the user when the desktop could not open path (message holds %1 for it).
    void sayIfNotOpened(bool opened, const QString &message, const QString &path);

    void NextEffect();
    void StopAutoplay();
    void AdvanceAutoplay();
    void playActiveDay();
    void setPlaying(bool playing);
    void photoAdded(const QDate &day);
    void photoRedated(const QDate &from, const QDate &to);

    /// The day of the active tab; invalid when the strip is empty.
    QDate activeDay() const;
    /// The full path of the baby's photo of day; empty when it has none.
    QString photoPathOn(const QDate &day);
    /// Reads path on this thread and brings it in; false after telling why it failed.
    bool showPhotoFile(const QString &path);
    void bringIn(const QImage &picture);
    void reportUnreadable(const QString &path, const QString &error);
    void prefetchNextDay();
    void prefetched(quint64 ticket, const QImage &image, const QString &error);
    /// How large photos are read: the screen's size, so a larger window stays sharp.
    QSize pictureBound() const;
    void selectDayTab(int index);

    QComboBox *m_years = nullptr; // RzComboBox8
    QTabBar *m_months = nullptr;  // cxPageControl7
    QTabBar *m_days = nullptr;    // cxPageControl8
    TransitionView *m_PicShow = nullptr;
    QMenu *m_menu = nullptr; // PopupMenu6
    std::unique_ptr<TickSource> m_Timer4;
    PictureDecoder *m_decoder = nullptr;
    TForm23 *m_form23 = nullptr;
    TForm24 *m_form24 = nullptr;

    bool m_playing = false;
    // The next day's photo, read during the hold.
    struct Prefetch
    {
        QString path;
        quint64 ticket = 0; // 0: nothing asked
        bool ready = false;
        QImage image;
        QString error;
    };
    Prefetch m_next;
    bool m_transitionDue = false; // the hold ended before the next photo was read
};
