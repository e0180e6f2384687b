#pragma once

#include <QString>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

// The bare SQLCipher C API, opened with the key and settings the program uses: the
// baseline the benchmarks print our figures next to.
inline sqlite3 *OpenBareDatabase(const QString &path, const QString &key)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray k = key.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768", nullptr, nullptr,
                 nullptr);
    return db;
}
