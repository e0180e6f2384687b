#pragma once

#include "ledger/expensequeries.h"

#include <QList>
#include <QPair>

class Database;
class TDM;

// The statements behind the lucky-money page: its list and the yearly sums of its chart.

/// The filter's first item, which lists every gift.
QString AllYearsText();

/// A list that holds no row: opening it tells a grid the gift fields.
SqlStatement LuckyMoneyFieldsStatement();

/// Adds a gift row: values are xmid, datee, jine, beizhu. Returns its id.
qint64 InsertGift(TDM &dm, const QVariantList &values);

/// The baby's gifts, all of them when yearText reads "全部", otherwise those of the
/// year whose number the text holds (a text without digits finds nothing). Newest
/// first only for exactly "按日期降序".
SqlStatement LuckyMoneyListStatement(int babyId, const QString &yearText, const QString &orderText);

/// The distinct years of the baby's gifts, ascending.
QList<int> LuckyMoneyYears(Database &db, int babyId);

/// (year, sum of jine) for every year of the baby's gifts, ascending.
QList<QPair<int, double>> LuckyMoneyYearSums(Database &db, int babyId);
