#pragma once

#include "base/installation.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "storage/programlayout.h"

#include <QTemporaryDir>
#include <QTest>

/// The column "v" of what sql with params selects, row by row.
inline QStringList ColumnValues(TDM &dm, const QString &sql, const QVariantList &params = {})
{
    Query q(dm.db());
    q.setSql(sql);
    q.open(params);
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values.append(q.value(QStringLiteral("v")).toString());
    return values;
}

// A fresh encrypted database in a temporary program folder, opened by a TDM.
struct TempDatabase
{
    QTemporaryDir dir;
    TDM dm;

    TempDatabase()
    {
        SetProgramFolderForTesting(dir.path());
        QString error;
        if (!CreateDatabase(path(), key(), &error))
            qFatal("cannot create test database: %s", qPrintable(error));
        if (!dm.DataModuleCreate(path(), key(), &error))
            qFatal("cannot open test database: %s", qPrintable(error));
    }
    ~TempDatabase() { SetProgramFolderForTesting({}); }

    QString path() const { return dir.filePath(QStringLiteral("bbfile50.dat")); }
    static QString key() { return QStringLiteral("test-key"); }
    Database &db() { return dm.db(); }

    /// The media folders of the program folder, as the program makes them at its start.
    void makeMediaFolders()
    {
        if (!Media::ensureTopFolders(nullptr))
            qFatal("cannot make the media folders");
    }

    int addBaby(const QString &name)
    {
        dm.RunSql(QStringLiteral("insert into bb (xingming) values (?)"), {name});
        return int(db().lastInsertId());
    }
    qint64 count(const QString &table)
    {
        Query q(db());
        q.setSql(QStringLiteral("select count(*) as n from ") + table);
        q.open();
        return q.integer(QStringLiteral("n"));
    }
};
