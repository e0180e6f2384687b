/*
 * Lists the chosen baby's firsts, edits the selected one in a detail form and feeds the same
 * records to the milestone chart. reload reads the records and the baby's facts; showFacts sets
 * the corrected-age switch, note and chart; fillList rebuilds the list and picks a row, which
 * reaches listChosen and then showCurrent. m_current holds the record as stored, and detailChanged
 * compares the form with it. Leaving a record through another row, another baby, 新增 or quitting
 * first asks about unsaved changes. m_filling keeps listChosen quiet while the list is rebuilt.
 */
#include "firsts/ui/firstspage.h"

#include "base/clock.h"
#include "base/dateformats.h"
#include "base/toplevel.h"
#include "firsts/firstsages.h"
#include "firsts/ui/firstentrydialog.h"
#include "firsts/ui/firstpictures.h"
#include "firsts/ui/milestonechart.h"
#include "growth/growthcurves.h"
#include "profile/babyprofile.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The record id is kept as user data on the date column.
enum Column { DateColumn, WhatColumn, AgeColumn };

QString dayText(const FirstRecord &r)
{
    const QString day = DateFormats::formatShortDate(r.date);
    // The time is appended only when set, as the date plus " 08:05"; a record without a time shows
    // the date alone.
    return r.time.isValid() ? day + u' ' + r.time.toString(QStringLiteral("HH:mm")) : day;
}

} // namespace

FirstsPage::FirstsPage(AppContext &context, Shell &shell, QWidget *parent)
    : BabyRecordPage(context, shell, QStringLiteral("RzComboBox5"), parent)
    , m_facts(std::make_unique<BabyFacts>())
{
    QHBoxLayout *bar = startTopBar();
    addToolButtons({
        {"RzBitBtn31", "新增", "新", [this] { RzBitBtn31Click(); }},
        {"RzBitBtn32", "删除", "删", [this] { RzBitBtn32Click(); }},
        {"RzBitBtn33", "保存", "存", [this] { RzBitBtn33Click(); }},
    });
    m_correctedSwitch = new QCheckBox(QStringLiteral("早产宝宝按矫正月龄"), topBar());
    m_correctedSwitch->setObjectName(QStringLiteral("jzCheckBox"));
    m_correctedSwitch->setToolTip(QStringLiteral("矫正月龄 = 实际年龄减去早出生的周数，用到两岁；只对这个宝宝有效"));
    m_correctedNote = new QLabel(QStringLiteral("按矫正月龄"), topBar());
    m_correctedNote->setObjectName(QStringLiteral("correctedNote"));
    m_correctedNote->setStyleSheet(QStringLiteral("color: rgb(204, 0, 1); font-weight: bold;"));
    bar->addSpacing(16);
    bar->addWidget(m_correctedSwitch);
    bar->addWidget(m_correctedNote);
    bar->addStretch();
    m_correctedSwitch->hide();
    m_correctedNote->hide();
    // clicked, unlike toggled, is not emitted by setChecked, so showFacts setting the box never
    // writes the setting back.
    connect(m_correctedSwitch, &QCheckBox::clicked, this, Guarded([this](bool on) { correctedAgeToggled(on); }));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("firstsList"));
    m_list->setHeaderLabels({QStringLiteral("日期"), QStringLiteral("第一次"), QStringLiteral("年龄")});
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(m_list, &QTreeWidget::currentItemChanged, this, Guarded([this] { listChosen(); }));

    auto *split = new QSplitter(this);
    split->addWidget(m_list);
    split->addWidget(buildDetail());
    split->setStretchFactor(1, 1);
    m_chart = new MilestoneChart(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("firstsTabs"));
    m_tabs->addTab(split, QStringLiteral("宝宝第一次"));
    m_tabs->addTab(m_chart, QStringLiteral("大运动发育"));
    layOutPage()->addWidget(m_tabs, 1);

    // The lambda is called when OK is clicked, so the dialog uses the baby selected at that
    // moment.
    m_entry = makeWindow<FirstEntryDialog>(m_context, [this] { return babyId(); });
    // Passing the new id makes fillList select the new record.
    connect(m_entry, &FirstEntryDialog::added, this, Guarded([this](int id) { reload(id); }));
}

FirstsPage::~FirstsPage() = default;

QWidget *FirstsPage::buildDetail()
{
    auto *detail = new QWidget(this);
    m_what = new QComboBox(detail);
    m_what->setObjectName(QStringLiteral("firstWhat"));
    m_what->setEditable(true);
    m_what->setInsertPolicy(QComboBox::NoInsert);
    m_what->addItems(PreparedFirsts());
    m_what->lineEdit()->setMaxLength(kFirstWhatLength);
    m_date = new QDateEdit(detail);
    m_date->setObjectName(QStringLiteral("firstDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(DateFormats::shortDate());
    m_timeKnown = new QCheckBox(QStringLiteral("记下时间"), detail);
    m_timeKnown->setObjectName(QStringLiteral("firstTimeKnown"));
    m_time = new QTimeEdit(detail);
    m_time->setObjectName(QStringLiteral("firstTime"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    connect(m_timeKnown, &QCheckBox::toggled, m_time, &QWidget::setEnabled);
    m_age = new QLabel(detail);
    m_age->setObjectName(QStringLiteral("firstAge"));
    m_note = new QPlainTextEdit(detail);
    m_note->setObjectName(QStringLiteral("firstNote"));
    m_note->setPlaceholderText(QStringLiteral("备注，最多255个字"));
    m_note->setMaximumHeight(160);
    m_pictures = new FirstPictures(m_context, detail);

    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(m_timeKnown);
    timeRow->addWidget(m_time);
    timeRow->addStretch();
    auto *form = new QFormLayout(detail);
    form->addRow(QStringLiteral("第一次"), m_what);
    form->addRow(QStringLiteral("日期"), m_date);
    form->addRow(QStringLiteral("时间"), timeRow);
    form->addRow(QStringLiteral("年龄"), m_age);
    form->addRow(QStringLiteral("备注"), m_note);
    form->addRow(QStringLiteral("图片"), m_pictures);
    // The detail stays disabled until showCurrent shows a record with a nonzero id; it re-enables
    // it through m_what's parent, which is this widget.
    detail->setEnabled(false);
    return detail;
}


void FirstsPage::tsNev6Show()
{
    if (showBabies())
        reload();
}

void FirstsPage::babySelected()
{
    // settleChanges returns false only when the user chose to save and saving failed. The loop
    // then points the selector back at the name of the baby the edited record belongs to.
    if (!settleChanges()) {
        // The changes could not be saved: they stay, with their baby.
        for (const auto &[id, name] : m_context.dm.Babies()) {
            if (id == m_current.babyId)
                babySelector()->setCurrentIndex(babySelector()->findText(name));
        }
        return;
    }
    // Cleared so fillList does not look for the old baby's record, and the new list falls back to
    // its last row.
    m_current = {};
    reload();
}

void FirstsPage::reload(int selectId)
{
    const int baby = babyId();
    // With no baby nothing is read and the list is empty; ReadBabyFacts is still called with that
    // id.
    m_records = baby == 0 ? QList<FirstRecord>() : ReadFirsts(m_context.dm, baby);
    m_facts = std::make_unique<BabyFacts>(ReadBabyFacts(m_context.dm, baby));
    showFacts();
    fillList(selectId);
}

void FirstsPage::showFacts()
{
    const BabyFacts &facts = *m_facts;
    const bool early = BornEarly(facts.birth, facts.dueDate);
    m_correctedSwitch->setVisible(early);
    m_correctedSwitch->setChecked(!facts.correctedAgeOff);
    const bool anyCorrected = std::any_of(m_records.begin(), m_records.end(), [&facts](const FirstRecord &r) {
        return UsesCorrectedAge(facts, r.date);
    });
    // The note shows for an early-born baby with correction on when some record's date uses the
    // corrected age, or when there are no records yet. If every record's date fails
    // UsesCorrectedAge, the note is hidden.
    m_correctedNote->setVisible(early && !facts.correctedAgeOff && (anyCorrected || m_records.isEmpty()));
    m_chart->setMarks(MilestoneMarks(facts, m_records), early && !facts.correctedAgeOff);
}

void FirstsPage::fillList(int selectId)
{
    // Clearing the list and adding items emit currentItemChanged; without the flag, listChosen
    // would run on a half-built list and could ask about unsaved changes.
    m_filling = true;
    m_list->clear();
    QTreeWidgetItem *chosen = nullptr;
    for (const FirstRecord &r : m_records) {
        const FirstAge age = AgeOnDay(*m_facts, r.date);
        auto *item = new QTreeWidgetItem(m_list, {dayText(r), r.what, age.shown});
        item->setData(DateColumn, Qt::UserRole, r.id);
        item->setToolTip(AgeColumn, age.tooltip);
        // A matching selectId wins. With selectId 0, the first row with m_current.id is taken.
        // Otherwise the last row is used below.
        if (r.id == selectId || (!chosen && selectId == 0 && r.id == m_current.id))
            chosen = item;
    }
    m_filling = false;
    if (!chosen && m_list->topLevelItemCount() > 0)
        chosen = m_list->topLevelItem(m_list->topLevelItemCount() - 1);
    // This runs with m_filling already false, so setCurrentItem reaches listChosen. listChosen is
    // also called directly so the detail refreshes when nothing is emitted, as with an empty list.
    m_list->setCurrentItem(chosen);
    listChosen();
}

void FirstsPage::selectFirst(int id)
{
    for (int k = 0; k < m_list->topLevelItemCount(); ++k) {
        // Setting the current item goes through listChosen, so the unsaved-changes question still
        // applies.
        if (m_list->topLevelItem(k)->data(DateColumn, Qt::UserRole).toInt() == id)
            m_list->setCurrentItem(m_list->topLevelItem(k));
    }
}

void FirstsPage::listChosen()
{
    if (m_filling)
        return;
    QTreeWidgetItem *item = m_list->currentItem();
    const int id = item ? item->data(DateColumn, Qt::UserRole).toInt() : 0;
    // The question is asked only when moving to a different record with edits. If the user
    // declines, the code falls through, and reloading m_current below drops the edits.
    if (id != m_current.id && detailChanged()
        && m_context.prompter().ask(m_shell.window(), unsavedQuestion())) {
        // Captured before m_current may be cleared, so a failed save can reselect the record still
        // being edited.
        const int editing = m_current.id;
        const bool saved = saveDetail();
        if (saved)
            m_current = {};
        // Saved: the list shows the record as it was, so it is read afresh; not saved: the
        // changes stay on their record. Either once this signal is over.
        QMetaObject::invokeMethod(
            this, Guarded([this, id, editing, saved] { saved ? reload(id) : selectFirst(editing); }),
            Qt::QueuedConnection);
        return;
    }
    // Re-selecting the edited row, as the queued selectFirst does after a failed save, keeps the
    // edits instead of reloading them from m_current.
    if (id == m_current.id && detailChanged())
        return; // the same record, still being edited
    m_current = {};
    // An id of 0 or one not in m_records leaves m_current blank, which showCurrent shows as a
    // disabled detail.
    for (const FirstRecord &r : m_records) {
        if (r.id == id)
            m_current = r;
    }
    showCurrent();
}

void FirstsPage::showCurrent()
{
    const FirstRecord &r = m_current;
    m_what->setEditText(r.what);
    // A blank record still shows today's date, though the detail is disabled then.
    m_date->setDate(r.date.isValid() ? r.date : appClock().today());
    m_timeKnown->setChecked(r.time.isValid());
    m_time->setEnabled(r.time.isValid());
    m_time->setTime(r.time.isValid() ? r.time : QTime(0, 0));
    m_note->setPlainText(r.note);
    m_pictures->showStored(r.pictures);
    const FirstAge age = AgeOnDay(*m_facts, r.date);
    m_age->setText(age.corrected ? age.shown + QStringLiteral("（按矫正月龄）") : age.shown);
    m_age->setToolTip(age.tooltip);
    m_what->parentWidget()->setEnabled(r.id != 0);
}

bool FirstsPage::detailChanged() const
{
    // With no record shown there is nothing to save, so settleChanges and listChosen pass straight
    // through.
    if (m_current.id == 0)
        return false;
    // The time is cut to minutes, as saveDetail does, so an untouched time compares equal to the
    // stored one.
    const QTime time = m_timeKnown->isChecked() ? QTime(m_time->time().hour(), m_time->time().minute()) : QTime();
    return m_what->currentText().trimmed() != m_current.what || m_date->date() != m_current.date
           || time != m_current.time || m_note->toPlainText() != m_current.note || m_pictures->isChanged();
}

QString FirstsPage::unsavedQuestion() const
{
    return QStringLiteral("“%1”的修改还没有保存，要保存吗？").arg(m_current.what);
}

// Before the page leaves the record shown: false keeps it, since its changes were to be
// saved and could not be.
bool FirstsPage::settleChanges()
{
    // Returns true when nothing changed or the user declines; the caller then goes on and the
    // edits are lost.
    if (!detailChanged() || !m_context.prompter().ask(m_shell.window(), unsavedQuestion()))
        return true;
    return saveDetail();
}

bool FirstsPage::saveDetail()
{
    FirstRecord edited = m_current;
    edited.what = m_what->currentText().trimmed();
    edited.date = m_date->date();
    edited.time = m_timeKnown->isChecked() ? QTime(m_time->time().hour(), m_time->time().minute()) : QTime();
    edited.note = m_note->toPlainText();
    QString error;
    if (!SaveFirst(m_context.dm, edited, m_pictures->changes(), &error)) {
        m_context.prompter().show(m_shell.window(), error, Prompter::Icon::Warning);
        return false;
    }
    // After m_current takes the saved values, detailChanged is false; the pictures are redrawn
    // from edited.pictures with their pending changes cleared.
    m_current = edited;
    m_pictures->showStored(edited.pictures);
    return true;
}

void FirstsPage::RzBitBtn31Click()
{
    if (!babyListed() || !settleChanges())
        return;
    bringUp(m_entry);
}

void FirstsPage::RzBitBtn32Click()
{
    if (!babyListed())
        return;
    if (m_current.id == 0) {
        m_context.prompter().show(m_shell.window(), QStringLiteral("请先在列表中选择要删除的记录！"), Prompter::Icon::Warning);
        return;
    }
    const QString question = QStringLiteral("真的要删除“%1”（%2）这条记录吗？它的图片也会一起删除。")
                                 .arg(m_current.what, DateFormats::formatShortDate(m_current.date));
    if (!m_context.prompter().ask(m_shell.window(), question, Prompter::Icon::Warning))
        return;
    // The record is gone, so m_current is cleared; fillList then falls back to the last row.
    DeleteFirst(m_context.dm, m_current.id);
    m_current = {};
    reload();
}

void FirstsPage::RzBitBtn33Click()
{
    if (!babyListed())
        return;
    if (m_current.id == 0) {
        m_context.prompter().show(m_shell.window(), QStringLiteral("请先新增或在列表中选择一条记录！"), Prompter::Icon::Warning);
        return;
    }
    if (!saveDetail())
        return;
    // The reload refreshes the row's text and age and keeps the saved record selected.
    reload(m_current.id);
    m_context.prompter().show(m_shell.window(), QStringLiteral("数据保存成功"), Prompter::Icon::Information);
}

void FirstsPage::correctedAgeToggled(bool on)
{
    // The setting is stored for this baby. The reload recomputes ages, the note and the chart
    // while keeping the shown record.
    SetCorrectedAge(m_context.dm, babyId(), on);
    reload(m_current.id);
}
