#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TDM;

/// The user's reminders (table tixing, shown through TDM::ADOQtixing): adding within the
/// limit and deleting. The alarm check is ReminderScheduler's.
class ReminderBook
{
public:
    static constexpr int kMaxReminders = 12;
    static constexpr int kMaxTextLength = 250; // characters of neirong

    struct NewReminder
    {
        QDateTime when; // the first day and the time of day
        QString sound;  // file name in Wave/
        QString text;
        bool daily = false;
    };

    enum class AddResult { Added, EmptyText, LimitReached, TextTooLong };

    explicit ReminderBook(TDM &dm);

    int count() const;
    /// Whether a reminder with this moment (to the second) and text is already kept.
    bool contains(const QDateTime &when, const QString &text) const;
    /// Trims the text and appends the reminder to ADOQtixing, which stores it at once.
    /// Throws DbError; a failed row is taken back out of the grid.
    AddResult add(const NewReminder &reminder);
    /// Deletes the reminders with these ids in one transaction and reloads the grid.
    void remove(const QList<qint64> &ids);

    /// Length as the database counts it: characters, not UTF-16 units.
    static int textLength(const QString &text);

private:
    TDM &m_dm;
};
