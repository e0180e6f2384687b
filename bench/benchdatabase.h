#pragma once

// How the benchmarks make their databases: once per run, in a folder that lives as long
// as the run, with the key and settings the program uses. A benchmark has nobody to tell
// about a failure, so every failure ends it.

#include "storage/database.h"
#include "storage/programlayout.h"

#include <QString>

#include <functional>

namespace BenchDatabase {

inline QString key()
{
    return QStringLiteral("bench-key");
}

/// Creates bbfile50.dat in folder, lets fill write its rows in one transaction, then
/// gathers the planner's statistics. Returns the database's path.
inline QString create(const QString &folder, const std::function<void(Database &)> &fill)
{
    const QString path = folder + QStringLiteral("/bbfile50.dat");
    QString error;
    if (!CreateDatabase(path, key(), &error))
        qFatal("%s", qPrintable(error));
    Database db;
    db.open(path, key());
    Transaction tx(db);
    fill(db);
    tx.commit();
    db.execScript(QStringLiteral("ANALYZE"));
    return path;
}

} // namespace BenchDatabase
