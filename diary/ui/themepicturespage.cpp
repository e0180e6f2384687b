/*
 * The "图片" sub-page adds thumbnails to the shared media page: entries are added at once with an
 * empty frame, then each gets a fresh tag, is recorded in m_waiting and is queued on the thumbnail
 * engine. When an answer arrives, thumbnailReady looks up its tag in m_waiting and sets the icon,
 * so answers for entries that were removed, renamed or reloaded find nothing and are dropped.
 * Rename and delete keep the shared cache in step with the files. Menu and button handlers pass
 * most work to the base page's operations, and viewing goes to the browser and slide show, which
 * are created on first use.
 */
#include "diary/ui/themepicturespage.h"

#include "base/toplevel.h"
#include "diary/thumbnailcache.h"
#include "diary/thumbnailengine.h"
#include "diary/thumbnails.h"
#include "diary/ui/insertpicture.h"
#include "storage/picturereader.h"
#include "widgets/viewers/tform19.h"
#include "widgets/viewers/tform20.h"
#include "widgets/appcontext.h"
#include "widgets/recordpage.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

namespace {

// The tag pairs an entry with its queued thumbnail request; it sits just after kNameRole
// (Qt::UserRole), which holds the file name.
constexpr int kTagRole = Qt::UserRole + 1;
constexpr qint64 kCacheBytes = 256LL * 1024 * 1024; // some 30,000 thumbnails

// The braces fill Texts by position, so the strings must keep the order of its fields.
ThemeMediaPage::Texts pictureTexts()
{
    return {QStringLiteral("SpeedButton21"),
            QStringLiteral("图片"),
            QStringLiteral("张"),
            QStringLiteral("添加图片"),
            ThemePicturesPage::pictureFilter(),
            QStringLiteral("真的要删除所选的图片吗？删除后将不可恢复"),
            QStringLiteral("存在同名图片或非法文件名，不能修改"),
            QStringLiteral("图片已复制，是否要打开所在目录？"),
            QStringLiteral("所选图片路径已复制到剪贴板"),
            QStringLiteral("所选图片复制到...")};
}

// "*.jpg *.JPG": file dialogs on Linux may match names with their letter case, and
// cameras write upper-case names.
QString patterns(const QStringList &extensions)
{
    // For example, {"jpg", "bmp"} gives "*.jpg *.JPG *.bmp *.BMP"; mixed-case names such as "Jpg"
    // are matched by neither pattern.
    QStringList list;
    for (const QString &e : extensions)
        list << QStringLiteral("*.") + e.toLower() << QStringLiteral("*.") + e.toUpper();
    return list.join(u' ');
}

} // namespace

// The filters are joined with ";;", the separator Qt's file dialogs split on; only the last filter
// follows the readable suffixes, and the others are fixed lists.
QString ThemePicturesPage::pictureFilter()
{
    const QStringList readable = ReadablePictureSuffixes();
    return QStringList{
        QStringLiteral("All (%1)").arg(patterns({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                                  QStringLiteral("heic"), QStringLiteral("heif")})),
        QStringLiteral("JPEG Image File (%1)").arg(patterns({QStringLiteral("jpg")})),
        QStringLiteral("JPEG Image File (%1)").arg(patterns({QStringLiteral("jpeg")})),
        QStringLiteral("Bitmaps (%1)").arg(patterns({QStringLiteral("bmp")})),
        QStringLiteral("所有图片 (%1)").arg(patterns(readable)),
    }
        .join(QStringLiteral(";;"));
}

// The cache is handed to the engine before it is pruned, and thumbnailReady is connected before
// any entry can request a picture, so no answer arrives unheard.
ThemePicturesPage::ThemePicturesPage(AppContext &context, Shell &shell, QWidget *parent)
    : ThemeMediaPage(Kind::Pictures, pictureTexts(), context, shell, parent)
    , m_cache(std::make_shared<ThumbnailCache>())
    , m_engine(new ThumbnailEngine(this))
    , m_emptyCell(QPixmap::fromImage(EmptyThumbnailCell()))
{
    list()->setObjectName(QStringLiteral("ListView1"));
    list()->setIconSize(kThumbnailCellSize);
    list()->setGridSize(QSize(160, 140));
    m_engine->setCache(m_cache);
    m_engine->pruneCache(kCacheBytes);
    connect(m_engine, &ThumbnailEngine::thumbnailReady, this,
            [this](quint64 tag, const QImage &cell) { thumbnailReady(tag, cell); });
    connect(addButton(), &QToolButton::clicked, this, Guarded(this, &ThemePicturesPage::SpeedButton21Click));
    connect(list(), &QListWidget::itemDoubleClicked, this, Guarded(this, &ThemePicturesPage::ListView1DblClick));
    buildMenu();
}

ThemePicturesPage::~ThemePicturesPage() = default;

void ThemePicturesPage::buildMenu()
{
    menu()->setObjectName(QStringLiteral("PopupMenu2"));
    addMenuEntry(QStringLiteral("N6"), QStringLiteral("查看"), [this] { N6Click(); });
    addMenuEntry(QStringLiteral("N7"), QStringLiteral("幻灯片(单击暂停/播放，双击退出)"), [this] { N7Click(); });
    addMenuEntry(QStringLiteral("N8"), QStringLiteral("打开图片所在文件夹"), [this] { N8Click(); });
    menu()->addSeparator();
    addMenuEntry(QStringLiteral("N22"), QStringLiteral("用系统默认程序浏览"), [this] { N22Click(); });
    addMenuEntry(QStringLiteral("N23"), QStringLiteral("选择浏览程序"), [this] { N23Click(); });
    menu()->addSeparator();
    addMenuEntry(QStringLiteral("N10"), QStringLiteral("全选"), [this] { N10Click(); });
    markAsChanging(addMenuEntry(QStringLiteral("N11"), QStringLiteral("删除"), [this] { N11Click(); }));
    markAsChanging(addMenuEntry(QStringLiteral("N12"), QStringLiteral("所选图片复制到..."), [this] { N12Click(); }));
    addMenuEntry(QStringLiteral("N13"), QStringLiteral("复制所选图片路径"), [this] { N13Click(); });
    menu()->addSeparator();
    addMenuEntry(QStringLiteral("N20"), QStringLiteral("添加到日记"), [this] { N20Click(); });
}

// Made once and kept for the life of the page, so a later view reuses the same window.
TForm20 *ThemePicturesPage::viewer()
{
    if (!m_form20)
        m_form20 = std::make_unique<TForm20>(context().prompter());
    return m_form20.get();
}

TForm19 *ThemePicturesPage::slideShow()
{
    if (!m_form19)
        m_form19 = std::make_unique<TForm19>(context().prompter());
    return m_form19.get();
}

void ThemePicturesPage::stopLoading()
{
    m_engine->newLoad();
}

void ThemePicturesPage::showCount()
{
    shell().setStatusText(QStringLiteral("RzStatusPane1"),
                          QStringLiteral("当前主题共有 %1 张图片").arg(list()->count()));
}

void ThemePicturesPage::entriesAdded(const QList<QListWidgetItem *> &items)
{
    // AppendThumbnails: every entry at once with an empty frame, the pictures after.
    {
        // Setting an icon changes the item, and the blocker keeps that change from being taken as
        // an edit of its name.
        const QSignalBlocker quiet(list());
        for (QListWidgetItem *item : items)
            item->setIcon(m_emptyCell);
    }
    requestThumbnails(items);
}

void ThemePicturesPage::requestThumbnails(const QList<QListWidgetItem *> &items)
{
    QList<ThumbnailEngine::Request> requests;
    requests.reserve(items.size());
    const QString folder = folderPath();
    const QSignalBlocker quiet(list()); // a new tag is no rename
    for (QListWidgetItem *item : items) {
        // Tags start at 1 and only grow, so an answer for an old tag can never match a newer
        // entry, and an item that was never tagged reads back as 0, which no request ever gets.
        const quint64 tag = ++m_lastTag;
        item->setData(kTagRole, tag);
        m_waiting.insert(tag, item);
        requests.append({folder + item->data(kNameRole).toString(), tag});
    }
    m_engine->request(requests);
}

void ThemePicturesPage::entryRemoving(QListWidgetItem *item)
{
    if (item) {
        // Only this entry's pending answer is forgotten; the engine may still deliver it, and
        // thumbnailReady then ignores it.
        m_waiting.remove(item->data(kTagRole).toULongLong());
        return;
    }
    // The whole list goes: so does the work queued for it.
    m_waiting.clear();
    m_engine->newLoad();
}

void ThemePicturesPage::entryRenamed(QListWidgetItem *item, const QString &oldPath, const QString &newPath)
{
    // Moving the cache entry lets the renamed file keep its thumbnail without being read again.
    m_cache->moveEntry(oldPath, newPath);
    // A thumbnail still on its way is read from the old name, which is gone: it is asked
    // for again under the new one, and the old answer finds no entry waiting.
    if (m_waiting.remove(item->data(kTagRole).toULongLong()))
        requestThumbnails({item});
}

DeleteReport ThemePicturesPage::deleteFiles(const QString &folder, const QStringList &names)
{
    return DeletePictureFiles(folder, names, *m_cache);
}

void ThemePicturesPage::thumbnailReady(quint64 tag, const QImage &cell)
{
    // Only entries of this load are waiting: a cell for an entry deleted meanwhile is dropped.
    QListWidgetItem *item = m_waiting.take(tag);
    if (!item)
        return;
    const QSignalBlocker quiet(list()); // a new picture is no rename
    item->setIcon(QPixmap::fromImage(cell));
}

// selectedItems is not in row order, hence the search for the lowest row: with rows 5 and 2
// selected this gives 2, and with nothing selected first stays -1 and qMax turns it into 0.
int ThemePicturesPage::startIndex() const
{
    const QList<QListWidgetItem *> selected = list()->selectedItems();
    int first = -1;
    for (QListWidgetItem *item : selected) {
        const int row = list()->row(item);
        if (first < 0 || row < first)
            first = row;
    }
    return qMax(0, first);
}

void ThemePicturesPage::SpeedButton21Click()
{
    addFiles();
}

void ThemePicturesPage::N8Click() { openFolder(); }
void ThemePicturesPage::N22Click() { openSelectedWithDefault(); }
void ThemePicturesPage::N23Click() { openSelectedWithChosen(); }
void ThemePicturesPage::N10Click() { selectAll(); }
void ThemePicturesPage::N11Click() { deleteSelected(); }
void ThemePicturesPage::N12Click() { copySelectedOut(); }
void ThemePicturesPage::N13Click() { copySelectedPaths(); }

void ThemePicturesPage::ListView1DblClick()
{
    N6Click();
}

void ThemePicturesPage::N6Click()
{
    // With an empty list there is nothing to browse, so the viewer is not even created.
    if (list()->count() > 0)
        viewer()->showPictures(entryPaths(), startIndex());
}

void ThemePicturesPage::N7Click()
{
    if (list()->count() > 0)
        slideShow()->showSlides(entryPaths(), startIndex());
}

void ThemePicturesPage::N20Click()
{
    // Only the first selected picture is inserted; an empty folder path means no theme is loaded.
    const QStringList names = selectedNames();
    if (names.isEmpty() || folderPath().isEmpty())
        return;
    // An unset callback counts the same as a floating diary that is not shown.
    QTextEdit *editor = m_floatingEditor ? m_floatingEditor() : nullptr;
    if (!editor) {
        context().prompter().show(shell().window(), QStringLiteral("请先浮动日记"), Prompter::Icon::Warning);
        return;
    }
    QString error;
    const QString path = folderPath() + names.first();
    // The clipboard service is passed along, and any read failure is reported with the path and
    // the error text.
    if (!InsertPictureIntoEditor(path, editor, *context().services.clipboard, &error))
        context().prompter().show(shell().window(), QStringLiteral("无法读取图片文件：%1\n%2").arg(path, error),
                                  Prompter::Icon::Error);
}
