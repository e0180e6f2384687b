#pragma once

#include <QDateTime>
#include <QString>

// Chinese lunar dates of lunar years 1990 to 2050 (27 January 1990 to 10 February 2051),
// from a table of the years' month lengths. The time of day never matters.

/// The lunar date of dateTime's day, packed as a LunarDate: bits 0-4 day (1..30),
/// bits 5-8 month (1..12), bits 9-20 lunar year, bit 21 set in a leap month.
/// 0 when the day lies outside the table (or dateTime is invalid).
qint32 GregorianToLunar(const QDateTime &dateTime);

/// "2010年  三月二十" (year, two blanks, month, "(闰)" in a leap month, day);
/// "输入越界 " when the day lies outside the table.
QString LunarText(const QDateTime &dateTime);

/// Sexagenary name and zodiac animal of a lunar year: 2010 gives "庚寅年（虎）".
QString GanzhiYear(int year);

/// What the profile page shows beside a birth date: "庚寅年（虎）  2010年  三月二十".
/// A day outside the table gives "未知年份  输入越界 ".
QString BirthDateText(const QDateTime &dateTime);

/// n written for a lunar date. kind 1 (year): ASCII digits, "2010". kind 2 (month):
/// "一".."十", "十一", "十二". kind 3 (day): "初一".."初十", "十一".."二十九", "三十".
/// Numbers outside 0..99 of kinds 2 and 3 are written in ASCII digits.
QString NumberWord(int n, int kind);
