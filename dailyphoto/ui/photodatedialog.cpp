/*
 * Base for the daily photo's date dialogs: a DatedEntryDialog with a date picker, a baby id
 * callback and a "确定" button that calls RzBitBtn1Click. Subclasses add their rows with addRow and
 * then call finishLayout.
 */
#include "dailyphoto/ui/photodatedialog.h"

#include "base/toplevel.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>

PhotoDateDialog::PhotoDateDialog(AppContext &context, std::function<int()> babyId, const QString &objectName,
                                 const QString &caption)
    : DatedEntryDialog(context, Picker::Date, objectName, caption)
    , m_babyId(std::move(babyId))
    , m_RzBitBtn1(newButton(QStringLiteral("确定")))
    , m_form(new QFormLayout)
{
    datePicker()->setMinimumWidth(140);
    connect(m_RzBitBtn1, &QPushButton::clicked, this, Guarded([this] { RzBitBtn1Click(); }));
}

void PhotoDateDialog::addRow(const QString &label, QWidget *field)
{
    m_form->addRow(label, field);
}

void PhotoDateDialog::finishLayout(const QString &dateLabel)
{
    // The date row always comes after the rows added with addRow.
    m_form->addRow(dateLabel, datePicker());
    layOut({m_form}, m_RzBitBtn1);
}
