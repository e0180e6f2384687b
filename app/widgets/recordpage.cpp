/*
 * Two helpers for record pages: one makes a widget ignore the mouse wheel, the other turns input
 * methods back on for every text-entry child of a window.
 */
#include "app/widgets/recordpage.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
class WheelBlocker : public QObject
{
public:
    using QObject::QObject;
    // Returning true swallows wheel events before the widget sees them; all other events pass
    // through.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Wheel; }
};
} // namespace

void IgnoreMouseWheel(QWidget *widget)
{
    widget->installEventFilter(new WheelBlocker(widget));
}

void ClearImeNames(QWidget *window)
{
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QTextEdit *>(child)
            || qobject_cast<QPlainTextEdit *>(child))
            child->setAttribute(Qt::WA_InputMethodEnabled, true);
    }
}
