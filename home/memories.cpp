/*
 * Chooses the 那年今天 memories. ReadKeptAround reads each table once per source (the family's themes,
 * then each baby's photos, sayings and firsts), limited to a window around today's month in each
 * earlier year. PickMemories places every item on its anniversary nearest to today. nearestDay
 * then picks a single day in three widening tries. The chosen items are sorted newest year first,
 * and the heading says which try matched. MemoryCaption and MemoryKindName then word each item for
 * the strip.
 */
#include "home/memories.h"

#include "dailyphoto/dailyphotos.h"
#include "diary/thememedia.h"
#include "firsts/firsts.h"
#include "storage/datamodule.h"
#include "storage/query.h"

#include <algorithm>
#include <functional>

namespace {

// A week on either side of today. It sets both how far a near day may be and how far each year's
// read window reaches past the month.
constexpr int kNearDays = 7;

// An item placed on its nearest anniversary. item points into the list given to PickMemories, so
// that list must outlive the Placed values.
struct Placed
{
    const KeptItem *item = nullptr;
    QDate day; // the day of this year (or the next or last) it comes back on
    int distance = 0;
};

// The coming-back day nearest to today, at least a year after the item was kept.
Placed place(const KeptItem &item, const QDate &today)
{
    Placed best;
    // Last year, this year and next year are tried, so a near day across New Year counts. Example:
    // kept 2022-12-30 and today 2024-01-02, so 2023-12-30 is 3 days away and beats 2024-12-30 at
    // 363.
    for (int year = today.year() - 1; year <= today.year() + 1; ++year) {
        const QDate day = AnniversaryIn(item.date, year);
        // Anniversaries less than a year after keeping are skipped, so something kept last
        // December does not come back a few days later.
        if (year - item.date.year() < 1)
            continue;
        const int distance = int(qAbs(today.daysTo(day)));
        if (!best.item || distance < best.distance)
            best = {&item, day, distance};
    }
    return best;
}

// The items of the day nearest to today among placed that pass keep; on a tie the day
// before today wins.
QList<Placed> nearestDay(const QList<Placed> &placed, const std::function<bool(const Placed &)> &keep)
{
    const Placed *best = nullptr;
    for (const Placed &p : placed) {
        // The first pass finds the nearest kept day. When two days are equally far before and
        // after today, the earlier one wins.
        if (keep(p) && (!best || p.distance < best->distance || (p.distance == best->distance && p.day < best->day)))
            best = &p;
    }
    QList<Placed> day;
    // The second pass collects every item on that day, which may come from several years and
    // sources.
    for (const Placed &p : placed) {
        if (best && p.day == best->day && keep(p))
            day.append(p);
    }
    return day;
}

QString monthDay(const QDate &day)
{
    return QStringLiteral("%1月%2日").arg(day.month()).arg(day.day());
}

QString headingOf(MemoryMatch match, const QDate &day)
{
    switch (match) {
    case MemoryMatch::ThisDay:
        return QStringLiteral("那年今天");
    case MemoryMatch::NearDay:
        return QStringLiteral("往年的今天没有记录，这是离今天最近的一天：往年的%1").arg(monthDay(day));
    case MemoryMatch::SameMonth:
        return QStringLiteral("往年的今天和前后一周都没有记录，这是往年%1月的回忆：%2").arg(day.month()).arg(monthDay(day));
    case MemoryMatch::Nothing:
        break;
    }
    // MemoryMatch::Nothing falls through to this invitation.
    return QStringLiteral("往年的这个月还没有记录。今天记下的照片、日记、童言和第一次，明年的今天会在这里出现。");
}

// Each year's window: today's month with a week on either side.
QList<std::pair<QDate, QDate>> windows(int firstYear, const QDate &today)
{
    QList<std::pair<QDate, QDate>> list;
    // One window per earlier year, starting from the first kept year. Example: today 2025-03-10
    // and first year 2023 give 2023-02-22 to 2023-04-08 and 2024-02-23 to 2024-04-08, each end
    // excluded.
    for (int year = firstYear; year < today.year(); ++year) {
        const QDate first(year, today.month(), 1);
        list.append({first.addDays(-kNearDays), first.addMonths(1).addDays(kNearDays)});
    }
    return list;
}

// "(datee >= ? and datee < ?) or ...", with its parameters appended to params.
QString windowsClause(const QList<std::pair<QDate, QDate>> &ranges, QVariantList &params)
{
    QStringList terms;
    for (const auto &[from, to] : ranges) {
        terms.append(QStringLiteral("(datee >= ? and datee < ?)"));
        // Parameters are appended in the same order as the placeholders, after anything the caller
        // already put in params.
        params << from << to;
    }
    return QStringLiteral("(") + terms.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

int firstYearOf(TDM &dm, const QString &table, int babyId)
{
    const QueryLease q = dm.borrowCommon();
    // babyId 0 reads the whole table, which is how the family's themes are read.
    q->setSql(babyId ? QStringLiteral("select min(datee) as d from %1 where xmid = ?").arg(table)
                     : QStringLiteral("select min(datee) as d from %1").arg(table));
    q->open(babyId ? QVariantList{babyId} : QVariantList{});
    const QDate first = q->dateTime(QStringLiteral("d")).date();
    // With no rows the date is invalid and the year is 0.
    return first.isValid() ? first.year() : 0;
}

// The rows of a table kept in the windows of the earlier years; read(q) turns a row into items.
void readWindows(TDM &dm, const QString &select, const QString &table, int babyId, const QDate &today,
                 const std::function<void(Query &)> &read)
{
    const int firstYear = firstYearOf(dm, table, babyId);
    // There is no year before today's to look in; returning here also keeps the or-clause from
    // being empty.
    if (firstYear == 0 || firstYear >= today.year())
        return;
    QVariantList params;
    // babyId goes first because its placeholder comes before the windows' placeholders.
    if (babyId)
        params << babyId;
    const QString where = windowsClause(windows(firstYear, today), params);
    const QueryLease q = dm.borrowCommon();
    q->setSql(select + (babyId ? QStringLiteral(" where xmid = ? and ") : QStringLiteral(" where ")) + where
              + QStringLiteral(" order by datee, id"));
    q->open(params);
    for (q->first(); !q->eof(); q->next())
        read(*q);
}

void readThemes(TDM &dm, const QDate &today, QList<KeptItem> &kept)
{
    readWindows(dm, QStringLiteral("select id, title, datee, tupianDir, tupianFlag, rijiName, rijiFlag from tupianriji"),
                QStringLiteral("tupianriji"), 0, today, [&kept](Query &q) {
                    KeptItem theme;
                    theme.date = q.dateTime(QStringLiteral("datee")).date();
                    theme.id = q.integer(QStringLiteral("id"));
                    theme.text = q.text(QStringLiteral("title")).trimmed();
                    const QString pictures = q.text(QStringLiteral("tupianDir")).trimmed();
                    // One theme row can give two items, its pictures and its diary page. Each one
                    // is added only when its name is filled in and its flag is set.
                    if (!pictures.isEmpty() && q.integer(QStringLiteral("tupianFlag")) != 0) {
                        theme.kind = MemoryKind::ThemePictures;
                        theme.picture = ThemeMediaFolder(ThemeMedia::Pictures, pictures);
                        kept.append(theme);
                    }
                    if (!q.text(QStringLiteral("rijiName")).trimmed().isEmpty() && q.integer(QStringLiteral("rijiFlag")) != 0) {
                        theme.kind = MemoryKind::DiaryPage;
                        // The diary item is the same copy with the pictures' folder cleared.
                        theme.picture.clear();
                        kept.append(theme);
                    }
                });
}

void readBabyItems(TDM &dm, int babyId, const QString &name, const QDate &today, QList<KeptItem> &kept)
{
    auto item = [&](MemoryKind kind, Query &q) {
        KeptItem i;
        i.kind = kind;
        i.date = q.dateTime(QStringLiteral("datee")).date();
        i.id = q.integer(QStringLiteral("id"));
        i.babyId = babyId;
        i.babyName = name;
        return i;
    };
    readWindows(dm, QStringLiteral("select id, datee, fn from onepic"), QStringLiteral("onepic"), babyId, today,
                [&](Query &q) {
                    KeptItem photo = item(MemoryKind::DailyPhoto, q);
                    photo.picture = DailyPhotoPath(q.text(QStringLiteral("fn")));
                    kept.append(photo);
                });
    readWindows(dm, QStringLiteral("select id, datee, trty from tongrentongyu"), QStringLiteral("tongrentongyu"), babyId,
                today, [&](Query &q) {
                    KeptItem saying = item(MemoryKind::Saying, q);
                    saying.text = q.text(QStringLiteral("trty"));
                    kept.append(saying);
                });
    readWindows(dm, QStringLiteral("select id, datee, neirong, tupian1, tupian2, tupian3 from diyici"),
                QStringLiteral("diyici"), babyId, today, [&](Query &q) {
                    KeptItem first = item(MemoryKind::First, q);
                    first.text = q.text(QStringLiteral("neirong"));
                    // The first non-blank slot among the three becomes the item's picture; later
                    // slots are ignored.
                    for (const char *slot : {"tupian1", "tupian2", "tupian3"}) {
                        const QString stored = q.text(QLatin1String(slot)).trimmed();
                        if (first.picture.isEmpty() && !stored.isEmpty())
                            first.picture = FirstPicturePath(stored);
                    }
                    kept.append(first);
                });
}

} // namespace

QDate AnniversaryIn(const QDate &kept, int year)
{
    const QDate day(year, kept.month(), kept.day());
    return day.isValid() ? day : QDate(year, 2, 28);
}

MemoryPick PickMemories(const QList<KeptItem> &kept, const QDate &today)
{
    QList<Placed> placed;
    for (const KeptItem &item : kept) {
        // Only valid dates from earlier years are placed; anything kept this year cannot come back
        // yet.
        if (item.date.isValid() && item.date.year() < today.year()) {
            const Placed p = place(item, today);
            if (p.item)
                placed.append(p);
        }
    }
    MemoryPick pick;
    // Three tries, each wider than the last: an exact anniversary, the nearest within a week, then
    // the nearest in today's month. The first try that finds something sets match.
    QList<Placed> day = nearestDay(placed, [](const Placed &p) { return p.distance == 0; });
    pick.match = MemoryMatch::ThisDay;
    if (day.isEmpty()) {
        day = nearestDay(placed, [](const Placed &p) { return p.distance <= kNearDays; });
        pick.match = MemoryMatch::NearDay;
    }
    if (day.isEmpty()) {
        day = nearestDay(placed, [&today](const Placed &p) { return p.day.month() == today.month(); });
        pick.match = MemoryMatch::SameMonth;
    }
    if (day.isEmpty())
        pick.match = MemoryMatch::Nothing;
    else
        pick.day = day.first().day;
    // Newest kept year first. The sort is stable, so items of one date keep the order
    // ReadKeptAround gave them, with themes ahead of each baby's items.
    std::stable_sort(day.begin(), day.end(), [](const Placed &a, const Placed &b) { return a.item->date > b.item->date; });
    for (const Placed &p : day)
        pick.items.append(*p.item);
    pick.heading = headingOf(pick.match, pick.day);
    return pick;
}

QString MemoryCaption(const KeptItem &item, const MemoryPick &pick)
{
    // Years count from the day shown, not from today: an item of 2021-12-30 shown on 2023-12-30
    // gives 2.
    const int years = pick.day.year() - item.date.year();
    if (pick.match == MemoryMatch::ThisDay)
        return QStringLiteral("%1年前的今天").arg(years);
    return QStringLiteral("%1年前的%2").arg(years).arg(monthDay(item.date));
}

QString MemoryKindName(MemoryKind kind)
{
    switch (kind) {
    case MemoryKind::DailyPhoto:
        return QStringLiteral("每日一相");
    case MemoryKind::ThemePictures:
        return QStringLiteral("主题图片");
    case MemoryKind::DiaryPage:
        return QStringLiteral("日记");
    case MemoryKind::Saying:
        return QStringLiteral("童言");
    case MemoryKind::First:
        break;
    }
    return QStringLiteral("第一次");
}

QList<KeptItem> ReadKeptAround(TDM &dm, const QDate &today)
{
    QList<KeptItem> kept;
    if (!dm.isConnected())
        return kept;
    readThemes(dm, today, kept);
    // Themes first, then each baby in the order of the baby list.
    for (const auto &[id, name] : dm.Babies())
        readBabyItems(dm, id, name, today, kept);
    return kept;
}
