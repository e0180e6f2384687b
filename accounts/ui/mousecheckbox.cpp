/*
 * mousePressed is emitted before the base class handles a left press, and mouseReleased after the
 * base release, so listeners see the toggled state.
 */
#include "accounts/ui/mousecheckbox.h"

#include <QMouseEvent>

void MouseCheckBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT mousePressed();
    QCheckBox::mousePressEvent(event);
}

void MouseCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    QCheckBox::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT mouseReleased();
}
