#pragma once

#include <QDateTime>
#include <QString>

// The user's short date and long time formats. Profile dates are stored as text in
// these formats and the date separator is derived from them, so they come from one
// place that tests can set.
namespace DateFormats {

QString shortDate();  // Qt format string, e.g. "yyyy/M/d"
QString longTime();   // Qt format string, e.g. "H:mm:ss"
void setForTesting(const QString &shortDate, const QString &longTime); // empty: system again

QString formatShortDate(const QDate &date);
QString formatLongTime(const QTime &time);
QString formatShortDateTime(const QDateTime &dateTime); // date, blank, long time
/// The same texts added to the end of text, for texts written row after row.
void appendShortDate(QString *text, const QDate &date);
void appendLongTime(QString *text, const QTime &time);

// Short date, followed by the time only when it is not midnight.
QString formatDateMaybeTime(const QDateTime &dateTime);

// Reads a text written in the current short date (and optional long time) format.
// Returns an invalid value when the text does not fit.
QDateTime parseShortDateTime(const QString &text);

// Reads a date (and optional time) written in any of the common short forms, so that a
// text stored under another locale still reads: year first or day first, with "/", "-",
// "." or 年月日 between the numbers, a four-digit year; a time of hours, minutes and
// optional seconds, with or without AM/PM (上午/下午). A text with the year last is read
// day first unless the current format puts the month before the day. The current format
// is tried first. Returns an invalid value when no form fits.
QDateTime readDateTimeLeniently(const QString &text);

} // namespace DateFormats

// The separator of the short date format (FirstNonDigit of today's date written in it).
// Computed once when the login window is first shown.
QString DateSep();
void ComputeDateSep(const QDate &today);
