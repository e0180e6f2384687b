/*
 * Footer strip under a DataGrid that shows a text or a sum for each field. Cells are keyed by
 * lowercased field name. A cell with a format is a sum, rebuilt from every row whenever the model
 * resets, gains or loses rows, or changes data; a cell without one keeps its fixed text.
 * paintEvent lines the cells up with the grid's header sections, so they follow moving, resizing
 * and scrolling. While inactive the footer reports and draws no cell and leaves its sums as they
 * are.
 */
#include "widgets/gridfooter.h"

#include "storage/dataset.h"
#include "widgets/datagrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

GridFooter::GridFooter(DataGrid *grid, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
{
    setObjectName(grid->objectName() + QStringLiteral("Footer"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The grid must already have its dataset, because the model connections are made only here,
    // once.
    Dataset *ds = grid->dataset();
    Q_ASSERT(ds);
    connect(ds, &QAbstractItemModel::modelReset, this, &GridFooter::recompute);
    connect(ds, &QAbstractItemModel::rowsInserted, this, &GridFooter::recompute);
    connect(ds, &QAbstractItemModel::rowsRemoved, this, &GridFooter::recompute);
    connect(ds, &QAbstractItemModel::dataChanged, this, &GridFooter::recompute);
    QHeaderView *header = grid->horizontalHeader();
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setText(const QString &field, const QString &text)
{
    // Lowercased keys make lookups ignore case, so "Amount" and "amount" name one cell. A later
    // call for the same field replaces its cell, sum or text.
    m_cells.insert(field.toLower(), Cell{text, {}, 0.0});
    update();
}

void GridFooter::setSum(const QString &field, Format format)
{
    // The sum is computed at once, so it is right before the next change in the model.
    m_cells.insert(field.toLower(), Cell{QString(), std::move(format), 0.0});
    recompute();
}

void GridFooter::setActive(bool active)
{
    m_active = active;
    recompute();
}

void GridFooter::recompute()
{
    // An inactive footer leaves its sums as they are; setActive(true) recomputes them.
    if (!m_active) {
        update();
        return;
    }
    const Dataset *ds = m_grid->dataset();
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        if (!it->format)
            continue;
        // A field the dataset lacks gives -1, so no row is added and the cell shows format(0). For
        // values 1.5, null and 2, the null converts to 0 and the sum is 3.5.
        const int column = ds->fieldIndex(it.key());
        double sum = 0.0;
        for (int row = 0; column >= 0 && row < ds->recordCount(); ++row)
            sum += ds->value(row, column).toDouble();
        it->sum = sum;
        it->text = it->format(sum);
    }
    update();
}

const GridFooter::Cell *GridFooter::cell(const QString &field) const
{
    if (!m_active)
        return nullptr;
    const auto it = m_cells.constFind(field.toLower());
    return it == m_cells.constEnd() ? nullptr : &*it;
}

QVariant GridFooter::value(const QString &field) const
{
    const Cell *c = cell(field);
    if (!c)
        return {};
    // A sum cell gives its number and a text cell its text. An unknown field or an inactive footer
    // gives an invalid QVariant.
    return c->format ? QVariant(c->sum) : QVariant(c->text);
}

QString GridFooter::text(const QString &field) const
{
    const Cell *c = cell(field);
    return c ? c->text : QString();
}

bool GridFooter::isSum(const QString &field) const
{
    const Cell *c = cell(field);
    return c && c->format;
}

QSize GridFooter::sizeHint() const
{
    // One line of text plus 8 pixels of padding; the width is QWidget's default.
    return {QWidget::sizeHint().width(), fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Cells line up with the grid's viewport, which starts after the row indicator.
    const QPoint origin = mapFromGlobal(m_grid->viewport()->mapToGlobal(QPoint(0, 0)));
    const int right = origin.x() + m_grid->viewport()->width();
    const QHeaderView *header = m_grid->horizontalHeader();
    const Dataset *ds = m_grid->dataset();
    // Drawing is clipped to the viewport's span, so sections scrolled off to the left do not draw
    // over the row indicator's place.
    p.setClipRect(QRect(origin.x(), 0, right - origin.x(), height()));
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        // sectionViewportPosition already takes the horizontal scroll into account, so the boxes
        // move with the grid.
        const QRect box(origin.x() + header->sectionViewportPosition(logical), 0, header->sectionSize(logical),
                        height());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(box.topRight(), box.bottomRight());
        // The logical column is used as the position in the dataset's field names. A position past
        // the end gives an empty name, which finds no cell.
        const QString field = ds->fieldNames().value(logical);
        const Cell *c = cell(field);
        if (!c)
            continue;
        p.setPen(palette().color(QPalette::ButtonText));
        // Sums are right-aligned like numbers; text cells are left-aligned.
        const Qt::Alignment align = (c->format ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        p.drawText(box.adjusted(4, 0, -4, 0), int(align), c->text);
    }
}
