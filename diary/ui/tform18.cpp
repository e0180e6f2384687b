/*
 * A theme search box with a field chooser above a stack of one page per field. The pages are a
 * title edit, a category combo filled from the table, and a from/to date pair. The chooser's index
 * selects both the shown page and, on search, which statement builder receives that page's input;
 * the result leaves through searchRequested. Title and dates survive hiding, while each showing
 * refills the category items and empties their text. A hide that the program or the window itself
 * causes emits closed.
 */
#include "diary/ui/tform18.h"

#include "base/clock.h"
#include "base/dateformats.h"
#include "base/toplevel.h"
#include "diary/categories.h"
#include "widgets/appcontext.h"
#include "widgets/fixeddialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    // Uses the shared short date format and starts on today by the application clock.
    picker->setDisplayFormat(DateFormats::shortDate());
    picker->setDate(appClock().today());
    return picker;
}

// One page of the stack: its controls in a form.
QWidget *page(QWidget *parent, const QList<QPair<QString, QWidget *>> &rows)
{
    auto *page = new QWidget(parent);
    auto *form = new QFormLayout(page);
    // Zero margins keep each page's controls lined up with the chooser row above.
    form->setContentsMargins(0, 0, 0, 0);
    for (const auto &[label, control] : rows)
        form->addRow(label, control);
    return page;
}

} // namespace

TForm18::TForm18(AppContext &context)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint)
    , m_context(context)
    , m_field(new QComboBox(this))
    , m_pages(new QStackedWidget(this))
    , m_title(new QLineEdit(this))
    , m_category(new QComboBox(this))
    , m_from(datePicker(QStringLiteral("DateTimePicker1"), this))
    , m_to(datePicker(QStringLiteral("DateTimePicker2"), this))
{
    // FormCreate: the title page; both dates today; later openings keep what was typed.
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("搜索框"));
    m_field->setObjectName(QStringLiteral("ComboBox2"));
    m_field->addItems({QStringLiteral("标题"), QStringLiteral("分类"), QStringLiteral("日期")});
    m_field->setCurrentIndex(0);
    m_title->setObjectName(QStringLiteral("Edit1"));
    m_title->setMinimumWidth(200);
    m_category->setObjectName(QStringLiteral("ComboBox1"));
    m_category->setEditable(true);
    // NoInsert: text typed into the category box is searched for but never becomes an item.
    m_category->setInsertPolicy(QComboBox::NoInsert);
    m_pages->addWidget(page(this, {{QStringLiteral("标题："), m_title}}));
    m_pages->addWidget(page(this, {{QStringLiteral("分类："), m_category}}));
    m_pages->addWidget(page(this, {{QStringLiteral("从："), m_from}, {QStringLiteral("到："), m_to}}));
    m_pages->setCurrentIndex(0);
    auto *search = new QPushButton(QStringLiteral("搜索"), this);
    search->setObjectName(QStringLiteral("RzBitBtn1"));
    // Keeps the button from becoming the dialog's default button when it gets focus.
    search->setAutoDefault(false);

    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(new QLabel(QStringLiteral("搜索："), this));
    fieldRow->addWidget(m_field, 1);
    auto *layout = new QVBoxLayout(this);
    // The dialog keeps the size its layout asks for; the stack's size hint covers its largest
    // page, so switching pages does not resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fieldRow);
    layout->addWidget(m_pages);
    layout->addLayout(ButtonRow({search}));
    connect(m_field, &QComboBox::activated, this, Guarded(this, &TForm18::ComboBox2Select));
    connect(search, &QPushButton::clicked, this, Guarded(this, &TForm18::RzBitBtn1Click));
}

void TForm18::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Guarded(this, &TForm18::FormShow)();
}

void TForm18::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Closed by its button, Esc or the page: the list returns. Minimised: it stays.
    if (!event->spontaneous())
        Q_EMIT closed();
}

void TForm18::FormShow()
{
    // Reloaded at each showing because categories may have changed while the box was hidden; the
    // text is then emptied, so a search starts with no category.
    m_category->clear();
    m_category->addItems(ThemeCategoryNames(m_context.dm));
    m_category->setEditText(QString());
}

void TForm18::ComboBox2Select()
{
    // qMax turns the -1 that a combo reports with no current item into the title page.
    m_pages->setCurrentIndex(qMax(0, m_field->currentIndex()));
}

void TForm18::RzBitBtn1Click()
{
    // Index 0 searches titles, 1 categories, and any other index, in practice 2, dates; the texts
    // are passed as typed, untrimmed.
    switch (m_field->currentIndex()) {
    case 0:
        Q_EMIT searchRequested(ThemeTitleSearchSql(m_title->text()));
        break;
    case 1:
        Q_EMIT searchRequested(ThemeCategorySearchSql(m_category->currentText()));
        break;
    default:
        // The dates go in the order picked; a from-date later than the to-date is passed as it is.
        Q_EMIT searchRequested(ThemeDateSearchSql(m_from->date(), m_to->date()));
        break;
    }
}
