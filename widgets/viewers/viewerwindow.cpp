/*
 * Frameless top-level window base that passes program-driven show and hide events to the subclass
 * handlers FormShow and FormClose, and closes on Escape.
 */
#include "widgets/viewers/viewerwindow.h"

#include <QKeyEvent>

ViewerWindow::ViewerWindow(const QString &objectName, Qt::WindowFlags extraFlags, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | extraFlags)
{
    setObjectName(objectName);
}

void ViewerWindow::open()
{
    // A window that is already visible gets no new show event, so FormShow is called directly to
    // start over.
    if (isVisible())
        FormShow();
    else
        showMaximized();
    raise();
    activateWindow();
}

void ViewerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void ViewerWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        FormClose();
}

void ViewerWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}
