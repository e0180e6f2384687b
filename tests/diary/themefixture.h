/*
 * Helpers that write theme and category rows into the test database with plain SQL and read theme
 * titles back from a Dataset. addTheme returns the new row's id, taken from lastInsertId.
 */
#pragma once

#include "storage/datamodule.h"
#include "tests/support/tempdatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

// Themes and categories written straight into a test database.
namespace ThemeData {

struct Theme
{
    QString title;
    QDateTime date;
    QString category;
    int tupianFlag = 0;
    int shipinFlag = 0;
    int rijiFlag = 0;
    QString tupianDir = QString();
    QString shipinDir = QString();
};

inline int addTheme(TDM &dm, const Theme &t)
{
    // rijiName is always written as an empty string. Flags and folders come from the Theme, whose
    // defaults are 0 and empty.
    dm.RunSql(QStringLiteral("insert into tupianriji (title, datee, leibie, tupianDir, shipinDir, rijiName, "
                             "tupianFlag, shipinFlag, rijiFlag) values (?, ?, ?, ?, ?, '', ?, ?, ?)"),
              {t.title, t.date, t.category, t.tupianDir, t.shipinDir, t.tupianFlag, t.shipinFlag, t.rijiFlag});
    return int(dm.db().lastInsertId());
}

inline int addTheme(TDM &dm, const QString &title, const QDateTime &date, const QString &category = QString())
{
    // Only title, date and category are set; the flags stay 0 and the folders empty.
    return addTheme(dm, Theme{title, date, category});
}

inline void addCategory(TDM &dm, const QString &name)
{
    dm.RunSql(QStringLiteral("insert into tupianriji_leibie (leibie) values (?)"), {name});
}

inline QStringList titles(const Dataset &themes)
{
    QStringList list;
    for (int r = 0; r < themes.recordCount(); ++r)
        list.append(themes.value(r, QStringLiteral("title")).toString());
    return list;
}

/// Puts a file (any content) at folder/name, making folder first.
inline void dropFile(const QString &folder, const QString &name)
{
    // mkpath also succeeds when the folder already exists, so a second file can be dropped into
    // the same folder.
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

} // namespace ThemeData
