#pragma once

#include <QString>
#include <QVariantList>

class Query;
class TDM;
class QDate;

// The child's sayings are listed twenty to a page, in a total order (date, then entry
// order), so that pages neither overlap nor skip a saying.

constexpr int kSayingsPerPage = 20;
/// The characters trty holds.
constexpr int kSayingMaxLength = 255;

/// Pages for count sayings: at least one (an empty first page).
int WordPageCount(qint64 count);

/// The baby's number of pages, counted with query.
int CountWordPages(Query &query, int babyId);

/// The page to show after the list changed: the previous one while it still exists,
/// else the last one (never below page 1).
int ChooseWordPage(int previous, int pageCount);

struct WordsPageStatement
{
    QString sql;
    QVariantList params;
};

/// The select of page (from 1) of the baby's sayings, newest first when newestFirst,
/// else oldest first; sayings of one date always in the order they were entered.
WordsPageStatement WordsPageSql(int babyId, int page, bool newestFirst);

/// Characters of a saying as the database counts them (a character outside the Basic
/// Multilingual Plane counts once).
int SayingLength(const QString &saying);
bool SayingFits(const QString &saying);

/// Adds a saying of the baby on date.
void InsertSaying(TDM &dm, int babyId, const QDate &date, const QString &saying);
