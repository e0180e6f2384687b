#pragma once

#include "storage/database.h"

#include <QDate>

/// The day of a stored date; texts of older versions without the time read too.
inline QDate AlbumStoredDay(const QString &text)
{
    QDate date;
    QTime time;
    if (SqlDates::splitStored(text, &date, &time))
        return date;
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}
