#pragma once

// Finding and clicking the controls of a window under test by the object names the
// program gives them (the names its settings rows are keyed by).

#include "widgets/datagrid.h"

#include <QTest>
#include <QWidget>

/// The child of window called name; a test cannot go on without it.
template<typename T = QWidget>
T *child(const QWidget *window, const char *name)
{
    T *w = window->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

template<typename T = QWidget>
T *child(const QWidget &window, const char *name)
{
    return child<T>(&window, name);
}

/// Clicks row of grid in its first visible column, as a user picks a record.
inline void clickRow(DataGrid *grid, int row, Qt::KeyboardModifiers modifiers = {})
{
    int column = 0;
    while (grid->isColumnHidden(column))
        ++column;
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
}
