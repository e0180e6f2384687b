/*
 * Builds the child's-words page: a top bar with sort order, entry and delete buttons, a grid over
 * dm.ADOQtrty, and a page bar. The page combo holds the chosen page. RebuildPageList recounts the
 * pages and refills the combo, and LoadWordsPage reopens ADOQtrty for the baby, that page and the
 * sort order. So RebuildPageList must run before LoadWordsPage whenever the count may change. Both
 * dialogs work on the same dataset, and a double-click makes the clicked row current for the
 * change dialog.
 */
#include "growth/ui/wordspage.h"

#include "base/textutil.h"
#include "base/toplevel.h"
#include "growth/growthrecords.h"
#include "growth/ui/tform11.h"
#include "growth/ui/tform12.h"
#include "growth/wordpages.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/gridactions.h"
#include "widgets/settingcontrols.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The sayings grid: cell texts sit on the bottom of their rows, whichever delegate
// draws them (the baby column has one of its own).
class WordsGrid : public DataGrid
{
public:
    using DataGrid::DataGrid;

protected:
    // The base class fills the option first, so only the alignment differs from other grids.
    void initViewItemOption(QStyleOptionViewItem *option) const override
    {
        DataGrid::initViewItemOption(option);
        option->displayAlignment = Qt::AlignLeft | Qt::AlignBottom;
    }
};

// Framed, centred label used for the page number and the page count.
QLabel *numberPanel(const QString &name, const QString &text, QWidget *parent)
{
    auto *panel = new QLabel(text, parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumWidth(32);
    return panel;
}
} // namespace

WordsPage::WordsPage(AppContext &context, Shell &shell, QWidget *parent)
    : BabyRecordPage(context, shell, QStringLiteral("RzComboBox7"), parent)
{
    setObjectName(QStringLiteral("WordsPage"));
    buildTopBar();
    setUpGrid();
    showBabyNames(m_grid);
    QWidget *pageBar = buildPageBar();
    QVBoxLayout *layout = layOutPage();
    layout->addWidget(m_grid, 1);
    layout->addWidget(pageBar);

    // TForm11 reads babyId() through this lambda at each save, so it enters for whichever baby the
    // selector shows at that moment.
    m_form11 = makeWindow<TForm11>(context, [this] { return babyId(); });
    m_form12 = makeWindow<TForm12>(context);
    // A saved saying can add a page, so the page list and the page are rebuilt.
    connect(m_form11, &TForm11::sayingSaved, this, Guarded(this, &WordsPage::sayingSaved));
}

void WordsPage::buildTopBar()
{
    QHBoxLayout *layout = startTopBar();
    m_order = addOrderSelector(QStringLiteral("RzComboBox22"), 0);
    layout->addStretch();
    addToolButtons({
        {"SpeedButton14", "录入", "录", [this] { SpeedButton14Click(); }},
        {"SpeedButton12", "删除", "删", [this] { SpeedButton12Click(); }},
    });
    connect(m_order, &QComboBox::activated, this, Guarded(this, &WordsPage::RzComboBox22Select));
}

QWidget *WordsPage::buildPageBar()
{
    auto *bar = new QWidget(this);
    m_pageNumber = numberPanel(QStringLiteral("RzPanel213"), QStringLiteral("1"), bar);
    m_pageCount = numberPanel(QStringLiteral("RzPanel215"), QStringLiteral("0"), bar);
    m_pages = new QComboBox(bar);
    m_pages->setObjectName(QStringLiteral("RzComboBox23"));
    m_pages->addItem(QStringLiteral("1"));
    m_pages->setMinimumWidth(60);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("第"), bar));
    layout->addWidget(m_pageNumber);
    layout->addWidget(new QLabel(QStringLiteral("页/共"), bar));
    layout->addWidget(m_pageCount);
    layout->addWidget(new QLabel(QStringLiteral("页"), bar));
    layout->addWidget(m_pages);
    connect(m_pages, &QComboBox::activated, this, Guarded(this, &WordsPage::RzComboBox23Select));
    return bar;
}

void WordsPage::setUpGrid()
{
    m_grid = new WordsGrid(QStringLiteral("DBGridEh4"), this);
    Dataset &words = m_context.dm.ADOQtrty;
    // Opened empty first, so that the grid knows the fields before the first page loads.
    const WordsPageStatement st = WordsPageSql(0, 1, true);
    words.reopen(st.sql, st.params);
    m_grid->setDataset(&words);
    m_grid->setColumns({{QStringLiteral("xmid"), QString(), 60},
                        {QStringLiteral("datee"), QString(), 90},
                        {QStringLiteral("trty"), QString(), 510}});
    m_grid->setToolTip(QStringLiteral("请双击记录进行修改操作"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(true);
    // Each row as high as its text; the rows follow a changed saying or column width.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With no horizontal scroll bar, long sayings wrap within the trty column.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FollowCurrentRow(m_grid);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded([this](const QModelIndex &index) { DBGridEh4DblClick(index); }));
}

int WordsPage::chosenPage() const
{
    // The page is read from the combo's text, keeping only its digits.
    return DigitsOnly(m_pages->currentText()).toInt();
}

int WordsPage::CountWordPages()
{
    // Counts with the ADOQcom query, leaving ADOQtrty, which the grid shows, untouched.
    return ::CountWordPages(m_context.dm.ADOQcom, babyId());
}

void WordsPage::RebuildPageList()
{
    // The page shown before is passed with the new count to ChooseWordPage, which picks the page
    // to show.
    const int previous = chosenPage();
    const int count = CountWordPages();
    const int page = ChooseWordPage(previous, count);
    // Signals are blocked while the combo is cleared and refilled, so no slot sees its
    // intermediate states.
    const QSignalBlocker block(m_pages);
    m_pages->clear();
    for (int p = 1; p <= count; ++p)
        m_pages->addItem(QString::number(p));
    // Page numbers start at 1 and combo indices at 0: page 3 is index 2.
    m_pages->setCurrentIndex(page - 1);
    m_pageNumber->setText(QString::number(page));
    m_pageCount->setText(QString::number(count));
}

void WordsPage::LoadWordsPage()
{
    // The page comes from the combo, so RebuildPageList must have run after any change in the
    // count.
    const WordsPageStatement st = WordsPageSql(babyId(), chosenPage(), IsNewestFirst(m_order->currentText()));
    m_context.dm.ADOQtrty.reopen(st.sql, st.params);
}

void WordsPage::tsNev8Show()
{
    // Nothing is loaded when showBabies() returns false.
    if (!showBabies())
        return;
    // The saved sort order is restored before the load, so the first page already comes in that
    // order.
    LoadComboSetting(m_order, m_context.dm, QStringLiteral("Rzcombobox22"));
    RebuildPageList();
    LoadWordsPage();
}

// Another baby has its own page count, so the list is rebuilt before the load.
void WordsPage::RzComboBox7Select()
{
    RebuildPageList();
    LoadWordsPage();
}

void WordsPage::RzComboBox22Select()
{
    // The choice is saved under the combo's object name; the page list stays, since the order does
    // not change the count.
    m_context.dm.WriteSetting(m_order->objectName(), m_order->currentText());
    LoadWordsPage();
}

void WordsPage::RzComboBox23Select()
{
    // The page panel shows the chosen number before that page is loaded.
    m_pageNumber->setText(m_pages->currentText());
    LoadWordsPage();
}

void WordsPage::SpeedButton14Click()
{
    // The entry dialog opens only when babyListed() allows it.
    if (babyListed())
        m_form11->show();
}

void WordsPage::SpeedButton12Click()
{
    // Nothing changes when DeleteSelectedRows returns false. Otherwise the page count can drop, so
    // the list is rebuilt before the reload.
    if (!DeleteSelectedRows(m_grid, m_context, m_shell.window()))
        return;
    RebuildPageList();
    LoadWordsPage();
}

void WordsPage::DBGridEh4DblClick(const QModelIndex &index)
{
    Dataset &words = m_context.dm.ADOQtrty;
    // An invalid index or an empty dataset opens nothing.
    if (!index.isValid() || words.recordCount() == 0)
        return;
    // TForm12 shows and edits ADOQtrty's current row, so the clicked row is made current first.
    words.moveTo(index.row());
    m_form12->show();
}

void WordsPage::sayingSaved()
{
    RebuildPageList();
    LoadWordsPage();
}
