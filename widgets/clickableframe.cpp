/*
 * Turns a frame into a focusable control that acts like a button: it emits clicked from the mouse
 * or the keyboard and reports hover with entered and left.
 */
#include "widgets/clickableframe.h"

#include <QKeyEvent>
#include <QMouseEvent>

ClickableFrame::ClickableFrame(QWidget *parent)
    : QFrame(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the frame counts, so a press that is dragged off the frame before
    // release is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void ClickableFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        // Space and Enter are consumed here and never reach QFrame.
        return;
    }
    QFrame::keyPressEvent(event);
}

void ClickableFrame::enterEvent(QEnterEvent *event)
{
    Q_EMIT entered();
    QFrame::enterEvent(event);
}

void ClickableFrame::leaveEvent(QEvent *event)
{
    Q_EMIT left();
    QFrame::leaveEvent(event);
}
