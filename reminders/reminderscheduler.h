#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class SoundPlayer;
class TDM;

/// A reminder that went off in one check.
struct FiredReminder
{
    qint64 id = 0;
    QDateTime when;
    QString text;
    bool daily = false;
    QString sound;
};

/// The alarm check: which reminders are due, their sounds, the fired list
/// (TDM::ADOQtx) and marking them done. It works through its own query objects
/// (ADOQwarnClock, ADOQwarnClock1), so it may run between two steps of any page.
class ReminderScheduler
{
public:
    ReminderScheduler(TDM &dm, SoundPlayer &sound);

    /// One run of the check at appClock()'s moment. A reminder is due on its calendar
    /// day (a daily one on every day from its first, once a day) and goes off at the
    /// first check whose time of day, to the second, is strictly later than its own.
    /// Returns what went off, in table order: each of them was marked done, listed and
    /// sounded. A database error ends the check there and its text goes to error; what
    /// went off before it is still returned, so that it can be shown.
    ///
    /// Once nothing more is due today the check rests until the date changes, so a
    /// program left running over midnight goes on with the next day's reminders.
    QList<FiredReminder> CheckDueReminders(QString *error);

    /// Ends a rest: a reminder was added that may be due today.
    void wake() { m_restingOn = QDate(); }
    /// True while nothing more is due today and the check waits for the next day.
    bool isResting() const;

    /// Plays Wave/<name> without waiting; a sound still playing is cut off. A missing
    /// file plays the default sound instead.
    void PlayReminderSound(const QString &name);
    /// A daily reminder remembers today as its last day; a single one is done for good.
    void MarkReminderDone(qint64 repeat, qint64 id);

    /// The file a sound name plays: inside Wave/, falling back to the default sound.
    static QString soundPath(const QString &name);
    static QString defaultSound() { return QStringLiteral("Normal.wav"); }

private:
    void checkDue(QList<FiredReminder> *fired);
    void addToFiredList(const FiredReminder &reminder);

    TDM &m_dm;
    SoundPlayer &m_sound;
    QDate m_restingOn;
};
