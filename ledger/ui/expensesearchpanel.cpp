/*
 * Builds the search box beside the expense grid and turns its widgets into an ExpenseSearch. The
 * page calls reset when it is shown or the baby changes, refreshYears after rows change, and
 * setProjects when the project list is read again. criteria reads every field, whichever tab is
 * showing. The search button and Enter in the remark field both emit searchRequested.
 */
#include "ledger/ui/expensesearchpanel.h"

#include "base/dateformats.h"
#include "base/textutil.h"
#include "ledger/ui/periodselectors.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The values are tab indices. buildDateTabs inserts the tabs at these indices, and criteria maps
// them through an array in the same order, so a new tab must be added in all three places.
enum Tab { YearTab, MonthTab, DayTab, CustomTab, AllTab };

QComboBox *dropDownList(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    return combo;
}
} // namespace

// Also used by the entry windows, which is why it is a free function and not a member.
QDateEdit *NewDatePicker(const QString &objectName, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(objectName);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(DateFormats::shortDate());
    // Room for the longest date of the format and a margin before the drop-down button.
    const QString longest = DateFormats::formatShortDate(QDate(2088, 12, 28));
    // The minimum width is the widest date text plus three line heights plus 12 pixels. For
    // example, a 70-pixel date with 16-pixel lines gives 70 + 48 + 12 = 130 pixels.
    picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(longest) + 3 * picker->fontMetrics().height()
                            + 12);
    return picker;
}

ExpenseSearchPanel::ExpenseSearchPanel(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
    , m_yearOfYearTab(dropDownList(QStringLiteral("RzComboBox11"), this))
    , m_yearOfMonthTab(dropDownList(QStringLiteral("RzComboBox14"), this))
    , m_month(dropDownList(QStringLiteral("RzComboBox15"), this))
    , m_day(NewDatePicker(QStringLiteral("DateTimePicker7"), this))
    , m_from(NewDatePicker(QStringLiteral("DateTimePicker5"), this))
    , m_to(NewDatePicker(QStringLiteral("DateTimePicker6"), this))
    , m_project(new QComboBox(this))
    , m_remark(new QLineEdit(this))
    , m_search(new QPushButton(QStringLiteral("搜索"), this))
{
    setObjectName(QStringLiteral("ExpenseSearchPanel"));
    FillMonthItems(m_month);
    m_project->setObjectName(QStringLiteral("RzComboBox10"));
    // The project box accepts any typed text but never adds it as an item. criteria reads
    // currentText, so a name missing from the list still filters the search.
    m_project->setEditable(true);
    m_project->setInsertPolicy(QComboBox::NoInsert);
    m_remark->setObjectName(QStringLiteral("Edit1"));
    m_search->setObjectName(QStringLiteral("RzBitBtn1"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(titled(QStringLiteral("   日期"), buildDateTabs()));
    layout->addWidget(titled(QStringLiteral("   项目"), m_project));
    layout->addWidget(titled(QStringLiteral("   备注"), m_remark));
    layout->addWidget(m_search);
    layout->addStretch();
    connect(m_search, &QPushButton::clicked, this, &ExpenseSearchPanel::searchRequested);
    connect(m_remark, &QLineEdit::returnPressed, this, &ExpenseSearchPanel::searchRequested);
}

QWidget *ExpenseSearchPanel::titled(const QString &title, QWidget *content)
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(title, box));
    layout->addWidget(content);
    return box;
}

QWidget *ExpenseSearchPanel::buildDateTabs()
{
    m_tabs->setObjectName(QStringLiteral("cxPageControl2"));
    m_tabs->tabBar()->setUsesScrollButtons(false); // all five tabs stay in sight
    // Builds a tab page with one or two widgets stacked at the top and the spare space below them.
    auto page = [this](QWidget *a, QWidget *b = nullptr) {
        auto *w = new QWidget(m_tabs);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(a);
        if (b)
            l->addWidget(b);
        l->addStretch();
        return w;
    };
    auto *range = new QWidget(m_tabs);
    auto *form = new QFormLayout(range);
    form->setContentsMargins(4, 4, 4, 4);
    form->addRow(QStringLiteral("从"), m_from);
    form->addRow(QStringLiteral("到"), m_to);
    // The tabs are inserted in ascending enum order, so each lands at exactly its enum index.
    m_tabs->insertTab(YearTab, page(m_yearOfYearTab), QStringLiteral("年"));
    m_tabs->insertTab(MonthTab, page(m_yearOfMonthTab, m_month), QStringLiteral("月"));
    m_tabs->insertTab(DayTab, page(m_day), QStringLiteral("日"));
    m_tabs->insertTab(CustomTab, range, QStringLiteral("自定义"));
    m_tabs->insertTab(AllTab, page(new QLabel(QStringLiteral("不限日期"), m_tabs)), QStringLiteral("全部"));
    return m_tabs;
}

void ExpenseSearchPanel::reset(const QList<int> &years, const QDate &today)
{
    // All three pickers are set to today, so the custom range first covers only today.
    m_tabs->setCurrentIndex(CustomTab);
    for (QDateEdit *picker : {m_from, m_to, m_day})
        picker->setDate(today);
    FillYearList(m_yearOfYearTab, years, today.year());
    FillYearList(m_yearOfMonthTab, years, today.year());
    SelectItemText(m_month, MonthText(today.month()));
}

void ExpenseSearchPanel::refreshYears(const QList<int> &years, int fallbackYear)
{
    FillYearList(m_yearOfYearTab, years, 0, fallbackYear);
    FillYearList(m_yearOfMonthTab, years, 0, fallbackYear);
}

void ExpenseSearchPanel::setProjects(const QStringList &names)
{
    // clear() empties the edit text as well, so the typed text is kept here and put back
    // afterwards.
    const QString typed = m_project->currentText();
    m_project->clear();
    m_project->addItems(names);
    // Adding items to an empty combo selects the first one. Index -1 undoes that selection, so no
    // project is chosen on the user's behalf.
    m_project->setCurrentIndex(-1);
    m_project->setEditText(typed);
}

ExpenseSearch ExpenseSearchPanel::criteria(bool descending) const
{
    ExpenseSearch s;
    static const ExpenseSearch::DateTab tabs[] = {ExpenseSearch::DateTab::Year, ExpenseSearch::DateTab::Month,
                                                  ExpenseSearch::DateTab::Day, ExpenseSearch::DateTab::Custom,
                                                  ExpenseSearch::DateTab::All};
    // qBound keeps the array index in range. For example, an index of -1 when no tab is current
    // maps to the year tab.
    s.tab = tabs[qBound(0, m_tabs->currentIndex(), int(AllTab))];
    // The year tab uses its own list. Every other tab, the month tab included, takes the month
    // tab's year. DigitsOnly drops any non-digit text, and an empty selection gives toInt() == 0.
    s.year = DigitsOnly(s.tab == ExpenseSearch::DateTab::Year ? m_yearOfYearTab->currentText()
                                                              : m_yearOfMonthTab->currentText())
                 .toInt();
    s.month = DigitsOnly(m_month->currentText()).toInt();
    s.day = m_day->date();
    s.from = m_from->date();
    s.to = m_to->date();
    s.project = m_project->currentText();
    s.remark = m_remark->text();
    s.descending = descending;
    return s;
}
