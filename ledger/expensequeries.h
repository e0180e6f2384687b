#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

class TDM;

// The statements behind the expense list: the period filter and the search panel. Every
// value is a parameter; date conditions are ranges on the stored text of datee (the
// index (xmid, datee, jine) answers them), never functions wrapped around the column.

/// A statement and the values of its parameters, in order.
struct SqlStatement
{
    QString sql;
    QVariantList params;
};

/// The period selector's choice: "全部", "年", "月", "日"; any other text (none
/// selected) sets no condition, like "全部".
enum class ExpensePeriod { All, Year, Month, Day };
ExpensePeriod ExpensePeriodFromText(const QString &text);

/// Exactly "按日期降序" sorts newest first; anything else (none selected) oldest first.
bool IsDescendingOrder(const QString &orderText);

/// A list that holds no row: opening it tells a grid the expense fields.
SqlStatement ExpenseFieldsStatement();

/// The expense list of a baby for a period of today, ordered by datee only.
SqlStatement ExpenseListStatement(int babyId, const QString &periodText, const QString &orderText,
                                  const QDate &today);

/// What the search panel asks for.
struct ExpenseSearch
{
    enum class DateTab { Year, Month, Day, Custom, All };
    DateTab tab = DateTab::All;
    int year = 0;  // "年" and "月" tabs; 0 when the year list is empty
    int month = 0; // "月" tab
    QDate day;     // "日" tab
    QDate from;    // "自定义" tab, both ends included
    QDate to;
    QString project; // contained in xingmu when not blank
    QString remark;  // contained in beizhu when not blank
    bool descending = true;
};

SqlStatement ExpenseSearchStatement(int babyId, const ExpenseSearch &search);

/// Adds an expense row: values are xmid, datee, xingmu, jine, beizhu. Returns its id.
qint64 InsertExpense(TDM &dm, const QVariantList &values);

// Bounds of stored date texts ("yyyy-MM-dd HH:mm:ss"): every text of year y (month m)
// lies in [lower, upper). They hold for any number, so a year of 0 finds nothing
// instead of failing.
struct StoredRange
{
    QString lower;
    QString upper;
};
StoredRange StoredYearRange(int year);
StoredRange StoredMonthRange(int year, int month);
/// The stored text of midnight of date.
QString StoredDay(const QDate &date);

/// The LIKE pattern that matches texts containing word literally (escape character "\").
QString ContainsPattern(const QString &word);
