#include "profile/lunarcalendar.h"

#include "base/textutil.h"

#include <QDate>
#include <QStringView>

#include <array>

namespace {

constexpr int FirstLunarYear = 1990;

// Day number (days since 30 December 1899) of 27 January 1990, the first day of the
// first month of lunar year 1990.
constexpr qint64 LunarEpoch = 32900;

// One word per lunar year, 1990 to 2050:
//   bits 0-11   month k (bit k-1) has 30 days, otherwise 29;
//   bits 12-15  the month the leap month follows, 0 when the year has none;
//   bit 16      the leap month has 30 days, otherwise 29.
// A leap month of either length may follow any month, which 16 bits cannot hold.
// Written by tools/lunar/make_monthstarts.py --table, which computes the months from
// new moons and solar terms in China time; the tests hold every day of the range
// against that script's list of month starts.
constexpr std::array<quint32, 61> LunarYearTable = {
    0x05F52, 0x00E92, 0x00D26, 0x0352E, 0x00A57, // 1990
    0x08AD6, 0x0035A, 0x006D5, 0x05B69, 0x00749, // 1995
    0x00693, 0x04A9B, 0x0052B, 0x00A5B, 0x02AAE, // 2000
    0x0056A, 0x07DD5, 0x00BA4, 0x00B49, 0x05D53, // 2005
    0x00A95, 0x0052D, 0x0455D, 0x00AB5, 0x09BAA, // 2010
    0x005D2, 0x00DA5, 0x16E8A, 0x00D4A, 0x00C95, // 2015
    0x04A9E, 0x00556, 0x00AB5, 0x02ADA, 0x006D2, // 2020
    0x06765, 0x00725, 0x0064B, 0x05657, 0x00CAB, // 2025
    0x0055A, 0x0356E, 0x00B69, 0x0BF52, 0x00B52, // 2030
    0x00B25, 0x16D0B, 0x00A4B, 0x004AB, 0x052BB, // 2035
    0x005AD, 0x00B6A, 0x02DAA, 0x00D92, 0x07EA5, // 2040
    0x00D25, 0x00A55, 0x15A4D, 0x004B6, 0x005B5, // 2045
    0x136D2,                                     // 2050
};

constexpr int monthLength(quint32 word, int month)
{
    return 29 + int((word >> (month - 1)) & 1);
}

constexpr int leapMonth(quint32 word)
{
    return int((word >> 12) & 0xF);
}

constexpr int leapLength(quint32 word)
{
    return 29 + int((word >> 16) & 1);
}

constexpr int yearLength(quint32 word)
{
    int days = leapMonth(word) != 0 ? leapLength(word) : 0;
    for (int month = 1; month <= 12; ++month)
        days += monthLength(word, month);
    return days;
}

constexpr int tableLength()
{
    int days = 0;
    for (quint32 word : LunarYearTable)
        days += yearLength(word);
    return days;
}

// Offsets 0 .. TableDays - 1 from the epoch are covered: up to 10 February 2051.
constexpr int TableDays = tableLength();
static_assert(TableDays == 22295, "the table must end on 10 February 2051");

constexpr qint32 LeapFlag = 1 << 21;

qint32 packLunarDate(int year, int month, bool leap, int day)
{
    return year * 512 + month * 32 + day + (leap ? LeapFlag : 0);
}

// The date `offset` days after the first day of a year with this word.
qint32 lunarDateInYear(int year, quint32 word, int offset)
{
    const int leap = leapMonth(word);
    for (int month = 1; month <= 12; ++month) {
        const int length = monthLength(word, month);
        if (offset < length)
            return packLunarDate(year, month, false, offset + 1);
        offset -= length;
        if (month == leap) {
            if (offset < leapLength(word))
                return packLunarDate(year, month, true, offset + 1);
            offset -= leapLength(word);
        }
    }
    return 0;
}

qint64 dayNumber(const QDate &date)
{
    static const QDate dayZero(1899, 12, 30);
    return dayZero.daysTo(date);
}

// Always in 0..m-1, also for negative n (years before 4 AD in GanzhiYear).
int floorMod(qint64 n, int m)
{
    return int(((n % m) + m) % m);
}

} // namespace

qint32 GregorianToLunar(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    if (!date.isValid())
        return 0;
    qint64 offset = dayNumber(date) - LunarEpoch;
    if (offset < 0 || offset >= TableDays)
        return 0;
    int year = FirstLunarYear;
    for (quint32 word : LunarYearTable) {
        const int length = yearLength(word);
        if (offset < length)
            return lunarDateInYear(year, word, int(offset));
        offset -= length;
        ++year;
    }
    return 0;
}

QString NumberWord(int n, int kind)
{
    static constexpr QStringView words = u"零一二三四五六七八九十";
    if (kind == 1 || n < 0 || n > 99)
        return QString::number(n);
    if (n > 10) {
        QString text;
        if (n / 10 > 1)
            text += words.at(n / 10);
        text += words.at(10);
        if (n % 10 != 0)
            text += words.at(n % 10);
        return text;
    }
    QString text = kind == 3 ? QStringLiteral("初") : QString();
    return text + words.at(n);
}

QString LunarText(const QDateTime &dateTime)
{
    const qint32 lunar = GregorianToLunar(dateTime);
    if (lunar == 0)
        return QStringLiteral("输入越界 ");
    const int day = lunar & 0x1F;
    const int month = (lunar >> 5) & 0xF;
    const int year = (lunar >> 9) & 0xFFF;
    QString text = NumberWord(year, 1) + QStringLiteral("年  ") + NumberWord(month, 2)
        + QStringLiteral("月");
    if (lunar & LeapFlag)
        text += QStringLiteral("(闰)");
    return text + NumberWord(day, 3);
}

QString GanzhiYear(int year)
{
    // The trailing blanks of the stems and branches are never indexed.
    static constexpr QStringView stems = u"甲乙丙丁戊己庚辛壬癸 ";
    static constexpr QStringView branches = u"子丑寅卯辰巳午未申酉戌亥 ";
    static constexpr QStringView animals = u"鼠牛虎兔龙蛇马羊猴鸡狗猪";
    // 4 AD was 甲子, the first year of a cycle.
    const int stem = floorMod(qint64(year) - 4, 10);
    const int branch = floorMod(qint64(year) - 4, 12);
    QString text;
    text += stems.at(stem);
    text += branches.at(branch);
    text += QStringLiteral("年（");
    text += animals.at(branch);
    text += QStringLiteral("）");
    return text;
}

QString BirthDateText(const QDateTime &dateTime)
{
    const QString lunar = LunarText(dateTime);
    // Only the year of the lunar text is written in ASCII digits, so this is the lunar
    // year: a birth in January before the lunar new year gets the previous year's animal.
    const int year = DigitsOnly(lunar).toInt();
    // Outside the table the digits give 0. A cycle name for year 0 would look like a
    // real answer, so the year part says plainly that the year is unknown.
    const QString yearText = year == 0 ? QStringLiteral("未知年份") : GanzhiYear(year);
    return yearText + QStringLiteral("  ") + lunar;
}
