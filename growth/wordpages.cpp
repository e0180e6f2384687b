/*
 * Pages the baby's sayings. It counts them into pages, chooses which page to keep showing after
 * the list changes, builds the select for one page, measures a saying against the column's limit
 * and inserts a saying. WordPageCount and WordsPageSql both use kSayingsPerPage, so the page count
 * and the offsets agree.
 */
#include "growth/wordpages.h"

#include "storage/datamodule.h"
#include "storage/query.h"

int WordPageCount(qint64 count)
{
    // Whole pages, plus one for a remainder, and one page when there are no sayings at all: 40
    // gives 2, 41 gives 3, 0 gives 1.
    const qint64 pages = count / kSayingsPerPage + ((count % kSayingsPerPage != 0 || count == 0) ? 1 : 0);
    return int(pages);
}

int CountWordPages(Query &query, int babyId)
{
    query.setSql(QStringLiteral("select count(id) as c from tongrentongyu where xmid = ?"));
    query.open({babyId});
    const qint64 count = query.eof() ? 0 : query.integer(QStringLiteral("c"));
    query.close();
    return WordPageCount(count);
}

int ChooseWordPage(int previous, int pageCount)
{
    const int page = previous <= pageCount ? previous : pageCount;
    return qMax(1, page);
}

WordsPageStatement WordsPageSql(int babyId, int page, bool newestFirst)
{
    const QString order = newestFirst ? QStringLiteral("datee desc, id asc") : QStringLiteral("datee asc, id asc");
    // Page 3 skips 40 rows, and a page below 1 is read as page 1.
    const qint64 skip = qint64(qMax(1, page) - 1) * kSayingsPerPage;
    return {QStringLiteral("select * from tongrentongyu where xmid = ? order by %1 limit ? offset ?").arg(order),
            {babyId, kSayingsPerPage, skip}};
}

int SayingLength(const QString &saying)
{
    // toUcs4 joins a surrogate pair into one code point, so an emoji counts 1 rather than 2.
    return int(saying.toUcs4().size());
}

bool SayingFits(const QString &saying)
{
    return SayingLength(saying) <= kSayingMaxLength;
}

void InsertSaying(TDM &dm, int babyId, const QDate &date, const QString &saying)
{
    dm.RunSql(QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (?, ?, ?)"), {babyId, date, saying});
}
