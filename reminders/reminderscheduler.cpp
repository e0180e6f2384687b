#include "reminders/reminderscheduler.h"

#include "base/clock.h"
#include "base/services.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"

#include <QFileInfo>

namespace {

QTime toTheSecond(const QTime &time)
{
    return QTime(time.hour(), time.minute(), time.second());
}

// Dates compare by calendar day: a day is the range [its midnight, the next midnight).
const QString kDueToday = QStringLiteral(
    "select id, datee, shengyin, neirong, chongfu from tixing"
    " where (chongfu = 0 and flag = 0 and datee >= ? and datee < ?)"
    "    or (chongfu = 1 and datee < ? and (lastt is null or lastt < ?))"
    " order by id");

} // namespace

ReminderScheduler::ReminderScheduler(TDM &dm, SoundPlayer &sound)
    : m_dm(dm)
    , m_sound(sound)
{}

bool ReminderScheduler::isResting() const
{
    return m_restingOn.isValid() && m_restingOn == appClock().today();
}

QList<FiredReminder> ReminderScheduler::CheckDueReminders(QString *error)
{
    QList<FiredReminder> fired;
    // Without a connection every check would only repeat the start-up failure.
    if (!m_dm.isConnected() || isResting())
        return fired;
    try {
        checkDue(&fired);
        if (!fired.isEmpty())
            m_dm.ADOQtixing.refresh();
    } catch (const DbError &e) {
        m_dm.ADOQwarnClock.close();
        if (error)
            *error = e.text();
    }
    return fired;
}

void ReminderScheduler::checkDue(QList<FiredReminder> *fired)
{
    const QDateTime now = appClock().now();
    const QDate today = now.date();
    const QTime timeNow = toTheSecond(now.time());

    Query &due = m_dm.ADOQwarnClock;
    due.setSql(kDueToday);
    due.open({today, today.addDays(1), today.addDays(1), today});
    if (due.eof()) {
        due.close();
        m_restingOn = today;
        return;
    }
    for (due.first(); !due.eof(); due.next()) {
        const QDateTime when = due.dateTime(QStringLiteral("datee"));
        if (!(timeNow > toTheSecond(when.time())))
            continue;
        const FiredReminder reminder{due.integer(QStringLiteral("id")), when, due.text(QStringLiteral("neirong")),
                                     due.integer(QStringLiteral("chongfu")) != 0,
                                     due.text(QStringLiteral("shengyin"))};
        // Marked first: should the mark fail, the reminder is neither listed nor
        // sounded, and the next check tries it again. Once marked it is listed at once,
        // so that it shows even when a later one fails.
        MarkReminderDone(reminder.daily ? 1 : 0, reminder.id);
        addToFiredList(reminder);
        PlayReminderSound(reminder.sound);
        fired->append(reminder);
    }
    due.close();
}

void ReminderScheduler::addToFiredList(const FiredReminder &reminder)
{
    Dataset &list = m_dm.ADOQtx;
    list.append();
    list.setField(QStringLiteral("idtemp"), reminder.id);
    list.setField(QStringLiteral("datee"), reminder.when);
    list.setField(QStringLiteral("neirong"), reminder.text);
    list.setField(QStringLiteral("chongfu"), reminder.daily ? 1 : 0);
    list.post();
}

void ReminderScheduler::MarkReminderDone(qint64 repeat, qint64 id)
{
    Query &mark = m_dm.ADOQwarnClock1;
    if (repeat != 0) {
        mark.setSql(QStringLiteral("update tixing set lastt = ? where id = ?"));
        mark.exec({appClock().today(), id});
    } else {
        mark.setSql(QStringLiteral("update tixing set flag = 1 where id = ?"));
        mark.exec({id});
    }
}

QString ReminderScheduler::soundPath(const QString &name)
{
    // Only a bare file name: a stored name cannot lead out of Wave/.
    const QString file = QFileInfo(name).fileName();
    const QString path = Media::wavesDir() + file;
    if (!file.isEmpty() && QFileInfo(path).isFile())
        return path;
    return Media::wavesDir() + defaultSound();
}

void ReminderScheduler::PlayReminderSound(const QString &name)
{
    m_sound.play(soundPath(name));
}
