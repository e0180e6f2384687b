/*
 * A borderless popup list for choosing the project of the expense row being edited. PlacePickList
 * positions it under or over the grid's current cell and shows it. Showing it refills the list
 * from ExpenseProjects and selects the project of the current row of dm.ADOQxiaofei. Clicking or
 * activating an item writes its text into that row's xingmu field and closes the popup, while
 * Escape closes it without a change.
 */
#include "ledger/ui/tform5.h"

#include "base/toplevel.h"
#include "ledger/projects.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/datagrid.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kListWidth = 184;
constexpr int kListHeight = 306;
} // namespace

TForm5::TForm5(AppContext &context)
    // A popup is borderless, stays on top and closes on a click anywhere else.
    : QWidget(nullptr, Qt::Popup)
    , m_context(context)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("Form5"));
    setFixedSize(kListWidth, kListHeight);
    m_list->setObjectName(QStringLiteral("RzListBox1"));
    m_list->setAccessibleName(QStringLiteral("消费项目"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // Clicks and activations such as Enter both lead to the same handler.
    connect(m_list, &QListWidget::itemClicked, this, Guarded([this](QListWidgetItem *item) { RzListBox1Click(item); }));
    connect(m_list, &QListWidget::itemActivated, this, Guarded([this](QListWidgetItem *item) { RzListBox1Click(item); }));
}

void TForm5::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Database errors while filling the list are reported here instead of leaving showEvent.
    try {
        FormShow();
    } catch (const DbError &e) {
        ReportTopLevelError(e.text());
    }
}

void TForm5::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm5::FormShow()
{
    // Cleared first so that each showing lists the projects afresh rather than adding to the last
    // ones.
    m_list->clear();
    TDM &dm = m_context.dm;
    m_list->addItems(ExpenseProjects(dm));
    // With no projects, or no current expense row, there is nothing to select.
    if (m_list->count() == 0 || !dm.ADOQxiaofei.isOpen() || dm.ADOQxiaofei.eof())
        return;
    const QString current = dm.ADOQxiaofei.field(QStringLiteral("xingmu")).toString();
    // MatchFixedString compares whole texts and ignores case; an unknown project leaves no item
    // current.
    const QList<QListWidgetItem *> found = m_list->findItems(current, Qt::MatchFixedString);
    m_list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    m_list->setFocus();
}

void TForm5::RzListBox1Click(QListWidgetItem *item)
{
    if (!item)
        return;
    Dataset &ds = m_context.dm.ADOQxiaofei;
    ds.edit();
    ds.setField(QStringLiteral("xingmu"), item->text());
    close();
}

QPoint PickListPosition(const QPoint &cellBottomLeft, int screenBottom)
{
    const int y = cellBottomLeft.y();
    // 346 = the list's height and 40; 323 = its height and one row of 17.
    const int top = screenBottom - y >= kListHeight + 40 ? y : y - (kListHeight + 17);
    return {cellBottomLeft.x(), top};
}

void PlacePickList(QWidget *list, const DataGrid *grid)
{
    const QRect cell = grid->visualRect(grid->currentIndex());
    const QPoint bottomLeft = grid->viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1));
    const QScreen *screen = grid->screen();
    const int screenBottom = screen ? screen->geometry().y() + screen->geometry().height() : bottomLeft.y() + 1000;
    list->move(PickListPosition(bottomLeft, screenBottom));
    list->show();
}
