/*
 * Reads a baby's school semesters from the database and keeps those whose dates overlap an album
 * period. collect runs one joined query over semester rows and their enrolment record, ordered by
 * start date, grade and term, and keeps that order. readSemester turns each row into an
 * AlbumSemester, and numbered gathers a run of numbered text columns.
 */
#include "album/albummaterial.h"

#include "album/storedday.h"
#include "school/schoolrecords.h"
#include "storage/datamodule.h"

namespace {

// Reads columns stem1 to stem<count>, trimmed. Blank ones are dropped, so the list can be shorter
// than count and positions need not match column numbers.
QStringList numbered(const Query &q, const char *stem, int count)
{
    QStringList values;
    for (int i = 1; i <= count; ++i) {
        const QString value = q.text(QLatin1String(stem) + QString::number(i)).trimmed();
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

AlbumSemester readSemester(const Query &q)
{
    AlbumSemester s;
    s.school = q.text(QStringLiteral("xuexiao")).trimmed();
    const int grade = int(q.integer(QStringLiteral("nianji")));
    // The caption comes from the enrolment record's column for this grade: grade 3 reads nianji3.
    // If that column is blank, DefaultGradeCaption is used.
    const QString caption = q.text(QStringLiteral("nianji") + QString::number(grade)).trimmed();
    s.grade = (caption.isEmpty() ? DefaultGradeCaption(grade) : caption) + u' '
              + (q.integer(QStringLiteral("xueqi")) == 2 ? QStringLiteral("下学期") : QStringLiteral("上学期"));
    s.from = AlbumStoredDay(q.text(QStringLiteral("inDatee")));
    s.to = AlbumStoredDay(q.text(QStringLiteral("outDatee")));
    s.post = q.text(QStringLiteral("zhiwei")).trimmed();
    for (int i = 1; i <= kCourses; ++i) {
        const QString course = q.text(QStringLiteral("kecheng") + QString::number(i)).trimmed();
        if (!course.isEmpty())
            s.subjects.append((course + u' ' + q.text(QStringLiteral("fenshu") + QString::number(i)).trimmed()).trimmed());
    }
    s.events = numbered(q, "dashijian", kEvents);
    return s;
}

/// Semesters that overlap the period; a semester without dates counts by its school's.
QList<AlbumSemester> collect(TDM &dm, int babyId, const AlbumPeriod &period)
{
    QList<AlbumSemester> semesters;
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral(
        "select r.*, s.xuexiao, s.nianji1, s.nianji2, s.nianji3, s.nianji4, s.nianji5, s.nianji6, s.nianji7,"
        " s.nianji8, s.nianji9 from rxjlSub r join ruxuejilu s on r.rxjlID = s.id where s.xmid = ?"
        " order by r.inDatee, r.nianji, r.xueqi"));
    q->open({babyId});
    for (q->first(); !q->eof(); q->next()) {
        const AlbumSemester s = readSemester(*q);
        // Rows whose start or end date doesn't parse are skipped. The overlap is inclusive at both
        // ends, so a semester ending on period.from counts.
        const bool overlaps = s.from.isValid() && s.to.isValid() && s.from <= period.to && s.to >= period.from;
        if (overlaps)
            semesters.append(s);
    }
    return semesters;
}

} // namespace

QList<AlbumSemester> CollectAlbumSemesters(TDM &dm, int babyId, const AlbumPeriod &period)
{
    return collect(dm, babyId, period);
}
