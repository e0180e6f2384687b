/*
 * Checks the lunar calendar conversion. GregorianToLunar is compared against an independent list
 * of month starts for every day the table covers. The test also checks the texts built by
 * LunarText and BirthDateText, including for out-of-range and invalid input, and that the time of
 * day never changes a result. The year names and number words behind those texts are checked too.
 * readMonthStarts reads the month list from test data, and the list is walked day by day against
 * values built by packed.
 */
#include "profile/lunarcalendar.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QTest>

namespace {

// Packs a lunar date the way the converter returns it: the day in bits 0 to 4, the month in bits 5
// to 8, the year from bit 9, and the leap flag at bit 21. For example, year 2010, month 3, day 20,
// not leap gives 2010*512 + 3*32 + 20 = 1029236.
qint32 packed(int year, int month, bool leap, int day)
{
    return year * 512 + month * 32 + day + (leap ? 1 << 21 : 0);
}

QDateTime midnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

// One line of the list: the month's first Gregorian day, its lunar year and month, whether it is
// the leap month, and its length in days.
struct LunarMonth
{
    QDate first;
    int year = 0;
    int month = 0;
    bool leap = false;
    int length = 0;
};

// tests/data/lunar/monthstarts.txt, written by tools/lunar/make_monthstarts.py from
// new moons and solar terms, independently of the year table.
QList<LunarMonth> readMonthStarts()
{
    QFile file(testDataPath(QStringLiteral("lunar/monthstarts.txt")));
    // A missing file, or any line without five fields, gives an empty list, and the test then
    // fails with its one message.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<LunarMonth> months;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() != 5)
            return {};
        months.append({QDate::fromString(f[0], Qt::ISODate), f[1].toInt(), f[2].toInt(),
                       f[3] == u"1", f[4].toInt()});
    }
    return months;
}

} // namespace

class TestLunarCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyDayMatchesTheMonthList();
    void texts_data();
    void texts();
    void timeOfDayIgnored_data();
    void timeOfDayIgnored();
    void ganzhiYear_data();
    void ganzhiYear();
    void numberWord_data();
    void numberWord();
};

void TestLunarCalendar::everyDayMatchesTheMonthList()
{
    const QList<LunarMonth> months = readMonthStarts();
    QVERIFY2(!months.isEmpty(), "lunar/monthstarts.txt is missing or malformed");
    QCOMPARE(months.first().first, QDate(1990, 1, 27));

    QStringList wrong; // the first few wrong days
    int wrongDays = 0;
    int checked = 0;
    QDate day = months.first().first;
    for (const LunarMonth &m : months) {
        // Each month must begin the day after the previous one ended, so the walk covers every day
        // exactly once.
        QCOMPARE(m.first, day); // the list leaves no gaps
        for (int d = 1; d <= m.length; ++d, day = day.addDays(1), ++checked) {
            const qint32 got = GregorianToLunar(midnight(day));
            // Every mismatch raises wrongDays, but once the count passes ten the short-circuit
            // skips the text, so wrong describes only the first ten.
            if (got == packed(m.year, m.month, m.leap, d) || ++wrongDays > 10)
                continue;
            wrong << QStringLiteral("%1: got %2-%3%4-%5, want %6-%7%8-%9")
                         .arg(day.toString(Qt::ISODate))
                         .arg((got >> 9) & 0xFFF).arg((got >> 5) & 0xF)
                         .arg((got & (1 << 21)) ? QStringLiteral("L") : QString())
                         .arg(got & 0x1F)
                         .arg(m.year).arg(m.month)
                         .arg(m.leap ? QStringLiteral("L") : QString()).arg(d);
        }
    }
    QVERIFY2(wrongDays == 0,
             qPrintable(QStringLiteral("%1 wrong days, first:\n").arg(wrongDays) + wrong.join(u'\n')));
    QCOMPARE(day, QDate(2051, 2, 11)); // the list runs to the last day of the table
    // The number of days from the first month start to the table's last day, inclusive.
    QCOMPARE(checked, 22295);
}

void TestLunarCalendar::texts_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QString>("birth");

    // The out-of-range text ends in a space, and the birth text puts an unknown-year part before
    // it, two spaces apart.
    const QString outOfRange = QStringLiteral("输入越界 ");
    const QString unknownYear = QStringLiteral("未知年份  输入越界 ");
    QTest::newRow("day before the table") << QDate(1990, 1, 26) << outOfRange << unknownYear;
    QTest::newRow("first day") << QDate(1990, 1, 27) << QStringLiteral("1990年  一月初一")
                               << QStringLiteral("庚午年（马）  1990年  一月初一");
    QTest::newRow("twentieth") << QDate(2010, 5, 3) << QStringLiteral("2010年  三月二十")
                               << QStringLiteral("庚寅年（虎）  2010年  三月二十");
    QTest::newRow("leap month starts") << QDate(2017, 7, 23) << QStringLiteral("2017年  六月(闰)初一")
                                       << QStringLiteral("丁酉年（鸡）  2017年  六月(闰)初一");
    QTest::newRow("leap month of 30 days") << QDate(2017, 8, 21) << QStringLiteral("2017年  六月(闰)三十")
                                           << QStringLiteral("丁酉年（鸡）  2017年  六月(闰)三十");
    QTest::newRow("leap month after the 3rd, 30 days")
        << QDate(2050, 5, 20) << QStringLiteral("2050年  三月(闰)三十")
        << QStringLiteral("庚午年（马）  2050年  三月(闰)三十");
    // The lunar year lags the Gregorian one, so late January can still fall in the previous lunar
    // year's twelfth month.
    QTest::newRow("January before the new year")
        << QDate(2020, 1, 24) << QStringLiteral("2019年  十二月三十")
        << QStringLiteral("己亥年（猪）  2019年  十二月三十");
    QTest::newRow("new year") << QDate(2020, 1, 25) << QStringLiteral("2020年  一月初一")
                              << QStringLiteral("庚子年（鼠）  2020年  一月初一");
    QTest::newRow("last day") << QDate(2051, 2, 10) << QStringLiteral("2050年  十二月二十九")
                              << QStringLiteral("庚午年（马）  2050年  十二月二十九");
    // The day after the last covered day is already out of range.
    QTest::newRow("day after the table") << QDate(2051, 2, 11) << outOfRange << unknownYear;
    QTest::newRow("invalid date") << QDate() << outOfRange << unknownYear;
}

void TestLunarCalendar::texts()
{
    QFETCH(QDate, date);
    QFETCH(QString, lunar);
    QFETCH(QString, birth);
    QCOMPARE(LunarText(midnight(date)), lunar);
    QCOMPARE(BirthDateText(midnight(date)), birth);
}

void TestLunarCalendar::timeOfDayIgnored_data()
{
    QTest::addColumn<QDate>("date");
    QTest::newRow("last day of a year") << QDate(2020, 1, 24);
    QTest::newRow("last day of the table") << QDate(2051, 2, 10);
    QTest::newRow("day before the table") << QDate(1990, 1, 26);
}

void TestLunarCalendar::timeOfDayIgnored()
{
    QFETCH(QDate, date);
    // The day's last millisecond, so any spill into the next day would change the result on these
    // boundary dates.
    const QDateTime late(date, QTime(23, 59, 59, 999));
    QCOMPARE(GregorianToLunar(late), GregorianToLunar(midnight(date)));
    QCOMPARE(LunarText(late), LunarText(midnight(date)));
}

void TestLunarCalendar::ganzhiYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("text");
    QTest::newRow("2010") << 2010 << QStringLiteral("庚寅年（虎）");
    QTest::newRow("2017") << 2017 << QStringLiteral("丁酉年（鸡）");
    QTest::newRow("2023") << 2023 << QStringLiteral("癸卯年（兔）");
    // 1984 starts the sixty-year cycle, and 2043, 59 years later, ends it.
    QTest::newRow("cycle starts") << 1984 << QStringLiteral("甲子年（鼠）");
    QTest::newRow("cycle ends") << 2043 << QStringLiteral("癸亥年（猪）");
    // Years before 4 AD must not index the names with a negative remainder.
    QTest::newRow("year 0") << 0 << QStringLiteral("庚申年（猴）");
    QTest::newRow("year -1") << -1 << QStringLiteral("己未年（羊）");
}

void TestLunarCalendar::ganzhiYear()
{
    QFETCH(int, year);
    QFETCH(QString, text);
    QCOMPARE(GanzhiYear(year), text);
}

void TestLunarCalendar::numberWord_data()
{
    QTest::addColumn<int>("n");
    // kind 1 gives plain digits, 2 gives month words, and 3 gives day words with 初 for one to ten;
    // a number with no words falls back to digits, as 120 shows.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("year") << 2010 << 1 << QStringLiteral("2010");
    QTest::newRow("small year") << 7 << 1 << QStringLiteral("7");
    QTest::newRow("month 1") << 1 << 2 << QStringLiteral("一");
    QTest::newRow("month 10") << 10 << 2 << QStringLiteral("十");
    QTest::newRow("month 11") << 11 << 2 << QStringLiteral("十一");
    QTest::newRow("month 12") << 12 << 2 << QStringLiteral("十二");
    QTest::newRow("day 1") << 1 << 3 << QStringLiteral("初一");
    QTest::newRow("day 10") << 10 << 3 << QStringLiteral("初十");
    QTest::newRow("day 11") << 11 << 3 << QStringLiteral("十一");
    QTest::newRow("day 20") << 20 << 3 << QStringLiteral("二十");
    QTest::newRow("day 21") << 21 << 3 << QStringLiteral("二十一");
    QTest::newRow("day 29") << 29 << 3 << QStringLiteral("二十九");
    QTest::newRow("day 30") << 30 << 3 << QStringLiteral("三十");
    QTest::newRow("beyond the words") << 120 << 3 << QStringLiteral("120");
}

void TestLunarCalendar::numberWord()
{
    QFETCH(int, n);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QCOMPARE(NumberWord(n, kind), text);
}

QTEST_GUILESS_MAIN(TestLunarCalendar)
#include "tst_lunarcalendar.moc"
