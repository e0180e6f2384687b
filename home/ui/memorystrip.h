#pragma once

#include "base/ticket.h"
#include "home/memories.h"

#include <QFrame>
#include <QPixmap>

#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class ThumbnailCache;
class ThumbnailEngine;

// 那年今天 on the home page: the heading that says which day it shows, and a strip of
// the things kept then, each captioned "N年前的今天". Pictures show as thumbnails made
// by the diary's thumbnail engine on its workers; a theme's picture folder is listed on
// a worker too. A newer pick drops what is still on its way for an older one.
class MemoryStrip : public QFrame
{
    Q_OBJECT

public:
    /// One entry of the strip: the thing kept, and for a picture its file and the
    /// pictures it is seen among.
    struct Entry
    {
        KeptItem item;
        QString picture;
        QStringList pictures;
        int index = 0;
    };

    explicit MemoryStrip(QWidget *parent = nullptr);
    ~MemoryStrip() override;

    void showPick(const MemoryPick &pick);
    /// Forgets every entry and what is still being read for them.
    void clear();

    QLabel *heading() const { return m_heading; }
    QListWidget *list() const { return m_list; }
    const Entry &entry(const QListWidgetItem *item) const;
    /// Whether theme folders are still being listed or thumbnails made.
    bool isLoading() const;
    /// Waits until every folder is listed and every thumbnail handed out (tests, bench).
    void waitUntilLoaded();

Q_SIGNALS:
    void entryChosen(const MemoryStrip::Entry &entry);
    /// Every entry of the current pick has its thumbnail.
    void loaded();

private:
    QListWidgetItem *addEntry(const Entry &entry, const MemoryPick &pick, int row = -1);
    void listThemeFolders(const QList<KeptItem> &themes, const MemoryPick &pick);
    void themeFoldersListed(Ticket::Number ticket, const QList<QStringList> &files, const QList<KeptItem> &themes,
                            const MemoryPick &pick);
    void thumbnailReady(quint64 tag, const QImage &cell);
    void checkLoaded();

    QPixmap m_emptyCell;
    QLabel *m_heading;
    QListWidget *m_list;
    std::shared_ptr<ThumbnailCache> m_cache;
    ThumbnailEngine *m_engine;
    QList<Entry> m_entries; // by the id each list item holds
    Ticket m_listing;
    int m_listingsRunning = 0;
};
