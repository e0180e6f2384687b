/*
 * Collects a new first for the baby that the babyId callback names when OK is clicked: the text
 * picked from the prepared list or typed, the date from the inherited picker and, only when the
 * checkbox is ticked, a time cut to hours and minutes. FormShow resets the fields each time the
 * dialog appears. The OK handler saves through SaveFirst and, on success, hides the dialog and
 * emits added with the record's id.
 */
#include "firsts/ui/firstentrydialog.h"

#include "base/clock.h"
#include "base/toplevel.h"
#include "firsts/firsts.h"
#include "widgets/appcontext.h"
#include "widgets/recordpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

FirstEntryDialog::FirstEntryDialog(AppContext &context, std::function<int()> babyId)
    : DatedEntryDialog(context, Picker::Date, QStringLiteral("FirstEntryDialog"), QStringLiteral("新增第一次"))
    , m_babyId(std::move(babyId))
    , m_what(new QComboBox(this))
    , m_timeKnown(new QCheckBox(QStringLiteral("记下时间"), this))
    , m_time(new QTimeEdit(this))
{
    m_what->setObjectName(QStringLiteral("firstWhat"));
    m_what->setEditable(true);
    // NoInsert keeps typed text out of the list, so only the prepared firsts are items; the typed
    // text is still read through currentText.
    m_what->setInsertPolicy(QComboBox::NoInsert);
    m_what->addItems(PreparedFirsts());
    m_what->lineEdit()->setMaxLength(kFirstWhatLength);
    m_what->setMinimumWidth(220);
    m_timeKnown->setObjectName(QStringLiteral("firstTimeKnown"));
    m_time->setObjectName(QStringLiteral("firstTime"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    // Starts disabled to match the unticked checkbox; the toggled connection keeps the two in step
    // afterwards.
    m_time->setEnabled(false);
    connect(m_timeKnown, &QCheckBox::toggled, m_time, &QWidget::setEnabled);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("第一次"), m_what);
    form->addRow(QStringLiteral("日期"), datePicker());
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(m_timeKnown);
    timeRow->addWidget(m_time);
    form->addRow(QStringLiteral("时间"), timeRow);
    m_ok = newButton(QStringLiteral("确定"));
    layOut({form}, m_ok);
    connect(m_ok, &QPushButton::clicked, this, Guarded(this, &FirstEntryDialog::RzBitBtn1Click));
    ClearImeNames(this);
}

void FirstEntryDialog::FormShow()
{
    // Index -1 together with the empty edit text leaves no prepared first preselected.
    m_what->setCurrentIndex(-1);
    m_what->setEditText(QString());
    datePicker()->setDate(appClock().today());
    m_timeKnown->setChecked(false);
    m_time->setTime(appClock().now().time());
    m_what->setFocus();
}

void FirstEntryDialog::RzBitBtn1Click()
{
    FirstRecord record;
    record.babyId = m_babyId();
    record.what = m_what->currentText().trimmed();
    record.date = datePicker()->date();
    if (m_timeKnown->isChecked())
        record.time = QTime(m_time->time().hour(), m_time->time().minute());
    QString error;
    // A babyId of 0 means no baby is chosen; SaveFirst is then never called and the message asks
    // for a baby instead of showing a save error.
    if (record.babyId == 0 || !SaveFirst(m_context.dm, record, {}, &error)) {
        m_context.prompter().show(this, record.babyId == 0 ? QStringLiteral("请先选择宝宝！") : error,
                                  Prompter::Icon::Warning);
        m_what->setFocus();
        return;
    }
    hide();
    Q_EMIT added(record.id);
}
