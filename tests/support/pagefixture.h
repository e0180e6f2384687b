#pragma once

#include "base/dateformats.h"
#include "base/toplevel.h"
#include "storage/dataset.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/fakeshell.h"
#include "tests/support/tempdatabase.h"
#include "widgets/appcontext.h"

#include <QComboBox>
#include <QLocale>
#include <QTest>

#include <memory>

// A record page over a fresh database on 2024-02-20 (a leap year), in a Chinese locale
// with "yyyy-MM-dd" dates; errors that reach the top-level handler are collected.
// Each page's fixture adds its babies and records.
template<typename Page>
struct RecordPageFixture
{
    FakeClock clock{QDateTime(QDate(2024, 2, 20), QTime(10, 0))};
    TempDatabase t;
    FakeServices fake;
    FakeShell shell;
    AppContext context{t.dm, fake.services(), {}};
    QStringList errors;
    std::unique_ptr<Page> page;

    RecordPageFixture()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        DateFormats::setForTesting(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"));
        SetTopLevelErrorSink([this](const QString &text) { errors.append(text); });
    }
    ~RecordPageFixture()
    {
        page.reset();
        SetTopLevelErrorSink({});
        DateFormats::setForTesting({}, {});
    }

    /// Builds the page in a shown window of the given size and runs its show handler.
    Page &open(int width, int height)
    {
        page = std::make_unique<Page>(context, shell, &shell.host);
        shell.host.resize(width, height);
        page->resize(width, height);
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
};
