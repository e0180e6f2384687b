#pragma once

#include "app/dateformats.h"
#include "app/toplevel.h"
#include "app/widgets/appcontext.h"
#include "app/widgets/datagrid.h"
#include "storage/dataset.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/fakeshell.h"
#include "tests/support/tempdatabase.h"

#include <QComboBox>
#include <QLocale>
#include <QTest>

#include <memory>

// A page of the growth subsystem over a fresh database on 2024-02-20 with two babies,
// 小明 and 小红; errors that reach the top-level handler are collected.
template<typename Page>
struct PageFixture
{
    FakeClock clock{QDateTime(QDate(2024, 2, 20), QTime(10, 0))};
    TempDatabase t;
    FakeServices fake;
    FakeShell shell;
    AppContext context{t.dm, fake.services(), {}};
    QStringList errors;
    int baby = 0;
    int other = 0;
    std::unique_ptr<Page> page;

    PageFixture()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        DateFormats::setForTesting(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"));
        SetTopLevelErrorSink([this](const QString &text) { errors.append(text); });
        baby = t.addBaby(QStringLiteral("小明"));
        other = t.addBaby(QStringLiteral("小红"));
    }
    ~PageFixture()
    {
        page.reset();
        SetTopLevelErrorSink({});
        DateFormats::setForTesting({}, {});
    }

    Page &open()
    {
        page = std::make_unique<Page>(context, shell, &shell.host);
        shell.host.resize(1100, 750);
        page->resize(1100, 750);
        shell.host.show();
        page->show();
        page->pageShown();
        return *page;
    }

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        T *w = page->template findChild<T *>(name);
        if (!w)
            qFatal("no child %s", qPrintable(name));
        return w;
    }

    // Chooses text in a page selector as the user would.
    void choose(const QString &comboName, const QString &text)
    {
        auto *combo = find<QComboBox>(comboName);
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    static QList<int> ids(const Dataset &ds)
    {
        QList<int> list;
        for (int r = 0; r < ds.recordCount(); ++r)
            list.append(ds.value(r, QStringLiteral("id")).toInt());
        return list;
    }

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
