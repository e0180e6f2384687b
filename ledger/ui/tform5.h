// TForm5 — project pick list of the expense grid.
#pragma once

#include <QWidget>

struct AppContext;
class DataGrid;
class QListWidget;
class QListWidgetItem;

// TForm5, the project pick list: a borderless list of the projects that changes the
// project of the expense row being edited in the grid, and closes as soon as it is left.
class TForm5 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm5(AppContext &context);

    QListWidget *list() const { return m_list; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void RzListBox1Click(QListWidgetItem *item);

    AppContext &m_context;
    QListWidget *m_list;
};

/// Where the pick list's top-left corner goes for a cell whose bottom-left corner is at
/// cellBottomLeft (screen coordinates): below the cell when at least 346 pixels remain
/// above screenBottom (the list's 306 and 40), otherwise above the cell.
QPoint PickListPosition(const QPoint &cellBottomLeft, int screenBottom);

/// Shows list at the grid's current cell without waiting.
void PlacePickList(QWidget *list, const DataGrid *grid);
