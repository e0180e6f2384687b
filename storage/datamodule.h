// TDM — data module: the one connection, the shared query objects, the grid datasets.
#pragma once

#include "storage/database.h"
#include "storage/dataset.h"
#include "storage/query.h"

#include <QObject>
#include <QPair>

// TDM, the data module: the one connection, the shared query objects and the grid
// datasets, and the small helpers every page uses to reach the database.
class TDM : public QObject
{
    Q_OBJECT

    // Declared first: the query objects below are built on it.
    Database m_db;

public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    /// Connects to path with key and opens the reminder datasets. On failure the error
    /// text comes back and the module stays without a connection.
    bool DataModuleCreate(const QString &path, const QString &key, QString *error);
    bool isConnected() const { return m_db.isOpen(); }
    Database &db() { return m_db; }

    /// The general-purpose query object ADOQcommon, lent to one scope at a time (a second
    /// borrower while the first holds it throws DbError; see QueryLease).
    QueryLease borrowCommon() { return QueryLease(ADOQcommon); }

    // General-purpose query objects; each use sets, runs, reads and closes.
    Query ADOQcom;
    Query ADOQtemp;
    Query ADOQwarnClock;
    Query ADOQwarnClock1;

    // Grid datasets (static cursors).
    Dataset ADOQxinxi;
    Dataset ADOQxiaofei;
    Dataset ADOQyasuiqian;
    Dataset ADOQtrty;
    Dataset ADOQtupianrji; // calculated: shows
    Dataset ADOQyimiao;
    Dataset ADOQshengao;
    Dataset ADOQtizhong;
    Dataset ADOQjiankang;
    Dataset ADOQtixing; // calculated: str
    Dataset ADOQtx;     // FiredList: memory-only; calculated: str; idtemp

    /// Runs a statement that returns no rows; every value is a parameter. Throws DbError.
    void RunSql(const QString &sql, const QVariantList &params = {});
    /// RunSql that returns how many rows the statement changed. An update keyed by id
    /// returns 0 when that row no longer exists: writes that must land in an existing
    /// row (content added to a theme) check this before they touch any file.
    int RunSqlCount(const QString &sql, const QVariantList &params = {});
    /// Runs several statements as one unit: all of them or, on an error, none.
    void RunSqlBatch(const QList<QPair<QString, QVariantList>> &statements);

    /// The id of the first baby called name; 0 when there is none.
    int BabyIdByName(const QString &name);
    /// All babies, in the table's order: (id, name).
    QList<QPair<int, QString>> Babies();
    QStringList BabyNames();

    // Settings: rows of ziduan, names compared without regard to case.
    QString ReadSetting(const QString &name);
    void WriteSetting(const QString &name, const QString &value);
    /// Writes a setting whose row is made when first written (a baby's, a page's own).
    void WriteOwnSetting(const QString &name, const QString &value);
    /// Writes several (name, value) settings as one unit.
    void WriteSettings(const QList<QPair<QString, QString>> &settings);
    QList<QPair<QString, QString>> SettingsWithPrefix(const QString &prefix);

private:
    void setUpCalculatedFields();

    Query ADOQcommon; // only through borrowCommon()
};

/// "shows" of a theme: title[category][date].
QString ThemeShowText(const QString &title, const QString &category, const QDateTime &date);
QString ThemeShowText(const QString &title, const QString &category, const QDate &date, const QTime &time);
/// "str" of a reminder: kind:[date time] text.
QString ReminderText(qint64 repeat, const QDateTime &when, const QString &text);
