/*
 * Builds and runs the main window: a top bar with three header-picture icons and menu buttons, the
 * header picture, the navigation strip, a stack of page hosts, a status bar and a tray icon. Each
 * host builds its page the first time showPage selects it. The subsystems' windows are reached
 * only through m_hooks, and each hook runs only when it is set. On first show, FormShow loads the
 * stored header picture and starts Timer5, whose timeout runs the login with the home page's
 * records hidden. Closing hides the window to the tray unless MinimiseOnClose is cleared; a real
 * exit asks first, writes pending edits, and lets each built page refuse before the program quits.
 */
#include "app/tform1.h"

#include "album/ui/albumdialog.h"
#include "app/aboutwindow.h"
#include "app/pagehost.h"
#include "app/pages.h"
#include "base/textutil.h"
#include "base/toplevel.h"
#include "home/ui/homepage.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "widgets/appcontext.h"
#include "widgets/busywindow.h"
#include "widgets/clickpanel.h"
#include "widgets/gridactions.h"
#include "widgets/icons.h"
#include "widgets/uistate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <utility>

namespace {
const QColor kHeaderIconNormal(150, 150, 150);
const QColor kHeaderIconHighlighted(204, 0, 1);

void setSelectedLook(ClickPanel *panel)
{
    panel->setLook(Looks::kSelectedBackground, Qt::white);
}
void setUnselectedLook(ClickPanel *panel)
{
    panel->setLook(Looks::kNavUnselectedBackground, Qt::black);
}

QAction *addNamedAction(QMenu *menu, const QString &caption, const QString &objectName)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(objectName);
    return action;
}
} // namespace

TForm1::TForm1(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_busy(new TForm13(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Pipalu"));
    setWindowIcon(Icons::application());
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Top to bottom: top bar, header, then the page stack, which alone has stretch factor 1 and so
    // takes all spare height.
    layout->addWidget(buildTopBar());
    layout->addWidget(buildHeader());
    m_pages = new QStackedWidget(central);
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    layout->addWidget(m_pages, 1);
    setCentralWidget(central);
    // buildPages fills m_pages, so it must run after the stack exists.
    buildPages();
    buildStatusBar();
    buildTray();
    m_timer5 = new QTimer(this);
    m_timer5->setObjectName(QStringLiteral("Timer5"));
    m_timer5->setInterval(100);
    // A single shot of 100 ms, started from FormShow, so the login comes after the main window is
    // on screen instead of inside its show event.
    m_timer5->setSingleShot(true);
    connect(m_timer5, &QTimer::timeout, this, Guarded(this, &TForm1::Timer5Timer));
    // Saved records reach bbfile50.dat itself within a minute of quiet, and at once when
    // the program goes to the tray or another program takes the screen.
    m_idleCheckpoint = new QTimer(this);
    m_idleCheckpoint->setObjectName(QStringLiteral("IdleCheckpoint"));
    m_idleCheckpoint->setInterval(60 * 1000);
    connect(m_idleCheckpoint, &QTimer::timeout, this, &TForm1::checkpointDatabase);
    m_idleCheckpoint->start();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            checkpointDatabase();
    });
    ClearImeNames(this);
    // The home page is the first page built and shown; its records stay hidden until runLogin
    // shows them.
    showPage(QStringLiteral("tsNev10"));
}

TForm1::~TForm1() = default;

QWidget *TForm1::buildTopBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("RzPanel1"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    // Builds panels lmtp1 to lmtp3. Each handler captures its own n, and m_headerHighlighted grows
    // in step with m_headerPanels, so index n-1 addresses both.
    for (int n = 1; n <= 3; ++n) {
        auto *panel = new ClickPanel(QStringLiteral("lmtp%1").arg(n), QString(),
                                     Icons::glyph(QString::number(n), kHeaderIconNormal), bar);
        panel->iconLabel()->setObjectName(QStringLiteral("Ilmtp%1").arg(n));
        panel->setAccessibleName(QStringLiteral("头图%1").arg(n));
        panel->setToolTip(QStringLiteral("更换头图"));
        connect(panel, &ClickPanel::entered, this, [this, n] { lmtp1MouseEnter(n); });
        connect(panel, &ClickPanel::left, this, [this, n] { lmtp1MouseLeave(n); });
        connect(panel, &ClickPanel::clicked, this, Guarded([this, n] { Ilmtp1Click(n); }));
        layout->addWidget(panel);
        m_headerPanels.append(panel);
        m_headerHighlighted.append(false);
    }
    layout->addStretch();

    // A plain panel of flat buttons, as a tool bar shows them: a QToolBar would read its
    // overflow button's picture through the image plug-ins before the first window shows.
    auto *toolbar = new QWidget(bar);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    auto *buttons = new QHBoxLayout(toolbar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    const int iconSize = toolbar->style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    // Captures toolbar, buttons and iconSize by reference; it is only called below, while they
    // exist.
    auto addButton = [&](const char *name, const char *caption, const char *glyph) {
        auto *button = new QToolButton(toolbar);
        button->setObjectName(QLatin1String(name));
        button->setText(QString::fromUtf8(caption));
        button->setIcon(Icons::glyph(QString::fromUtf8(glyph), QColor(60, 120, 200)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(iconSize, iconSize));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(button->text());
        buttons->addWidget(button);
        return button;
    };
    QToolButton *home = addButton("ToolButton3", "首页", "首");
    QToolButton *logout = addButton("ToolButton5", "注销", "销");
    QToolButton *reminders = addButton("ToolButton2", "提醒", "醒");
    QToolButton *file = addButton("ToolButton1", "文件", "文");
    QToolButton *help = addButton("ToolButton4", "帮助", "助");
    // A hook left unset makes its button or menu item do nothing instead of failing.
    auto runHook = [this](std::function<void()> ShellHooks::*hook) {
        return Guarded([this, hook] {
            if (m_hooks.*hook)
                (m_hooks.*hook)();
        });
    };
    connect(home, &QToolButton::clicked, this, Guarded(this, &TForm1::showHomePage));
    connect(logout, &QToolButton::clicked, this, Guarded(this, &TForm1::ToolButton5Click));
    connect(reminders, &QToolButton::clicked, this, runHook(&ShellHooks::showReminders));

    auto *fileMenu = new QMenu(file);
    fileMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *settings = addNamedAction(fileMenu, QStringLiteral("登录设置"), QStringLiteral("N41"));
    QAction *account = addNamedAction(fileMenu, QStringLiteral("修改用户名密码"), QStringLiteral("N42"));
    QAction *backup = addNamedAction(fileMenu, QStringLiteral("备份数据…"), QStringLiteral("BackupData"));
    QAction *restore = addNamedAction(fileMenu, QStringLiteral("恢复数据…"), QStringLiteral("RestoreData"));
    QAction *autoBackup = addNamedAction(fileMenu, QStringLiteral("备份设置…"), QStringLiteral("AutoBackup"));
    QAction *checkBackup = addNamedAction(fileMenu, QStringLiteral("检查备份"), QStringLiteral("CheckBackup"));
    QAction *importPhotos = addNamedAction(fileMenu, QStringLiteral("导入照片…"), QStringLiteral("ImportPhotos"));
    addAlbumAction(fileMenu);
    fileMenu->addSeparator();
    QAction *exit = addNamedAction(fileMenu, QStringLiteral("退出"), QStringLiteral("N48"));
    file->setMenu(fileMenu);
    // With MenuButtonPopup, a click on the button itself runs the login settings and its arrow
    // opens the menu. The help button opens its menu on any click.
    file->setPopupMode(QToolButton::MenuButtonPopup);
    connect(file, &QToolButton::clicked, this, runHook(&ShellHooks::showLoginSettings));
    connect(settings, &QAction::triggered, this, runHook(&ShellHooks::showLoginSettings));
    connect(account, &QAction::triggered, this, runHook(&ShellHooks::showAccountChange));
    connect(backup, &QAction::triggered, this, runHook(&ShellHooks::showBackup));
    connect(restore, &QAction::triggered, this, runHook(&ShellHooks::showRestore));
    connect(autoBackup, &QAction::triggered, this, runHook(&ShellHooks::showAutoBackup));
    connect(checkBackup, &QAction::triggered, this, runHook(&ShellHooks::showCheckBackup));
    connect(importPhotos, &QAction::triggered, this, runHook(&ShellHooks::showPhotoImport));
    // Exit goes through exitProgram, which clears MinimiseOnClose so that close() asks the exit
    // question instead of hiding to the tray.
    connect(exit, &QAction::triggered, this, &TForm1::exitProgram);

    auto *helpMenu = new QMenu(help);
    helpMenu->setObjectName(QStringLiteral("PopupMenu2"));
    QAction *about = addNamedAction(helpMenu, QStringLiteral("关于..."), QStringLiteral("N32"));
    help->setMenu(helpMenu);
    help->setPopupMode(QToolButton::InstantPopup);
    connect(about, &QAction::triggered, this, &TForm1::N32Click);
    layout->addWidget(toolbar);
    return bar;
}

void TForm1::addAlbumAction(QMenu *fileMenu)
{
    QAction *album = addNamedAction(fileMenu, QStringLiteral("制作纪念册…"), QStringLiteral("MakeAlbum"));
    connect(album, &QAction::triggered, this, Guarded([this] {
        // The album dialog is built on the stack and run modally; it is gone when the handler
        // returns.
        AlbumDialog dialog(m_context, 0, this);
        dialog.exec();
    }));
}

QWidget *TForm1::buildHeader()
{
    auto *header = new QWidget(this);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new QLabel(header);
    m_header->setObjectName(QStringLiteral("Image15"));
    // Fixed at 110 pixels high with scaled contents, so any picture is stretched to fill the band.
    m_header->setFixedHeight(110);
    m_header->setScaledContents(true);
    m_header->setAccessibleName(QStringLiteral("头图"));
    layout->addWidget(m_header);

    auto *strip = new QWidget(header);
    strip->setObjectName(QStringLiteral("RzPanel2"));
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    stripLayout->setSpacing(2);
    for (const PageEntry &entry : MainPages()) {
        // The home page has no strip panel, so m_nav holds only nev1 to nev9, in list order.
        if (entry.navName.isEmpty())
            continue;
        auto *panel = new ClickPanel(entry.navName, entry.navCaption, Icons::glyph(entry.glyph, QColor(255, 140, 0)), strip);
        connect(panel, &ClickPanel::clicked, this, Guarded([this, panel] { nev1Click(panel); }));
        connect(panel, &ClickPanel::entered, this, [this, panel] { nev1MouseEnter(panel); });
        connect(panel, &ClickPanel::left, this, [this, panel] { nev1MouseLeave(panel); });
        stripLayout->addWidget(panel);
        m_nav.append(panel);
    }
    stripLayout->addStretch();
    setSelectedLook(m_nav.at(0)); // nev1 carries the selected look while the home page shows
    layout->addWidget(strip);
    return header;
}

void TForm1::buildPages()
{
    // n counts every entry, the home page included, so the hosts are tsNev1 to tsNev10.
    int n = 1;
    for (const PageEntry &entry : MainPages()) {
        m_pages->addWidget(new PageHost(QStringLiteral("tsNev%1").arg(n), entry.factory, m_context, *this, m_pages));
        ++n;
    }
}

void TForm1::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("RzStatusBar1"));
    // Starting texts only; setStatusText later replaces them, looking each pane up by its name.
    const std::pair<const char *, const char *> panes[] = {
        {"RzStatusPane5", "版本v5.2"},
        {"RzStatusPane2", "共有 0 个主题"},
        {"RzStatusPane1", "当前主题共有 0 张图片"},
        {"RzStatusPane3", " 0 个视频"},
        {"RzStatusPane4", "每日一相共有 1/12 张相片"},
    };
    for (const auto &[name, text] : panes) {
        auto *pane = new QLabel(QString::fromUtf8(text), bar);
        pane->setObjectName(QLatin1String(name));
        pane->setMinimumWidth(140);
        bar->addWidget(pane);
    }
}

void TForm1::buildTray()
{
    m_tray = new QSystemTrayIcon(Icons::application(), this);
    m_tray->setObjectName(QStringLiteral("CoolTrayIcon1"));
    m_tray->setToolTip(QStringLiteral("Pipaluv5.2"));
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu3"));
    QAction *show = addNamedAction(menu, QStringLiteral("显示Pipalu"), QStringLiteral("N43"));
    QAction *hide = addNamedAction(menu, QStringLiteral("隐藏Pipalu"), QStringLiteral("N44"));
    menu->addSeparator();
    QAction *exit = addNamedAction(menu, QStringLiteral("退出"), QStringLiteral("N46"));
    connect(show, &QAction::triggered, this, &TForm1::showFromTray);
    connect(hide, &QAction::triggered, this, &TForm1::hideToTray);
    connect(exit, &QAction::triggered, this, &TForm1::exitProgram);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            showFromTray();
    });
    // Read once at start; hideToTray uses it to choose between hiding and minimising.
    m_trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    m_tray->show();
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only on the first show: coming back from the tray must not run FormShow and the login again.
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        Guarded(this, &TForm1::FormShow)();
    }
}

void TForm1::FormShow()
{
    m_timer5->start(); // the login window follows once the main window is on screen
    // Without a database the start-up message has said all there is to say: the first
    // picture shows and nothing more is reported. A stored value that names none of the
    // three pictures also gets the first.
    QString n = m_context.dm.isConnected() ? m_context.dm.ReadSetting(QStringLiteral("image15")) : QString();
    if (n != u"1" && n != u"2" && n != u"3")
        n = QStringLiteral("1");
    // With a database, a picture that cannot be read propagates to Guarded, and the icon below is
    // then not lit.
    try {
        loadHeaderPicture(n);
    } catch (const UserError &) {
        if (m_context.dm.isConnected())
            throw;
    }
    // At this point n is "1", "2" or "3", so toInt gives 1 to 3 and lights the matching icon.
    setHeaderIconLook(n.toInt(), true);
}

void TForm1::Timer5Timer()
{
    m_timer5->stop();
    runLogin();
}

void TForm1::runLogin()
{
    // The home page shows behind the login window: the babies' records wait for the login.
    auto *home = qobject_cast<HomePage *>(page(QStringLiteral("tsNev10")));
    if (home)
        home->setRecordsShown(false);
    if (m_hooks.showLogin)
        m_hooks.showLogin();
    if (home)
        home->setRecordsShown(true);
    // Windows hidden at logout come back only after the login.
    showWindowsHiddenAtLogout();
}

// --- navigation -------------------------------------------------------------

void TForm1::nev1MouseEnter(ClickPanel *panel)
{
    // Remembers the look from before hovering, so leaving restores the unselected look only to a
    // panel that had it.
    m_hoverRememberedBackground = panel->background();
    setSelectedLook(panel);
}

void TForm1::nev1MouseLeave(ClickPanel *panel)
{
    // A selected panel keeps its selected look when the mouse leaves.
    if (m_hoverRememberedBackground == Looks::kNavUnselectedBackground)
        setUnselectedLook(panel);
}

void TForm1::nev1Click(ClickPanel *panel)
{
    // Every panel with the selected background loses it, so after the click only the clicked panel
    // is selected.
    for (ClickPanel *p : std::as_const(m_nav)) {
        if (p->background() == Looks::kSelectedBackground)
            setUnselectedLook(p);
    }
    setSelectedLook(panel);
    m_hoverRememberedBackground = Looks::kSelectedBackground; // keeps its look when the mouse leaves
    // Panel "nev3" asks for "tsnev3"; showPage compares names ignoring case, so this finds the
    // host "tsNev3".
    showPage(QStringLiteral("ts") + panel->objectName());
}

void TForm1::showPage(const QString &pageName)
{
    for (int i = 0; i < m_pages->count(); ++i) {
        auto *host = static_cast<PageHost *>(m_pages->widget(i));
        // A linear search over the hosts; a name that matches none changes nothing.
        if (host->objectName().compare(pageName, Qt::CaseInsensitive) == 0) {
            // The host becomes current before its page is built or shown.
            m_pages->setCurrentIndex(i);
            host->showPage();
            return;
        }
    }
}

void TForm1::showNavPage(const QString &navName)
{
    for (ClickPanel *panel : std::as_const(m_nav)) {
        // Takes the same path as a click, so the strip's look and the page change together; a name
        // that matches no panel does nothing.
        if (panel->objectName() == navName)
            nev1Click(panel);
    }
}

QString TForm1::currentPageName() const
{
    // Returns a host name such as "tsNev10", which showPage accepts back.
    return m_pages->currentWidget()->objectName();
}

RecordPage *TForm1::page(const QString &pageName) const
{
    // Matches the exact name, unlike showPage, which ignores case. It returns null for a host
    // whose page has not been built yet.
    auto *host = m_pages->findChild<PageHost *>(pageName, Qt::FindDirectChildrenOnly);
    return host ? host->page() : nullptr;
}

void TForm1::setStatusText(const QString &paneName, const QString &text)
{
    // A pane name that matches no label is ignored.
    if (auto *pane = statusBar()->findChild<QLabel *>(paneName))
        pane->setText(text);
}

TForm13 &TForm1::busyWindow()
{
    return *m_busy;
}

// --- header picture -----------------------------------------------------------

void TForm1::loadHeaderPicture(const QString &n)
{
    const QString path = Media::headerPicturePath(n);
    QImageReader reader(path);
    const QImage image = reader.read();
    // The reader's error text goes into the message, and the picture already on show stays as it
    // was.
    if (image.isNull())
        throw UserError(QStringLiteral("无法载入图片 %1：%2").arg(path, reader.errorString()));
    m_header->setPixmap(QPixmap::fromImage(image));
}

void TForm1::setHeaderIconLook(int n, bool highlighted)
{
    // Numbers outside 1 to 3 are ignored, so the n-1 index always stays within the three panels.
    if (n < 1 || n > 3)
        return;
    m_headerHighlighted[n - 1] = highlighted;
    const QIcon icon = Icons::glyph(QString::number(n), highlighted ? kHeaderIconHighlighted : kHeaderIconNormal);
    m_headerPanels[n - 1]->iconLabel()->setPixmap(icon.pixmap(16, 16));
}

void TForm1::lmtp1MouseEnter(int n)
{
    // The icon's highlight before hovering decides what leaving does: an icon that was lit stays
    // lit.
    m_hoverIconWasHighlighted = m_headerHighlighted[n - 1];
    if (!m_hoverIconWasHighlighted)
        setHeaderIconLook(n, true);
}

void TForm1::lmtp1MouseLeave(int n)
{
    if (!m_hoverIconWasHighlighted)
        setHeaderIconLook(n, false);
}

void TForm1::Ilmtp1Click(int n)
{
    // All three icons are dimmed and then the clicked one is lit, so one icon shows as chosen.
    for (int i = 1; i <= 3; ++i)
        setHeaderIconLook(i, false);
    setHeaderIconLook(n, true);
    // Set so that the mouse leaving the panel just clicked does not dim its icon.
    m_hoverIconWasHighlighted = true;
    const QString digits = DigitsOnly(m_headerPanels[n - 1]->iconLabel()->objectName());
    loadHeaderPicture(digits); // a missing picture stops here: nothing is stored
    m_context.dm.WriteSetting(QStringLiteral("image15"), digits);
}

// --- log out, exit, tray -------------------------------------------------------

void TForm1::showHomePage()
{
    // The home page has no entry in the strip: none stays highlighted over it.
    for (ClickPanel *p : std::as_const(m_nav))
        setUnselectedLook(p);
    showPage(QStringLiteral("tsNev10"));
}

void TForm1::ToolButton5Click()
{
    // The order is: forget the login password, hide the family's windows, go home, then log in
    // again. This way no family window stays over the login.
    if (m_hooks.clearLoginPassword)
        m_hooks.clearLoginPassword();
    hideFamilyWindows();
    showHomePage();
    runLogin();
}

void TForm1::hideFamilyWindows()
{
    // The floating diary, the search box, the school editor and the other windows beside
    // this one show the family's records: none stays over the login window. Each closes
    // as when its user closes it, so unsaved diary text is asked about first; one whose
    // text could not be saved is hidden instead, with its text, until the next login.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        // Skips the main window, the busy window, windows already hidden, pop-up menus and tool
        // tips.
        if (window == this || window == m_busy || !window->isVisible() || type == Qt::Popup || type == Qt::ToolTip)
            continue;
        window->close();
        // A window that refused to close is still visible; it is hidden and remembered instead.
        if (window->isVisible()) {
            window->hide();
            m_hiddenAtLogout.append(window);
        }
    }
}

void TForm1::showWindowsHiddenAtLogout()
{
    // std::exchange empties the list before anything is shown, so each window comes back once. A
    // window deleted in the meantime reads as null through its QPointer and is skipped.
    for (const QPointer<QWidget> &window : std::exchange(m_hiddenAtLogout, {})) {
        if (window)
            window->show();
    }
}

void TForm1::N32Click()
{
    auto *about = new AboutWindow(m_context, this);
    // Deletes itself when closed. open() shows it window-modal without blocking here.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}

void TForm1::exitProgram()
{
    // Cleared so that closeEvent asks the exit question instead of hiding to the tray.
    MinimiseOnClose = false;
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // While MinimiseOnClose is set, closing only hides the window: nothing is asked, and nothing
    // is saved beyond what hideToTray does.
    if (MinimiseOnClose) {
        event->ignore();
        hideToTray();
        return;
    }
    const QString question = QStringLiteral("真的要退出") + QApplication::applicationDisplayName() + QStringLiteral("吗？");
    if (!m_context.prompter().ask(this, question, Prompter::Icon::Question)) {
        event->ignore();
        // Every refusal sets MinimiseOnClose again, so the next close of the window hides it
        // instead of asking.
        MinimiseOnClose = true;
        return;
    }
    // A grid row still being edited is written first; one that cannot be written keeps
    // the program open, with the error shown, so that nothing typed is lost.
    if (!PostPendingGridEdits(this)) {
        event->ignore();
        MinimiseOnClose = true;
        return;
    }
    // Every built page is asked before any page is told that the program quits, so a single
    // refusal leaves all pages as they were.
    for (int i = 0; i < m_pages->count(); ++i) {
        RecordPage *p = static_cast<PageHost *>(m_pages->widget(i))->page();
        if (p && !p->mayQuit()) {
            event->ignore();
            MinimiseOnClose = true;
            return;
        }
    }
    // Pages never built are skipped.
    for (int i = 0; i < m_pages->count(); ++i) {
        if (RecordPage *p = static_cast<PageHost *>(m_pages->widget(i))->page())
            p->aboutToQuit();
    }
    if (m_hooks.beforeExit)
        Guarded(m_hooks.beforeExit)();
    // Geometry is saved and the database checkpointed before quitting, as when going to the tray.
    saveWindowGeometry();
    checkpointDatabase();
    event->accept();
    m_tray->hide();
    // quit() ends the event loop with status 0, which main returns as the exit status.
    QApplication::quit();
}

void TForm1::restartProgram()
{
    // No exit question: the user has just asked for the restart by restoring.
    MinimiseOnClose = false;
    m_tray->hide();
    // app.exec() then returns RestartExitCode and main starts the program again. closeEvent's
    // question and checks do not run on this path.
    QApplication::exit(RestartExitCode);
}

void TForm1::saveWindowGeometry()
{
    SetUiStateValue(QStringLiteral("Form1/geometry"), saveGeometry());
}

bool TForm1::restoreWindowGeometry()
{
    const QByteArray stored = UiStateValue(QStringLiteral("Form1/geometry")).toByteArray();
    // When nothing is stored, or restoreGeometry rejects what is stored, this returns false; main
    // then sizes the window to the screen and maximises it.
    return !stored.isEmpty() && restoreGeometry(stored);
}

void TForm1::checkpointDatabase()
{
    try {
        // A failure is only written to standard error; the timer, the state change and the exit
        // all go on.
        m_context.dm.db().checkpoint();
    } catch (const DbError &e) {
        std::fprintf(stderr, "Pipalu: %s\n", e.text().toLocal8Bit().constData());
    }
}

void TForm1::hideToTray()
{
    // Gone to the tray, the program may be left running while the folder is copied.
    saveWindowGeometry();
    checkpointDatabase();
    // Without a tray to come back from, the window goes to the task bar instead.
    if (m_trayAvailable)
        hide();
    else
        showMinimized();
}

void TForm1::showFromTray()
{
    // A minimised window is restored first; show() on its own would leave it minimised.
    if (isMinimized())
        showNormal();
    show();
    // Brings the window to the front and gives it focus, which is what a second start's hand-over
    // asks for.
    raise();
    activateWindow();
}
