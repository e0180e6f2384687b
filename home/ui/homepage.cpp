/*
 * Builds the home page in three bands and keeps them current. At the top is the picture-mode
 * button. Below it sits a width-limited content column holding the memory strip, the baby cards
 * and the reminders. refresh() rereads all three bands for today and then shows the column.
 * clearRecords() deletes the cards, empties the other bands and hides the column. A minute tick
 * refreshes the page when the date changes, but only while records are shown. Avatars and memory
 * thumbnails load on workers, and a ticket drops results that a newer fill has made stale.
 */
#include "home/ui/homepage.h"

#include "base/clock.h"
#include "base/ticksource.h"
#include "base/toplevel.h"
#include "home/babysummary.h"
#include "home/memories.h"
#include "home/ui/babycard.h"
#include "home/ui/memorystrip.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/uistate.h"
#include "widgets/viewers/tform20.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Top layout margin in header mode; the painted picture band is 8 px shorter, so 142 px.
constexpr int kHeaderHeight = 150;
constexpr int kContentWidth = 760;

// UI-state key for a card's folded flag, e.g. baby 3 gives "Home/folded/3".
QString foldKey(int babyId)
{
    return QStringLiteral("Home/folded/%1").arg(babyId);
}

QString reminderLine(const QString &day, const DayReminder &reminder)
{
    // For example "今天 08:30  text（每天）"; the text is escaped because the reminders label also holds
    // <b> and <br> markup.
    return QStringLiteral("%1 %2  %3%4")
        .arg(day, reminder.when.time().toString(QStringLiteral("HH:mm")), reminder.text.toHtmlEscaped(),
             reminder.daily ? QStringLiteral("（每天）") : QString());
}

} // namespace

HomePage::HomePage(AppContext &context, QWidget *parent)
    : RecordPage(parent)
    , m_context(context)
    , m_pictureMode(buildPictureModeButton())
    , m_content(new QWidget(this))
    , m_cardsLayout(new QVBoxLayout)
    , m_reminders(new QLabel(m_content))
    , m_memories(new MemoryStrip(m_content))
{
    setObjectName(QStringLiteral("homePicture"));
    setAccessibleName(QStringLiteral("首页"));
    // One sheet for the whole page: parsed once, not once for every card.
    setStyleSheet(QStringLiteral("#homeBabyCard, #homeMemoryPanel, #homeReminders { background: rgba(255, 255, 255, 225); "
                                 "border: 1px solid #e0b0b8; border-radius: 6px; }"
                                 "#homeReminders { color: #783c3c; padding: 8px; }"
                                 "#homeFoldButton, #homeMemoryHeading { font-weight: bold; color: #783c3c; }"
                                 "#homeFoldButton { border: none; background: transparent; }"));
    m_reminders->setObjectName(QStringLiteral("homeReminders"));
    m_reminders->setWordWrap(true);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_memories);
    column->addLayout(m_cardsLayout);
    column->addWidget(m_reminders);
    column->addStretch();
    m_content->setMaximumWidth(kContentWidth);
    // Hidden until the first refresh, so no baby's data shows before records are allowed.
    m_content->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(m_pictureMode);
    layout->addLayout(top);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_content, 1);
    row->addStretch();
    layout->addLayout(row, 1);

    connect(m_memories, &MemoryStrip::entryChosen, this,
            Guarded([this](const MemoryStrip::Entry &entry) { openMemory(entry); }));
    // Must come after the layout is set, since it changes that layout's top margin; with no
    // connection the mode falls back to background.
    setPictureAsHeader(m_context.dm.isConnected() && m_context.dm.ReadSetting(QStringLiteral("homePicture")) == u"header");
    watchForMidnight();
}

HomePage::~HomePage() = default;

QToolButton *HomePage::buildPictureModeButton()
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("homePictureMode"));
    button->setAutoRaise(true);
    button->setAccessibleName(QStringLiteral("首页图片的位置"));
    // Flips the mode first, then stores the new mode, so the stored setting matches what is shown.
    connect(button, &QToolButton::clicked, this, Guarded([this] {
                setPictureAsHeader(!m_pictureAsHeader);
                m_context.dm.WriteOwnSetting(QStringLiteral("homePicture"),
                                          m_pictureAsHeader ? QStringLiteral("header") : QStringLiteral("background"));
            }));
    return button;
}

void HomePage::setPictureAsHeader(bool header)
{
    m_pictureAsHeader = header;
    // The button names the mode a click switches to, not the current one.
    m_pictureMode->setText(header ? QStringLiteral("图片作背景") : QStringLiteral("图片作页眉"));
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->setContentsMargins(16, header ? kHeaderHeight : 8, 16, 16);
    update();
}

void HomePage::pageShown()
{
    // Reads afresh on every showing, but only once records are allowed; before that the page stays
    // empty.
    if (m_recordsShown)
        refresh();
}

void HomePage::setRecordsShown(bool shown)
{
    m_recordsShown = shown;
    if (shown)
        refresh();
    else
        clearRecords();
}

void HomePage::clearRecords()
{
    // Marks any avatar read still running as stale, so its result is not applied once the cards
    // are gone.
    m_avatars.dropAll();
    m_memories->clear();
    for (BabyCard *card : cards())
        delete card;
    m_reminders->clear();
    m_content->hide();
    if (m_viewer)
        m_viewer->close();
}

void HomePage::refresh()
{
    // Captures the day once, so cards, reminders and memories are all built for the same date even
    // across midnight.
    m_day = appClock().today();
    fillCards();
    fillReminders();
    fillMemories();
    m_content->show();
}

QList<BabyCard *> HomePage::cards() const
{
    // Cards are created as direct children of m_content, so this finds exactly the current cards
    // and not widgets nested inside them.
    return m_content->findChildren<BabyCard *>(Qt::FindDirectChildrenOnly);
}

void HomePage::fillCards()
{
    // Deleting a card also removes it from m_cardsLayout, so the layout is empty before the
    // refill.
    for (BabyCard *card : cards())
        delete card;
    for (const BabySummary &summary : ReadBabySummaries(m_context.dm, m_day)) {
        auto *card = new BabyCard(summary, m_day, m_content);
        // Restores each baby's fold state; a baby never folded reads as an invalid value, which
        // converts to false (unfolded).
        card->setFolded(UiStateValue(foldKey(summary.babyId)).toBool());
        connect(card, &BabyCard::foldToggled, this, [](int babyId, bool folded) { SetUiStateValue(foldKey(babyId), folded); });
        connect(card, &BabyCard::doseChosen, this, &HomePage::doseChosen);
        connect(card, &BabyCard::firstChosen, this, &HomePage::firstChosen);
        m_cardsLayout->addWidget(card);
    }
    loadAvatars();
}

void HomePage::loadAvatars()
{
    // An avatar may be a whole photo: read small on a worker, as the thumbnails are.
    const Ticket::Number ticket = m_avatars.next();
    QStringList paths;
    for (BabyCard *card : cards())
        paths.append(card->avatarPath());
    auto *watcher = new QFutureWatcher<QList<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket] {
        watcher->deleteLater();
        // A refill or clear in the meantime took a newer ticket, so these images belong to other
        // cards and are dropped.
        if (!m_avatars.isCurrent(ticket))
            return;
        const QList<BabyCard *> shown = cards();
        const QList<QImage> images = watcher->result();
        for (int i = 0; i < shown.size() && i < images.size(); ++i)
            shown.at(i)->setAvatar(images.at(i));
    });
    watcher->setFuture(QtConcurrent::run([paths] {
        QList<QImage> images;
        for (const QString &path : paths)
            images.append(ReadAvatar(path));
        return images;
    }));
}

void HomePage::fillReminders()
{
    QStringList lines;
    // Today's reminders come first, then tomorrow's, each line prefixed with its day.
    for (const DayReminder &r : RemindersOn(m_context.dm, m_day))
        lines.append(reminderLine(QStringLiteral("今天"), r));
    for (const DayReminder &r : RemindersOn(m_context.dm, m_day.addDays(1)))
        lines.append(reminderLine(QStringLiteral("明天"), r));
    m_reminders->setText(QStringLiteral("<b>提醒</b><br>") + lines.join(QStringLiteral("<br>")));
    // With no reminders the whole box is hidden, heading included.
    m_reminders->setVisible(!lines.isEmpty());
}

void HomePage::fillMemories()
{
    m_memories->showPick(PickMemories(ReadKeptAround(m_context.dm, m_day), m_day));
}

void HomePage::openMemory(const MemoryStrip::Entry &entry)
{
    const KeptItem &item = entry.item;
    switch (item.kind) {
    case MemoryKind::DailyPhoto:
    case MemoryKind::ThemePictures:
        // A single viewer is created on the first picture and reused; it is closed by
        // clearRecords.
        if (!m_viewer)
            m_viewer = std::make_unique<TForm20>(m_context.prompter());
        m_viewer->showPictures(entry.pictures, entry.index);
        return;
    case MemoryKind::DiaryPage:
        // A diary page opens as its theme, using the kept item's id and date.
        Q_EMIT themeChosen(int(item.id), item.date);
        return;
    case MemoryKind::Saying:
        Q_EMIT sayingChosen(item.babyId, item.id);
        return;
    case MemoryKind::First:
        Q_EMIT firstChosen(item.babyId, int(item.id));
        return;
    }
}

void HomePage::watchForMidnight()
{
    // A minute's tick is enough to see the date change, and follows a clock put forward
    // or a machine woken from sleep as well.
    m_midnight = makeTickSource();
    m_midnight->setHandler([this] { Guarded(this, &HomePage::dayMayHaveChanged)(); });
    // A 60 000 ms tick means a date change is noticed at most about a minute late.
    m_midnight->start(60 * 1000);
}

void HomePage::dayMayHaveChanged()
{
    // Refreshes only when the date differs from the one last shown, so most ticks do nothing.
    if (m_recordsShown && appClock().today() != m_day)
        refresh();
}

void HomePage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In header mode the picture fills only the top band; otherwise it fills the whole page.
    const QRect picture = m_pictureAsHeader ? QRect(0, 0, width(), kHeaderHeight - 8) : rect();
    if (m_pictureAsHeader)
        p.fillRect(rect(), QColor(250, 246, 247));
    QLinearGradient sky(picture.topLeft(), picture.bottomLeft());
    sky.setColorAt(0, QColor(255, 236, 240));
    sky.setColorAt(1, QColor(231, 241, 248));
    p.fillRect(picture, sky);
    p.setPen(Qt::NoPen);
    const QColor balloons[] = {QColor(204, 0, 1, 150), QColor(255, 170, 0, 150), QColor(60, 150, 220, 150)};
    // For example, the 142 px header gives radius 35 and an ellipse of 28 by 35.
    const int radius = qMin(60, picture.height() / 4);
    for (int i = 0; i < 3; ++i) {
        // Balloons sit at 25%, 50% and 75% of the width; the middle one is 8% of the height lower.
        const QPointF centre(picture.width() * (0.25 + 0.25 * i), picture.height() * (0.35 + 0.08 * (i % 2)));
        p.setBrush(balloons[i]);
        p.drawEllipse(centre, radius * 0.8, radius);
    }
    QFont font = p.font();
    // The 142 px header gives 142/12 = 11, so the 20 px floor applies.
    font.setPixelSize(qMax(20, picture.height() / 12));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(120, 40, 60));
    // The slogan is centred at the bottom, raised by a twentieth of the picture height.
    p.drawText(picture.adjusted(0, 0, 0, -picture.height() / 20), Qt::AlignHCenter | Qt::AlignBottom,
               QStringLiteral("记录宝宝成长的每一天"));
}
