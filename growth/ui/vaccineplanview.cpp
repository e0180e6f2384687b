/*
 * Shows a baby's vaccination plan as a read-only table and acts on the dose selected in it. The
 * constructor builds a notice, a bar with the JE and HepA path selectors, the table and an action
 * bar, then shows an empty plan. showPlan reads the baby's plan inputs, rebuilds m_plan for today,
 * fills the table and restores the earlier selection by dose key. Table rows follow m_plan.doses
 * index for index, which the selection helpers rely on. Recording only emits recordRequested,
 * while reminders go to a ReminderBook. Marks and path choices are written to the database and
 * followed by reload.
 */
#include "growth/ui/vaccineplanview.h"

#include "base/clock.h"
#include "base/dateformats.h"
#include "base/toplevel.h"
#include "reminders/reminderbook.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "widgets/appcontext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Table columns in display order. ColumnCount sizes the table, and RemarkColumn is the last,
// stretching column, so width loops stop before it.
enum Column { VaccineColumn, DoseColumn, AgeColumn, DueColumn, LatestColumn, StateColumn, RemarkColumn, ColumnCount };

// Colour of the state cell; Pending, like any value not matched, gets the colour after the switch.
QColor stateColour(DoseState state)
{
    switch (state) {
    case DoseState::Given:
        return QColor(30, 130, 60);
    case DoseState::DueSoon:
        return QColor(200, 110, 0);
    case DoseState::Overdue:
        return QColor(200, 0, 0);
    case DoseState::Pending:
        break;
    }
    return QColor(90, 90, 90);
}

// Every cell is selectable but not editable, which together with NoEditTriggers keeps the plan
// read-only.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// Combo text for a path: the series name, the live or inactivated kind, and the path's
// abbreviation in full-width brackets.
QString pathName(VaccineSeries series, VaccinePath path)
{
    const QString kind = path == VaccinePath::Live ? QStringLiteral("减毒活疫苗") : QStringLiteral("灭活疫苗");
    return QStringLiteral("%1%2（%3）").arg(SeriesName(series), kind, PathAbbr(series, path));
}

// Shown above the table only when a baby is chosen but has no valid birth date.
const QString kMissingBirth = QStringLiteral(
    "没有宝宝的出生日期，无法排出免疫计划。请到“宝宝信息”页填写出生日期并保存。");

} // namespace

VaccinePlanView::VaccinePlanView(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_notice(new QLabel(this))
    , m_summary(new QLabel(this))
    , m_table(new QTableWidget(0, ColumnCount, this))
{
    setObjectName(QStringLiteral("jhPlanView"));
    m_notice->setObjectName(QStringLiteral("jhLabel1"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("QLabel { background: #fff8e1; border: 1px solid #f0c36d; padding: 6px; }"));
    m_summary->setObjectName(QStringLiteral("jhLabel2"));
    m_table->setObjectName(QStringLiteral("jhGrid1"));
    m_table->setAccessibleName(QStringLiteral("免疫计划"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("疫苗"), QStringLiteral("剂次"), QStringLiteral("接种月龄"),
                                        QStringLiteral("应种日期"), QStringLiteral("最迟日期"), QStringLiteral("状态"),
                                        QStringLiteral("说明")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Starting widths for the six columns before the remark, which stretches instead; fillTable
    // only ever widens them.
    const int widths[] = {150, 60, 80, 100, 100, 80};
    for (int c = 0; c < RemarkColumn; ++c)
        m_table->setColumnWidth(c, widths[c]);
    // Any change of selection re-enables the action buttons to fit the chosen dose.
    connect(m_table, &QTableWidget::itemSelectionChanged, this, Guarded([this] { updateButtons(); }));
    // A double-click on any cell acts like 登记接种 on that row's dose.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, Guarded(this, &VaccinePlanView::jhButton1Click));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_notice);
    layout->addWidget(buildPathBar());
    layout->addWidget(m_table, 1);
    layout->addWidget(buildButtons());
    // Both bars are built before this first showPlan, which uses the combos and buttons they
    // create. With babyId 0 the plan is empty and the table disabled.
    showPlan(0, QString());
}

QWidget *VaccinePlanView::buildPathBar()
{
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_summary, 1);
    // One entry per path selector: where to store the combo, its object name, the series it picks
    // for and its handler. This lets one loop build both selectors.
    const struct
    {
        QComboBox **combo;
        const char *name;
        VaccineSeries series;
        void (VaccinePlanView::*handler)();
    } paths[] = {{&m_jePath, "jhComboBox1", VaccineSeries::JE, &VaccinePlanView::jhComboBox1Select},
                 {&m_hepAPath, "jhComboBox2", VaccineSeries::HepA, &VaccinePlanView::jhComboBox2Select}};
    for (const auto &p : paths) {
        auto *combo = new QComboBox(bar);
        combo->setObjectName(QString::fromLatin1(p.name));
        for (VaccinePath path : {VaccinePath::Live, VaccinePath::Inactivated})
            combo->addItem(pathName(p.series, path), int(path));
        auto *label = new QLabel(SeriesName(p.series) + QStringLiteral("程序"), bar);
        label->setBuddy(combo);
        combo->setAccessibleName(label->text());
        layout->addWidget(label);
        layout->addWidget(combo);
        // activated fires on user choices only, so the setCurrentIndex calls in showPlan never
        // write a path back.
        connect(combo, &QComboBox::activated, this, Guarded(this, p.handler));
        *p.combo = combo;
    }
    return bar;
}

QWidget *VaccinePlanView::buildButtons()
{
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        QPushButton **button;
        const char *name;
        const char *text;
        void (VaccinePlanView::*handler)();
    } buttons[] = {{&m_record, "jhButton1", "登记接种", &VaccinePlanView::jhButton1Click},
                   {&m_remind, "jhButton2", "设置提醒", &VaccinePlanView::jhButton2Click},
                   {&m_mark, "jhButton3", "标记为已接种", &VaccinePlanView::jhButton3Click}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), bar);
        button->setObjectName(QString::fromLatin1(b.name));
        layout->addWidget(button);
        // Each button is stored into its member through the pointer in the table, so updateButtons
        // and showPlan can reach it.
        connect(button, &QPushButton::clicked, this, Guarded(this, b.handler));
        *b.button = button;
    }
    layout->addStretch();
    auto *hint = new QLabel(QStringLiteral("接种记录中的疫苗名称无法识别时，可选中该剂次后手动标记。"), bar);
    hint->setStyleSheet(QStringLiteral("color: #777;"));
    layout->addWidget(hint);
    return bar;
}

void VaccinePlanView::showPlan(int babyId, const QString &babyName)
{
    // The key is taken before m_plan is replaced, since selectedDose reads m_plan. After the
    // refill, the same dose is selected again if it still exists.
    const QString selectedKey = selectedDose() ? selectedDose()->key : QString();
    m_babyId = babyId;
    m_babyName = babyName;
    m_plan = {};
    bool hasBirth = false;
    // Ids of 0 or below keep the empty plan: no rows and no notice, with the table and path
    // selectors disabled.
    if (babyId > 0) {
        const PlanInputs inputs = ReadPlanInputs(m_context.dm, babyId);
        hasBirth = inputs.birth.isValid();
        m_plan = BuildVaccinePlan(inputs, appClock().today());
    }
    m_notice->setText(kMissingBirth);
    m_notice->setVisible(babyId > 0 && !hasBirth);
    m_table->setEnabled(hasBirth);
    m_jePath->setEnabled(hasBirth);
    m_hepAPath->setEnabled(hasBirth);
    // Each combo shows the plan's path for this baby. A value findData cannot find gives index -1,
    // which leaves the combo showing nothing.
    m_jePath->setCurrentIndex(m_jePath->findData(int(m_plan.jePath)));
    m_hepAPath->setCurrentIndex(m_hepAPath->findData(int(m_plan.hepAPath)));
    fillTable();
    if (!selectedKey.isEmpty())
        selectDose(selectedKey);
    updateButtons();
}

void VaccinePlanView::fillTable()
{
    const QDate today = appClock().today();
    // Tally per DoseState, indexed by its int value, for the summary line; one slot for each of
    // the four states the switch above names.
    int counts[4] = {};
    m_table->clearContents();
    m_table->setRowCount(int(m_plan.doses.size()));
    for (int r = 0; r < m_plan.doses.size(); ++r) {
        const PlannedDose &d = m_plan.doses[r];
        ++counts[int(d.state)];
        const QString texts[] = {d.row.plainName(),
                                 QStringLiteral("%1/%2").arg(d.row.doseNo).arg(d.row.totalDoses),
                                 d.row.ageLabel,
                                 DateFormats::formatShortDate(d.due),
                                 DateFormats::formatShortDate(d.latest),
                                 DoseStateText(d.state),
                                 DoseRemark(d, today)};
        // Row r shows m_plan.doses[r], the pairing that selectedDose and selectDose depend on.
        for (int c = 0; c < ColumnCount; ++c)
            m_table->setItem(r, c, cell(texts[c]));
        m_table->item(r, StateColumn)->setForeground(stateColour(d.state));
        // The cell shows plainName, while the tooltip shows the vaccine text.
        m_table->item(r, VaccineColumn)->setToolTip(d.row.vaccine);
    }
    // Wide enough for the longest entry ("出生时(24小时内)") and the title: nothing cut.
    for (int c = 0; c < RemarkColumn; ++c) {
        // Widths only grow: a column keeps the larger of its current and content width. For
        // example, 80 widened to 110 for a long entry stays 110 after that entry is gone.
        const int least = m_table->columnWidth(c);
        m_table->resizeColumnToContents(c);
        m_table->setColumnWidth(c, qMax(least, m_table->columnWidth(c)));
    }
    // An empty plan gives an empty summary; otherwise it counts given, pending, due-soon and
    // overdue doses.
    m_summary->setText(m_plan.doses.isEmpty()
                           ? QString()
                           : QStringLiteral("已接种 %1 剂，待接种 %2 剂，即将到期 %3 剂，已逾期 %4 剂")
                                 .arg(counts[int(DoseState::Given)])
                                 .arg(counts[int(DoseState::Pending)])
                                 .arg(counts[int(DoseState::DueSoon)])
                                 .arg(counts[int(DoseState::Overdue)]));
}

bool VaccinePlanView::selectDose(const QString &key)
{
    // Linear scan; the first dose with the key is selected and scrolled into view.
    for (int r = 0; r < m_plan.doses.size(); ++r) {
        if (m_plan.doses[r].key == key) {
            m_table->selectRow(r);
            m_table->scrollToItem(m_table->item(r, 0));
            return true;
        }
    }
    return false;
}

const PlannedDose *VaccinePlanView::selectedDose() const
{
    // With single row selection, the first selected item gives the row; a row past the plan's end
    // gives nullptr. The pointer points into m_plan, so it must not be held across showPlan or
    // reload, which replace the plan.
    const QList<QTableWidgetItem *> items = m_table->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const int row = items.first()->row();
    return row < m_plan.doses.size() ? &m_plan.doses[row] : nullptr;
}

void VaccinePlanView::updateButtons()
{
    const PlannedDose *dose = selectedDose();
    // byRecord means the dose counts as given from a vaccination record, not from a parent's mark;
    // such a dose can be neither recorded nor marked.
    const bool byRecord = dose && dose->givenOn.isValid() && !dose->marked;
    m_record->setEnabled(dose && !byRecord);
    // Reminders are offered for every state except Given, so marked doses that are not Given can
    // still get one.
    m_remind->setEnabled(dose && dose->state != DoseState::Given);
    m_mark->setEnabled(dose && !byRecord);
    // One button both sets and removes a mark, so its text follows the dose's mark.
    m_mark->setText(dose && dose->marked ? QStringLiteral("取消标记") : QStringLiteral("标记为已接种"));
}

void VaccinePlanView::jhButton1Click()
{
    const PlannedDose *dose = selectedDose();
    // The handler is also reached by double-click, whatever the buttons' state, so it repeats the
    // check from updateButtons.
    if (!dose || (dose->givenOn.isValid() && !dose->marked))
        return;
    // A dose already due is most often recorded on the day it was given; one recorded
    // ahead of time takes its due date.
    const QDate today = appClock().today();
    // For example, a dose due three days ago is proposed for today, and one due in ten days for
    // its due date.
    Q_EMIT recordRequested(dose->row.plainName(), dose->due <= today ? today : dose->due);
}

void VaccinePlanView::jhButton2Click()
{
    const PlannedDose *dose = selectedDose();
    // Given doses get no reminder; the check repeats updateButtons for the same reason as in
    // recording.
    if (!dose || dose->state == DoseState::Given)
        return;
    // The morning of the due date; a dose due already is reminded of the next morning
    // (a reminder for earlier today would never go off).
    const QDate today = appClock().today();
    // With kReminderHour 9, a dose due today or earlier gets tomorrow at 09:00, and one due next
    // week gets 09:00 on its due day.
    const QDate day = dose->due > today ? dose->due : today.addDays(1);
    const QDateTime when(day, QTime(kReminderHour, 0));
    const QString text = DoseReminderText(m_babyName, *dose);
    ReminderBook book(m_context.dm);
    // A reminder with the same time and the same text counts as already set, so no second one is
    // added.
    if (book.contains(when, text)) {
        m_context.prompter().show(this, QStringLiteral("这一剂的提醒已经设置过了。"), Prompter::Icon::Information);
        return;
    }
    const QStringList sounds = Media::soundNames();
    // The first sound name is used, or an empty name when there is none.
    switch (book.add({when, sounds.isEmpty() ? QString() : sounds.first(), text, false})) {
    // Each failure is reported and returns before the success message.
    case ReminderBook::AddResult::LimitReached:
        m_context.prompter().show(this,
                                  QStringLiteral("最多只能添加%1个提醒，提醒已满。请先在“提醒”中删除不再需要的提醒，再设置这一剂的提醒。")
                                      .arg(ReminderBook::kMaxReminders),
                                  Prompter::Icon::Warning);
        return;
    case ReminderBook::AddResult::EmptyText:
    case ReminderBook::AddResult::TextTooLong:
        m_context.prompter().show(this, QStringLiteral("提醒文字无法保存：%1").arg(text), Prompter::Icon::Warning);
        return;
    case ReminderBook::AddResult::Added:
        break;
    }
    m_context.prompter().show(this,
                              QStringLiteral("已设置提醒：%1 %2\n%3")
                                  .arg(DateFormats::formatShortDate(day), when.time().toString(QStringLiteral("HH:mm")),
                                       text),
                              Prompter::Icon::Information);
}

void VaccinePlanView::jhButton3Click()
{
    const PlannedDose *dose = selectedDose();
    if (!dose || (dose->givenOn.isValid() && !dose->marked))
        return;
    // Flips the mark, then reload rebuilds the plan from the database; dose is not touched
    // afterwards because reload replaces m_plan.
    SetDoseMark(m_context.dm, m_babyId, dose->key, !dose->marked);
    reload();
}

void VaccinePlanView::jhComboBox1Select()
{
    choosePath(VaccineSeries::JE, m_jePath);
}

void VaccinePlanView::jhComboBox2Select()
{
    choosePath(VaccineSeries::HepA, m_hepAPath);
}

void VaccinePlanView::choosePath(VaccineSeries series, QComboBox *combo)
{
    // With no baby chosen, nothing is stored.
    if (m_babyId <= 0)
        return;
    // The combo's data is the VaccinePath, and reload then shows the plan rebuilt on that path.
    SetPlanPath(m_context.dm, m_babyId, series, VaccinePath(combo->currentData().toInt()));
    reload();
}
