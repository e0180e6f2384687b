#include "ledger/expensestats.h"

#include "ledger/expensequeries.h"
#include "storage/database.h"

namespace {

// total() is 0.0 over no rows, where sum() would be NULL.
const QString kDaySql = QStringLiteral("select total(jine) as tb from xiaofei where xmid = ? and datee = ?");
const QString kRangeSql =
    QStringLiteral("select total(jine) as tongji from xiaofei where xmid = ? and datee >= ? and datee < ?");

// The first date of the baby, then again and again the first date past the year of the
// one before ("yyyy-~" sorts after every date of year yyyy): one index seek per year
// instead of a pass over every row. The max() makes each step move on even for a text
// that is not a stored date.
const QString kYearsSql = QStringLiteral(
    "with recursive firsts(d) as ("
    " select min(datee) from xiaofei where xmid = ?1"
    " union all"
    " select (select min(datee) from xiaofei where xmid = ?1 and datee > max(substr(d, 1, 4) || '-~', d))"
    " from firsts where d is not null)"
    " select distinct Year(d) as y from firsts where Year(d) is not null order by y");

double singleNumber(Statement &st)
{
    const double value = st.step() ? st.value(0).toDouble() : 0.0;
    st.reset();
    return value;
}

} // namespace

const QString &ExpenseStats::daySql()
{
    return kDaySql;
}

const QString &ExpenseStats::rangeSql()
{
    return kRangeSql;
}

const QString &ExpenseStats::yearsSql()
{
    return kYearsSql;
}

ExpenseStats::ExpenseStats(Database &db, int babyId)
    : m_db(db)
    , m_babyId(babyId)
{}

ExpenseStats::~ExpenseStats() = default;

double ExpenseStats::dayTotal(const QDate &date)
{
    if (!m_day)
        m_day = std::make_unique<Statement>(m_db.handle(), kDaySql);
    m_day->bind(1, m_babyId);
    m_day->bind(2, StoredDay(date));
    return singleNumber(*m_day);
}

double ExpenseStats::rangeTotal(const QString &lower, const QString &upper)
{
    if (!m_range)
        m_range = std::make_unique<Statement>(m_db.handle(), kRangeSql);
    m_range->bind(1, m_babyId);
    m_range->bind(2, lower);
    m_range->bind(3, upper);
    return singleNumber(*m_range);
}

double ExpenseStats::monthTotal(int year, int month)
{
    const StoredRange range = StoredMonthRange(year, month);
    return rangeTotal(range.lower, range.upper);
}

double ExpenseStats::yearTotal(int year)
{
    const StoredRange range = StoredYearRange(year);
    return rangeTotal(range.lower, range.upper);
}

QList<int> ExpenseStats::years()
{
    Statement st(m_db.handle(), kYearsSql);
    st.bind(1, m_babyId);
    QList<int> list;
    while (st.step())
        list.append(st.value(0).toInt());
    return list;
}

int ExpenseStats::daysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year < 1 ? 2000 : year, month, 1).daysInMonth();
}

QList<double> ExpenseStats::daySeries(int year, int month)
{
    QList<double> sums;
    const int days = daysInMonth(year, month);
    if (year < 1 || days == 0) {
        // No such date can be stored: every bar is 0.
        sums.fill(0.0, days);
        return sums;
    }
    for (int d = 1; d <= days; ++d)
        sums.append(dayTotal(QDate(year, month, d)));
    return sums;
}

QList<double> ExpenseStats::monthSeries(int year)
{
    QList<double> sums;
    for (int m = 1; m <= 12; ++m)
        sums.append(monthTotal(year, m));
    return sums;
}

QList<QPair<int, double>> ExpenseStats::yearSeries()
{
    QList<QPair<int, double>> series;
    for (int y : years())
        series.append({y, yearTotal(y)});
    return series;
}
