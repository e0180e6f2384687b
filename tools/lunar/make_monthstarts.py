#!/usr/bin/python3
"""Computes the Chinese lunar months of lunar years 1990..2050 from the sky.

Writes tests/data/lunar/monthstarts.txt (one line per lunar month) and, with
--table, prints the year words of LunarYearTable in profile/lunarcalendar.cpp.

Debian packages: python3-ephem (required), python3-lunardate and python3-icu
(optional cross-checks). Run it with the system interpreter, /usr/bin/python3.

Rules (as used in China since 1929, time zone UTC+8):
  - a month starts on the day of the new moon;
  - the month holding the winter solstice is month 11;
  - when 13 months lie between two month 11s, the first of them without a
    principal term (solar longitude a multiple of 30 degrees) is the leap month
    and takes the number of the month before it.

The cross-checks print every month on which a reference disagrees, with how far
the new moon lies from midnight China time. python3-lunardate agrees on every
month; ICU misplaces a few months whose new moon falls within minutes of
midnight, and the ephemeris is trusted there.
"""

import argparse
import datetime
import math
import os
import sys

import ephem

FIRST = datetime.date(1990, 1, 27)   # 1990, month 1, day 1
LAST = datetime.date(2051, 2, 10)    # 2050, month 12, last day
CHINA = 8 / 24                       # UTC+8, in days


def sun_longitude(when):
    """Apparent geocentric ecliptic longitude of the Sun, degrees, equinox of date."""
    sun = ephem.Sun()
    sun.compute(when)
    equ = ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=when)
    return math.degrees(ephem.Ecliptic(equ, epoch=when).lon)


def term_after(start, longitude):
    """First moment after start at which the Sun reaches longitude."""
    when = ephem.Date(start + ((longitude - sun_longitude(start)) % 360) / 0.9856)
    for _ in range(8):
        step = ((longitude - sun_longitude(when) + 180) % 360) - 180
        when = ephem.Date(when + step / 0.9856)
    return when


def china_day(when):
    return ephem.Date(when + CHINA).datetime().date()


def minutes_from_midnight(when):
    t = ephem.Date(when + CHINA).datetime()
    m = t.hour * 60 + t.minute + t.second / 60
    return min(m, 1440 - m)


def principal_terms(begin, end):
    out = []
    lon = (int(sun_longitude(begin) // 30) + 1) * 30 % 360
    when = ephem.Date(begin)
    while True:
        when = term_after(when, lon)
        if when > end:
            return out
        out.append((china_day(when), lon))
        when = ephem.Date(when + 1)
        lon = (lon + 30) % 360


def new_moons(begin, end):
    out = []
    when = ephem.Date(begin)
    while True:
        when = ephem.next_new_moon(when)
        if when > end:
            return out
        out.append(when)
        when = ephem.Date(when + 1)


def lunar_months():
    """[(first day, lunar year, month, leap, length, new moon)] covering FIRST..LAST."""
    begin, end = ephem.Date('1988/10/1'), ephem.Date('2052/6/1')
    moons = new_moons(begin, end)
    terms = principal_terms(begin, end)
    months = []
    for a, b in zip(moons, moons[1:]):
        first, nxt = china_day(a), china_day(b)
        held = [lon for day, lon in terms if first <= day < nxt]
        months.append({'first': first, 'length': (nxt - first).days,
                       'terms': held, 'moon': a})
    elevens = [i for i, m in enumerate(months) if 270 in m['terms']]
    for i0, i1 in zip(elevens, elevens[1:]):
        leap = None
        if i1 - i0 == 13:
            leap = next(i for i in range(i0 + 1, i1) if not months[i]['terms'])
        number = 11
        for i in range(i0, i1):
            if i != i0 and i != leap:
                number = number % 12 + 1
            months[i]['month'] = number
            months[i]['leap'] = int(i == leap)
    out, year = [], None
    for m in months:
        if 'month' not in m:
            continue
        if m['month'] == 1 and not m['leap']:
            year = m['first'].year
        if year is not None and FIRST <= m['first'] <= LAST:
            out.append((m['first'], year, m['month'], m['leap'], m['length'], m['moon']))
    return out


def reference_months(convert):
    """Month starts seen by a day-by-day converter date -> (year, month, leap, day)."""
    out, day = {}, FIRST
    while day <= LAST + datetime.timedelta(60):
        year, month, leap, d = convert(day)
        if d == 1:
            out[(year, month, leap)] = day
        day += datetime.timedelta(1)
    return out


def lunardate_converter():
    try:
        from lunardate import LunarDate
    except ImportError:
        return None

    def convert(day):
        x = LunarDate.fromSolarDate(day.year, day.month, day.day)
        return x.year, x.month, int(x.isLeapMonth), x.day
    return convert


def icu_converter():
    try:
        import icu
    except ImportError:
        return None
    zone = icu.TimeZone.createTimeZone('Asia/Shanghai')
    chinese = icu.Calendar.createInstance(zone, icu.Locale('zh_CN@calendar=chinese'))
    gregorian = icu.GregorianCalendar(zone)
    is_leap_month = 22  # UCAL_IS_LEAP_MONTH; PyICU has no name for it

    def convert(day):
        gregorian.clear()
        gregorian.set(day.year, day.month - 1, day.day, 12, 0, 0)
        chinese.setTime(gregorian.getTime())
        # ICU counts Chinese years from 2637 BC
        return (chinese.get(icu.UCalendarDateFields.EXTENDED_YEAR) - 2637,
                chinese.get(icu.UCalendarDateFields.MONTH) + 1,
                chinese.get(is_leap_month),
                chinese.get(icu.UCalendarDateFields.DATE))
    return convert


def cross_check(months):
    for name, make in (('lunardate', lunardate_converter), ('ICU', icu_converter)):
        convert = make()
        if convert is None:
            print(f'{name}: not installed, skipped', file=sys.stderr)
            continue
        seen = reference_months(convert)
        wrong = 0
        for first, year, month, leap, _, moon in months:
            other = seen.get((year, month, leap))
            if other != first:
                wrong += 1
                print(f'{name}: {year}-{month}{"L" if leap else ""} starts {other}, '
                      f'ephemeris {first} (new moon {minutes_from_midnight(moon):.0f} min '
                      f'from midnight)', file=sys.stderr)
        print(f'{name}: {len(months) - wrong} of {len(months)} months agree', file=sys.stderr)


def year_words(months):
    """Bits 0-11: month k of 30 days; bits 12-15: leap month; bit 16: leap month of 30 days."""
    words = {}
    for _, year, month, leap, length, _ in months:
        w = words.get(year, 0)
        if leap:
            w |= month << 12
            if length == 30:
                w |= 1 << 16
        elif length == 30:
            w |= 1 << (month - 1)
        words[year] = w
    return [words[y] for y in sorted(words)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--table', action='store_true', help='print the year words')
    parser.add_argument('--no-check', action='store_true', help='skip the cross-checks')
    args = parser.parse_args()

    months = lunar_months()
    if months[-1][0] + datetime.timedelta(months[-1][4] - 1) != LAST:
        sys.exit('the last month does not end on ' + str(LAST))
    if not args.no_check:
        cross_check(months)

    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
    path = os.path.join(root, 'tests', 'data', 'lunar', 'monthstarts.txt')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='ascii') as f:
        f.write('# Lunar months of lunar years 1990..2050, from tools/lunar/make_monthstarts.py.\n')
        f.write('# first day (Gregorian), lunar year, month, leap (1 = leap month), length in days\n')
        for first, year, month, leap, length, _ in months:
            f.write(f'{first.isoformat()} {year} {month} {leap} {length}\n')

    if args.table:
        words = year_words(months)
        for i in range(0, len(words), 5):
            print('    ' + ', '.join(f'0x{w:05X}' for w in words[i:i + 5]) + ',')


if __name__ == '__main__':
    main()
