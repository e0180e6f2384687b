#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Query;

/// The four kinds of growth record, each with its table and its grid.
enum class GrowthKind { Vaccinations = 0, Heights = 1, Weights = 2, Health = 3 };

/// The two measurement charts.
enum class GrowthChart { Height, Weight };

QString GrowthTable(GrowthKind kind);

/// Whether an order selector's text asks for the newest rows first.
bool IsNewestFirst(const QString &orderText);

/// The list of one baby's records of kind (the baby id is the one parameter), newest
/// first when orderText says so and oldest first otherwise. Rows of one date come in
/// the order they were entered, reversed with the dates.
QString GrowthListSql(GrowthKind kind, const QString &orderText);

/// One measurement of a chart.
struct GrowthPoint
{
    QDate date;
    double value = 0.0;

    bool operator==(const GrowthPoint &) const = default;
};

/// The baby's measurements for chart, oldest first (rows of one date in the order they
/// were entered), read with query.
QList<GrowthPoint> ReadGrowthPoints(Query &query, GrowthChart chart, int babyId);
