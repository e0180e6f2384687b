/*
 * Reads and writes a child's schooling in two tables. In ruxuejilu each school has one row,
 * holding its name, grade count, dates and the captions nianji1 onward. In rxjlSub each school,
 * grade and semester has one row, holding the dates, the position, the two ranks, the courses, the
 * scores, the events and the award columns. Numbered column names are built from the kCourses,
 * kEvents, kAwards and kMaxGrades counts. recordColumns() and recordValues() pair up by position
 * for saves. Queries either borrow the common query through a lease or use ADOQtemp, which each
 * function closes before it returns.
 */
#include "school/schoolrecords.h"

#include "storage/datamodule.h"

namespace {

// numbered("kecheng", 3) gives "kecheng3".
QString numbered(const char *stem, int n)
{
    return QLatin1String(stem) + QString::number(n);
}

// The columns a save writes, in the order of the values of recordValues().
QStringList recordColumns()
{
    // Five fixed columns come first, then kCourses course columns, kCourses score columns and
    // kEvents event columns. No jiangzhuang column is listed, so a save never overwrites an award;
    // awards are written only through WriteAward().
    QStringList columns{QStringLiteral("inDatee"), QStringLiteral("outDatee"), QStringLiteral("zhiwei"),
                        QStringLiteral("quanban"), QStringLiteral("quanji")};
    for (int k = 1; k <= kCourses; ++k)
        columns.append(numbered("kecheng", k));
    for (int k = 1; k <= kCourses; ++k)
        columns.append(numbered("fenshu", k));
    for (int k = 1; k <= kEvents; ++k)
        columns.append(numbered("dashijian", k));
    return columns;
}

QVariantList recordValues(const GradeRecord &r)
{
    // The values follow recordColumns() exactly. The three lists must hold kCourses, kCourses and
    // kEvents texts, or the values shift against their columns.
    QVariantList values{r.start, r.end, r.position, r.classRank, r.gradeRank};
    for (const QStringList *list : {&r.courses, &r.scores, &r.events}) {
        for (const QString &text : *list)
            values.append(text);
    }
    return values;
}

int recordId(TDM &dm, const GradeKey &key)
{
    const QueryLease q = dm.borrowCommon();
    // Should an older data set hold two rows for one key, the first is the record.
    q->setSql(QStringLiteral("select id from rxjlSub where rxjlID = ? and nianji = ? and xueqi = ? order by id limit 1"));
    q->open({key.schoolId, key.grade, key.semester});
    // A record that is not found gives 0, which GradeRecordExists(), SaveGradeRecord() and
    // WriteAward() all read as "no record".
    const int id = q->eof() ? 0 : int(q->integer(QStringLiteral("id")));
    return id;
}

School schoolOf(const Query &q)
{
    School s;
    s.id = int(q.integer(QStringLiteral("id")));
    s.name = q.text(QStringLiteral("xuexiao"));
    // The stored grade count is clamped to 1..kMaxGrades, so a stored 0, or a missing value that
    // reads as 0, becomes 1 grade.
    s.gradeCount = qBound(1, int(q.integer(QStringLiteral("njCount"))), kMaxGrades);
    s.enrolled = q.dateTime(QStringLiteral("inDatee")).date();
    s.graduated = q.dateTime(QStringLiteral("outDatee")).date();
    // All kMaxGrades captions are read, including those past gradeCount.
    for (int k = 1; k <= kMaxGrades; ++k)
        s.gradeCaptions[k - 1] = q.text(numbered("nianji", k));
    return s;
}

} // namespace

QString DefaultGradeCaption(int grade)
{
    static const QStringList captions{QStringLiteral("一年级"), QStringLiteral("二年级"), QStringLiteral("三年级"),
                                      QStringLiteral("四年级"), QStringLiteral("五年级"), QStringLiteral("六年级"),
                                      QStringLiteral("七年级"), QStringLiteral("八年级"), QStringLiteral("九年级")};
    // Grades outside 1..9, such as 0 or 10, fall outside the list and give an empty caption.
    return captions.value(grade - 1);
}

QStringList SchoolNames(TDM &dm, int babyId)
{
    const QueryLease q = dm.borrowCommon();
    // The newest school, the one with the highest id, comes first.
    q->setSql(QStringLiteral("select xuexiao from ruxuejilu where xmid = ? order by id desc"));
    q->open({babyId});
    QStringList names;
    for (q->first(); !q->eof(); q->next())
        names.append(q->text(QStringLiteral("xuexiao")));
    return names;
}

int SchoolIdOf(TDM &dm, int babyId, const QString &name)
{
    Query &q = dm.ADOQtemp;
    q.setSql(QStringLiteral("select id from ruxuejilu where xmid = ? and xuexiao = ? order by id limit 1"));
    q.open({babyId, name});
    const int id = q.eof() ? 0 : int(q.integer(QStringLiteral("id")));
    q.close();
    return id;
}

std::optional<School> ReadSchool(TDM &dm, int babyId, const QString &name)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select * from ruxuejilu where xmid = ? and xuexiao = ? order by id limit 1"));
    q->open({babyId, name});
    std::optional<School> school;
    if (!q->eof())
        school = schoolOf(*q);
    return school;
}

bool SchoolExists(TDM &dm, int babyId, const QString &name, int exceptId)
{
    Query &q = dm.ADOQtemp;
    // xuexiao compares without regard to letter case.
    q.setSql(QStringLiteral("select id from ruxuejilu where xmid = ? and xuexiao = ? and id <> ? limit 1"));
    // exceptId leaves out the school being edited, so keeping its own name is not reported as a
    // clash.
    q.open({babyId, name, exceptId});
    const bool exists = !q.eof();
    q.close();
    return exists;
}

int AddSchool(TDM &dm, int babyId, const School &school)
{
    QStringList columns{QStringLiteral("xmid"), QStringLiteral("xuexiao"), QStringLiteral("njCount"),
                        QStringLiteral("inDatee"), QStringLiteral("outDatee")};
    QVariantList values{babyId, school.name, school.gradeCount, school.enrolled, school.graduated};
    // Only the first gradeCount captions are written; later nianji columns are not part of the
    // insert.
    for (int k = 1; k <= school.gradeCount; ++k) {
        columns.append(numbered("nianji", k));
        values.append(school.gradeCaptions.value(k - 1));
    }
    // There is one placeholder per column. For example, 5 fixed columns plus 3 grades give eight.
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(u',');
    dm.RunSql(QStringLiteral("insert into ruxuejilu (%1) values (%2)").arg(columns.join(u','), marks), values);
    return int(dm.db().lastInsertId());
}

bool ChangeSchool(TDM &dm, const School &school)
{
    QStringList sets{QStringLiteral("xuexiao = ?"), QStringLiteral("njCount = ?"), QStringLiteral("inDatee = ?"),
                     QStringLiteral("outDatee = ?")};
    QVariantList values{school.name, school.gradeCount, school.enrolled, school.graduated};
    // Caption columns past the new gradeCount are not touched, so shrinking the count leaves the
    // old captions stored.
    for (int k = 1; k <= school.gradeCount; ++k) {
        sets.append(numbered("nianji", k) + QStringLiteral(" = ?"));
        values.append(school.gradeCaptions.value(k - 1));
    }
    values.append(school.id);
    // The school id is appended last to match the where clause. The result is false when the
    // update counts no row, as for a school deleted meanwhile.
    return dm.RunSqlCount(QStringLiteral("update ruxuejilu set %1 where id = ?").arg(sets.join(u',')), values) > 0;
}

void DeleteSchool(TDM &dm, int schoolId)
{
    // Removing a school also removes all of its semester records.
    dm.RunSqlBatch({{QStringLiteral("delete from ruxuejilu where id = ?"), {schoolId}},
                    {QStringLiteral("delete from rxjlSub where rxjlID = ?"), {schoolId}}});
}

bool GradeRecordExists(TDM &dm, const GradeKey &key)
{
    return recordId(dm, key) != 0;
}

std::optional<GradeRecord> ReadGradeRecord(TDM &dm, const GradeKey &key)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select * from rxjlSub where rxjlID = ? and nianji = ? and xueqi = ? order by id limit 1"));
    q->open({key.schoolId, key.grade, key.semester});
    std::optional<GradeRecord> record;
    if (!q->eof()) {
        GradeRecord r;
        r.start = q->dateTime(QStringLiteral("inDatee")).date();
        r.end = q->dateTime(QStringLiteral("outDatee")).date();
        r.position = q->text(QStringLiteral("zhiwei"));
        r.classRank = q->text(QStringLiteral("quanban"));
        r.gradeRank = q->text(QStringLiteral("quanji"));
        for (int k = 1; k <= kCourses; ++k) {
            r.courses[k - 1] = q->text(numbered("kecheng", k));
            r.scores[k - 1] = q->text(numbered("fenshu", k));
        }
        for (int k = 1; k <= kEvents; ++k)
            r.events[k - 1] = q->text(numbered("dashijian", k));
        for (int k = 1; k <= kAwards; ++k)
            r.awards[k - 1] = q->text(numbered("jiangzhuang", k));
        record = r;
    }
    return record;
}

QString ReadGradeColumn(TDM &dm, const GradeKey &key, const QString &column)
{
    // Column names come from the program, never from the user.
    QStringList known = recordColumns();
    for (int k = 1; k <= kAwards; ++k)
        known.append(numbered("jiangzhuang", k));
    // An unknown name gives an empty text before any SQL is built, so only listed column names
    // ever reach the %1 below.
    if (!known.contains(column))
        return {};
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select %1 from rxjlSub where rxjlID = ? and nianji = ? and xueqi = ? order by id limit 1")
                 .arg(column));
    q->open({key.schoolId, key.grade, key.semester});
    const QString value = q->eof() ? QString() : q->text(column);
    return value;
}

SaveOutcome SaveGradeRecord(TDM &dm, const GradeKey &key, const GradeRecord &record)
{
    const QStringList columns = recordColumns();
    QVariantList values = recordValues(record);
    // The record lookup and the write run in one transaction.
    Transaction tx(dm.db());
    const int id = recordId(dm, key);
    SaveOutcome outcome = SaveOutcome::Updated;
    if (id != 0) {
        values.append(id);
        // Joining with " = ?, " and adding " = ?" turns the columns a and b into "a = ?, b = ?
        // where id = ?"; the id appended last fills the final mark.
        dm.RunSql(QStringLiteral("update rxjlSub set %1 = ? where id = ?").arg(columns.join(QStringLiteral(" = ?, "))),
                  values);
    } else {
        // Only into a school that still exists: a record never hangs on nothing.
        const QVariantList keyValues{key.schoolId, key.grade, key.semester};
        // Three marks carry the key and the rest carry the record values. The extra schoolId fills
        // the mark in the exists test, and when the school row is gone the insert counts 0 rows,
        // which gives SchoolGone.
        const QString marks = QStringList(columns.size() + 3, QStringLiteral("?")).join(u',');
        const int inserted = dm.RunSqlCount(
            QStringLiteral("insert into rxjlSub (rxjlID, nianji, xueqi, %1) select %2 "
                           "where exists (select 1 from ruxuejilu where id = ?)")
                .arg(columns.join(u','), marks),
            keyValues + values + QVariantList{key.schoolId});
        outcome = inserted > 0 ? SaveOutcome::Inserted : SaveOutcome::SchoolGone;
    }
    tx.commit();
    return outcome;
}

bool WriteAward(TDM &dm, const GradeKey &key, int slot, const QString &value)
{
    // A slot outside 1..kAwards is refused before any query runs.
    if (slot < 1 || slot > kAwards)
        return false;
    const int id = recordId(dm, key);
    if (id == 0)
        return false;
    // Only that slot's award column changes; without a record for the key nothing is written and
    // the result is false.
    return dm.RunSqlCount(QStringLiteral("update rxjlSub set %1 = ? where id = ?").arg(numbered("jiangzhuang", slot)),
                          {value, id})
           > 0;
}
