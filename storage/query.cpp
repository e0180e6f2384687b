/*
 * Runs SQL through a Database: open binds the parameters and copies every result row, with the
 * column names, into memory, so the accessors afterwards read only that copy; exec forwards to
 * Database::exec. Both close first, so nothing from an earlier use lingers. QueryLease lets one
 * scope at a time use a shared Query.
 */
#include "storage/query.h"

#include "storage/database.h"

Query::Query(Database &db)
    : m_db(db)
{}

void Query::open(const QVariantList &params)
{
    close();
    Statement st(m_db.handle(), m_sql);
    st.bindAll(params);
    for (int c = 0; c < st.columnCount(); ++c)
        m_columns.append(st.columnName(c));
    while (st.step()) {
        QVariantList row;
        row.reserve(m_columns.size());
        st.appendRow(row);
        m_rows.push_back(std::move(row));
    }
    m_current = 0;
    m_open = true;
}

int Query::exec(const QVariantList &params)
{
    close();
    return m_db.exec(m_sql, params);
}

void Query::close()
{
    m_columns.clear();
    m_rows.clear();
    m_current = 0;
    m_open = false;
}

int Query::columnIndex(const QString &column) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).compare(column, Qt::CaseInsensitive) == 0)
            return c;
    }
    // An unknown name throws rather than returning an index, so a misspelt column fails at once.
    throw DbError(QStringLiteral("找不到字段 %1").arg(column));
}

QVariant Query::value(const QString &column) const
{
    const int c = columnIndex(column);
    // The column is checked first, so a wrong name is reported even past the last row.
    if (eof())
        throw DbError(QStringLiteral("没有当前记录"));
    return m_rows.at(m_current).at(c);
}

QString Query::text(const QString &column) const
{
    return value(column).toString();
}

qint64 Query::integer(const QString &column) const
{
    return value(column).toLongLong();
}

double Query::number(const QString &column) const
{
    return value(column).toDouble();
}

QDateTime Query::dateTime(const QString &column) const
{
    return SqlDates::fromStored(text(column));
}

QueryLease::QueryLease(Query &query)
    : m_query(query)
{
    if (query.m_lent)
        throw DbError(QStringLiteral("共用的查询对象正被另一处使用"));
    query.m_lent = true;
}

QueryLease::~QueryLease()
{
    m_query.close();
    m_query.m_lent = false;
}
