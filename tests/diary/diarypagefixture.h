/*
 * Test fixture for the picture-diary page. It opens the page at 1200 x 800 through
 * RecordPageFixture and writes themes straight into the database through ThemeData. It reads back
 * the listed titles, the status pane text, the grid and the three theme sub-pages. clickRow and
 * fireTimers together stand in for a user picking a theme and the page loading it, without waiting
 * on the event loop.
 */
#pragma once

#include "diary/ui/diarypage.h"
#include "diary/ui/themesubpage.h"
#include "tests/diary/themefixture.h"
#include "tests/support/pagefixture.h"
#include "widgets/datagrid.h"

#include <QTimer>

// The picture-diary page over a fresh database on 2024-02-20 10:00.
struct DiaryPageFixture : RecordPageFixture<DiaryPage>
{
    using Kind = ThemeSubPage::Kind;

    TDM &dm = t.dm;
    Dataset &themes = t.dm.ADOQtupianrji;

    DiaryPage &open() { return RecordPageFixture<DiaryPage>::open(1200, 800); }

    int addTheme(const QString &title, const QDateTime &date, const QString &category = QString())
    {
        return ThemeData::addTheme(dm, title, date, category);
    }
    int addTheme(const ThemeData::Theme &theme) { return ThemeData::addTheme(dm, theme); }
    QStringList listed() const { return ThemeData::titles(themes); }
    QString status() { return shell.status.value(QStringLiteral("RzStatusPane2")); }

    DataGrid *grid() { return page->grid(); }
    ThemeSubPage *sub(Kind kind) { return page->subPage(kind); }
    QStringList headers()
    {
        return {sub(Kind::Pictures)->headerText(), sub(Kind::Videos)->headerText(), sub(Kind::Diary)->headerText()};
    }

    void clickRow(int row)
    {
        // The cell is taken in the shows column, found by field name in the themes dataset.
        // Scrolling to it first puts its visualRect inside the viewport, so the click lands on the
        // row even when it starts out of view.
        const QModelIndex index = grid()->model()->index(row, themes.fieldIndex(QStringLiteral("shows")));
        grid()->scrollTo(index);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
    }

    QList<QTimer *> timers()
    {
        return {find<QTimer>(QStringLiteral("Timer1")), find<QTimer>(QStringLiteral("Timer2")),
                find<QTimer>(QStringLiteral("Timer3"))};
    }
    bool timersRunning()
    {
        // Any one stopped timer makes the result false.
        for (QTimer *timer : timers()) {
            if (!timer->isActive())
                return false;
        }
        return true;
    }
    /// Lets the running load timers fire now, as the event loop would 10 ms later.
    void fireTimers()
    {
        for (QTimer *timer : timers()) {
            // Emitting timeout directly runs the connected slots at once. Timers that are not
            // active are skipped, so a load that has already finished is not repeated.
            if (timer->isActive())
                QMetaObject::invokeMethod(timer, "timeout");
        }
    }
};
