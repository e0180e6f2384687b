/*
 * Dialog that manages the reminder list and drives the periodic alarm check. The constructor
 * builds the controls, wires the handlers, then FormCreate seeds the pickers and starts
 * m_warnClock, which keeps running whether or not the dialog is shown. Timer1 only refreshes the
 * clock label, and only between FormShow and FormHide. Adding goes through ReminderBook and then
 * wakes the ReminderScheduler; deleting turns the grid selection into ids for
 * ReminderBook::remove. Each check that fires anything emits remindersFired, and the grid's
 * delegate paints single reminders that have gone off in red.
 */
#include "reminders/ui/tform33.h"

#include "base/clock.h"
#include "base/dateformats.h"
#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "widgets/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/icons.h"
#include "widgets/settingcontrols.h"
#include "widgets/fixeddialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

const QString kLimitReached = QStringLiteral("最多只能添加12个提醒");
const QString kDailyNotice = QStringLiteral("你选择了每日提醒，提醒将从你选择的日期开始每日提醒");
const QString kSelectHint =
    QStringLiteral("请单击选择单条数据,Ctrl+单击选择多条数据,shift+单击选择连续多条数据");

// The first number is the limit and the second the current length, so a 260-character text reads
// "…250个字，现在是260个字…".
QString textTooLong(int length)
{
    return QStringLiteral("提示文字最多只能输入%1个字，现在是%2个字，请删减后再添加")
        .arg(ReminderBook::kMaxTextLength)
        .arg(length);
}

// Lets the window decide how each cell of its grid is drawn.
class CellLookDelegate : public QStyledItemDelegate
{
public:
    using Look = std::function<void(QStyleOptionViewItem *, const QModelIndex &)>;
    // The look callback is stored and called for every cell the grid draws.
    CellLookDelegate(Look look, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_look(std::move(look))
    {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Called after the base initialisation so the callback can override the colours the model
        // supplied.
        m_look(option, index);
    }

private:
    Look m_look;
};

QLabel *caption(const char *text, QWidget *parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

// The order matters: FormCreate uses the label and timers that buildControls creates, and the
// handlers are connected before the check timer starts.
TForm33::TForm33(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_book(context.dm)
    , m_scheduler(context.dm, *context.services.sound)
{
    setObjectName(QStringLiteral("Form33"));
    setWindowTitle(QStringLiteral("提醒"));
    buildControls();
    connectHandlers();
    FormCreate();
}

TForm33::~TForm33() = default;

void TForm33::buildControls()
{
    auto *layout = new QGridLayout(this);

    m_RzPanel1 = new QLabel(this);
    m_RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    m_RzPanel1->setFrameShape(QFrame::StyledPanel);
    m_RzPanel1->setAlignment(Qt::AlignCenter);
    m_RzPanel1->setMinimumHeight(30);
    layout->addWidget(m_RzPanel1, 0, 0, 1, 2);

    m_DateTimePicker1 = new QDateEdit(this);
    m_DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    m_DateTimePicker1->setCalendarPopup(true);
    m_DateTimePicker1->setDisplayFormat(DateFormats::shortDate());
    m_DateTimePicker2 = new QTimeEdit(this);
    m_DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    m_DateTimePicker2->setDisplayFormat(DateFormats::longTime());
    auto *when = new QHBoxLayout;
    when->addWidget(m_DateTimePicker1, 1);
    when->addWidget(m_DateTimePicker2, 1);
    layout->addWidget(caption("提醒时间：", this), 1, 0);
    layout->addLayout(when, 1, 1);

    m_ComboBox1 = new QComboBox(this);
    m_ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_ComboBox1->addItems(Media::soundNames());
    m_SpeedButton1 = new QToolButton(this);
    m_SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    m_SpeedButton1->setToolTip(QStringLiteral("试听"));
    m_SpeedButton1->setIcon(Icons::glyph(QStringLiteral("♪"), QColor(60, 120, 200)));
    m_SpeedButton1->setAccessibleName(QStringLiteral("试听"));
    auto *sound = new QHBoxLayout;
    sound->addWidget(m_ComboBox1, 1);
    sound->addWidget(m_SpeedButton1);
    layout->addWidget(caption("提醒声音：", this), 2, 0);
    layout->addLayout(sound, 2, 1);

    m_Edit1 = new QLineEdit(this);
    m_Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(caption("提示文字：", this), 3, 0);
    layout->addWidget(m_Edit1, 3, 1);

    m_RadioButton1 = new QRadioButton(QStringLiteral("单次提醒"), this);
    m_RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    m_RadioButton1->setChecked(true);
    m_RadioButton2 = new QRadioButton(QStringLiteral("每日提醒"), this);
    m_RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    auto *repeat = new QHBoxLayout;
    repeat->addWidget(m_RadioButton1);
    repeat->addWidget(m_RadioButton2);
    repeat->addStretch();
    layout->addWidget(caption("重复提醒：", this), 4, 0);
    layout->addLayout(repeat, 4, 1);

    m_RzBitBtn1 = new QPushButton(QStringLiteral("确认添加"), this);
    m_RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    m_RzBitBtn1->setDefault(true); // Enter in the text box adds
    m_SpeedButton2 = new QToolButton(this);
    m_SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    m_SpeedButton2->setText(QStringLiteral("删除提醒"));
    layout->addLayout(ButtonRow({m_RzBitBtn1, m_SpeedButton2}), 5, 0, 1, 2);

    m_DBGridEh4 = new DataGrid(QStringLiteral("DBGridEh4"), this);
    m_DBGridEh4->setColumns({{QStringLiteral("str"), QStringLiteral("提醒"), 400}});
    m_DBGridEh4->setDataset(&m_context.dm.ADOQtixing);
    m_DBGridEh4->horizontalHeader()->setStretchLastSection(true);
    // The delegate is parented to the grid, so it lives as long as the grid does.
    m_DBGridEh4->setItemDelegate(new CellLookDelegate(
        [this](QStyleOptionViewItem *option, const QModelIndex &index) { DBGridEh4DrawColumnCell(option, index); },
        m_DBGridEh4));
    layout->addWidget(m_DBGridEh4, 6, 0, 1, 2);
    layout->setRowStretch(6, 1);

    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(kClockInterval);
    m_warnClock = new QTimer(this);
    m_warnClock->setObjectName(QStringLiteral("warnClock"));
    m_warnClock->setInterval(kCheckInterval);

    // The layout fills a window of fixed size, so the grid row takes all the extra height.
    setFixedSize(520, 480);
}

void TForm33::connectHandlers()
{
    connect(m_Timer1, &QTimer::timeout, this, Guarded(this, &TForm33::Timer1Timer));
    connect(m_warnClock, &QTimer::timeout, this, Guarded(this, &TForm33::warnClockTimer));
    connect(m_RzBitBtn1, &QPushButton::clicked, this, Guarded(this, &TForm33::RzBitBtn1Click));
    connect(m_SpeedButton2, &QToolButton::clicked, this, Guarded(this, &TForm33::SpeedButton2Click));
    connect(m_SpeedButton1, &QToolButton::clicked, this, Guarded(this, &TForm33::SpeedButton1Click));
    // activated fires only on user choices, so the saved choice that FormShow loads into the box
    // is not written straight back.
    connect(m_ComboBox1, &QComboBox::activated, this, Guarded(this, &TForm33::ComboBox1Select));
    connect(m_RadioButton2, &QRadioButton::clicked, this, Guarded(this, &TForm33::RadioButton2Click));
}

QString TForm33::clockText(const QDateTime &moment)
{
    // Fields are zero-padded and the hour uses the 24-hour clock.
    return QStringLiteral("当前时间：") + moment.toString(QStringLiteral("yyyy年MM月dd日 HH:mm:ss"));
}

void TForm33::FormCreate()
{
    const QDateTime now = appClock().now();
    // Both pickers start at the current moment, so the form opens on "now".
    m_DateTimePicker1->setDate(now.date());
    m_DateTimePicker2->setTime(now.time());
    // Fills the label once, so it is not empty before the first Timer1 tick.
    Timer1Timer();
    // The check runs from start-up on, whether or not anyone has logged in.
    m_warnClock->start();
}

void TForm33::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs after the base class has handled the event.
    Guarded(this, &TForm33::FormShow)();
}

void TForm33::hideEvent(QHideEvent *event)
{
    // The clock stops while the dialog is hidden; the alarm check keeps running.
    FormHide();
    QDialog::hideEvent(event);
}

void TForm33::FormShow()
{
    Timer1Timer();
    m_Timer1->start();
    // The saved sound choice is loaded on the first show only; later shows keep what the box
    // holds.
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    LoadComboSetting(m_ComboBox1, m_context.dm, QStringLiteral("tixing"));
}

void TForm33::FormHide()
{
    m_Timer1->stop();
}

void TForm33::Timer1Timer()
{
    m_RzPanel1->setText(clockText(appClock().now()));
}

void TForm33::warnClockTimer()
{
    CheckDueReminders();
}

void TForm33::CheckDueReminders()
{
    // The top-level error box of a failed check runs its own event loop; the ticks
    // meanwhile must not open a second one.
    if (m_checking)
        return;
    // Resets m_checking when the function leaves, even if something throws.
    const QScopedValueRollback<bool> busy(m_checking, true);
    QString error;
    // What went off is shown before a failure of the same check is reported.
    if (!m_scheduler.CheckDueReminders(&error).isEmpty())
        Q_EMIT remindersFired();
    if (!error.isEmpty())
        ReportTopLevelError(error);
}

QDateTime TForm33::chosenMoment() const
{
    // Joins the date picker's day with the time picker's time of day.
    return QDateTime(m_DateTimePicker1->date(), m_DateTimePicker2->time());
}

void TForm33::RzBitBtn1Click()
{
    // The text is trimmed and checked here, so an empty box only takes the focus and ReminderBook
    // is not called.
    const QString text = m_Edit1->text().trimmed();
    if (text.isEmpty()) {
        m_Edit1->setFocus();
        return;
    }
    const ReminderBook::NewReminder reminder{chosenMoment(), m_ComboBox1->currentText(), text,
                                             m_RadioButton2->isChecked()};
    switch (m_book.add(reminder)) {
    case ReminderBook::AddResult::EmptyText:
        m_Edit1->setFocus();
        return;
    case ReminderBook::AddResult::LimitReached:
        m_context.prompter().show(this, kLimitReached, Prompter::Icon::Warning);
        return;
    case ReminderBook::AddResult::TextTooLong:
        m_context.prompter().show(this, textTooLong(ReminderBook::textLength(text)), Prompter::Icon::Warning);
        m_Edit1->setFocus();
        return;
    case ReminderBook::AddResult::Added:
        break;
    }
    // Reached only on Added: the box is cleared, and the scheduler is woken because the new
    // reminder may be due today while the check rests.
    m_Edit1->clear();
    m_scheduler.wake();
}

QList<qint64> TForm33::selectedReminderIds() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_DBGridEh4->selectionModel()->selectedRows())
        rows.append(index.row());
    // Sorting by row puts the ids in grid order; ReminderBook::remove then deletes them from the
    // last to the first.
    std::sort(rows.begin(), rows.end());
    QList<qint64> ids;
    for (int row : rows)
        ids.append(m_context.dm.ADOQtixing.value(row, QStringLiteral("id")).toLongLong());
    return ids;
}

void TForm33::SpeedButton2Click()
{
    // With an empty list there is nothing to select, so no hint is shown.
    if (m_context.dm.ADOQtixing.recordCount() == 0)
        return;
    // Ids, not row numbers: the alarm check may reload the list while the question is open.
    const QList<qint64> ids = selectedReminderIds();
    if (ids.isEmpty()) {
        m_context.prompter().show(this, kSelectHint, Prompter::Icon::Information);
        return;
    }
    const QString question = QStringLiteral("你选择了 ") + QString::number(ids.size())
                             + QStringLiteral(" 条数据，真要删除吗？");
    if (!m_context.prompter().ask(this, question, Prompter::Icon::Question))
        return;
    m_book.remove(ids);
    // After the refresh the old selection would point at different rows.
    m_DBGridEh4->clearSelection();
}

void TForm33::SpeedButton1Click()
{
    // Plays the sound chosen in the box; soundPath falls back to the default sound when the file
    // is missing.
    m_scheduler.PlayReminderSound(m_ComboBox1->currentText());
}

void TForm33::ComboBox1Select()
{
    // Stored under the key "tixing", the same key FormShow reads back on the first show.
    m_context.dm.WriteSetting(QStringLiteral("tixing"), m_ComboBox1->currentText());
}

void TForm33::RadioButton2Click()
{
    m_context.prompter().show(this, kDailyNotice, Prompter::Icon::Warning);
}

void TForm33::DBGridEh4DrawColumnCell(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // A single reminder that has gone off stays in the list, in red, until deleted.
    const Dataset &rows = m_context.dm.ADOQtixing;
    // Daily reminders are only given a new lastt when marked done and never get flag 1, so they
    // keep the normal text colour.
    if (rows.value(index.row(), rows.fieldIndex(QStringLiteral("flag"))).toLongLong() == 1)
        option->palette.setColor(QPalette::Text, Qt::red);
}
