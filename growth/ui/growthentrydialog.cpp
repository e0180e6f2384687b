/*
 * Runs the entry dialogs of growth records. The base dialog lays out a date picker and a save
 * button; subclasses add their input groups below the date and supply the record's values. Saving
 * asks first, writes one row to the kind's dataset, then clears the inputs but keeps the date.
 * MeasureEntryDialog is the height or weight form; the measure picks its dataset, texts and value
 * column.
 */
#include "growth/ui/growthentrydialog.h"

#include "base/clock.h"
#include "base/dateformats.h"
#include "base/toplevel.h"
#include "storage/datamodule.h"
#include "storage/dataset.h"
#include "widgets/appcontext.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

GrowthEntryDialog::GrowthEntryDialog(AppContext &context, Dataset &records, std::function<int()> babyId,
                                     const Texts &texts)
    // It stays open beside the main window and above it, as the expense entry does.
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_records(records)
    , m_babyId(std::move(babyId))
    , m_question(texts.question)
    , m_date(new QDateEdit(this))
    , m_save(new QPushButton(QStringLiteral("保存"), this))
    , m_groups(new QVBoxLayout)
{
    setWindowTitle(texts.caption);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(DateFormats::shortDate());
    m_date->setDate(appClock().today()); // set once; later records keep the chosen date
    m_save->setObjectName(QStringLiteral("RzBitBtn1"));
    m_save->setToolTip(QStringLiteral("快捷键"));
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_save->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed-size dialog
    // m_groups goes in before the button row, so every group added later, including a subclass's,
    // lands after the date and above the save button.
    layout->addLayout(m_groups);
    addGroup(texts.dateTitle, m_date);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, Guarded(this, &GrowthEntryDialog::RzBitBtn1Click));
}

QGroupBox *GrowthEntryDialog::addGroup(const QString &title, QWidget *input)
{
    auto *group = new QGroupBox(title, this);
    (new QHBoxLayout(group))->addWidget(input);
    m_groups->addWidget(group);
    return group;
}

void GrowthEntryDialog::RzBitBtn1Click()
{
    // A "no" answer leaves the inputs as they are.
    if (!m_context.prompter().ask(this, m_question, Prompter::Icon::Warning))
        return;
    // The date comes first, then the subclass's columns, then the baby id. The id is read at save
    // time, so it follows the baby the page shows now.
    FieldValues fields{{QStringLiteral("datee"), m_date->date()}};
    fields += values();
    fields.append({QStringLiteral("xmid"), m_babyId()});
    // If appending throws, the inputs are not cleared and recordSaved is not emitted.
    appendRecord(fields);
    clearInputs();
    Q_EMIT recordSaved();
}

void GrowthEntryDialog::appendRecord(const FieldValues &fields)
{
    // The row is appended before any field is set, so a failure in a setField or in post reaches
    // the catch and cancel is called on that row.
    m_records.append();
    try {
        for (const auto &[name, value] : fields)
            m_records.setField(name, value);
        m_records.post();
    } catch (const DbError &) {
        m_records.cancel(); // no half-made row stays in the grid
        throw;
    }
    // The new row moves to its place in the grid's order.
    m_records.refresh();
}

namespace {
struct MeasureWindow { QString objectName, caption, question, valueTitle, field; };

const MeasureWindow &measureWindow(GrowthChart measure)
{
    static const MeasureWindow heights{QStringLiteral("Form26"), QStringLiteral("录入身高"),
                                       QStringLiteral("真的要保存该条身高记录吗？"), QStringLiteral("身高（cm）"),
                                       QStringLiteral("shengao")};
    static const MeasureWindow weights{QStringLiteral("Form27"), QStringLiteral("录入体重"),
                                       QStringLiteral("真的要保存该条体重记录吗？"), QStringLiteral("体重（kg）"),
                                       QStringLiteral("tizhong")};
    // The two static tables are built once; the measure only picks one of them.
    return measure == GrowthChart::Height ? heights : weights;
}

Dataset &measureRecords(TDM &dm, GrowthChart measure)
{
    return measure == GrowthChart::Height ? dm.ADOQshengao : dm.ADOQtizhong;
}
} // namespace

MeasureEntryDialog::MeasureEntryDialog(AppContext &context, GrowthChart measure, std::function<int()> babyId)
    : GrowthEntryDialog(context, measureRecords(context.dm, measure), std::move(babyId),
                        {measureWindow(measure).caption, QStringLiteral("测量日期"), measureWindow(measure).question})
    , m_field(measureWindow(measure).field)
    , m_measure(NewMeasureEdit(this))
    , m_remark(NewMemo(QStringLiteral("Memo1"), this))
{
    setObjectName(measureWindow(measure).objectName);
    addGroup(measureWindow(measure).valueTitle, m_measure);
    addGroup(QStringLiteral("备注"), m_remark);
}

GrowthEntryDialog::FieldValues MeasureEntryDialog::values() const
{
    // The value column is named by the measure (shengao or tizhong); the remark is trimmed and
    // saved in beizhu.
    return {{m_field, MeasureValue(m_measure)}, {QStringLiteral("beizhu"), m_remark->toPlainText().trimmed()}};
}

void MeasureEntryDialog::clearInputs()
{
    // Resets to 0, the value the edit starts with.
    m_measure->setValue(0);
    m_remark->clear();
}

QPlainTextEdit *NewMemo(const QString &objectName, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(objectName);
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(70);
    return memo;
}

QDoubleSpinBox *NewMeasureEdit(QWidget *parent)
{
    auto *edit = new QDoubleSpinBox(parent);
    edit->setObjectName(QStringLiteral("cxCalcEdit1"));
    // Zero and negative values can be entered here; the growth curves mark values of 0 or less as
    // implausible.
    edit->setRange(-1e6, 1e6);
    edit->setDecimals(2);
    edit->setValue(0);
    return edit;
}

double MeasureValue(QDoubleSpinBox *edit)
{
    edit->interpretText(); // a value still being typed counts
    return edit->value();
}
