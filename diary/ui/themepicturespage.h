#pragma once

#include "diary/ui/thememediapage.h"

#include <QHash>
#include <QIcon>

#include <functional>
#include <memory>

class QTextEdit;
class TForm19;
class TForm20;
class ThumbnailCache;
class ThumbnailEngine;

// The sub-page "图片" (tsTuPian1): the pictures of the theme last clicked as thumbnails
// in ListView1. Entries appear at once with an empty frame; their thumbnails are read on
// worker threads (from the cache when a theme is visited again) and fill in while the
// window stays usable. Besides what the videos page offers, pictures open in the
// browser TForm20 and the slide show TForm19, and go into the floating diary.
class ThemePicturesPage : public ThemeMediaPage
{
    Q_OBJECT

public:
    /// The floating diary's editor while that window is shown; null otherwise.
    using FloatingEditor = std::function<QTextEdit *()>;

    ThemePicturesPage(AppContext &context, Shell &shell, QWidget *parent = nullptr);
    ~ThemePicturesPage() override;

    void setFloatingEditor(FloatingEditor editor) { m_floatingEditor = std::move(editor); }
    ThumbnailEngine &thumbnails() const { return *m_engine; }
    /// The viewers, made on first use.
    TForm20 *viewer();
    TForm19 *slideShow();

    void stopLoading() override;

    static QString pictureFilter();

protected:
    void showCount() override;
    void entriesAdded(const QList<QListWidgetItem *> &items) override;
    void entryRemoving(QListWidgetItem *item) override;
    void entryRenamed(QListWidgetItem *item, const QString &oldPath, const QString &newPath) override;
    DeleteReport deleteFiles(const QString &folder, const QStringList &names) override;

private:
    void buildMenu();
    void thumbnailReady(quint64 tag, const QImage &cell);
    /// Queues the thumbnails of items, read from the files they name now.
    void requestThumbnails(const QList<QListWidgetItem *> &items);
    int startIndex() const;

    void SpeedButton21Click();
    void ListView1DblClick();
    void N6Click();
    void N7Click();
    void N8Click();
    void N22Click();
    void N23Click();
    void N10Click();
    void N11Click();
    void N12Click();
    void N13Click();
    void N20Click();

    std::shared_ptr<ThumbnailCache> m_cache;
    ThumbnailEngine *m_engine;
    QHash<quint64, QListWidgetItem *> m_waiting; // entries whose thumbnail is on its way
    quint64 m_lastTag = 0;
    QIcon m_emptyCell;
    FloatingEditor m_floatingEditor;
    std::unique_ptr<TForm20> m_form20;
    std::unique_ptr<TForm19> m_form19;
};
