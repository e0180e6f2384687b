/*
 * Specialises the shared media page for videos. It hands the base its strings, sizes the list for
 * wide thumbnails, wires the add button and double-click, and builds a context menu whose entries,
 * like the button, each forward to one base-class operation. The base calls showCount to put the
 * number of items in the status bar, and entriesAdded for each batch of new items, which all get
 * the same video icon.
 */
#include "diary/ui/themevideospage.h"

#include "base/toplevel.h"
#include "diary/ui/diarypictures.h"
#include "widgets/recordpage.h"

#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

ThemeMediaPage::Texts videoTexts()
{
    // Positional initialisation: each string fills the Texts member in its declared order, so the
    // two orders must stay in step.
    return {QStringLiteral("SpeedButton22"),
            QStringLiteral("视频"),
            QStringLiteral("个"),
            QStringLiteral("添加视频"),
            QStringLiteral("视频文件 (*)"),
            QStringLiteral("真的要删除所选的视频吗？删除后将不可恢复"),
            QStringLiteral("存在同名视频或非法文件名，不能修改"),
            QStringLiteral("视频已复制，是否要打开所在目录？"),
            QStringLiteral("所选视频路径已复制到剪贴板"),
            QStringLiteral("所选视频复制到...")};
}

} // namespace

ThemeVideosPage::ThemeVideosPage(AppContext &context, Shell &shell, QWidget *parent)
    : ThemeMediaPage(Kind::Videos, videoTexts(), context, shell, parent)
    , m_videoIcon(DiaryPictures::video())
{
    list()->setObjectName(QStringLiteral("ListView2"));
    list()->setIconSize(QSize(160, 100));
    // The grid cell is 14 px wider and 28 px taller than the 160×100 icon, leaving room around
    // each one.
    list()->setGridSize(QSize(174, 128));
    connect(addButton(), &QToolButton::clicked, this, Guarded(this, &ThemeVideosPage::SpeedButton22Click));
    // A double-click plays the item the same way as the menu's first entry.
    connect(list(), &QListWidget::itemDoubleClicked, this, Guarded(this, &ThemeVideosPage::MenuItem1Click));
    buildMenu();
}

void ThemeVideosPage::buildMenu()
{
    menu()->setObjectName(QStringLiteral("PopupMenu4"));
    addMenuEntry(QStringLiteral("MenuItem1"), QStringLiteral("播放"), [this] { MenuItem1Click(); });
    addMenuEntry(QStringLiteral("N26"), QStringLiteral("选择播放程序"), [this] { N26Click(); });
    menu()->addSeparator();
    addMenuEntry(QStringLiteral("MenuItem3"), QStringLiteral("打开视频所在文件夹"), [this] { MenuItem3Click(); });
    menu()->addSeparator();
    addMenuEntry(QStringLiteral("MenuItem5"), QStringLiteral("全选"), [this] { MenuItem5Click(); });
    markAsChanging(addMenuEntry(QStringLiteral("MenuItem6"), QStringLiteral("删除"), [this] { MenuItem6Click(); }));
    markAsChanging(
        addMenuEntry(QStringLiteral("MenuItem7"), QStringLiteral("所选视频复制到..."), [this] { MenuItem7Click(); }));
    addMenuEntry(QStringLiteral("MenuItem8"), QStringLiteral("复制所选视频路径"), [this] { MenuItem8Click(); });
}

void ThemeVideosPage::showCount()
{
    // Counts every item in the list, not only the selected ones.
    shell().setStatusText(QStringLiteral("RzStatusPane3"), QStringLiteral(" %1 个视频").arg(list()->count()));
}

void ThemeVideosPage::entriesAdded(const QList<QListWidgetItem *> &items)
{
    // Setting an icon changes the item's data, which makes the list emit itemChanged; blocking
    // until the end of the loop keeps that from firing once per video.
    const QSignalBlocker quiet(list());
    for (QListWidgetItem *item : items)
        item->setIcon(m_videoIcon);
}

void ThemeVideosPage::SpeedButton22Click()
{
    addFiles();
}

void ThemeVideosPage::MenuItem1Click()
{
    openSelectedWithDefault();
}

void ThemeVideosPage::N26Click() { openSelectedWithChosen(); }
void ThemeVideosPage::MenuItem3Click() { openFolder(); }
void ThemeVideosPage::MenuItem5Click() { selectAll(); }
void ThemeVideosPage::MenuItem6Click() { deleteSelected(); }
void ThemeVideosPage::MenuItem7Click() { copySelectedOut(); }
void ThemeVideosPage::MenuItem8Click() { copySelectedPaths(); }
