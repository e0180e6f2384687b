/*
 * Builds the theme page. On the left is a list of themes from the ADOQtupianrji dataset, shown in
 * a DataGrid. On the right are three sub-pages (pictures, videos, diary) in a tab widget whose tab
 * bar is hidden; three small click panels switch between them. Clicking a row calls
 * selectCurrentTheme, which lets each sub-page refuse to leave its theme, stops their loading and
 * starts one single-shot timer per sub-page; each timeout loads the row that is current at that
 * moment. Separate dialog windows owned here create and modify themes, set list choices, search
 * and manage categories, and their signals reload the list, move to a theme or refresh headers.
 * m_pages, m_timers and m_switches are indexed by the integer value of Kind.
 */
#include "diary/ui/diarypage.h"

#include "base/clock.h"
#include "base/toplevel.h"
#include "diary/themelist.h"
#include "diary/themes.h"
#include "diary/ui/diarypictures.h"
#include "diary/ui/diarysubpage.h"
#include "diary/ui/diarytextedit.h"
#include "diary/ui/picturepanel.h"
#include "diary/ui/tform14.h"
#include "diary/ui/tform15.h"
#include "diary/ui/tform16.h"
#include "diary/ui/tform17.h"
#include "diary/ui/tform18.h"
#include "diary/ui/tform22.h"
#include "diary/ui/thememediapage.h"
#include "diary/ui/themepicturespage.h"
#include "diary/ui/themevideospage.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/clickpanel.h"
#include "widgets/datagrid.h"
#include "widgets/dialogplacement.h"
#include "widgets/gridactions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Kind = ThemeSubPage::Kind;
// Sets the order in which sub-pages, timers and switch panels are built, which is also their tab
// and strip order.
constexpr std::array<Kind, 3> kKinds{Kind::Pictures, Kind::Videos, Kind::Diary};

// Looks for a switch panel: idle, showing its sub-page, and hovered. Each is passed to setLook
// together with a second colour.
const QColor kSwitchIdle(Qt::black);
const QColor kSwitchSelected(231, 242, 248);
const QColor kSwitchHovered(255, 255, 0);

// The Kind's integer value is used directly as the slot in the per-kind arrays.
int indexOf(Kind kind)
{
    return int(kind);
}

// Object names and texts for one sub-page: the tab caption, the switch panel and its icon label,
// the switch's tooltip and spoken name, and the load timer's name.
struct SubPageNames
{
    const char *caption;
    const char *switchPanel;
    const char *switchIcon;
    const char *switchHint;
    const char *timer;
};

// Diary shares the fallback return after the switch, so a Kind value outside the three enumerators
// also gets the diary names.
SubPageNames namesOf(Kind kind)
{
    switch (kind) {
    case Kind::Pictures:
        return {"图片", "TuPian1", "TuPian11", "图片页面", "Timer1"};
    case Kind::Videos:
        return {"视频", "TuPian2", "TuPian22", "视频页面", "Timer3"};
    case Kind::Diary:
        break;
    }
    return {"日记", "TuPian3", "TuPian33", "日记页面", "Timer2"};
}

} // namespace

DiaryPage::DiaryPage(AppContext &context, Shell &shell, QWidget *parent)
    : RecordPage(parent)
    , m_context(context)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("DiaryPage"));
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("ThemeSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildLeftHalf());
    splitter->addWidget(buildRightHalf());
    splitter->setStretchFactor(1, 1);
    // The halves start at 460 and 640 pixels wide. Stretch factor 1 gives the right half any extra
    // width when the page grows, and neither half can be collapsed to nothing.
    splitter->setSizes({460, 640});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // QTimer::start restarts a running timer. With a 10 ms single shot, clicking one row and then
    // another within 10 ms loads each sub-page once, with the second row.
    for (Kind kind : kKinds) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(namesOf(kind).timer));
        timer->setSingleShot(true);
        timer->setInterval(10);
        // Each timer captures its own kind, so its timeout loads only that sub-page.
        connect(timer, &QTimer::timeout, this, Guarded([this, kind] { loadDueSubPage(kind); }));
        m_timers[indexOf(kind)] = timer;
    }
    // connectDialogs uses every dialog pointer, so createDialogs must run first.
    createDialogs();
    connectDialogs();
}

// The dialogs are unique_ptr members, which are destroyed only after this body runs. The loop cuts
// each one's connections to this object before that happens.
DiaryPage::~DiaryPage()
{
    // Dialogs closing while they are destroyed must not reach a page half gone.
    for (QObject *dialog : std::initializer_list<QObject *>{m_form14.get(), m_form15.get(), m_form16.get(),
                                                            m_form17.get(), m_form18.get()})
        disconnect(dialog, nullptr, this, nullptr);
}

// Lays out a row with the new-theme panel on the left and the initial-values and search panels
// pushed right by a stretch. Below it is the theme grid, which takes all spare height.
QWidget *DiaryPage::buildLeftHalf()
{
    auto *left = new QWidget(this);
    left->setMinimumWidth(40);
    auto *newTheme = new PicturePanel(QStringLiteral("Image37Panel"), QStringLiteral("Image37"),
                                      DiaryPictures::newTheme(), QStringLiteral("新建主题"), left);
    auto *initialValues = new PicturePanel(QStringLiteral("RzPanel227"), QStringLiteral("Image36"),
                                           DiaryPictures::initialValues(), QStringLiteral("设置初始值"), left);
    auto *search = new PicturePanel(QStringLiteral("RzPanel226"), QStringLiteral("Image33"), DiaryPictures::search(),
                                    QStringLiteral("搜索"), left);
    connect(newTheme, &PicturePanel::clicked, this, Guarded(this, &DiaryPage::Image37Click));
    connect(initialValues, &PicturePanel::clicked, this, Guarded(this, &DiaryPage::Image36Click));
    connect(search, &PicturePanel::clicked, this, Guarded(this, &DiaryPage::Image33Click));
    auto *bar = new QHBoxLayout;
    bar->addWidget(newTheme);
    bar->addStretch();
    bar->addWidget(initialValues);
    bar->addWidget(search);
    // setUpGrid creates m_grid, so it must run before the grid is added to the layout below.
    setUpGrid();
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    return left;
}

void DiaryPage::setUpGrid()
{
    m_grid = new DataGrid(QStringLiteral("DBGridEh5"), this);
    // Opened without rows first, so that the grid knows the fields; the list itself is
    // read when the page is first shown.
    OpenThemeList(m_context.dm, EmptyThemeListSql());
    m_grid->setDataset(&m_context.dm.ADOQtupianrji);
    m_grid->horizontalHeader()->setMinimumSectionSize(16); // the icon columns are narrower than the default
    // Three flag columns 18 pixels wide draw their icons from the icon lists set next. The last
    // column holds the display text, and stretchLastSection lets it fill the remaining width.
    m_grid->setColumns({{QStringLiteral("tupianFlag"), QString(), 18},
                        {QStringLiteral("shipinFlag"), QString(), 18},
                        {QStringLiteral("rijiFlag"), QString(), 18},
                        {QStringLiteral("shows"), QString(), 400}});
    // The pictures column is the only one given a list of two texts along with its icons.
    m_grid->setIconList(0, DiaryPictures::flagIcons(Kind::Pictures),
                        {QStringLiteral("该主题没有图片"), QStringLiteral("该主题拥有图片")});
    m_grid->setIconList(1, DiaryPictures::flagIcons(Kind::Videos));
    m_grid->setIconList(2, DiaryPictures::flagIcons(Kind::Diary));
    m_grid->setToolTip(QStringLiteral("请双击记录进行修改操作"));
    m_grid->setAccessibleName(QStringLiteral("主题列表"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    FollowCurrentRow(m_grid);
    // The other way too: after a reload or a deletion the grid marks the row that the
    // popup entries act on. Moving the mark loads nothing; only a click does.
    connect(&m_context.dm.ADOQtupianrji, &Dataset::currentRowChanged, m_grid, [this](int row) { markRow(row); });
    connect(m_grid, &QAbstractItemView::clicked, this,
            Guarded([this](const QModelIndex &index) { DBGridEh5CellClick(index); }));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, Guarded(this, &DiaryPage::DBGridEh5DblClick));

    // The popup is a child of the grid and goes away with it. For item views,
    // customContextMenuRequested gives the point in viewport coordinates, hence the mapping from
    // the viewport.
    auto *menu = new QMenu(m_grid);
    menu->setObjectName(QStringLiteral("PopupMenu5"));
    QAction *modify = menu->addAction(QStringLiteral("修改所选主题"));
    modify->setObjectName(QStringLiteral("ModifyTheme"));
    QAction *remove = menu->addAction(QStringLiteral("删除所选主题"));
    remove->setObjectName(QStringLiteral("N27"));
    // Modify runs the same handler as a double-click, so it opens the modify dialog only when
    // there is a current theme.
    connect(modify, &QAction::triggered, this, Guarded(this, &DiaryPage::DBGridEh5DblClick));
    connect(remove, &QAction::triggered, this, Guarded(this, &DiaryPage::N27Click));
    QAction *importPhotos = menu->addAction(QStringLiteral("导入照片…"));
    importPhotos->setObjectName(QStringLiteral("ImportPhotos"));
    connect(importPhotos, &QAction::triggered, this, Guarded([this] {
                // The photo import hook is optional; when the shell has none set, the entry does
                // nothing.
                if (m_shell.hooks().showPhotoImport)
                    m_shell.hooks().showPhotoImport();
            }));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(m_grid->viewport()->mapToGlobal(at)); });
}

// Puts the grid's mark on the shows column of row. It returns for rows past the dataset's end, and
// when the mark is already on that row, so a change is not applied twice.
void DiaryPage::markRow(int row)
{
    Dataset &themes = m_context.dm.ADOQtupianrji;
    if (row >= themes.recordCount() || m_grid->currentIndex().row() == row)
        return;
    m_grid->setCurrentIndex(themes.index(row, themes.fieldIndex(QStringLiteral("shows"))));
}

// setFloatingEditor reaches the pictures sub-page through m_pages, so it must follow the loop that
// fills it. The switch strip is built before TuPian1Click, which colours the switches and shows
// the pictures sub-page at start.
QWidget *DiaryPage::buildRightHalf()
{
    auto *right = new QWidget(this);
    m_subPages = new QTabWidget(right);
    m_subPages->setObjectName(QStringLiteral("cxPageControl6"));
    m_subPages->tabBar()->hide(); // the switch panels choose the sub-page
    m_subPages->setDocumentMode(true);
    for (Kind kind : kKinds) {
        m_pages[indexOf(kind)] = makeSubPage(kind);
        m_subPages->addTab(m_pages[indexOf(kind)], QString::fromUtf8(namesOf(kind).caption));
    }
    setFloatingEditor([this] { return floatingDiaryEditor(); }); // 添加到日记 goes into the floating diary
    auto *layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buildSwitchPanels());
    layout->addWidget(m_subPages, 1);
    TuPian1Click(Kind::Pictures);
    return right;
}

// The diary sub-page also becomes the delete guard: N27Click asks it for a refusal text for the
// theme id before deleting. A Kind outside the three cases gets a plain ThemeSubPage.
ThemeSubPage *DiaryPage::makeSubPage(Kind kind)
{
    switch (kind) {
    case Kind::Pictures:
        return new ThemePicturesPage(m_context, m_shell, m_subPages);
    case Kind::Videos:
        return new ThemeVideosPage(m_context, m_shell, m_subPages);
    case Kind::Diary: {
        auto *diary = new DiarySubPage(m_context, m_subPages);
        setDeleteGuard([diary](int themeId) { return diary->deleteRefusal(themeId); });
        return diary;
    }
    }
    return new ThemeSubPage(kind, m_subPages);
}

// Reaches the floating window through the diary sub-page. The cast depends on makeSubPage having
// put a DiarySubPage in the diary slot.
TForm22 *DiaryPage::floatingDiary() const
{
    return static_cast<DiarySubPage *>(subPage(Kind::Diary))->floatingDiary();
}

// Returns null while the floating window does not hold the page.
QTextEdit *DiaryPage::floatingDiaryEditor() const
{
    const TForm22 *floating = floatingDiary();
    return floating->holdsPage() ? floating->editor() : nullptr;
}

QList<ThemeMediaPage *> DiaryPage::mediaPages() const
{
    return {static_cast<ThemeMediaPage *>(subPage(Kind::Pictures)), static_cast<ThemeMediaPage *>(subPage(Kind::Videos))};
}

// Each media sub-page that is still copying asks for confirmation, and the first refusal stops the
// quit. Only when none refuses does the diary sub-page get its own say.
bool DiaryPage::mayQuit()
{
    for (ThemeMediaPage *page : mediaPages()) {
        if (page->isCopying()
            && !m_context.prompter().ask(m_shell.window(),
                                         QStringLiteral("正在复制%1，退出将取消复制（已复制完的%1会保留）。真的要退出吗？")
                                             .arg(page->kind() == Kind::Videos ? QStringLiteral("视频")
                                                                               : QStringLiteral("图片")),
                                         Prompter::Icon::Question))
            return false;
    }
    return static_cast<DiarySubPage *>(subPage(Kind::Diary))->mayQuit();
}

// Cancels any copy still running on the two media sub-pages, the same copies mayQuit asked about.
void DiaryPage::aboutToQuit()
{
    for (ThemeMediaPage *page : mediaPages())
        page->cancelCopyAndWait();
}

void DiaryPage::setFloatingEditor(std::function<QTextEdit *()> editor)
{
    static_cast<ThemePicturesPage *>(subPage(Kind::Pictures))->setFloatingEditor(std::move(editor));
}

// A leading stretch pushes the 20 by 20 panels to the right edge. A click switches the sub-page;
// entering and leaving only recolour a panel whose sub-page is not shown.
QWidget *DiaryPage::buildSwitchPanels()
{
    auto *strip = new QWidget(this);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addStretch();
    for (Kind kind : kKinds) {
        const SubPageNames names = namesOf(kind);
        auto *panel = new ClickPanel(QString::fromLatin1(names.switchPanel), QString(),
                                     DiaryPictures::switchIcon(kind), strip);
        panel->iconLabel()->setObjectName(QString::fromLatin1(names.switchIcon));
        panel->layout()->setContentsMargins(2, 2, 2, 2);
        panel->layout()->setSpacing(0);
        panel->setFixedSize(20, 20);
        panel->setToolTip(QString::fromUtf8(names.switchHint));
        panel->setAccessibleName(QString::fromUtf8(names.switchHint));
        panel->setLook(kSwitchIdle, Qt::white);
        connect(panel, &ClickPanel::clicked, this, Guarded([this, kind] { TuPian1Click(kind); }));
        connect(panel, &ClickPanel::entered, this, [this, kind] { TuPian1MouseEnter(kind); });
        connect(panel, &ClickPanel::left, this, [this, kind] { TuPian1MouseLeave(kind); });
        m_switches[indexOf(kind)] = panel;
        layout->addWidget(panel);
    }
    return strip;
}

void DiaryPage::createDialogs()
{
    // Windows of their own, outside the main window's tree of controls.
    m_form14 = std::make_unique<TForm14>(m_context);
    m_form16 = std::make_unique<TForm16>(m_context);
    m_form17 = std::make_unique<TForm17>(m_context);
    m_form18 = std::make_unique<TForm18>(m_context);
    m_form15 = std::make_unique<TForm15>(m_context);
}

// The create dialog m_form14 and the modify dialog m_form16 share the category window m_form15.
// Each asks it to show, and it reports every added, renamed or deleted category back to both. A
// category created inside either dialog makes the window reload if it is shown.
void DiaryPage::connectDialogs()
{
    TForm15 *categories = m_form15.get();
    for (ThemeDialog *dialog : std::initializer_list<ThemeDialog *>{m_form14.get(), m_form16.get()}) {
        connect(dialog, &ThemeDialog::categoriesRequested, categories, &TForm15::showFor);
        connect(categories, &TForm15::categoryAdded, dialog, &ThemeDialog::categoryAdded);
        connect(categories, &TForm15::categoryRenamed, dialog, &ThemeDialog::categoryRenamed);
        connect(categories, &TForm15::categoryDeleted, dialog, &ThemeDialog::categoryDeleted);
        connect(categories, &TForm15::allCategoriesDeleted, dialog, &ThemeDialog::allCategoriesDeleted);
        connect(dialog, &ThemeDialog::categoryCreated, categories, &TForm15::reloadIfShown);
    }
    connect(m_form14.get(), &TForm14::themeCreated, this, Guarded([this](int id) { themeCreated(id); }));
    // A renamed category changes theme display texts, so the headers the page shows are refreshed
    // too.
    connect(categories, &TForm15::categoryRenamed, this, Guarded(this, &DiaryPage::refreshShownHeaders));
    connect(m_form16.get(), &TForm16::themeModified, this,
            Guarded([this](int id, const QString &shows) {
                themeModified(id, shows);
                showThemeCount(); // the theme may have left the list
            }));
    // A new choice from m_form17 rereads the list with those choices. Closing m_form18 does the
    // same, replacing any search result with the chosen list.
    connect(m_form17.get(), &TForm17::choiceMade, this, Guarded(this, &DiaryPage::LoadThemeList));
    connect(m_form18.get(), &TForm18::searchRequested, this,
            Guarded([this](const ThemeStatement &statement) { showSearchResult(statement); }));
    connect(m_form18.get(), &TForm18::closed, this, Guarded(this, &DiaryPage::LoadThemeList));
}

ThemeSubPage *DiaryPage::subPage(Kind kind) const
{
    return m_pages[indexOf(kind)];
}

// Every tab widget is one of m_pages, all ThemeSubPage objects, so the cast holds for whichever
// tab is current.
ThemeSubPage::Kind DiaryPage::activeSubPage() const
{
    return static_cast<ThemeSubPage *>(m_subPages->currentWidget())->kind();
}

// The body runs only on the first showing. m_form17 loads its saved choices before the first
// LoadThemeList uses them; until then the grid holds the empty list opened in setUpGrid.
void DiaryPage::tsNev1Show()
{
    if (m_shown)
        return;
    m_shown = true;
    m_form17->loadSettings();
    LoadThemeList();
}

// When the theme is not in the list, the list is replaced by a date search for day alone and
// searched again. If the theme is still absent, an information message is shown and nothing else
// changes. Otherwise the theme is selected as if its row were clicked, and the diary sub-page is
// shown.
void DiaryPage::openThemeDiary(int id, const QDate &day)
{
    if (!moveToTheme(id))
        showSearchResult(ThemeDateSearchSql(day, day));
    if (!moveToTheme(id)) {
        m_context.prompter().show(m_shell.window(), ThemeGoneText(), Prompter::Icon::Information);
        return;
    }
    selectCurrentTheme();
    TuPian1Click(Kind::Diary);
}

void DiaryPage::LoadThemeList()
{
    // Today's year from appClock goes into the list statement together with m_form17's choices.
    OpenThemeList(m_context.dm, ThemeListSql(m_form17->choices(), appClock().today().year()));
    showThemeCount();
}

int DiaryPage::CountAllThemes()
{
    // Counts through ADOQcom, apart from the list dataset, so the status pane can show the listed
    // rows next to all themes.
    return ::CountAllThemes(m_context.dm.ADOQcom);
}

void DiaryPage::showThemeCount()
{
    m_shell.setStatusText(QStringLiteral("RzStatusPane2"),
                          ThemeCountText(m_context.dm.ADOQtupianrji.recordCount(), CountAllThemes()));
}

void DiaryPage::showSearchResult(const ThemeStatement &statement)
{
    OpenThemeList(m_context.dm, statement);
    showThemeCount();
}

// Invalid indexes and rows past the dataset's end are ignored. Otherwise the dataset moves to the
// clicked row first, because selectCurrentTheme reads the current row.
void DiaryPage::DBGridEh5CellClick(const QModelIndex &index)
{
    Dataset &themes = m_context.dm.ADOQtupianrji;
    if (!index.isValid() || index.row() >= themes.recordCount())
        return;
    themes.moveTo(index.row());
    selectCurrentTheme();
}

// Nothing happens when there is no current theme (id 0), or when it is already shown, judged by
// the pictures sub-page's theme id. Each sub-page may refuse the change. On the first refusal the
// list moves back and later sub-pages are not asked. Only when all agree are their loads stopped
// and the timers started, so loading happens later in loadDueSubPage.
void DiaryPage::selectCurrentTheme()
{
    const ThemeRow theme = CurrentThemeRow(m_context.dm.ADOQtupianrji);
    if (theme.id == 0 || theme.id == subPage(Kind::Pictures)->themeId())
        return;
    for (ThemeSubPage *page : m_pages) {
        if (!page->themeAboutToChange()) {
            returnToShownTheme();
            return;
        }
    }
    for (ThemeSubPage *page : m_pages)
        page->stopLoading();
    for (QTimer *timer : m_timers)
        timer->start();
}

void DiaryPage::returnToShownTheme()
{
    // The sub-pages stay on their theme (e.g. its diary could not be saved): so does the list.
    moveToTheme(subPage(Kind::Pictures)->themeId());
}

// Searches the list row by row for id. On a match, the grid mark and the dataset row both move
// there and the grid scrolls to it. It returns false, moving nothing, when the list lacks the
// theme, for example after a search or when the theme lies outside the chosen range.
bool DiaryPage::moveToTheme(int id)
{
    Dataset &themes = m_context.dm.ADOQtupianrji;
    for (int row = 0; row < themes.recordCount(); ++row) {
        if (themes.value(row, QStringLiteral("id")).toInt() != id)
            continue;
        const QModelIndex index = themes.index(row, themes.fieldIndex(QStringLiteral("shows")));
        m_grid->setCurrentIndex(index);
        m_grid->scrollTo(index);
        themes.moveTo(row);
        return true;
    }
    return false;
}

void DiaryPage::loadDueSubPage(Kind kind)
{
    m_timers[indexOf(kind)]->stop();
    // The row current now, not the one clicked: the list may have changed meanwhile
    // (a search, a deletion); with no row the sub-page stays as it is.
    const ThemeRow theme = CurrentThemeRow(m_context.dm.ADOQtupianrji);
    if (theme.id != 0)
        subPage(kind)->loadTheme(theme);
}

// Opens the modify dialog only when there is a current theme, placed above the program's windows.
void DiaryPage::DBGridEh5DblClick()
{
    if (CurrentThemeRow(m_context.dm.ADOQtupianrji).id == 0)
        return;
    PlaceAboveProgramWindows(m_form16.get());
    m_form16->show();
    m_form16->raise();
}

// Deletion must pass four checks in order: a non-empty list with a current theme, no content by
// ThemeHasContent, no refusal from the delete guard, and the user's confirmation. Any failed check
// returns with the list untouched.
void DiaryPage::N27Click()
{
    Dataset &themes = m_context.dm.ADOQtupianrji;
    if (themes.recordCount() == 0)
        return;
    const ThemeRow theme = CurrentThemeRow(themes);
    if (theme.id == 0)
        return;
    Prompter &prompter = m_context.prompter();
    if (ThemeHasContent(theme)) {
        prompter.show(m_shell.window(), QStringLiteral("该主题拥有图片、视频、日记等内容或其中之一，不能删除"),
                      Prompter::Icon::Error);
        return;
    }
    const QString refusal = m_deleteGuard ? m_deleteGuard(theme.id) : QString();
    if (!refusal.isEmpty()) {
        prompter.show(m_shell.window(), refusal, Prompter::Icon::Warning);
        return;
    }
    if (!prompter.ask(m_shell.window(),
                      QStringLiteral("真的要删除标题为 [") + theme.title + QStringLiteral("] 的主题吗？"),
                      Prompter::Icon::Question))
        return;
    DeleteCurrentTheme(m_context.dm);
    // Deleting the last row leaves the dataset at eof. For example, with five rows and row 4
    // deleted, moving to recordCount - 1 makes row 3 current.
    if (themes.eof() && themes.recordCount() > 0)
        themes.moveTo(themes.recordCount() - 1); // the last row went: its neighbour is current
    // Nothing may be added to a theme that is gone: its sub-pages show no theme.
    for (ThemeSubPage *page : m_pages) {
        if (page->themeId() == theme.id)
            page->clearTheme();
    }
    showThemeCount();
}

void DiaryPage::Image37Click()
{
    PlaceAboveProgramWindows(m_form14.get());
    m_form14->show();
    m_form14->raise();
}

void DiaryPage::Image36Click()
{
    m_form17->show();
    m_form17->raise();
}

// showNormal also restores the search window if it was minimised, and activateWindow gives it
// focus; the other dialogs are only shown and raised.
void DiaryPage::Image33Click()
{
    m_form18->showNormal();
    m_form18->raise();
    m_form18->activateWindow();
}

// Resets every switch panel to the idle look, marks the chosen one and shows its sub-page. The
// switch looks therefore match the shown sub-page, which the hover handlers rely on.
void DiaryPage::TuPian1Click(Kind kind)
{
    for (ClickPanel *panel : m_switches) {
        if (panel)
            panel->setLook(kSwitchIdle, Qt::white);
    }
    if (ClickPanel *panel = m_switches[indexOf(kind)])
        panel->setLook(kSwitchSelected, Qt::black);
    m_subPages->setCurrentWidget(subPage(kind));
}

// Hover never recolours the active switch, so its selected look survives the mouse passing over
// it.
void DiaryPage::TuPian1MouseEnter(Kind kind)
{
    if (activeSubPage() != kind)
        m_switches[indexOf(kind)]->setLook(kSwitchHovered, Qt::black);
}

void DiaryPage::TuPian1MouseLeave(Kind kind)
{
    if (activeSubPage() != kind)
        m_switches[indexOf(kind)]->setLook(kSwitchIdle, Qt::white);
}

// The list is reread first so the new theme can be found; when it is there, it is selected as if
// its row were clicked.
void DiaryPage::themeCreated(int id)
{
    LoadThemeList();
    if (moveToTheme(id)) {
        selectCurrentTheme();
        return;
    }
    // Saved, but outside the range the list shows: say so, or the theme seems lost.
    m_context.prompter().show(m_shell.window(),
                              QStringLiteral("主题已建立，但它不在“设置初始值”所选的范围内，所以列表中没有显示。"),
                              Prompter::Icon::Information);
}

void DiaryPage::refreshShownHeaders()
{
    // A renamed category changes the display text of every theme that carries it.
    const Dataset &themes = m_context.dm.ADOQtupianrji;
    // Each row passes its own id and text, so only sub-pages and a floating diary showing a listed
    // theme change.
    for (int row = 0; row < themes.recordCount(); ++row)
        themeModified(themes.value(row, QStringLiteral("id")).toInt(), themes.value(row, QStringLiteral("shows")).toString());
}

void DiaryPage::themeModified(int id, const QString &shows)
{
    // Only the headers of the sub-pages that show this theme: another may be shown
    // while the list's current row moved with the keyboard.
    for (ThemeSubPage *page : m_pages) {
        if (page->themeId() == id)
            page->setHeaderText(shows);
    }
    // The floating diary names its theme too, whichever theme the sub-pages show.
    if (TForm22 *floating = floatingDiary(); floating->holdsPage() && floating->themeId() == id)
        floating->setThemeLine(shows);
}
