#include "school/ui/optionaldateedit.h"

#include "base/clock.h"
#include "base/dateformats.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace {
// The value that stands for "no date"; shown as an empty field.
const QDate kNoDate(1900, 1, 1);
} // namespace

OptionalDateEdit::OptionalDateEdit(const QString &objectName, QWidget *parent)
    : QDateEdit(parent)
{
    setObjectName(objectName);
    setCalendarPopup(true);
    setDisplayFormat(DateFormats::shortDate());
    setMinimumDate(kNoDate);
    setSpecialValueText(QStringLiteral(" "));
    setToolTip(QStringLiteral("按 Delete 键清空日期"));
    const QString longest = DateFormats::formatShortDate(QDate(2088, 12, 28));
    setMinimumWidth(fontMetrics().horizontalAdvance(longest) + 3 * fontMetrics().height() + 12);
    clear();
}

QDate OptionalDateEdit::nullableDate() const
{
    return isEmpty() ? QDate() : date();
}

void OptionalDateEdit::setNullableDate(const QDate &date)
{
    setDate(date.isValid() && date > kNoDate ? date : kNoDate);
}

bool OptionalDateEdit::isEmpty() const
{
    return date() <= kNoDate;
}

void OptionalDateEdit::clear()
{
    setDate(kNoDate);
}

void OptionalDateEdit::stepBy(int steps)
{
    if (isEmpty()) {
        startFromToday();
        return;
    }
    QDateEdit::stepBy(steps);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        clear();
        return;
    }
    // Typing into an empty field edits today's date rather than the stand-in year.
    if (isEmpty() && !event->text().isEmpty() && event->text().at(0).isDigit())
        startFromToday();
    QDateEdit::keyPressEvent(event);
}

void OptionalDateEdit::mousePressEvent(QMouseEvent *event)
{
    // A click alone leaves an empty field empty; the calendar it opens shows today's
    // month, not the stand-in date, until a day is picked.
    const bool wasEmpty = isEmpty();
    QDateEdit::mousePressEvent(event);
    if (wasEmpty && calendarWidget() && calendarWidget()->isVisible()) {
        const QDate today = appClock().today();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

void OptionalDateEdit::startFromToday()
{
    setDate(appClock().today());
}
