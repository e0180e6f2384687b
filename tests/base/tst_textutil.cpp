/*
 * Table-driven checks of the text helpers and of DateFormats. Each _data function adds rows that
 * the test of the same name reads with QFETCH. The date tests set the short date and long time
 * formats for the whole process through DateFormats::setForTesting, then reset them with empty
 * strings. The last test does that reset through a scope guard, so it also runs when a QCOMPARE
 * returns early.
 */
#include "base/dateformats.h"
#include "base/textutil.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

class TstTextUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // FirstNonDigit returns the first character that is not a digit. When the text has none,
    // including when it is empty, it returns "-".
    void firstNonDigit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hyphen date") << QStringLiteral("2026-12-16") << QStringLiteral("-");
        QTest::newRow("slash date") << QStringLiteral("2026/12/16") << QStringLiteral("/");
        QTest::newRow("dot date") << QStringLiteral("16.12.2026") << QStringLiteral(".");
        // Neither digits alone nor empty text gives a separator, so both fall back to the hyphen.
        QTest::newRow("digits only") << QStringLiteral("20261216") << QStringLiteral("-");
        QTest::newRow("empty") << QString() << QStringLiteral("-");
        // Any non-digit counts, not only punctuation.
        QTest::newRow("chinese") << QStringLiteral("2010年") << QStringLiteral("年");
    }
    void firstNonDigit()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FirstNonDigit(text), expected);
    }

    // DigitsOnly keeps the ASCII digits in their order and returns "0" when none are left.
    void digitsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lunar text with year") << QStringLiteral("2010年  三月二十") << QStringLiteral("2010");
        QTest::newRow("lunar text without year") << QStringLiteral("三月二十") << QStringLiteral("0");
        QTest::newRow("icon name") << QStringLiteral("Ilmtp3") << QStringLiteral("3");
        // The full-width digits are dropped like letters, so this row gives "0".
        QTest::newRow("full-width digits are not digits") << QStringLiteral("１２") << QStringLiteral("0");
        QTest::newRow("empty") << QString() << QStringLiteral("0");
        QTest::newRow("scattered") << QStringLiteral("a1b2c3") << QStringLiteral("123");
    }
    void digitsOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DigitsOnly(text), expected);
    }

    // Rules SplitDelimited must follow: blanks and control characters end a piece; quotes protect
    // blanks and delimiters; a doubled quote inside quotes is one literal quote; each delimiter
    // starts a new piece, which may be empty.
    void splitDelimited_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain") << QStringLiteral("a,b,c") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("blank ends a piece") << QStringLiteral("a b,c")
                                            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // Blanks alone never make an empty piece, whereas a delimiter with nothing after it does,
        // as the trailing delimiter row shows.
        QTest::newRow("blanks around delimiters skipped") << QStringLiteral("  a ,  b  ")
                                                          << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("quoted piece keeps blanks and delimiters") << QStringLiteral("\"a b,c\",d")
                                                                  << QStringList{QStringLiteral("a b,c"), QStringLiteral("d")};
        // Example: "say ""hi""" inside outer quotes becomes say "hi" with the quotes doubled once.
        QTest::newRow("doubled quotes") << QStringLiteral("\"say \"\"hi\"\"\"")
                                        << QStringList{QStringLiteral("say \"hi\"")};
        QTest::newRow("empty piece between delimiters") << QStringLiteral("a,,b")
                                                        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("trailing delimiter adds empty piece") << QStringLiteral("a,b,")
                                                             << QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()};
        QTest::newRow("control characters separate") << QStringLiteral("a\r\nb")
                                                     << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        // Empty text gives an empty list, which also shows the old content is cleared.
        QTest::newRow("empty text") << QString() << QStringList{};
        QTest::newRow("other delimiter") << QStringLiteral("x;y") << QStringList{QStringLiteral("x"), QStringLiteral("y")};
    }
    void splitDelimited()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Only the "other delimiter" row contains a semicolon; every other row is split on commas.
        const QChar delimiter = text.contains(u';') ? QChar(u';') : QChar(u',');
        // The stale entry must be gone afterwards, so SplitDelimited has to replace the list's
        // content, not append to it.
        QStringList pieces{QStringLiteral("stale")};
        SplitDelimited(delimiter, text, &pieces);
        QCOMPARE(pieces, expected);
    }

    // SettingIsChecked treats any non-zero integer, and "true" in any case, as checked. Zero,
    // "False", empty text and non-numbers read as unchecked.
    void settingValueForms_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("checked");
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("2 reads as checked") << QStringLiteral("2") << true;
        QTest::newRow("-1") << QStringLiteral("-1") << true;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("True") << QStringLiteral("True") << true;
        QTest::newRow("true, case-blind") << QStringLiteral("true") << true;
        QTest::newRow("False") << QStringLiteral("False") << false;
        QTest::newRow("missing row") << QString() << false;
        QTest::newRow("not a number") << QStringLiteral("abc") << false;
    }
    void settingValueForms()
    {
        QFETCH(QString, value);
        QFETCH(bool, checked);
        QCOMPARE(SettingIsChecked(value), checked);
    }

    // readDateTimeLeniently accepts the current short format as well as other common orders and
    // separators. It returns a null QDateTime for anything it cannot turn into a real date and
    // time.
    void storedDatesReadInTheCommonForms_data()
    {
        QTest::addColumn<QString>("format"); // the current short date format
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime may3(QDate(2010, 5, 3), QTime(0, 0));
        const QDateTime may3At(QDate(2010, 5, 3), QTime(8, 30, 5));
        const QString ymd = QStringLiteral("yyyy/M/d");
        QTest::newRow("current form") << ymd << QStringLiteral("2010/5/3 8:30:05") << may3At;
        QTest::newRow("year first, hyphens") << ymd << QStringLiteral("2010-05-03 08:30:05") << may3At;
        QTest::newRow("year first, dots") << ymd << QStringLiteral("2010.5.3") << may3;
        QTest::newRow("Chinese") << ymd << QStringLiteral("2010年5月3日") << may3;
        // With a year-first current format, dotted text that ends with the year is still read day
        // first, giving 3 May.
        QTest::newRow("day first") << ymd << QStringLiteral("03.05.2010 08:30:05") << may3At;
        QTest::newRow("day first, slashes") << QStringLiteral("d/M/yyyy") << QStringLiteral("3/5/2010") << may3;
        // Slashed text is read month first only because the current format puts the month first.
        QTest::newRow("month first where the format says so")
            << QStringLiteral("M/d/yyyy") << QStringLiteral("5/3/2010 8:30:05 AM") << may3At;
        // Under M/d/yyyy, 13 cannot be a month, so 13/5/2010 is read as 13 May.
        QTest::newRow("day above twelve decides") << QStringLiteral("M/d/yyyy") << QStringLiteral("13/5/2010")
                                                  << QDateTime(QDate(2010, 5, 13), QTime(0, 0));
        // The afternoon marker adds twelve hours: 3:05 becomes 15:05.
        QTest::newRow("afternoon") << ymd << QStringLiteral("2010-5-3 下午 3:05:00")
                                   << QDateTime(QDate(2010, 5, 3), QTime(15, 5));
        // 12:15 PM stays at hour 12 rather than becoming 24:15.
        QTest::newRow("PM") << ymd << QStringLiteral("2010-5-3 12:15 PM") << QDateTime(QDate(2010, 5, 3), QTime(12, 15));
        QTest::newRow("not a date") << ymd << QStringLiteral("明天") << QDateTime();
        QTest::newRow("no such day") << ymd << QStringLiteral("2010-2-30") << QDateTime();
        // A two-digit year is refused, not guessed.
        QTest::newRow("two-digit year") << ymd << QStringLiteral("3/5/10") << QDateTime();
        QTest::newRow("bad time") << ymd << QStringLiteral("2010-5-3 25:00:00") << QDateTime();
    }
    void storedDatesReadInTheCommonForms()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // The date format comes from the row; the time format is fixed for every row.
        DateFormats::setForTesting(format, QStringLiteral("H:mm:ss"));
        QCOMPARE(DateFormats::readDateTimeLeniently(text), expected);
        DateFormats::setForTesting({}, {});
    }

    // Formatting and the strict parser must agree, while the strict parser rejects forms that only
    // the lenient reader accepts.
    void dateFormatsRoundTrip()
    {
        DateFormats::setForTesting(QStringLiteral("yyyy/M/d"), QStringLiteral("H:mm:ss"));
        const QDateTime birth(QDate(2010, 5, 3), QTime(8, 5, 9));
        const QString stored = DateFormats::formatShortDateTime(birth);
        // Example: H:mm:ss keeps the hour unpadded, so 8:05:09 is written as "8:05:09".
        QCOMPARE(stored, QStringLiteral("2010/5/3 8:05:09"));
        QCOMPARE(DateFormats::parseShortDateTime(stored), birth);
        // A time of midnight is left out entirely.
        QCOMPARE(DateFormats::formatDateMaybeTime(QDateTime(QDate(2010, 5, 3), QTime(0, 0))),
                 QStringLiteral("2010/5/3"));
        // The strict parser accepts only the current format, so hyphens are refused under
        // yyyy/M/d.
        QVERIFY(!DateFormats::parseShortDateTime(QStringLiteral("2010-5-3")).isValid());
        // ComputeDateSep is called again after each format change, before DateSep is read.
        ComputeDateSep(QDate(2026, 12, 16));
        QCOMPARE(DateSep(), QStringLiteral("/"));
        DateFormats::setForTesting(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"));
        ComputeDateSep(QDate(2026, 12, 16));
        QCOMPARE(DateSep(), QStringLiteral("-"));
        DateFormats::setForTesting({}, {});
    }

    // Dates and times are written without Qt's format parser for the plain number
    // formats; the text must stay exactly what QLocale writes, whatever the format.
    void datesWrittenAsQLocaleWritesThem_data()
    {
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<QString>("timeFormat");
        // Besides plain number patterns, these include day and month names, quoted text, literal
        // CJK characters and unusual letter counts.
        const QStringList dates{QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("d.M.yyyy"),
                                QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy年M月d日"),
                                QStringLiteral("yyyy/M/d dddd"), QStringLiteral("d MMM yyyy"),
                                QStringLiteral("yyyy'x'M/d"), QStringLiteral("yyy/M/d"), QStringLiteral("e yyyy/M/d")};
        // These include AM/PM, milliseconds, a time zone letter, a tripled hour letter and a date
        // letter inside a time format.
        const QStringList times{QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm:ss"), QStringLiteral("h:mm:ss AP"),
                                QStringLiteral("hh时mm分ss秒"), QStringLiteral("H.m.s"), QStringLiteral("HH:mm:ss.zzz"),
                                QStringLiteral("H:mm:ss t"), QStringLiteral("HHH:mm"), QStringLiteral("H:mm yyyy")};
        // Pairs entry i of each list. The shorter list is filled with its first entry, so the 10
        // dates and 9 times make 10 rows, the last one pairing "e yyyy/M/d" with "H:mm:ss".
        for (qsizetype i = 0; i < qMax(dates.size(), times.size()); ++i)
            QTest::addRow("%s | %s", qPrintable(dates.value(i, dates.first())), qPrintable(times.value(i, times.first())))
                << dates.value(i, dates.first()) << times.value(i, times.first());
    }
    void datesWrittenAsQLocaleWritesThem()
    {
        QFETCH(QString, dateFormat);
        QFETCH(QString, timeFormat);
        DateFormats::setForTesting(dateFormat, timeFormat);
        // The guard resets the formats even when a QCOMPARE inside the loops returns early.
        auto restore = qScopeGuard([] { DateFormats::setForTesting({}, {}); });
        // The dates include a three-digit year and an invalid date. For each one the text must
        // equal what QLocale::c() writes.
        for (const QDate &date : {QDate(2010, 5, 3), QDate(2024, 12, 31), QDate(999, 1, 9), QDate()})
            QCOMPARE(DateFormats::formatShortDate(date), QLocale::c().toString(date, dateFormat));
        // Midnight, noon, a time with milliseconds and an invalid time are all compared the same
        // way.
        for (const QTime &time : {QTime(0, 0), QTime(9, 5, 7), QTime(12, 30), QTime(23, 59, 59, 120), QTime()})
            QCOMPARE(DateFormats::formatLongTime(time), QLocale::c().toString(time, timeFormat));
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TstTextUtil)
#include "tst_textutil.moc"
