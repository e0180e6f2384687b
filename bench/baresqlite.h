#pragma once

#include <benchmark/benchmark.h>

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

// An open bare connection, closed when it goes.
class BareDatabase
{
public:
    BareDatabase(const QString &path, const QString &key)
        : m_db(OpenBareDatabase(path, key))
    {}
    ~BareDatabase() { sqlite3_close_v2(m_db); }
    BareDatabase(const BareDatabase &) = delete;
    BareDatabase &operator=(const BareDatabase &) = delete;

    operator sqlite3 *() const { return m_db; }

private:
    sqlite3 *m_db;
};

// One prepared statement of the bare API, finalized when it goes. Binding copies the
// value, as the program's own layer does.
class BareStatement
{
public:
    BareStatement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr); }
    BareStatement(sqlite3 *db, const QString &sql)
        : BareStatement(db, sql.toUtf8().constData())
    {}
    ~BareStatement() { sqlite3_finalize(m_st); }
    BareStatement(const BareStatement &) = delete;
    BareStatement &operator=(const BareStatement &) = delete;

    BareStatement &bind(int index, int value)
    {
        sqlite3_bind_int(m_st, index, value);
        return *this;
    }
    BareStatement &bind(int index, double value)
    {
        sqlite3_bind_double(m_st, index, value);
        return *this;
    }
    BareStatement &bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }

    bool next() { return sqlite3_step(m_st) == SQLITE_ROW; }
    int intAt(int column) const { return sqlite3_column_int(m_st, column); }

    /// Steps once and reads the first column as a number; the statement can run again.
    double number()
    {
        const double value = next() ? sqlite3_column_double(m_st, 0) : 0.0;
        sqlite3_reset(m_st);
        return value;
    }

    /// Steps through every row reading every cell as text, as a grid reads it; the
    /// number of rows.
    int readEveryCell()
    {
        int rows = 0;
        for (; next(); ++rows) {
            for (int c = 0; c < sqlite3_column_count(m_st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(m_st, c));
        }
        sqlite3_reset(m_st);
        return rows;
    }

private:
    sqlite3_stmt *m_st = nullptr;
};
