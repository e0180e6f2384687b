/*
 * Gathers one baby's album material for a period. CollectAlbumMaterial first reads the name, birth
 * date and avatar, then lays out one empty month for every calendar month the period touches.
 * After that it fills only the parts the parent chose. Each database reader fetches rows by a
 * string range on datee and rechecks the parsed day with inPeriod before filing it. monthOf finds
 * a day's month by arithmetic from the period's first month, so it depends on that layout.
 */
#include "album/albummaterial.h"

#include "album/storedday.h"
#include "dailyphoto/dailyphotos.h"
#include "diary/diarypages.h"
#include "diary/thememedia.h"
#include "firsts/firsts.h"
#include "profile/babyprofile.h"
#include "storage/datamodule.h"

namespace {

// Stored dates read "yyyy-MM-dd HH:mm:ss"; "~" sorts after every character of a time,
// so [first day, last day + "~") holds the whole period and the datee indexes serve it.
QVariantList storedRange(const AlbumPeriod &period)
{
    // For 2023-03-01 to 2023-03-31 the range is ["2023-03-01", "2023-03-31~"), which takes in
    // "2023-03-31 23:59:59".
    return {period.from.toString(QStringLiteral("yyyy-MM-dd")),
            period.to.toString(QStringLiteral("yyyy-MM-dd")) + u'~'};
}

bool inPeriod(const AlbumPeriod &period, const QDate &day)
{
    // A stored date that did not parse gives an invalid day, which is left out.
    return day.isValid() && day >= period.from && day <= period.to;
}

QList<AlbumMonth> emptyMonths(const AlbumPeriod &period)
{
    QList<AlbumMonth> months;
    // Starting on the first of the month lets the last, partial month pass the test; 2023-03-15 to
    // 2024-03-14 gives 13 months, March 2023 to March 2024.
    for (QDate d(period.from.year(), period.from.month(), 1); d <= period.to; d = d.addMonths(1))
        months.append({d.year(), d.month(), {}, {}, {}, {}});
    return months;
}

AlbumMonth &monthOf(AlbumMaterial &m, const QDate &day)
{
    const QDate first(m.period.from.year(), m.period.from.month(), 1);
    // With the period starting 2023-03-15, the day 2024-01-05 gives (2024 − 2023) × 12 + 1 − 3 =
    // 10, the eleventh month. Callers pass only days inside the period, since any other day falls
    // outside the list.
    const int index = (day.year() - first.year()) * 12 + day.month() - first.month();
    return m.months[index];
}

void collectPhotos(TDM &dm, int babyId, AlbumMaterial &m)
{
    for (AlbumMonth &month : m.months) {
        for (const DailyPhoto &photo : DailyPhotosOf(dm, babyId, month.year, month.month)) {
            // The first and last months can reach past the period, so each photo's day is checked
            // again.
            if (inPeriod(m.period, photo.day))
                month.photos.append({photo.day, DailyPhotoPath(photo.fileName)});
        }
    }
}

void collectThemes(TDM &dm, AlbumMaterial &m)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select title, datee, leibie, tupianDir, rijiName from tupianriji"
                             " where datee >= ? and datee < ? order by datee, id"));
    q->open(storedRange(m.period));
    for (q->first(); !q->eof(); q->next()) {
        const QDate day = AlbumStoredDay(q->text(QStringLiteral("datee")));
        if (!inPeriod(m.period, day))
            continue;
        AlbumTheme theme{q->text(QStringLiteral("title")).trimmed(), day, q->text(QStringLiteral("leibie")).trimmed(),
                         {}, {}};
        const QString folder = ThemeMediaFolder(ThemeMedia::Pictures, q->text(QStringLiteral("tupianDir")).trimmed());
        if (!folder.isEmpty())
            theme.picturePaths = ListFolderFiles(folder);
        const QString diary = q->text(QStringLiteral("rijiName")).trimmed();
        // A theme may name a diary page that does not exist; its path is kept only when the page
        // does.
        if (DiaryPageExists(diary))
            theme.diaryPath = DiaryPagePath(diary);
        monthOf(m, day).themes.append(theme);
    }
}

void collectSayings(TDM &dm, int babyId, AlbumMaterial &m)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select datee, trty, duoda from tongrentongyu"
                             " where xmid = ? and datee >= ? and datee < ? order by datee, id"));
    // The baby id comes first, matching the placeholder order of the statement.
    q->open(QVariantList{babyId} + storedRange(m.period));
    for (q->first(); !q->eof(); q->next()) {
        const QDate day = AlbumStoredDay(q->text(QStringLiteral("datee")));
        if (inPeriod(m.period, day))
            monthOf(m, day).sayings.append(
                {day, q->text(QStringLiteral("trty")).trimmed(), q->text(QStringLiteral("duoda")).trimmed()});
    }
}

void collectFirsts(TDM &dm, int babyId, AlbumMaterial &m)
{
    for (const FirstRecord &first : ReadFirsts(dm, babyId)) {
        if (!inPeriod(m.period, first.date))
            continue;
        QString picture;
        // Only the first non-empty picture name of a first is used.
        for (const QString &name : first.pictures) {
            if (!name.isEmpty()) {
                picture = FirstPicturePath(name);
                break;
            }
        }
        monthOf(m, first.date).firsts.append({first.date, first.what, first.note, picture});
    }
}

QList<AlbumMeasure> readMeasures(TDM &dm, int babyId, const AlbumPeriod &period, const QString &table,
                                 const QString &column)
{
    QList<AlbumMeasure> list;
    const QueryLease q = dm.borrowCommon();
    // The table and column go into the statement text; the measure is read back under the alias v
    // and converted to a number.
    q->setSql(QStringLiteral("select datee, %2 as v from %1 where xmid = ? and datee >= ? and datee < ?"
                             " order by datee, id")
                  .arg(table, column));
    q->open(QVariantList{babyId} + storedRange(period));
    for (q->first(); !q->eof(); q->next()) {
        const QDate day = AlbumStoredDay(q->text(QStringLiteral("datee")));
        if (inPeriod(period, day))
            list.append({day, q->value(QStringLiteral("v")).toDouble()});
    }
    return list;
}

QString avatarOf(TDM &dm, int babyId)
{
    // The first avatar row with a non-blank value wins; without one, the path stays empty and the
    // cover shows no avatar.
    for (const ProfileRow &row : LoadProfileRows(dm, babyId)) {
        if (row.name == ProfileFields::Avatar && !row.value.trimmed().isEmpty())
            return AvatarPath(row.value.trimmed());
    }
    return {};
}

QString babyNameOf(TDM &dm, int babyId)
{
    for (const auto &[id, name] : dm.Babies()) {
        if (id == babyId)
            return name;
    }
    return {};
}

} // namespace

AlbumPeriod YearOfAge(const QDate &birth, int years)
{
    if (!birth.isValid() || years < 0)
        return {};
    // For a baby born 2021-05-10, year 0 runs from 2021-05-10 to 2022-05-09. An invalid birth date
    // or a negative count gives an invalid period.
    return {birth.addYears(years), birth.addYears(years + 1).addDays(-1)};
}

AlbumPeriod CalendarYear(int year)
{
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

QString AlbumPeriodProblem(const AlbumPeriod &period)
{
    if (!period.from.isValid() || !period.to.isValid())
        return QStringLiteral("请选择纪念册的起止日期。");
    if (period.from > period.to)
        return QStringLiteral("开始日期不能晚于结束日期。");
    // From 2021-01-01, an end of 2023-12-31 passes while 2024-01-01 is refused, so three full
    // years is the most.
    if (period.from.addYears(3) <= period.to)
        return QStringLiteral("一本纪念册最多收三年，请缩短时间范围。");
    return {};
}

AlbumMaterial CollectAlbumMaterial(TDM &dm, int babyId, const AlbumPeriod &period, const AlbumParts &parts)
{
    AlbumMaterial m;
    m.period = period;
    m.parts = parts;
    m.babyName = babyNameOf(dm, babyId);
    m.birth = ReadBabyFacts(dm, babyId).birth;
    m.avatarPath = avatarOf(dm, babyId);
    m.months = emptyMonths(period);
    // Parts that were not chosen stay as empty lists.
    if (parts.calendars)
        collectPhotos(dm, babyId, m);
    if (parts.themes)
        collectThemes(dm, m);
    if (parts.sayings)
        collectSayings(dm, babyId, m);
    if (parts.firsts)
        collectFirsts(dm, babyId, m);
    if (parts.growth) {
        m.heights = readMeasures(dm, babyId, period, QStringLiteral("shengaojilu"), QStringLiteral("shengao"));
        m.weights = readMeasures(dm, babyId, period, QStringLiteral("tizhongjilu"), QStringLiteral("tizhong"));
    }
    if (parts.school)
        m.semesters = CollectAlbumSemesters(dm, babyId, period);
    return m;
}
