/*
 * Checks how the home page chooses memories, in two parts. PickMemories and MemoryCaption are
 * tested as pure functions over a list of KeptItem and a day, from a data table. ReadKeptAround is
 * tested as it gathers those items from a temporary database. Each table row gives the items, the
 * day, the expected MemoryMatch, the texts shown newest year first, their captions and a part of
 * the heading. The database test checks which rows and dates come back, and the picture and baby
 * name each item carries.
 */
#include "dailyphoto/dailyphotos.h"
#include "home/memories.h"
#include "tests/support/tempdatabase.h"

#include <QTest>

// Registers MemoryMatch as a metatype so it can travel through QTest's data columns and QFETCH.
Q_DECLARE_METATYPE(MemoryMatch)

namespace {
// Builds an item of the given kind and date. Without a text, the ISO date becomes its text, so
// each item still has distinct words to compare.
KeptItem kept(MemoryKind kind, const QDate &date, const QString &text = {})
{
    KeptItem item;
    item.kind = kind;
    item.date = date;
    item.text = text.isEmpty() ? date.toString(Qt::ISODate) : text;
    return item;
}
using Items = QList<KeptItem>;
} // namespace

// 那年今天: which of the kept items the home page shows on a day, and in which words.
class TstMemories : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picking_data()
    {
        QTest::addColumn<Items>("items");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<MemoryMatch>("match");
        QTest::addColumn<QStringList>("shown");    // texts, newest year first
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("heading");     // a part of it

        const QDate today(2026, 12, 16);
        // Only the 2023 and 2024 items fall on 16 December of an earlier year. 2025-12-15 is a day
        // off and 2026-12-16 is this year, so both drop out and the match is ThisDay.
        const Items sameDay{kept(MemoryKind::Saying, QDate(2023, 12, 16), QStringLiteral("童言")),
                            kept(MemoryKind::DailyPhoto, QDate(2024, 12, 16), QStringLiteral("照片")),
                            kept(MemoryKind::First, QDate(2025, 12, 15), QStringLiteral("昨天的")),
                            kept(MemoryKind::Saying, QDate(2026, 12, 16), QStringLiteral("今年的"))};
        QTest::newRow("this day in earlier years") << sameDay << today << MemoryMatch::ThisDay
                                                   << QStringList{QStringLiteral("照片"), QStringLiteral("童言")}
                                                   << QStringList{QStringLiteral("2年前的今天"), QStringLiteral("3年前的今天")}
                                                   << QStringLiteral("那年今天");
        // 2027 has no 29 February, so the leap day is met on 28 February. It counts as this day,
        // 2027 − 2024 giving 3 years.
        QTest::newRow("29 Feb comes back on 28 Feb")
            << Items{kept(MemoryKind::DailyPhoto, QDate(2024, 2, 29), QStringLiteral("闰日"))} << QDate(2027, 2, 28)
            << MemoryMatch::ThisDay << QStringList{QStringLiteral("闰日")} << QStringList{QStringLiteral("3年前的今天")}
            << QStringLiteral("那年今天");
        // In leap 2028 the leap day keeps its own date. On 28 February it is only the nearest day,
        // one day later, and its caption names 2月29日 with 4 years.
        QTest::newRow("29 Feb keeps its own day in a leap year")
            << Items{kept(MemoryKind::DailyPhoto, QDate(2024, 2, 29), QStringLiteral("闰日"))} << QDate(2028, 2, 28)
            << MemoryMatch::NearDay << QStringList{QStringLiteral("闰日")} << QStringList{QStringLiteral("4年前的2月29日")}
            << QStringLiteral("2月29日");
        // 19 December is three days after and 14 December two days before, so 14 December wins.
        // Both its items are shown: 2025 (1 year) before 2022 (4 years).
        QTest::newRow("nearest day within a week")
            << Items{kept(MemoryKind::Saying, QDate(2024, 12, 19), QStringLiteral("三天后")),
                     kept(MemoryKind::Saying, QDate(2025, 12, 14), QStringLiteral("两天前")),
                     kept(MemoryKind::Saying, QDate(2022, 12, 14), QStringLiteral("也是两天前"))}
            << today << MemoryMatch::NearDay << QStringList{QStringLiteral("两天前"), QStringLiteral("也是两天前")}
            << QStringList{QStringLiteral("1年前的12月14日"), QStringLiteral("4年前的12月14日")}
            << QStringLiteral("离今天最近的一天：往年的12月14日");
        // 13 and 19 December are both three days away, and the earlier day is taken.
        QTest::newRow("a tie goes to the day before")
            << Items{kept(MemoryKind::Saying, QDate(2024, 12, 19), QStringLiteral("后")),
                     kept(MemoryKind::Saying, QDate(2024, 12, 13), QStringLiteral("前"))}
            << today << MemoryMatch::NearDay << QStringList{QStringLiteral("前")}
            << QStringList{QStringLiteral("2年前的12月13日")} << QStringLiteral("12月13日");
        // On 2 January 2026, 2024-12-30 is three days back across the year end and counts as 1
        // year, measured against 2025-12-30. 2025-12-31 lies in the week just past, not in an
        // earlier year, so it is left out although it is nearer.
        QTest::newRow("a week across the new year")
            << Items{kept(MemoryKind::First, QDate(2024, 12, 30), QStringLiteral("跨年")),
                     kept(MemoryKind::First, QDate(2025, 12, 31), QStringLiteral("才两天前"))}
            << QDate(2026, 1, 2) << MemoryMatch::NearDay << QStringList{QStringLiteral("跨年")}
            << QStringList{QStringLiteral("1年前的12月30日")} << QStringLiteral("12月30日");
        // No item is within a week. 2023-12-01 is in December of an earlier year, so the month is
        // used; 2022-11-30 is in November and drops out.
        QTest::newRow("another day of the month")
            << Items{kept(MemoryKind::DiaryPage, QDate(2023, 12, 1), QStringLiteral("月初")),
                     kept(MemoryKind::DiaryPage, QDate(2022, 11, 30), QStringLiteral("上个月"))}
            << today << MemoryMatch::SameMonth << QStringList{QStringLiteral("月初")}
            << QStringList{QStringLiteral("3年前的12月1日")} << QStringLiteral("往年12月的回忆：12月1日");
        // 2022-11-20 is in another month and 2026-12-10 is this year, so nothing matches and both
        // lists are empty.
        QTest::newRow("nothing in the month")
            << Items{kept(MemoryKind::Saying, QDate(2022, 11, 20)), kept(MemoryKind::Saying, QDate(2026, 12, 10))}
            << today << MemoryMatch::Nothing << QStringList{} << QStringList{} << QStringLiteral("还没有记录");
    }
    void picking()
    {
        QFETCH(Items, items);
        QFETCH(QDate, today);
        QFETCH(MemoryMatch, match);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, captions);
        QFETCH(QString, heading);
        // pick.items come in the order the page shows them. Each caption is made from the item and
        // the pick together, because the same item reads differently under ThisDay and NearDay.
        const MemoryPick pick = PickMemories(items, today);
        QCOMPARE(pick.match, match);
        QStringList texts;
        QStringList words;
        for (const KeptItem &item : pick.items) {
            texts.append(item.text);
            words.append(MemoryCaption(item, pick));
        }
        QCOMPARE(texts, shown);
        QCOMPARE(words, captions);
        // Only a part of the heading is checked, so rows can name just the date found in it.
        QVERIFY2(pick.heading.contains(heading), qPrintable(pick.heading));
    }

    // Every kind is read from its table, within the month and a week either side in
    // the earlier years only; themes give their pictures and their diary page apart.
    void readsWhatWasKeptAroundTheDay()
    {
        TempDatabase t;
        const int ming = t.addBaby(QStringLiteral("小明"));
        // The window around 16 December 2026 runs from a week before 1 December to a week after 31
        // December, in each earlier year.
        const QDate day(2024, 12, 16);
        t.dm.RunSql(QStringLiteral("insert into onepic (xmid, datee, fn) values (?, ?, '20241216.jpg'), (?, ?, 'late.jpg')"),
                    {ming, day, ming, QDate(2024, 12, 31).addDays(8)});
        // 2023-11-24 is exactly one week before 1 December and is read. 2026-12-16 is this year
        // and is not.
        t.dm.RunSql(QStringLiteral("insert into tongrentongyu (xmid, datee, trty) values (?, ?, '妈妈抱'), (?, ?, '今年的')"),
                    {ming, QDate(2023, 11, 24), ming, QDate(2026, 12, 16)});
        // A first with a picture file, which its item carries as picture.
        t.dm.RunSql(QStringLiteral("insert into diyici (xmid, datee, neirong, tupian2) values (?, ?, '第一次走路', 'a.jpg')"),
                    {ming, day});
        // The theme with both flags set gives a pictures item and a diary item. The second theme
        // has both flags 0 and gives none.
        t.dm.RunSql(QStringLiteral("insert into tupianriji (title, datee, tupianDir, tupianFlag, rijiName, rijiFlag) values "
                                   "('雪', ?, '20241216', 1, '20241216.rtf', 1), ('空主题', ?, '', 0, '', 0)"),
                    {QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(11, 0))});

        const QList<KeptItem> items = ReadKeptAround(t.dm, QDate(2026, 12, 16));
        QStringList found;
        // Each item becomes kind, date, text and picture file name, and the list is sorted so the
        // check does not depend on read order.
        for (const KeptItem &item : items)
            found.append(MemoryKindName(item.kind) + u':' + item.date.toString(Qt::ISODate) + u':' + item.text
                         + u':' + QFileInfo(item.picture).fileName());
        found.sort();
        QStringList expected{QStringLiteral("日记:2024-12-16:雪:"), QStringLiteral("主题图片:2024-12-16:雪:"),
                                     QStringLiteral("童言:2023-11-24:妈妈抱:"), QStringLiteral("第一次:2024-12-16:第一次走路:a.jpg"),
                                     QStringLiteral("每日一相:2024-12-16::20241216.jpg")};
        expected.sort();
        QCOMPARE(found, expected);
        // The daily photo carries the full path DailyPhotoPath makes from its file name. Theme
        // items carry no baby name; every other item carries the baby's.
        for (const KeptItem &item : items) {
            if (item.kind == MemoryKind::DailyPhoto)
                QCOMPARE(item.picture, DailyPhotoPath(QStringLiteral("20241216.jpg")));
            if (item.kind != MemoryKind::ThemePictures && item.kind != MemoryKind::DiaryPage)
                QCOMPARE(item.babyName, QStringLiteral("小明"));
        }
    }
};

QTEST_GUILESS_MAIN(TstMemories)
#include "tst_memories.moc"
