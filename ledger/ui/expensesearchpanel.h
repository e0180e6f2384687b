#pragma once

#include "ledger/expensequeries.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The search box left of the expense grid: a date condition on five tabs ("年", "月",
// "日", "自定义", "全部"), project and remark words, and the search button.
class ExpenseSearchPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ExpenseSearchPanel(QWidget *parent = nullptr);

    /// Shows the "自定义" tab, puts the three date pickers on today, rebuilds the year
    /// lists from years with today's year selected and selects today's month.
    void reset(const QList<int> &years, const QDate &today);
    /// Rebuilds the year lists, keeping their choices where they still exist.
    void refreshYears(const QList<int> &years, int fallbackYear = 0);
    /// The project box's items (FillProjectFilter).
    void setProjects(const QStringList &names);

    /// What the panel asks for, sorted as descending says.
    ExpenseSearch criteria(bool descending) const;

Q_SIGNALS:
    void searchRequested();

private:
    QWidget *buildDateTabs();
    QWidget *titled(const QString &title, QWidget *content);

    QTabWidget *m_tabs;
    QComboBox *m_yearOfYearTab;
    QComboBox *m_yearOfMonthTab;
    QComboBox *m_month;
    QDateEdit *m_day;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QComboBox *m_project;
    QLineEdit *m_remark;
    QPushButton *m_search;
};

/// A date picker in the user's short date format with a drop-down calendar.
QDateEdit *NewDatePicker(const QString &objectName, QWidget *parent);
