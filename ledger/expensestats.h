#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class Database;
class Statement;

/// The totals of one baby's expenses, computed by the database. Each figure is its own
/// aggregate statement on the index (xmid, datee, jine); a day compares whole dates
/// (a row with a time of day belongs to no day), a month or year takes every row whose
/// date falls in it. Sums over no rows are 0. Make one for a task and let it go: it
/// keeps its statements prepared only while it lives.
class ExpenseStats
{
public:
    ExpenseStats(Database &db, int babyId);
    ~ExpenseStats();
    ExpenseStats(const ExpenseStats &) = delete;
    ExpenseStats &operator=(const ExpenseStats &) = delete;

    double dayTotal(const QDate &date);
    double monthTotal(int year, int month);
    double yearTotal(int year);

    /// The distinct years that have expenses, ascending.
    QList<int> years();

    /// One sum per day of the month (28 to 31 values); none for a month outside 1..12.
    QList<double> daySeries(int year, int month);
    /// Twelve sums, January first.
    QList<double> monthSeries(int year);
    /// (year, sum) for every year that has expenses, ascending.
    QList<QPair<int, double>> yearSeries();

    /// Days in month of year; a year below 1 (an empty year list) counts as a leap year.
    static int daysInMonth(int year, int month);

    /// The statements behind the figures (a day's sum; a range's sum; the year list),
    /// so that a baseline measured outside this class runs exactly these.
    static const QString &daySql();
    static const QString &rangeSql();
    static const QString &yearsSql();

private:
    double rangeTotal(const QString &lower, const QString &upper);

    Database &m_db;
    int m_babyId;
    std::unique_ptr<Statement> m_day;
    std::unique_ptr<Statement> m_range;
};
