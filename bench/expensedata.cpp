/*
 * Builds the benchmark expense database on first request and hands out its path and key, so every
 * benchmark in a run reads the same 200,000 seeded rows.
 */
#include "bench/expensedata.h"

#include "bench/benchdatabase.h"
#include "storage/database.h"
#include "storage/programlayout.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace BenchData {

QString key()
{
    return BenchDatabase::key();
}

QString databasePath()
{
    static QTemporaryDir dir;
    // Both statics are set up once, on the first call; the folder lives until the program ends, so
    // later calls get the same file.
    static const QString path = [] {
        return BenchDatabase::create(dir.path(), [](Database &db) {
            QRandomGenerator random(42);
            const QStringList projects{QStringLiteral("奶粉"), QStringLiteral("尿布"), QStringLiteral("玩具"),
                                       QStringLiteral("衣服"), QStringLiteral("医药"), QStringLiteral("早教")};
            const QDate first(kFirstYear, 1, 1);
            // From 2012-01-01 to 2027-01-01 is 5479 days, so the random offsets run from 0 to 5478
            // and the latest date is 2026-12-31.
            const int days = int(first.daysTo(QDate(kFirstYear + kYears, 1, 1)));
            Statement insert(db.handle(), QStringLiteral("insert into xiaofei (xingmu, jine, beizhu, xmid, datee) "
                                                         "values (?,?,?,?,?)"));
            for (int i = 0; i < kRows; ++i) {
                insert.reset();
                // Row 7 gets project 7 % 6 = 1 and baby 1 + 7 % 10 = 8. Amounts run from 0.01 to
                // 499.99.
                insert.bindAll({projects.at(i % projects.size()), double(random.bounded(1, 50000)) / 100.0,
                                QStringLiteral("备注%1").arg(i % 97), 1 + i % kBabies,
                                first.addDays(random.bounded(days))});
                insert.step();
            }
        });
    }();
    return path;
}

} // namespace BenchData
