#pragma once

#include "diary/thememedia.h"
#include "diary/themes.h"
#include "diary/ui/themesubpage.h"

#include <QList>
#include <QStringList>

#include <functional>

struct AppContext;
class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolButton;
class Shell;
namespace Media {
class CopyJob;
struct CopyItem;
struct CopyReport;
} // namespace Media

// What the pictures (tsTuPian1) and videos (tsTuPian2) sub-pages share: an icon list of
// the files of the theme's folder, with copies in and out on a worker thread under the
// busy window, deleting, renaming in place, the paths on the clipboard, and opening the
// folder or a file with the desktop's programs. The list is the folder's files in
// natural name order; the theme's flag follows what the folder holds.
class ThemeMediaPage : public ThemeSubPage
{
    Q_OBJECT

public:
    /// The words that tell the two pages apart.
    struct Texts
    {
        QString addButton;      // "SpeedButton21" / "SpeedButton22"
        QString noun;           // "图片" / "视频"
        QString measure;        // "张" / "个"
        QString addCaption;     // the open dialog's caption
        QString addFilter;
        QString deleteQuestion;
        QString renameRefused;
        QString copiedQuestion;
        QString pathsCopied;
        QString copyOutCaption; // the folder chooser's caption
    };

    ThemeMediaPage(Kind kind, Texts texts, AppContext &context, Shell &shell, QWidget *parent);
    ~ThemeMediaPage() override;

    QListWidget *list() const { return m_list; }
    /// The theme's folder with its trailing "/"; empty while the theme has none.
    QString folderPath() const;
    QStringList entryNames() const;
    QStringList selectedNames() const;
    /// Full paths of the entries, in list order.
    QStringList entryPaths() const;
    /// Whether a copy of this page runs (its add, delete, rename and copy-out wait).
    bool isCopying() const { return m_copying; }
    Media::CopyJob &copyJob() const { return *m_copyJob; }
    /// Ends a running copy as its cancel button does, and waits for it: the files
    /// already copied stay, the theme's flag follows them and the user is told.
    void cancelCopyAndWait();

    void loadTheme(const ThemeRow &theme) override;
    void clearTheme() override;

protected:
    static constexpr int kNameRole = Qt::UserRole;

    AppContext &context() const { return m_context; }
    Shell &shell() const { return m_shell; }
    const Texts &texts() const { return m_texts; }

    /// The add button (SpeedButton21 / SpeedButton22), placed in the header row.
    QToolButton *addButton() const { return m_addButton; }
    /// The list's popup menu; pages add their entries in order.
    QMenu *menu() const { return m_menu; }
    QAction *addMenuEntry(const QString &objectName, const QString &text, std::function<void()> handler);
    /// Entries that change the folder; disabled while a copy runs.
    void markAsChanging(QAction *action);

    /// Shows the count in the page's status pane.
    virtual void showCount() = 0;
    /// New entries were added at the end of the list; they need their pictures.
    virtual void entriesAdded(const QList<QListWidgetItem *> &items) = 0;
    /// An entry is about to be removed, or all of them (item null).
    virtual void entryRemoving(QListWidgetItem *item) { Q_UNUSED(item); }
    /// The file of item, at oldPath, has just been renamed to newPath.
    virtual void entryRenamed(QListWidgetItem *item, const QString &oldPath, const QString &newPath)
    {
        Q_UNUSED(item);
        Q_UNUSED(oldPath);
        Q_UNUSED(newPath);
    }
    /// Deletes the files names of folder (what 删除 does after its question).
    virtual DeleteReport deleteFiles(const QString &folder, const QStringList &names);

    // The operations behind the handlers of both pages.
    void addFiles();
    void deleteSelected();
    void copySelectedOut();
    void copySelectedPaths();
    void openFolder();
    void openSelectedWithDefault();
    void openSelectedWithChosen();
    void selectAll();
    void entryEdited(QListWidgetItem *item);

    /// Appends entries for names (after the existing ones) and returns them.
    QList<QListWidgetItem *> appendEntries(const QStringList &names);

private:
    ThemeMedia mediaKind() const;
    QString firstSelectedPath() const;
    void removeEntries(const QStringList &names);
    void clearEntries();
    void setCopying(bool copying);
    using CopyDone = std::function<void(const Media::CopyReport &)>;
    void runCopy(const QList<Media::CopyItem> &items, const QString &caption, const CopyDone &done);
    void copiedIn(int themeId, const QString &folder, const QStringList &skipped, const Media::CopyReport &report);
    void copiedOut(const QString &target, const Media::CopyReport &report);
    void refreshThemeList();

    Texts m_texts;
    AppContext &m_context;
    Shell &m_shell;
    QListWidget *m_list = nullptr;
    QMenu *m_menu = nullptr;
    QToolButton *m_addButton = nullptr;
    QList<QAction *> m_changing;
    Media::CopyJob *m_copyJob = nullptr;
    bool m_copying = false;
};
