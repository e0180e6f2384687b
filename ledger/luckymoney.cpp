/*
 * Builds the lucky-money page's list statement, reads the baby's yearly sums of jine and the years
 * taken from them, and inserts gift rows through the data module. The year filter reuses
 * StoredYearRange and IsDescendingOrder from the expense queries, so gifts and expenses are
 * filtered on stored date text the same way.
 */
#include "ledger/luckymoney.h"

#include "base/textutil.h"
#include "storage/database.h"
#include "storage/datamodule.h"

namespace {
// Rows whose datee is no stored date have no year: they are counted in no bar.
const QString kYearSumsSql = QStringLiteral(
    "select Year(datee) as y, total(jine) as s from yasuiqian"
    " where xmid = ? and Year(datee) is not null group by y order by y");
} // namespace

QString AllYearsText()
{
    return QStringLiteral("全部");
}

SqlStatement LuckyMoneyListStatement(int babyId, const QString &yearText, const QString &orderText)
{
    SqlStatement st{QStringLiteral("select * from yasuiqian where xmid = ?"), {babyId}};
    if (yearText != AllYearsText()) {
        // Any other text is read for its digits: "2023年" gives 2023 and the range of that year's
        // texts, while a text without digits gives year 0, whose range matches no stored date.
        const StoredRange range = StoredYearRange(DigitsOnly(yearText).toInt());
        st.sql += QStringLiteral(" and datee >= ? and datee < ?");
        st.params << range.lower << range.upper;
    }
    st.sql += IsDescendingOrder(orderText) ? QStringLiteral(" order by datee desc")
                                           : QStringLiteral(" order by datee asc");
    return st;
}

QList<QPair<int, double>> LuckyMoneyYearSums(Database &db, int babyId)
{
    Statement st(db.handle(), kYearSumsSql);
    st.bind(1, babyId);
    QList<QPair<int, double>> sums;
    while (st.step())
        sums.append({st.value(0).toInt(), st.value(1).toDouble()});
    return sums;
}

QList<int> LuckyMoneyYears(Database &db, int babyId)
{
    QList<int> years;
    // The years come from the sums query, so rows whose datee has no year are left out here too.
    for (const auto &yearSum : LuckyMoneyYearSums(db, babyId))
        years.append(yearSum.first);
    return years;
}

SqlStatement LuckyMoneyFieldsStatement()
{
    return {QStringLiteral("select * from yasuiqian where xmid = ?"), {0}};
}

qint64 InsertGift(TDM &dm, const QVariantList &values)
{
    dm.RunSql(QStringLiteral("insert into yasuiqian (xmid, datee, jine, beizhu) values (?, ?, ?, ?)"), values);
    // This is read right after the insert on the same connection; another insert in between would
    // change the id.
    return dm.db().lastInsertId();
}
