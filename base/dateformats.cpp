#include "base/dateformats.h"

#include "base/textutil.h"

#include <QLocale>

namespace {
QString g_shortDate;
QString g_longTime;
QString g_dateSep = QStringLiteral("-");

// A locale without its own formats (the "C" locale of a bare session) would show
// English month names; the interface is Chinese, so it falls back to China's.
QLocale formatLocale()
{
    QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Chinese, QLocale::China);
    return system;
}

// A date or time format read once into its parts, so that a grid of thousands of dates
// is written without running Qt's format parser for each (it costs more than the rest of
// the row). Only formats of plain numbers are taken (d, M, yyyy, H, h, m, s and marks
// between them); one with names, AM/PM, zones or quoted text stays with QLocale, so the
// text written is always the one QLocale::c() writes.
class NumericFormat
{
public:
    enum class Kind { Date, Time };

    /// The compiled form of format; one per thread, kept while the format stays the same.
    static const NumericFormat &of(const QString &format, Kind kind)
    {
        thread_local QList<NumericFormat> compiled;
        for (const NumericFormat &known : std::as_const(compiled))
            if (known.m_kind == kind && known.m_source == format)
                return known;
        if (compiled.size() >= 8)
            compiled.clear();
        compiled.append(NumericFormat(format, kind));
        return compiled.constLast();
    }

    bool isValid() const { return m_valid; }

    void write(QString *text, int year, int month, int day, int hour, int minute, int second) const
    {
        for (const Part &part : m_parts) {
            switch (part.field) {
            case u'y': appendNumber(text, year, 4); break;
            case u'M': appendNumber(text, month, part.width); break;
            case u'd': appendNumber(text, day, part.width); break;
            case u'H': appendNumber(text, hour, part.width); break;
            case u'm': appendNumber(text, minute, part.width); break;
            case u's': appendNumber(text, second, part.width); break;
            default: text->append(part.literal); break;
            }
        }
    }

private:
    struct Part
    {
        char16_t field; // 0 for a literal mark
        int width;
        QChar literal;
    };

    NumericFormat(const QString &format, Kind kind)
        : m_source(format)
        , m_kind(kind)
    {
        // QLocale reads every ASCII letter as a possible field and quotes as text marks;
        // anything else is written as it is.
        const QStringView fields = kind == Kind::Date ? QStringView(u"yMd") : QStringView(u"Hhms");
        m_valid = true;
        for (qsizetype i = 0; i < format.size() && m_valid;) {
            const QChar c = format.at(i);
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run) == c)
                ++run;
            const bool mark = c.unicode() > 0x7f || (!isAsciiLetter(c) && c != u'\'');
            if (mark) {
                for (qsizetype k = 0; k < run; ++k)
                    m_parts.append({0, 0, c});
            } else {
                m_valid = fields.contains(c) && (c == u'y' ? run == 4 : run <= 2);
                m_parts.append({c == u'h' ? u'H' : c.unicode(), int(run), {}});
            }
            i += run;
        }
    }

    static bool isAsciiLetter(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }

    static void appendNumber(QString *text, int value, int width)
    {
        char digits[12];
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0);
        for (int pad = n; pad < width; ++pad)
            text->append(u'0');
        while (n > 0)
            text->append(QLatin1Char(digits[--n]));
    }

    QString m_source;
    Kind m_kind;
    QList<Part> m_parts;
    bool m_valid = false;
};
} // namespace

namespace DateFormats {

QString shortDate()
{
    if (!g_shortDate.isEmpty())
        return g_shortDate;
    // The system's formats are read once: a grid asks for them for every date it shows.
    static const QString system = [] {
        QString format = formatLocale().dateFormat(QLocale::ShortFormat);
        if (format.contains(QStringLiteral("MMM")))
            format = QStringLiteral("yyyy/M/d");
        // Two-digit years would read a stored 2010 back as 1910: dates are kept with four.
        if (!format.contains(QStringLiteral("yyyy")))
            format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        return format;
    }();
    return system;
}

QString longTime()
{
    if (!g_longTime.isEmpty())
        return g_longTime;
    static const QString system = [] {
        QString format = formatLocale().timeFormat(QLocale::LongFormat);
        // Long time formats may carry a zone name that a stored text could not round-trip.
        format.remove(QStringLiteral(" t")).remove(QStringLiteral("t"));
        return format.trimmed();
    }();
    return system;
}

void setForTesting(const QString &shortDateFormat, const QString &longTimeFormat)
{
    g_shortDate = shortDateFormat;
    g_longTime = longTimeFormat;
}

void appendShortDate(QString *text, const QDate &date)
{
    const QString format = shortDate();
    const NumericFormat &compiled = NumericFormat::of(format, NumericFormat::Kind::Date);
    if (compiled.isValid() && date.isValid() && date.year() > 0)
        compiled.write(text, date.year(), date.month(), date.day(), 0, 0, 0);
    else
        text->append(QLocale::c().toString(date, format));
}

void appendLongTime(QString *text, const QTime &time)
{
    const QString format = longTime();
    const NumericFormat &compiled = NumericFormat::of(format, NumericFormat::Kind::Time);
    if (compiled.isValid() && time.isValid())
        compiled.write(text, 0, 0, 0, time.hour(), time.minute(), time.second());
    else
        text->append(QLocale::c().toString(time, format));
}

QString formatShortDate(const QDate &date)
{
    QString text;
    appendShortDate(&text, date);
    return text;
}

QString formatLongTime(const QTime &time)
{
    QString text;
    appendLongTime(&text, time);
    return text;
}

QString formatShortDateTime(const QDateTime &dateTime)
{
    return formatShortDate(dateTime.date()) + u' ' + formatLongTime(dateTime.time());
}

QString formatDateMaybeTime(const QDateTime &dateTime)
{
    if (dateTime.time() == QTime(0, 0))
        return formatShortDate(dateTime.date());
    return formatShortDateTime(dateTime);
}

QDateTime parseShortDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    const QString datePart = blank < 0 ? trimmed : trimmed.left(blank);
    const QDate date = QLocale::c().toDate(datePart, shortDate());
    if (!date.isValid())
        return {};
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    const QString timePart = trimmed.mid(blank + 1).trimmed();
    QTime time = QLocale::c().toTime(timePart, longTime());
    if (!time.isValid())
        time = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

namespace {

// The runs of ASCII digits in text, as numbers; digitCounts gets their lengths.
QList<int> numbersIn(const QString &text, QList<int> *digitCounts)
{
    QList<int> numbers;
    int value = -1;
    int count = 0;
    for (const QChar c : text + u' ') {
        if (c >= u'0' && c <= u'9') {
            value = (value < 0 ? 0 : value * 10) + (c.unicode() - u'0');
            ++count;
            if (count > 9)
                return {};
        } else if (value >= 0) {
            numbers.append(value);
            digitCounts->append(count);
            value = -1;
            count = 0;
        }
    }
    return numbers;
}

QDate readDate(const QString &text)
{
    QList<int> digits;
    const QList<int> n = numbersIn(text, &digits);
    if (n.size() != 3)
        return {};
    if (digits[0] == 4)
        return QDate(n[0], n[1], n[2]);
    if (digits[2] != 4)
        return {};
    // Only a format that itself puts the year last and the month first (M/d/yyyy) makes
    // such a text month first.
    const QString format = shortDate();
    const qsizetype y = format.indexOf(u'y'), m = format.indexOf(u'M'), d = format.indexOf(u'd');
    const bool monthFirst = m >= 0 && m < d && y > d;
    QDate date = monthFirst ? QDate(n[2], n[0], n[1]) : QDate(n[2], n[1], n[0]);
    if (!date.isValid()) // 13/5/2010 can only be day first, 5/13/2010 only month first
        date = monthFirst ? QDate(n[2], n[1], n[0]) : QDate(n[2], n[0], n[1]);
    return date;
}

QTime readTime(const QString &text)
{
    QList<int> digits;
    const QList<int> n = numbersIn(text, &digits);
    if (n.size() < 2 || n.size() > 3)
        return {};
    int hour = n[0];
    const QString upper = text.toUpper();
    const bool pm = upper.contains(QStringLiteral("PM")) || text.contains(QStringLiteral("下午"))
                    || text.contains(QStringLiteral("晚上"));
    const bool am = upper.contains(QStringLiteral("AM")) || text.contains(QStringLiteral("上午"))
                    || text.contains(QStringLiteral("凌晨")) || text.contains(QStringLiteral("早上"));
    if ((pm || am) && (hour < 1 || hour > 12))
        return {};
    if (pm && hour < 12)
        hour += 12;
    else if (am && hour == 12)
        hour = 0;
    return QTime(hour, n[1], n.size() == 3 ? n[2] : 0);
}

} // namespace

QDateTime readDateTimeLeniently(const QString &text)
{
    const QDateTime current = parseShortDateTime(text);
    if (current.isValid())
        return current;
    const QString trimmed = text.simplified();
    const qsizetype blank = trimmed.indexOf(u' ');
    const QDate date = readDate(blank < 0 ? trimmed : trimmed.left(blank));
    if (!date.isValid() || date.year() < 1000)
        return {};
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    const QTime time = readTime(trimmed.mid(blank + 1));
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

} // namespace DateFormats

QString DateSep()
{
    return g_dateSep;
}

void ComputeDateSep(const QDate &today)
{
    g_dateSep = FirstNonDigit(DateFormats::formatShortDate(today));
}
