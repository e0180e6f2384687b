#include "dailyphoto/ui/photodatedialog.h"

#include "base/dateformats.h"
#include "base/toplevel.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

PhotoDateDialog::PhotoDateDialog(AppContext &context, std::function<int()> babyId, const QString &objectName,
                                 const QString &caption)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_babyId(std::move(babyId))
    , m_DateTimePicker1(new QDateEdit(this))
    , m_RzBitBtn1(new QPushButton(QStringLiteral("确定"), this))
    , m_form(new QFormLayout)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    m_DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    m_DateTimePicker1->setCalendarPopup(true);
    m_DateTimePicker1->setDisplayFormat(DateFormats::shortDate());
    m_DateTimePicker1->setMinimumWidth(140);
    m_RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    m_RzBitBtn1->setAutoDefault(false);
    connect(m_RzBitBtn1, &QPushButton::clicked, this, Guarded([this] { RzBitBtn1Click(); }));
}

void PhotoDateDialog::addRow(const QString &label, QWidget *field)
{
    m_form->addRow(label, field);
}

void PhotoDateDialog::finishLayout(const QString &dateLabel)
{
    m_form->addRow(dateLabel, m_DateTimePicker1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_RzBitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(m_form);
    layout->addLayout(buttons);
}
