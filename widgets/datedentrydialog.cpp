/*
 * Base class of the dated entry windows. The constructor makes a date picker of the chosen kind in
 * the short date format. A subclass makes its button with newButton and stacks its rows with
 * layOut, which puts the button row at the foot. showEvent calls the subclass's FormShow after
 * Qt's own show handling, on every show. The fixed size constraint keeps the window exactly as
 * large as its contents.
 */
#include "widgets/datedentrydialog.h"

#include "base/dateformats.h"
#include "widgets/fixeddialog.h"

#include <QDateEdit>
#include <QPushButton>
#include <QVBoxLayout>

DatedEntryDialog::DatedEntryDialog(AppContext &context, Picker picker, const QString &objectName,
                                   const QString &caption)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_picker(picker == Picker::Date ? new QDateEdit(this) : new QDateTimeEdit(this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    m_picker->setObjectName(QStringLiteral("DateTimePicker1"));
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(DateFormats::shortDate());
}

QPushButton *DatedEntryDialog::newButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("RzBitBtn1"));
    // A button that is not auto-default does not become the dialog's default when it takes the
    // focus, so Enter typed in a row does not press it that way.
    button->setAutoDefault(false);
    return button;
}

void DatedEntryDialog::layOut(std::initializer_list<Row> rows, QPushButton *button)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (const Row &row : rows) {
        // A Row holds either a widget or a layout, so whatever is not a widget is added as a
        // layout.
        if (QWidget *const *widget = std::get_if<QWidget *>(&row))
            layout->addWidget(*widget);
        else
            layout->addLayout(std::get<QLayout *>(row));
    }
    layout->addLayout(ButtonRow({button}));
}

void DatedEntryDialog::showEvent(QShowEvent *event)
{
    // The base handling runs first, so the window is already being shown when FormShow fills it.
    QDialog::showEvent(event);
    FormShow();
}
