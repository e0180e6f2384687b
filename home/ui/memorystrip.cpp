/*
 * Fills the memory strip from a pick. Each entry is appended to m_entries, and its list item
 * stores that index, so rows can be reordered while indexes stay put. Items with a picture show an
 * empty cell until the thumbnail engine returns a cell tagged with index + 1. Items without a
 * picture are drawn at once. Theme items are first listed on a worker; when that finishes, up to
 * 12 pictures per theme are inserted in date order. loaded is emitted once no listing and no
 * thumbnail is pending.
 */
#include "home/ui/memorystrip.h"

#include "base/toplevel.h"
#include "diary/thememedia.h"
#include "diary/thumbnailcache.h"
#include "diary/thumbnailengine.h"
#include "diary/thumbnails.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;
constexpr int kPicturesPerTheme = 12;

// Picture kinds fall through to the "图" glyph, as does any value outside the listed cases.
QString glyphOf(MemoryKind kind)
{
    switch (kind) {
    case MemoryKind::DiaryPage:
        return QStringLiteral("记");
    case MemoryKind::Saying:
        return QStringLiteral("语");
    case MemoryKind::First:
        return QStringLiteral("一");
    case MemoryKind::DailyPhoto:
    case MemoryKind::ThemePictures:
        break;
    }
    return QStringLiteral("图");
}

// The cell of a thing kept without a picture: its sign and the start of its words.
QImage textCell(const KeptItem &item)
{
    // Drawn at the thumbnail cell size, so picture and text entries line up in the strip.
    QImage cell(kThumbnailCellSize, QImage::Format_ARGB32_Premultiplied);
    cell.fill(QColor(255, 248, 240));
    QPainter p(&cell);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(224, 176, 184));
    p.drawRect(cell.rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 140, 0));
    p.drawRoundedRect(QRect(6, 6, 26, 26), 5, 5);
    QFont font = p.font();
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(6, 6, 26, 26), Qt::AlignCenter, glyphOf(item.kind));
    font.setPixelSize(13);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(120, 40, 60));
    p.drawText(QRect(38, 8, cell.width() - 44, 24), Qt::AlignLeft | Qt::AlignVCenter, MemoryKindName(item.kind));
    // The words start below the 26 px badge and wrap within the cell; whatever does not fit is
    // clipped.
    p.drawText(cell.rect().adjusted(8, 36, -8, -6), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item.text.simplified());
    return cell;
}

// The second line of a caption: whose, what kind, and a few words of it.
QString describe(const KeptItem &item)
{
    QString text = item.text.simplified();
    // Keeps at most 12 characters: a 20-character text becomes its first 11 plus "…".
    if (text.size() > 12)
        text = text.left(11) + u'…';
    // With no baby name, the line starts with the kind alone.
    QString line = item.babyName.isEmpty() ? MemoryKindName(item.kind) : item.babyName + u' ' + MemoryKindName(item.kind);
    if (!text.isEmpty())
        line += QStringLiteral("：") + text;
    return line;
}

} // namespace

MemoryStrip::MemoryStrip(QWidget *parent)
    : QFrame(parent)
    , m_emptyCell(QPixmap::fromImage(EmptyThumbnailCell()))
    , m_heading(new QLabel(this))
    , m_list(new QListWidget(this))
    , m_cache(std::make_shared<ThumbnailCache>())
    , m_engine(new ThumbnailEngine(this))
{
    setObjectName(QStringLiteral("homeMemoryPanel"));
    m_heading->setObjectName(QStringLiteral("homeMemoryHeading"));
    m_heading->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("homeMemories"));
    m_list->setAccessibleName(QStringLiteral("那年今天"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    m_list->setMovement(QListView::Static);
    m_list->setIconSize(kThumbnailCellSize);
    // Each grid slot is wider than the cell and 48 px taller, leaving room for the two caption
    // lines.
    m_list->setGridSize(QSize(kThumbnailCellSize.width() + 24, kThumbnailCellSize.height() + 48));
    // A fixed height with no wrapping and no vertical scroll bar keeps the strip a single row.
    m_list->setFixedHeight(kThumbnailCellSize.height() + 72);
    m_list->setWordWrap(true);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_list);
    m_engine->setCache(m_cache);
    connect(m_engine, &ThumbnailEngine::thumbnailReady, this,
            [this](quint64 tag, const QImage &cell) { thumbnailReady(tag, cell); });
    connect(m_engine, &ThumbnailEngine::loadFinished, this, &MemoryStrip::checkLoaded);
    connect(m_list, &QListWidget::itemClicked, this,
            Guarded([this](QListWidgetItem *item) { Q_EMIT entryChosen(entry(item)); }));
}

MemoryStrip::~MemoryStrip()
{
    // Marks any folder listing still running as stale, so its finished handler adds nothing.
    m_listing.dropAll();
}

void MemoryStrip::clear()
{
    m_listing.dropAll();
    m_engine->newLoad();
    m_list->clear();
    // Item ids index into m_entries, so the two are emptied together and indexes restart at 0.
    m_entries.clear();
    m_heading->clear();
}

void MemoryStrip::showPick(const MemoryPick &pick)
{
    clear();
    m_heading->setText(pick.heading);
    QList<KeptItem> themes;
    for (const KeptItem &item : pick.items) {
        // Themes are held back and added when their folders have been listed on a worker.
        if (item.kind == MemoryKind::ThemePictures) {
            themes.append(item);
            continue;
        }
        Entry entry{item, {}, {}, 0};
        if (!item.picture.isEmpty()) {
            entry.picture = item.picture;
            entry.pictures = {item.picture};
        }
        addEntry(entry, pick);
    }
    listThemeFolders(themes, pick);
    // A pick with no pictures and no themes emits loaded here straight away.
    checkLoaded();
}

QListWidgetItem *MemoryStrip::addEntry(const Entry &entry, const MemoryPick &pick, int row)
{
    auto *item = new QListWidgetItem;
    item->setText(MemoryCaption(entry.item, pick) + u'\n' + describe(entry.item));
    item->setToolTip(entry.item.text);
    // The id is the new entry's position, read before the append.
    item->setData(kEntryRole, int(m_entries.size()));
    m_entries.append(entry);
    if (entry.picture.isEmpty()) {
        item->setIcon(QPixmap::fromImage(textCell(entry.item)));
    } else {
        item->setIcon(m_emptyCell);
        // The engine's cell is matched back to this entry by the tag in thumbnailReady.
        m_engine->request({{entry.picture, quint64(m_entries.size())}}); // tag: the entry's index + 1
    }
    // A negative row appends; themeFoldersListed passes explicit rows to insert in date order.
    m_list->insertItem(row < 0 ? m_list->count() : row, item);
    return item;
}

void MemoryStrip::listThemeFolders(const QList<KeptItem> &themes, const MemoryPick &pick)
{
    if (themes.isEmpty())
        return;
    // A newer call, or clear(), makes this listing stale.
    const Ticket::Number ticket = m_listing.next();
    QStringList folders;
    for (const KeptItem &theme : themes)
        folders.append(theme.picture);
    auto *watcher = new QFutureWatcher<QList<QStringList>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket, themes, pick] {
        watcher->deleteLater();
        // The counter drops even for a stale listing, so isLoading still falls to zero.
        --m_listingsRunning;
        themeFoldersListed(ticket, watcher->result(), themes, pick);
    });
    // Raised before the work starts, so isLoading is true from this point on.
    ++m_listingsRunning;
    watcher->setFuture(QtConcurrent::run([folders] {
        QList<QStringList> files;
        for (const QString &folder : folders)
            files.append(ListFolderFiles(folder));
        return files;
    }));
}

void MemoryStrip::themeFoldersListed(Ticket::Number ticket, const QList<QStringList> &files,
                                     const QList<KeptItem> &themes, const MemoryPick &pick)
{
    if (!m_listing.isCurrent(ticket))
        return;
    for (int t = 0; t < themes.size(); ++t) {
        // Results come back in the same order as themes, so index t pairs each folder with its
        // theme.
        const QStringList &pictures = files.at(t);
        // In the strip's order: a theme of a later year before the earlier years' entries.
        int row = 0;
        // Skips past rows whose entry is dated later than the theme, so the theme lands before
        // entries of the same or earlier dates.
        while (row < m_list->count() && entry(m_list->item(row)).item.date > themes.at(t).date)
            ++row;
        for (int i = 0; i < qMin(int(pictures.size()), kPicturesPerTheme); ++i)
            addEntry({themes.at(t), pictures.at(i), pictures, i}, pick, row++);
    }
    checkLoaded();
}

const MemoryStrip::Entry &MemoryStrip::entry(const QListWidgetItem *item) const
{
    // at() requires the item's id to be a valid index into m_entries.
    return m_entries.at(item->data(kEntryRole).toInt());
}

void MemoryStrip::thumbnailReady(quint64 tag, const QImage &cell)
{
    // Undoes the + 1 that addEntry put into the tag.
    const int index = int(tag) - 1;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        // Rows may have moved since the request, so the item is found by its id rather than by its
        // row.
        if (item->data(kEntryRole).toInt() == index) {
            item->setIcon(QPixmap::fromImage(cell));
            return;
        }
    }
}

bool MemoryStrip::isLoading() const
{
    return m_listingsRunning > 0 || m_engine->pending() > 0;
}

void MemoryStrip::checkLoaded()
{
    if (!isLoading())
        Q_EMIT loaded();
}

void MemoryStrip::waitUntilLoaded()
{
    // Processes events so that finished handlers run and lower the counter; each wait lasts at
    // most 20 ms.
    while (m_listingsRunning > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    m_engine->waitForIdle();
}
