/*
 * Prints a GridSnapshot page by page. paint() converts screen column widths to printer dots,
 * splits the columns with columnBands into runs that fit the page width, and prints each run in
 * turn. paintBand pages the rows and footer under a title line on every page, and paintCell draws
 * each cell as a bordered box with elided text. GridPainter keeps a reference to the snapshot, so
 * the snapshot must outlive paint().
 */
#include "widgets/gridprint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

namespace {

struct Band
{
    int firstColumn;
    int endColumn; // one past the last
};

// Splits the columns into runs that fit the page width; a column wider than the page
// gets a run of its own and is cut at the edge.
QList<Band> columnBands(const QList<int> &widths, int pageWidth)
{
    // For widths 300, 400 and 500 on an 800-dot page, 300 and 400 fit (700), but 500 would make
    // 1200. The bands are therefore columns 0 to 1, then column 2 alone. No columns give no bands,
    // so nothing is painted.
    QList<Band> bands;
    int start = 0;
    int used = 0;
    for (int c = 0; c < widths.size(); ++c) {
        // The c > start test lets the first column of a band in even when it alone is wider than
        // the page, so every band holds at least one column.
        if (c > start && used + widths[c] > pageWidth) {
            bands.append({start, c});
            start = c;
            used = 0;
        }
        used += widths[c];
    }
    if (start < widths.size())
        bands.append({start, int(widths.size())});
    return bands;
}

class GridPainter
{
public:
    GridPainter(const GridSnapshot &snapshot, QPrinter *printer)
        : m_snapshot(snapshot)
        , m_printer(printer)
    {}

    void paint()
    {
        QPainter painter;
        // A printer that cannot be opened prints nothing.
        if (!painter.begin(m_printer))
            return;
        m_painter = &painter;
        QFont font = m_snapshot.font;
        // A font sized in pixels reports a point size of -1; it is printed at 9 points instead.
        font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : 9);
        // Binding the font to the printer makes its metrics, and so the row height and the
        // elision, count in printer dots.
        painter.setFont(QFont(font, m_printer));
        // Screen pixels to printer dots, so a column keeps its width on paper.
        const double scale = double(m_printer->logicalDpiX()) / kScreenDpi;
        // At 1200 dpi the scale is 12.5, so a 96-pixel column becomes 1200 dots, one inch on
        // paper; qMax keeps every width at least one dot.
        QList<int> widths;
        for (const auto &c : m_snapshot.columns)
            widths.append(qMax(1, int(c.width * scale)));
        const QRect page = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
        m_pageHeight = page.height();
        // Row height and padding scale too, so 6 and 3 screen pixels of space keep their size on
        // paper.
        m_rowHeight = painter.fontMetrics().height() + int(6 * scale);
        m_padding = int(3 * scale);
        bool first = true;
        for (const Band &band : columnBands(widths, page.width())) {
            // Each band after the first starts on a new page.
            if (!first)
                m_printer->newPage();
            first = false;
            paintBand(band, widths);
        }
        painter.end();
    }

private:
    // Column widths are device-independent pixels: 96 to the inch.
    static constexpr double kScreenDpi = 96.0;

    void paintBand(const Band &band, const QList<int> &widths)
    {
        // A 10000-dot page with 250-dot rows takes 40 lines, one of them for the titles, so 39
        // rows. The floor of one row per page keeps the loop moving on a page too short for even
        // that.
        const int rowsPerPage = qMax(1, m_pageHeight / m_rowHeight - 1); // the titles take one
        // The rows are copied so the footer can join them as the last line and be paged like them.
        QList<QList<GridCell>> lines = m_snapshot.rows;
        if (!m_snapshot.footer.isEmpty())
            lines.append(m_snapshot.footer);
        int next = 0;
        // A do-while loop: a band with no rows still prints one page of titles.
        do {
            if (next > 0)
                m_printer->newPage();
            int y = 0;
            paintTitles(band, widths, y);
            y += m_rowHeight;
            for (int n = 0; n < rowsPerPage && next < lines.size(); ++n, ++next) {
                paintLine(band, widths, lines[next], y);
                y += m_rowHeight;
            }
        } while (next < lines.size());
    }

    void paintTitles(const Band &band, const QList<int> &widths, int y)
    {
        int x = 0;
        for (int c = band.firstColumn; c < band.endColumn; ++c) {
            paintCell(QRect(x, y, widths[c], m_rowHeight), m_snapshot.columns[c].title, Qt::AlignHCenter);
            x += widths[c];
        }
    }

    void paintLine(const Band &band, const QList<int> &widths, const QList<GridCell> &cells, int y)
    {
        int x = 0;
        for (int c = band.firstColumn; c < band.endColumn; ++c) {
            // value() gives an empty cell where a line has fewer cells than there are columns.
            const GridCell cell = cells.value(c);
            paintCell(QRect(x, y, widths[c], m_rowHeight), cell.text, cell.alignRight ? Qt::AlignRight : Qt::AlignLeft);
            x += widths[c];
        }
    }

    void paintCell(const QRect &box, const QString &text, Qt::Alignment align)
    {
        m_painter->setPen(Qt::black);
        m_painter->drawRect(box);
        // The padding applies only left and right; the text is centred vertically in the full row
        // height.
        const QRect inner = box.adjusted(m_padding, 0, -m_padding, 0);
        const QString shown = m_painter->fontMetrics().elidedText(text, Qt::ElideRight, inner.width());
        m_painter->drawText(inner, int(align | Qt::AlignVCenter), shown);
    }

    const GridSnapshot &m_snapshot;
    QPrinter *m_printer;
    QPainter *m_painter = nullptr;
    int m_pageHeight = 0;
    int m_rowHeight = 1;
    int m_padding = 0;
};

} // namespace

void PrintGrid(const GridSnapshot &snapshot, QPrinter *printer)
{
    GridPainter(snapshot, printer).paint();
}

void ShowGridPrintPreview(const GridSnapshot &snapshot, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("GridPrintPreview"));
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // The lambda holds snapshot by reference; exec() is modal, so the snapshot lives as long as
    // the dialog. Each repaint of the preview prints the snapshot again.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&snapshot](QPrinter *p) { PrintGrid(snapshot, p); });
    dialog.exec();
}
