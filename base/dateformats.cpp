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
} // namespace

namespace DateFormats {

QString shortDate()
{
    if (!g_shortDate.isEmpty())
        return g_shortDate;
    QString format = formatLocale().dateFormat(QLocale::ShortFormat);
    if (format.contains(QStringLiteral("MMM")))
        format = QStringLiteral("yyyy/M/d");
    // Two-digit years would read a stored 2010 back as 1910: dates are kept with four.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString longTime()
{
    if (!g_longTime.isEmpty())
        return g_longTime;
    QString format = formatLocale().timeFormat(QLocale::LongFormat);
    // Long time formats may carry a zone name that a stored text could not round-trip.
    format.remove(QStringLiteral(" t")).remove(QStringLiteral("t"));
    return format.trimmed();
}

void setForTesting(const QString &shortDateFormat, const QString &longTimeFormat)
{
    g_shortDate = shortDateFormat;
    g_longTime = longTimeFormat;
}

QString formatShortDate(const QDate &date)
{
    return QLocale::c().toString(date, shortDate());
}

QString formatLongTime(const QTime &time)
{
    return QLocale::c().toString(time, longTime());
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

} // namespace DateFormats

QString DateSep()
{
    return g_dateSep;
}

void ComputeDateSep(const QDate &today)
{
    g_dateSep = FirstNonDigit(DateFormats::formatShortDate(today));
}
