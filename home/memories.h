#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TDM;

// 那年今天: what the family kept on this day in earlier years. A day kept on 29 February
// comes back on 28 February in the years without one. When nothing was kept on the day,
// the nearest day within a week stands in, else another day of the same month; the
// heading always says which.

enum class MemoryKind { DailyPhoto, ThemePictures, DiaryPage, Saying, First };

/// One thing kept on a day.
struct KeptItem
{
    MemoryKind kind = MemoryKind::Saying;
    QDate date;
    qint64 id = 0;      // its row: the photo, the theme, the saying, the first
    int babyId = 0;     // 0 for a theme, which belongs to the family
    QString babyName;
    QString text;       // the saying, the first, the theme's title
    QString picture;    // the daily photo's or the first's picture; a theme's picture folder
};

enum class MemoryMatch { ThisDay, NearDay, SameMonth, Nothing };

struct MemoryPick
{
    MemoryMatch match = MemoryMatch::Nothing;
    QDate day;            // the day of this year the items stand for
    QList<KeptItem> items; // newest year first
    QString heading;      // says which day the items are from, or that there is none
};

/// The day of year on which something kept on kept comes back: 29 February falls on
/// 28 February in the years without one.
QDate AnniversaryIn(const QDate &kept, int year);

/// Chooses what the strip shows on today from items kept in any year.
MemoryPick PickMemories(const QList<KeptItem> &kept, const QDate &today);

/// "3年前的今天", or for a day standing in "3年前的3月5日".
QString MemoryCaption(const KeptItem &item, const MemoryPick &pick);
/// "每日一相", "主题图片", "日记", "童言", "第一次".
QString MemoryKindName(MemoryKind kind);

/// What was kept in earlier years in today's month and the week on either side of it:
/// the days PickMemories may choose from. A few indexed queries per year.
QList<KeptItem> ReadKeptAround(TDM &dm, const QDate &today);
