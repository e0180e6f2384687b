#pragma once

#include "tests/support/pagefixture.h"
#include "tests/support/widgetfinder.h"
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

};
