#include "app/widgets/recordpage.h"

#include <QEvent>

namespace {
class WheelBlocker : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Wheel; }
};
} // namespace

void IgnoreMouseWheel(QWidget *widget)
{
    widget->installEventFilter(new WheelBlocker(widget));
}
