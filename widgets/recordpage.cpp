/*
 * Helpers for record windows: blocking wheel events on a widget, setting the input-method
 * attribute on text controls, and giving controls accessible names. NameControlsForAccessibility
 * works in passes: label buddies first, then labels placed next to controls in layouts, then
 * button text or tooltips, and last, for input controls, tooltips and then the caption of the
 * enclosing group box, tab or window. nameIfUnnamed never replaces a name, so the earliest pass
 * that finds a non-empty name wins.
 */
#include "widgets/recordpage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QLabel>
#include <QLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
class WheelBlocker : public QObject
{
public:
    using QObject::QObject;
    // Returning true for wheel events keeps them from the widget; every other event passes
    // through. Only the widget itself is filtered, not its children.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Wheel; }
};
} // namespace

void IgnoreMouseWheel(QWidget *widget)
{
    // The blocker is a child of widget, so it is deleted along with the widget.
    widget->installEventFilter(new WheelBlocker(widget));
}

void ClearImeNames(QWidget *window)
{
    // Every line edit, text edit and plain text edit below window gets WA_InputMethodEnabled set
    // to true.
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QTextEdit *>(child)
            || qobject_cast<QPlainTextEdit *>(child))
            child->setAttribute(Qt::WA_InputMethodEnabled, true);
    }
}

namespace {

QString labelText(const QLabel *label)
{
    // Removes mnemonic markers, one trailing full-width or ASCII colon and extra spaces, so
    // "姓名(&N)：" gives "姓名(N)".
    QString text = label->text();
    text.remove(u'&');
    for (const QString &tail : {QStringLiteral("："), QStringLiteral(":")}) {
        if (text.endsWith(tail))
            text.chop(tail.size());
    }
    return text.simplified();
}

void nameIfUnnamed(QWidget *control, const QString &name)
{
    // Never overwrites an existing name and skips empty candidates, so callers can try names in
    // order of preference.
    if (control && control->accessibleName().isEmpty() && !name.isEmpty())
        control->setAccessibleName(name);
}

// A label followed by its control in one layout names the control.
void nameFromLayout(QLayout *layout)
{
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
            // In a form layout, a label names the widget in its row's field role, whatever kind of
            // widget that is.
            if (label && field && qobject_cast<QLabel *>(label->widget()))
                nameIfUnnamed(field->widget(), labelText(static_cast<QLabel *>(label->widget())));
        }
    }
    // A label names only the input control that comes straight after it. For example, in [label,
    // check box, line edit] the check box clears the label, so the edit stays unnamed.
    const QLabel *lastLabel = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        QWidget *widget = item->widget();
        // A nested layout after a label gives the label to its first input control. Only that one
        // level is searched.
        if (!widget && item->layout() && lastLabel) {
            // A label before a row of controls names the first of them.
            for (int k = 0; k < item->layout()->count(); ++k) {
                QWidget *inner = item->layout()->itemAt(k)->widget();
                if (inner && IsInputControl(inner)) {
                    nameIfUnnamed(inner, labelText(lastLabel));
                    break;
                }
            }
            lastLabel = nullptr;
            continue;
        }
        if (!widget)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            lastLabel = label;
            continue;
        }
        if (lastLabel && IsInputControl(widget))
            nameIfUnnamed(widget, labelText(lastLabel));
        lastLabel = nullptr;
    }
}

// The caption of the nearest group box, tab or window around a control without a label.
QString enclosingCaption(const QWidget *control)
{
    for (const QWidget *p = control->parentWidget(); p; p = p->parentWidget()) {
        if (auto *group = qobject_cast<const QGroupBox *>(p); group && !group->title().isEmpty())
            return group->title().remove(u'&').simplified();
        // A tab page's parent is the tab widget's internal stack, so the QTabWidget is the page's
        // grandparent; indexOf then finds the page's tab.
        if (auto *tabs = p->parentWidget() ? qobject_cast<const QTabWidget *>(p->parentWidget()->parentWidget()) : nullptr) {
            const int index = tabs->indexOf(const_cast<QWidget *>(p));
            if (index >= 0 && !tabs->tabText(index).isEmpty())
                return tabs->tabText(index).remove(u'&').simplified();
        }
        // The first window reached ends the search. An empty string results only when the control
        // has no parent at all.
        if (p->isWindow())
            return p->windowTitle();
    }
    return {};
}

} // namespace

bool IsInputControl(const QWidget *widget)
{
    // Text boxes, combo boxes, spin boxes (date and time edits included, as QAbstractSpinBox
    // subclasses) and item views count as input controls. Buttons and labels do not.
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget);
}

void NameControlsForAccessibility(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->buddy())
            nameIfUnnamed(label->buddy(), labelText(label));
    }
    // findChildren searches recursively, so nested layouts are scanned as well.
    for (QLayout *layout : root->findChildren<QLayout *>())
        nameFromLayout(layout);
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        QString text = button->text();
        nameIfUnnamed(button, text.remove(u'&').simplified());
        // A button without text, such as one showing only an icon, takes its tooltip instead.
        nameIfUnnamed(button, button->toolTip());
    }
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (IsInputControl(widget)) {
            nameIfUnnamed(widget, widget->toolTip());
            // The enclosing caption is tried only after the tooltip.
            nameIfUnnamed(widget, enclosingCaption(widget));
        }
    }
}
