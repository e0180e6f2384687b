#pragma once

#include "home/ui/memorystrip.h"
#include "widgets/recordpage.h"

#include <QDate>

#include <memory>

struct AppContext;
class BabyCard;

class QLabel;
class QToolButton;
class QVBoxLayout;
class TForm20;
class TickSource;

// The home page "首页": for each baby a card with today's age, the next birthdays, the
// latest height and weight, the vaccinations due and the last first; today's and
// tomorrow's reminders; and 那年今天, the things kept on this day in earlier years. The
// picture is its background or its header, as the parent chooses. Nothing of a baby
// shows until the user has logged in: the page shows behind the login window. It reads
// afresh each time it is shown, and at midnight.
class HomePage : public RecordPage
{
    Q_OBJECT

public:
    explicit HomePage(AppContext &context, QWidget *parent = nullptr);
    ~HomePage() override;

    void pageShown() override;
    /// Shows (reading them afresh) or clears the babies' records on the page.
    void setRecordsShown(bool shown);
    bool recordsShown() const { return m_recordsShown; }

    QList<BabyCard *> cards() const;
    QLabel *reminders() const { return m_reminders; }
    MemoryStrip *memories() const { return m_memories; }
    QToolButton *pictureModeButton() const { return m_pictureMode; }
    bool pictureAsHeader() const { return m_pictureAsHeader; }
    /// The day the page shows.
    QDate shownDay() const { return m_day; }
    /// The viewer a picture of the memories opens in; null until the first one.
    TForm20 *pictureViewer() const { return m_viewer.get(); }

Q_SIGNALS:
    void doseChosen(int babyId, const QString &doseKey);
    void firstChosen(int babyId, int firstId);
    void sayingChosen(int babyId, qint64 sayingId);
    void themeChosen(int themeId, const QDate &day);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *buildPictureModeButton();
    void refresh();
    void clearRecords();
    void fillCards();
    void loadAvatars();
    void fillReminders();
    void fillMemories();
    void openMemory(const MemoryStrip::Entry &entry);
    void setPictureAsHeader(bool header);
    void watchForMidnight();
    void dayMayHaveChanged();

    AppContext &m_context;
    bool m_recordsShown = false;
    bool m_pictureAsHeader = false;
    QDate m_day;
    QToolButton *m_pictureMode;
    QWidget *m_content;
    QVBoxLayout *m_cardsLayout;
    QLabel *m_reminders;
    MemoryStrip *m_memories;
    std::unique_ptr<TForm20> m_viewer;
    std::unique_ptr<TickSource> m_midnight;
    Ticket m_avatars;
};
