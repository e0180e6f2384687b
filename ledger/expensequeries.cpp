/*
 * Builds parameterised SQL for the xiaofei expense table, always filtered by baby (xmid). Optional
 * date and text conditions are then appended as "and" clauses, followed by an order on datee. Date
 * conditions compare datee as stored text. Year and month ranges are half-open text bounds, while
 * a day is an exact match.
 */
#include "ledger/expensequeries.h"

#include "storage/database.h"
#include "storage/datamodule.h"

namespace {

// Every statement starts from this select, with the baby id as its first parameter.
const QString kSelectBaby = QStringLiteral("select * from xiaofei where xmid = ?");

QString orderBy(bool descending)
{
    return descending ? QStringLiteral(" order by datee desc") : QStringLiteral(" order by datee asc");
}

void addRange(SqlStatement &st, const StoredRange &range)
{
    st.sql += QStringLiteral(" and datee >= ? and datee < ?");
    // Half-open: at least the lower bound and strictly below the upper one.
    st.params << range.lower << range.upper;
}

void addDay(SqlStatement &st, const QDate &day)
{
    st.sql += QStringLiteral(" and datee = ?");
    st.params << StoredDay(day);
}

void addContains(SqlStatement &st, const QString &column, const QString &word)
{
    const QString trimmed = word.trimmed();
    // A blank or whitespace-only word adds no condition at all.
    if (trimmed.isEmpty())
        return;
    // The pattern from ContainsPattern is matched with a backslash as its escape character.
    st.sql += QStringLiteral(" and %1 like ? escape '\\'").arg(column);
    st.params << ContainsPattern(trimmed);
}

} // namespace

ExpensePeriod ExpensePeriodFromText(const QString &text)
{
    if (text == QStringLiteral("年"))
        return ExpensePeriod::Year;
    if (text == QStringLiteral("月"))
        return ExpensePeriod::Month;
    if (text == QStringLiteral("日"))
        return ExpensePeriod::Day;
    // Any other text, including an empty one, lists every date.
    return ExpensePeriod::All;
}

bool IsDescendingOrder(const QString &orderText)
{
    // Any other text gives ascending order.
    return orderText == QStringLiteral("按日期降序");
}

SqlStatement ExpenseListStatement(int babyId, const QString &periodText, const QString &orderText,
                                  const QDate &today)
{
    SqlStatement st{kSelectBaby, {babyId}};
    switch (ExpensePeriodFromText(periodText)) {
    case ExpensePeriod::Year:
        addRange(st, StoredYearRange(today.year()));
        break;
    case ExpensePeriod::Month:
        addRange(st, StoredMonthRange(today.year(), today.month()));
        break;
    case ExpensePeriod::Day:
        addDay(st, today);
        break;
    case ExpensePeriod::All:
        break;
    }
    st.sql += orderBy(IsDescendingOrder(orderText));
    return st;
}

SqlStatement ExpenseSearchStatement(int babyId, const ExpenseSearch &search)
{
    SqlStatement st{kSelectBaby, {babyId}};
    switch (search.tab) {
    case ExpenseSearch::DateTab::All:
        break;
    case ExpenseSearch::DateTab::Custom:
        // Both ends are dates at midnight; a start after the end finds nothing.
        st.sql += QStringLiteral(" and datee >= ? and datee <= ?");
        st.params << StoredDay(search.from) << StoredDay(search.to);
        break;
    case ExpenseSearch::DateTab::Day:
        addDay(st, search.day);
        break;
    case ExpenseSearch::DateTab::Month:
        addRange(st, StoredMonthRange(search.year, search.month));
        break;
    case ExpenseSearch::DateTab::Year:
        addRange(st, StoredYearRange(search.year));
        break;
    }
    addContains(st, QStringLiteral("xingmu"), search.project);
    addContains(st, QStringLiteral("beizhu"), search.remark);
    st.sql += orderBy(search.descending);
    return st;
}

// A stored text of year y begins with y in four digits and "-", then a digit; "~"
// sorts after every digit, so [y-, y-~) holds exactly the texts of that year. (A bound
// must not read as a number: datee has numeric affinity and would compare it as one.)
StoredRange StoredYearRange(int year)
{
    // The year is zero-padded to four digits, so year 5 gives the bounds "0005-" and "0005-~".
    const QString y = QString::number(year).rightJustified(4, u'0');
    return {y + u'-', y + QStringLiteral("-~")};
}

StoredRange StoredMonthRange(int year, int month)
{
    const QString ym = QString::number(year).rightJustified(4, u'0') + u'-'
                       + QString::number(month).rightJustified(2, u'0');
    // Year 5, month 3 gives "0005-03-" and "0005-03-~".
    return {ym + u'-', ym + QStringLiteral("-~")};
}

QString StoredDay(const QDate &date)
{
    return SqlDates::toStored(date);
}

QString ContainsPattern(const QString &word)
{
    return SqlText::containsPattern(word);
}

SqlStatement ExpenseFieldsStatement()
{
    // Baby id 0 with no date condition and no order clause.
    return {kSelectBaby, {0}};
}

qint64 InsertExpense(TDM &dm, const QVariantList &values)
{
    // values must follow the column order xmid, datee, xingmu, jine, beizhu.
    dm.RunSql(QStringLiteral("insert into xiaofei (xmid, datee, xingmu, jine, beizhu) values (?, ?, ?, ?, ?)"),
              values);
    return dm.db().lastInsertId();
}
