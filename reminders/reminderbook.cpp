/*
 * Keeps the reminder table through the data module's ADOQtixing dataset: counting and searching
 * the loaded rows, appending one checked new row, and deleting rows by id. add refuses empty text,
 * a full table and an overlong text before it touches the dataset, then sets and posts the new
 * row's fields, cancelling the pending row before rethrowing if any step throws. remove sends one
 * delete per id as a single batch, then refreshes the dataset so the grid no longer shows them.
 */
#include "reminders/reminderbook.h"

#include "storage/datamodule.h"

ReminderBook::ReminderBook(TDM &dm)
    : m_dm(dm)
{}

int ReminderBook::count() const
{
    return m_dm.ADOQtixing.recordCount();
}

bool ReminderBook::contains(const QDateTime &when, const QString &text) const
{
    const Dataset &rows = m_dm.ADOQtixing;
    for (int r = 0; r < rows.recordCount(); ++r) {
        // The stored text is compared with the trimmed argument, matching how add stores it; the
        // moment must be equal exactly.
        if (rows.value(r, QStringLiteral("datee")).toDateTime() == when
            && rows.value(r, QStringLiteral("neirong")).toString() == text.trimmed())
            return true;
    }
    return false;
}

int ReminderBook::textLength(const QString &text)
{
    // toUcs4 counts code points, so a character outside the Basic Multilingual Plane counts once
    // here though it takes two UTF-16 units in the QString.
    return int(text.toUcs4().size());
}

ReminderBook::AddResult ReminderBook::add(const NewReminder &reminder)
{
    const QString text = reminder.text.trimmed();
    if (text.isEmpty())
        return AddResult::EmptyText;
    // The limit is checked before the length, so with 12 reminders kept even an overlong text
    // reports LimitReached.
    if (count() >= kMaxReminders)
        return AddResult::LimitReached;
    // The column holds 250 characters; a longer text is refused rather than cut.
    if (textLength(text) > kMaxTextLength)
        return AddResult::TextTooLong;

    Dataset &rows = m_dm.ADOQtixing;
    rows.append();
    try {
        // Milliseconds from the picker are dropped; only hours, minutes and seconds are stored.
        const QDateTime when(reminder.when.date(), QTime(reminder.when.time().hour(), reminder.when.time().minute(),
                                                         reminder.when.time().second()));
        rows.setField(QStringLiteral("datee"), when);
        rows.setField(QStringLiteral("shengyin"), reminder.sound);
        rows.setField(QStringLiteral("neirong"), text);
        rows.setField(QStringLiteral("chongfu"), reminder.daily ? 1 : 0);
        // A daily reminder has "last fired" the day before its first day.
        rows.setField(QStringLiteral("lastt"), QDateTime(when.date().addDays(-1), QTime(0, 0)));
        rows.post();
    } catch (...) {
        // Takes the appended, unposted row back out before the exception goes on to the caller.
        rows.cancel();
        throw;
    }
    return AddResult::Added;
}

void ReminderBook::remove(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    QList<QPair<QString, QVariantList>> statements;
    // The last selected goes first.
    for (auto it = ids.crbegin(); it != ids.crend(); ++it)
        statements.append({QStringLiteral("delete from tixing where id = ?"), {*it}});
    m_dm.RunSqlBatch(statements);
    m_dm.ADOQtixing.refresh();
}
