#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class Database;

/// The general-purpose query object: set a statement, open it to read its rows (all
/// fetched at once), or execute it as a command. It keeps no state between uses.
class Query
{
public:
    explicit Query(Database &db);

    void setSql(const QString &sql) { m_sql = sql; }
    const QString &sql() const { return m_sql; }

    void open(const QVariantList &params = {}); // throws DbError
    int exec(const QVariantList &params = {});  // returns changed rows; throws DbError
    void close();
    bool isOpen() const { return m_open; }

    int recordCount() const { return int(m_rows.size()); }
    void first() { m_current = 0; }
    void next() { ++m_current; }
    bool eof() const { return m_current >= int(m_rows.size()); }

    /// Column of the current row by name (case-blind); NULL reads as an invalid value.
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    qint64 integer(const QString &column) const;
    double number(const QString &column) const;
    QDateTime dateTime(const QString &column) const;

private:
    int columnIndex(const QString &column) const;

    Database &m_db;
    QString m_sql;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    int m_current = 0;
    bool m_open = false;
    bool m_lent = false;
    friend class QueryLease;
};

// Lends a shared query object to one scope. Two borrowers at once would read each
// other's rows, so borrowing a query that is still lent throws; the query is closed
// when the lease ends, however the scope is left.
class QueryLease
{
public:
    explicit QueryLease(Query &query);
    ~QueryLease();
    QueryLease(const QueryLease &) = delete;
    QueryLease &operator=(const QueryLease &) = delete;

    Query &operator*() const { return m_query; }
    Query *operator->() const { return &m_query; }

private:
    Query &m_query;
};
