/*
 * Maps the growth record kinds to their tables and builds the SQL that reads one baby's rows. That
 * is either the grid list in the chosen order or a chart's measurements in date order.
 */
#include "growth/growthrecords.h"

#include "storage/query.h"

QString GrowthTable(GrowthKind kind)
{
    switch (kind) {
    case GrowthKind::Vaccinations:
        return QStringLiteral("ymiaojlu");
    case GrowthKind::Heights:
        return QStringLiteral("shengaojilu");
    case GrowthKind::Weights:
        return QStringLiteral("tizhongjilu");
    case GrowthKind::Health:
        return QStringLiteral("jiankang");
    }
    // An enum value outside the four kinds gives an empty table name.
    return {};
}

bool IsNewestFirst(const QString &orderText)
{
    return orderText == QStringLiteral("按日期降序");
}

QString GrowthListSql(GrowthKind kind, const QString &orderText)
{
    // The id breaks ties between rows of one date, sorted in the same direction as the date.
    const QString order = IsNewestFirst(orderText) ? QStringLiteral("datee desc, id desc")
                                                   : QStringLiteral("datee asc, id asc");
    return QStringLiteral("select * from %1 where xmid = ? order by %2").arg(GrowthTable(kind), order);
}

QList<GrowthPoint> ReadGrowthPoints(Query &query, GrowthChart chart, int babyId)
{
    // Both queries rename their columns y and x, so one read loop serves both tables.
    const QString sql = chart == GrowthChart::Height
                            ? QStringLiteral("select datee as y, shengao as x from shengaojilu where xmid = ? "
                                             "order by datee, id")
                            : QStringLiteral("select datee as y, tizhong as x from tizhongjilu where xmid = ? "
                                             "order by datee, id");
    QList<GrowthPoint> points;
    query.setSql(sql);
    query.open({babyId});
    for (query.first(); !query.eof(); query.next())
        points.append({query.dateTime(QStringLiteral("y")).date(), query.number(QStringLiteral("x"))});
    query.close();
    return points;
}
