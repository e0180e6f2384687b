#pragma once

#include "tests/support/pagefixture.h"
#include "widgets/datagrid.h"

// A page of the growth subsystem with two babies, 小明 and 小红.
template<typename Page>
struct PageFixture : RecordPageFixture<Page>
{
    int baby = 0;
    int other = 0;

    PageFixture()
    {
        baby = this->t.addBaby(QStringLiteral("小明"));
        other = this->t.addBaby(QStringLiteral("小红"));
    }

    Page &open() { return RecordPageFixture<Page>::open(1100, 750); }

    static void clickRow(DataGrid *grid, int row, Qt::KeyboardModifiers modifiers = {})
    {
        int column = 0;
        while (grid->isColumnHidden(column))
            ++column;
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
    }
};
