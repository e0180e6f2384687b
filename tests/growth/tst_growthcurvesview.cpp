/*
 * Drives GrowthPage through the page fixture and checks what its percentile chart views show for
 * the baby chosen on the page. Each slot writes profile rows into xinxi and measurements into the
 * height or weight tables using the helpers below, then opens the page. It reads back the bands,
 * child points, implausible markers, axes, notice label and tooltips that PercentileChartView
 * exposes. Data is written before open() so the first load already holds it; the last slot
 * switches babies afterwards, which loads the second baby's profile.
 */
#include "growth/ui/growthpage.h"
#include "growth/ui/percentilechartview.h"
#include "profile/babyprofile.h"
#include "tests/growth/pagefixture.h"

#include <QChartView>
#include <QLabel>
#include <QScatterSeries>
#include <QTabWidget>
#include <QToolTip>
#include <QValueAxis>

namespace {
using Fixture = PageFixture<GrowthPage>;

// Writes one xinxi row per field for the given baby. A null value writes no row, so a test can
// leave the birth date or the sex unset.
void setProfile(Fixture &f, int baby, const QString &birth, const QString &sex)
{
    const QList<QPair<QString, QString>> rows{{ProfileFields::Birth, birth}, {ProfileFields::BabySex, sex}};
    for (const auto &[name, value] : rows) {
        if (!value.isNull())
            f.t.dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, ?, ?)"),
                          {baby, name, value});
    }
}

// The table and column names go into the SQL text because only values can be bound; the date and
// the value are bound.
void insert(Fixture &f, int baby, const char *table, const char *column, const QDate &date, double value)
{
    f.t.dm.RunSql(QStringLiteral("insert into %1 (xmid, datee, %2) values (?, ?, ?)")
                      .arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                  {baby, date, value});
}

// Age in months, matching the chart's x: days divided by 30.4375, the average month of 365.25 / 12
// days.
double months(const QDate &birth, const QDate &on)
{
    return birth.daysTo(on) / 30.4375;
}
} // namespace

class TstGrowthCurvesView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A boy's heights and weights stand by age over the bands of boys; the length steps at
    // two years, implausible values are marked and said, not drawn on the child's line.
    void measurementsStandByAgeOverTheBands()
    {
        Fixture f;
        const QDate birth(2021, 8, 1);
        // Birth is stored with a time of day, but the drawn x is compared with whole days from the
        // date, so that time does not shift the points.
        setProfile(f, f.baby, QStringLiteral("2021-08-01 08:00:00"), ProfileFields::Boy);
        // 300 cm on 2023-01-01 is implausible. 87.0 cm on 2023-07-20 falls before the second
        // birthday (day 718), and 87.5 cm on 2023-08-10 falls after it (day 739).
        const QList<QPair<QDate, double>> heights{{birth, 49.9},
                                                  {QDate(2022, 8, 1), 75.7},
                                                  {QDate(2023, 1, 1), 300},
                                                  {QDate(2023, 7, 20), 87.0},
                                                  {QDate(2023, 8, 10), 87.5}};
        for (const auto &[date, value] : heights)
            insert(f, f.baby, "shengaojilu", "shengao", date, value);
        insert(f, f.baby, "tizhongjilu", "tizhong", QDate(2022, 2, 1), 7.9);
        // A weight of 0 is implausible, so the weight chart draws one point and marks one.
        insert(f, f.baby, "tizhongjilu", "tizhong", QDate(2022, 3, 1), 0);
        f.open();

        PercentileChartView *height = f.page->heightCurves();
        QCOMPARE(height->bandNames(), (QStringList{"P3", "P15", "P50", "P85", "P97"}));
        QCOMPARE(height->segmentCount(QStringLiteral("P50")), 2); // lying length, then standing height
        QCOMPARE(f.page->weightCurves()->segmentCount(QStringLiteral("P50")), 1);

        // Only the plausible heights are drawn, in date order, so they line up one by one with the
        // plausible list.
        const QList<QPointF> drawn = height->childPositions();
        QCOMPARE(drawn.size(), 4);
        const QList<QPair<QDate, double>> plausible{heights[0], heights[1], heights[3], heights[4]};
        for (int i = 0; i < drawn.size(); ++i) {
            QVERIFY(qAbs(drawn[i].x() - months(birth, plausible[i].first)) < 1e-9);
            QCOMPARE(drawn[i].y(), plausible[i].second);
        }
        // The age axis is in months, not one step per record.
        QCOMPARE(height->ageAxis()->min(), 0.0);
        QVERIFY(height->ageAxis()->max() >= drawn.last().x());
        // The value axis fits the bands and heights shown (about 45 to 100 cm), so that the
        // bands fill the plot; the implausible 300 cm does not stretch it.
        const QValueAxis *values = height->valueAxis();
        QVERIFY2(values->min() >= 40 && values->max() <= 110,
                 qPrintable(QStringLiteral("%1..%2").arg(values->min()).arg(values->max())));

        // The 300 cm appears once as an implausible marker, and the notice lists it by date and
        // value.
        QCOMPARE(height->implausiblePositions().size(), 1);
        QVERIFY(height->implausibleTooltipOf(0).contains(QStringLiteral("数值不合理")));
        QVERIFY(!height->notice()->isHidden());
        QVERIFY(height->notice()->text().contains(QStringLiteral("2023-01-01 300")));
        QCOMPARE(f.page->weightCurves()->implausiblePositions().size(), 1);
        QCOMPARE(f.page->weightCurves()->childPositions().size(), 1);

        // The birth-day point reads as the lying length (身长（卧位）) at about P50, with the age given
        // as the day of birth.
        const QString first = height->tooltipOf(0);
        for (const QString &part : {QStringLiteral("2021-08-01"), QStringLiteral("出生当天"),
                                    QStringLiteral("身长（卧位） 49.9 cm"), QStringLiteral("约第50百分位")})
            QVERIFY2(first.contains(part), qPrintable(first));
        // Index 3 is the 87.5 cm of 2023-08-10, past day 730, so it is labelled as standing height
        // (身高（立位）) and its age reads 2 years.
        QVERIFY(height->tooltipOf(3).contains(QStringLiteral("身高（立位）")));
        QVERIFY(height->tooltipOf(3).contains(QStringLiteral("2岁")));
    }

    // Born eight weeks early: the first two years stand at corrected age, said above the
    // chart, with both ages over each point; a measurement before the due date is named.
    void aPretermBabysPointsStandAtCorrectedAge()
    {
        Fixture f;
        // Born 2023-01-01, with the due date 2023-02-26 stored as a date-only text, unlike the
        // birth value.
        setProfile(f, f.baby, QStringLiteral("2023-01-01 08:00:00"), ProfileFields::Girl);
        f.t.dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, ?, '2023-02-26')"),
                      {f.baby, ProfileFields::DueDate});
        insert(f, f.baby, "shengaojilu", "shengao", QDate(2023, 2, 10), 44.0);
        insert(f, f.baby, "shengaojilu", "shengao", QDate(2023, 6, 1), 58.0);
        f.open();
        PercentileChartView *height = f.page->heightCurves();
        // The 2023-02-10 height precedes the due date, so only the 2023-06-01 height is drawn, at
        // months counted from the due date.
        QCOMPARE(height->childPositions().size(), 1);
        QVERIFY(qAbs(height->childPositions().first().x() - months(QDate(2023, 2, 26), QDate(2023, 6, 1))) < 1e-9);
        QVERIFY(height->notice()->text().contains(QStringLiteral("按矫正月龄")));
        // The notice names the undrawn measurement by date and says its corrected age is below 0.
        QVERIFY(height->notice()->text().contains(QStringLiteral("早于预产期的测量没有画入曲线（矫正月龄不足0）：2023-02-10")));
        QVERIFY(height->tooltipOf(0).contains(QStringLiteral("5个月\n矫正年龄 3个月6天")));
    }

    // Resting the mouse on a marker shows that marker's text.
    void hoveringAMarkerShowsItsText()
    {
        Fixture f;
        // The second weight falls on the first birthday, so its tooltip holds 1岁 (1 year).
        setProfile(f, f.baby, QStringLiteral("2023-02-20 08:00:00"), ProfileFields::Girl);
        insert(f, f.baby, "tizhongjilu", "tizhong", QDate(2023, 5, 20), 5.8);
        insert(f, f.baby, "tizhongjilu", "tizhong", QDate(2024, 2, 20), 8.9);
        f.open();
        // Moves the outer tabs to index 2 and the inner tabs to the weight curve view, whose tab
        // text is 生长曲线.
        f.find<QTabWidget>(QStringLiteral("cxPageControl9"))->setCurrentIndex(2);
        auto *inner = f.find<QTabWidget>(QStringLiteral("cxPageControl11"));
        inner->setCurrentWidget(f.page->weightCurves());
        QCOMPARE(inner->tabText(inner->currentIndex()), QStringLiteral("生长曲线"));

        QScatterSeries *markers = nullptr;
        // The child's markers are the scatter series named 宝宝. The hover signal is emitted
        // directly rather than by moving the mouse.
        for (QAbstractSeries *s : f.page->weightCurves()->chartView()->chart()->series()) {
            if (s->name() == QStringLiteral("宝宝"))
                markers = qobject_cast<QScatterSeries *>(s);
        }
        QVERIFY(markers);
        Q_EMIT markers->hovered(markers->points().at(1), true);
        // QTRY_VERIFY spins the event loop until the tooltip shows; later it waits until the
        // tooltip hides after the hover ends.
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(QStringLiteral("1岁")), qPrintable(QToolTip::text()));
        QVERIFY(QToolTip::text().contains(QStringLiteral("百分位")));
        Q_EMIT markers->hovered(markers->points().at(1), false);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // What the profile lacks is said with where to add it; older children have no band.
    void whatIsMissingIsSaid_data()
    {
        // Each row gives the second baby's profile, the parts the notice must contain, whether the
        // chart is shown, and how many child points are drawn.
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("chartShown");
        QTest::addColumn<int>("drawnPoints");
        QTest::newRow("nothing") << QString() << QString()
                                 << QStringList{QStringLiteral("没有宝宝的出生日期"), QStringLiteral("没有填写宝宝的性别"),
                                                QStringLiteral("“宝宝信息”页")}
                                 << false << 0;
        QTest::newRow("no sex") << QStringLiteral("2023-06-01 00:00:00") << QString()
                                << QStringList{QStringLiteral("没有填写宝宝的性别")} << true << 1;
        QTest::newRow("no birth") << QString() << ProfileFields::Girl
                                  << QStringList{QStringLiteral("没有宝宝的出生日期")} << false << 0;
        QTest::newRow("unreadable birth") << QStringLiteral("某年某月") << ProfileFields::Boy
                                          << QStringList{QStringLiteral("“某年某月”无法读出")} << false << 0;
        // A boy born in 2018 and measured in 2024 is past the standard's five years. The chart
        // still shows his point, but the notice says the bands only reach 5 years.
        QTest::newRow("over five") << QStringLiteral("2018-01-01 00:00:00") << ProfileFields::Boy
                                   << QStringList{QStringLiteral("只到5岁")} << true << 1;
    }
    void whatIsMissingIsSaid()
    {
        QFETCH(QString, birth);
        QFETCH(QString, sex);
        QFETCH(QStringList, said);
        QFETCH(bool, chartShown);
        QFETCH(int, drawnPoints);
        Fixture f;
        // The second baby is used, so choosing her in RzComboBox6 reloads the views with her
        // profile and her height.
        setProfile(f, f.other, birth, sex);
        insert(f, f.other, "shengaojilu", "shengao", QDate(2024, 1, 1), 80);
        f.open();
        f.choose(QStringLiteral("RzComboBox6"), QStringLiteral("小红"));
        PercentileChartView *view = f.page->heightCurves();
        for (const QString &part : said)
            QVERIFY2(view->notice()->text().contains(part), qPrintable(view->notice()->text()));
        QVERIFY(!view->notice()->isHidden());
        QCOMPARE(!view->chartView()->isHidden(), chartShown);
        QCOMPARE(view->childPositions().size(), drawnPoints);
        // Bands need both a sex and a shown chart; otherwise the view holds none.
        QCOMPARE(view->bandNames().size(), sex.isEmpty() || !chartShown ? 0 : 5);
    }
};

// QTEST_MAIN creates the application object that the shown widgets and tooltips need.
QTEST_MAIN(TstGrowthCurvesView)
#include "tst_growthcurvesview.moc"
