/*
 * Chooses the window a dialog opens over and keeps the dialog above the program's stay-on-top
 * windows. DialogOwner falls back from the requested widget's window to the modal window, then the
 * active window, then the topmost visible one. PlaceAboveProgramWindows uses that owner to add the
 * stay-on-top flag and a transient parent. CentreOver centres a window on its owner within the
 * screen's available area.
 */
#include "widgets/dialogplacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
bool staysOnTop(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool anyOtherWindowStaysOnTop(const QWidget *dialog)
{
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window != dialog && window->isVisible() && staysOnTop(window))
            return true;
    }
    return false;
}

// Tooltips and popups are skipped. The first stay-on-top window found wins; without one, the first
// visible window is taken.
QWidget *topmostVisibleWindow()
{
    QWidget *found = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup)
            continue;
        if (!found || (staysOnTop(window) && !staysOnTop(found)))
            found = window;
    }
    return found;
}
} // namespace

QWidget *DialogOwner(QWidget *requested)
{
    if (requested && requested->window()->isVisible())
        return requested->window();
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return topmostVisibleWindow();
}

void PlaceAboveProgramWindows(QWidget *dialog, QWidget *owner)
{
    if (!owner)
        owner = DialogOwner(nullptr);
    // Only ever added: a dialog made to stay on top keeps its own flags.
    const bool onTop = anyOtherWindowStaysOnTop(dialog) || (owner && staysOnTop(owner));
    // Only done before the dialog is visible, because changing window flags on a shown widget
    // hides it.
    if (onTop && !staysOnTop(dialog) && !dialog->isVisible())
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
    // A dialog with a parent widget already belongs to its parent's window, so only a parentless
    // one gets the owner's window as its transient parent.
    if (!dialog->parentWidget() && owner && owner != dialog) {
        dialog->winId(); // its platform window, to be told whom it belongs to
        if (QWindow *handle = dialog->windowHandle())
            handle->setTransientParent(owner->window()->windowHandle());
    }
}

void CentreOver(QWidget *window, const QWidget *over)
{
    if (!over)
        return;
    // The size is set first, so the centring uses the size the window will open at.
    window->adjustSize();
    QRect frame(QPoint(), window->frameGeometry().size());
    frame.moveCenter(over->window()->frameGeometry().center());
    if (const QScreen *screen = over->window()->screen()) {
        const QRect room = screen->availableGeometry();
        // qMax keeps the upper bound at least room.left(). For a 2000-wide window on a room
        // spanning 0..1919, the bound is max(0, -80) = 0, so the window is pinned to the left
        // edge.
        frame.moveLeft(qBound(room.left(), frame.left(), qMax(room.left(), room.right() - frame.width() + 1)));
        frame.moveTop(qBound(room.top(), frame.top(), qMax(room.top(), room.bottom() - frame.height() + 1)));
    }
    window->move(frame.topLeft());
}
