#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class DataGrid;

// The footer row of a record grid: under chosen columns a fixed text ("合计") or the sum
// of the column over the rows the grid holds, formatted like the column. It sits right
// under the grid and follows its columns as they are moved, resized and scrolled, and
// its sums follow every change of the rows.
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    using Format = std::function<QString(double)>;

    /// The grid must already show its dataset.
    explicit GridFooter(DataGrid *grid, QWidget *parent = nullptr);

    void setText(const QString &field, const QString &text);
    void setSum(const QString &field, Format format);

    /// Switched off, the footer computes and shows nothing (before the program ends).
    void setActive(bool active);
    bool isActive() const { return m_active; }

    /// The cell under field as a spreadsheet holds it: the sum as a double, the fixed
    /// text as a string, nothing (invalid) under other columns or while switched off.
    QVariant value(const QString &field) const;
    /// The cell as shown.
    QString text(const QString &field) const;
    bool isSum(const QString &field) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Cell
    {
        QString text;
        Format format; // set for a sum
        double sum = 0.0;
    };

    void recompute();
    const Cell *cell(const QString &field) const;

    DataGrid *m_grid;
    QHash<QString, Cell> m_cells; // by lower-case field name
    bool m_active = true;
};
