// TForm1 "Pipalu" — main window: header picture, navigation, page stack, toolbar, tray icon.
#pragma once

#include "widgets/recordpage.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

struct AppContext;
class ClickPanel;
class PageHost;
class QLabel;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class QToolButton;

// TForm1, the main window: header picture, navigation strip, page stack, toolbar,
// status bar and tray icon. The record pages are classes of their own subsystems.
class TForm1 : public QMainWindow, public Shell
{
    Q_OBJECT

public:
    explicit TForm1(AppContext &context, QWidget *parent = nullptr);
    ~TForm1() override;


    bool MinimiseOnClose = true;

    // Shell
    void showPage(const QString &pageName) override;
    void setStatusText(const QString &paneName, const QString &text) override;
    TForm13 &busyWindow() override;
    QWidget *window() override { return this; }
    ShellHooks &hooks() override { return m_hooks; }

    /// Shows the page of the strip entry navName ("nev7") as a click on it does.
    void showNavPage(const QString &navName);
    QString currentPageName() const;
    RecordPage *page(const QString &pageName) const; // nullptr until first shown
    void exitProgram() override;
    /// Ends the event loop with RestartExitCode; main() then starts the program again.
    void restartProgram();
    static constexpr int RestartExitCode = 75;
    void showFromTray();
    void hideToTray();
    /// Copies the database's write-ahead log into bbfile50.dat, so that the file alone
    /// holds every saved record (the program going to the tray, idle, or in the
    /// background). A failure is only written to standard error: nothing is lost.
    void checkpointDatabase();
    /// Restores the window's size and place of the last run; false when there is none.
    bool restoreWindowGeometry();
    /// Whether the desktop has a tray to hide to; read from the platform at start.
    void setTrayAvailable(bool available) { m_trayAvailable = available; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void saveWindowGeometry();
    void hideFamilyWindows();
    void showWindowsHiddenAtLogout();
    QWidget *buildTopBar();
    QWidget *buildHeader();
    void buildPages();
    void buildStatusBar();
    void buildTray();

    void FormShow();
    void Timer5Timer();
    void nev1Click(ClickPanel *panel);
    void nev1MouseEnter(ClickPanel *panel);
    void nev1MouseLeave(ClickPanel *panel);
    void ToolButton5Click();
    void showHomePage();
    void runLogin();
    void N32Click();
    void addAlbumAction(class QMenu *fileMenu);
    void lmtp1MouseEnter(int n);
    void lmtp1MouseLeave(int n);
    void Ilmtp1Click(int n);
    void loadHeaderPicture(const QString &n); // throws UserError when the picture cannot be read
    void setHeaderIconLook(int n, bool highlighted);

    AppContext &m_context;
    ShellHooks m_hooks;
    QLabel *m_header = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<ClickPanel *> m_nav;
    QList<ClickPanel *> m_headerPanels;
    QList<bool> m_headerHighlighted;
    bool m_hoverIconWasHighlighted = false;
    QColor m_hoverRememberedBackground;
    QTimer *m_timer5 = nullptr;
    QTimer *m_idleCheckpoint = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    TForm13 *m_busy = nullptr;
    bool m_firstShowDone = false;
    bool m_trayAvailable = false;
    QList<QPointer<QWidget>> m_hiddenAtLogout; // could not close: back after the next login
};
