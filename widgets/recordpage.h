#pragma once

#include <QWidget>

#include <functional>

class TForm13;

// The windows of other subsystems that the main window opens; each subsystem's
// windows fill in their own entries when they are created.
struct ShellHooks
{
    std::function<void()> showLogin;          // modal login window
    std::function<void()> clearLoginPassword; // before it is shown again after 注销
    std::function<void()> showReminders;      // reminder manager, modal
    std::function<void()> showLoginSettings;  // login settings, modal
    std::function<void()> showAccountChange;  // user name and password change, modal
    std::function<void()> showBackup;         // 备份数据…
    std::function<void()> showRestore;        // 恢复数据…
    std::function<void()> showAutoBackup;     // 备份设置…
    std::function<void()> showCheckBackup;    // 检查备份
    std::function<void()> showPhotoImport;    // 导入照片…
    std::function<void()> beforeExit;         // after the exit question was answered Yes
};

// What a page may ask of the main window that hosts it.
class Shell
{
public:
    virtual ~Shell() = default;
    /// Makes the page named "tsNev<N>" the visible one (and runs its show handler).
    virtual void showPage(const QString &pageName) = 0;
    /// Sets the text of a status pane ("RzStatusPane1".."RzStatusPane5").
    virtual void setStatusText(const QString &paneName, const QString &text) = 0;
    virtual TForm13 &busyWindow() = 0;
    /// The window dialogs and message boxes are shown over.
    virtual QWidget *window() = 0;
    /// Every "退出": clears MinimiseOnClose and closes the main window, which asks first.
    virtual void exitProgram() = 0;
    virtual ShellHooks &hooks() = 0;
};

// A record page of the main window. Pages are built the first time they are shown;
// pageShown() is the page's show handler and runs on every show.
class RecordPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    virtual void pageShown() {}
    /// Asked when the user has confirmed the exit, before anything is wound down: a page
    /// holding unsaved work asks what to do with it, and false keeps the program running.
    virtual bool mayQuit() { return true; }
    /// Called before the program ends (the grids switch their footers off).
    virtual void aboutToQuit() {}
};

/// Lets every text box of window use the user's current input method. Qt text boxes
/// already follow the platform's input method; this keeps that true for boxes whose
/// input method was switched off, so Chinese can be typed everywhere.
void ClearImeNames(QWidget *window);

/// Gives every control under root that has no accessible name the text of its label
/// (its buddy, its form row, or the label just before it in its layout), and buttons
/// their caption, so that screen readers and desktop automation can tell them apart.
void NameControlsForAccessibility(QWidget *root);
/// Whether widget is a control a user types into or picks from.
bool IsInputControl(const QWidget *widget);

/// Keeps combo (a page's selector) from changing with the mouse wheel: its selection
/// changes only through its drop-down list.
void IgnoreMouseWheel(QWidget *widget);
