#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class Database;

/// The tables of the database, described once so that creation, the length checks
/// and the tests all read the same list.
namespace Schema {

enum class Type { AutoNumber, Integer, Float, DateTime, Text };

struct Column
{
    QString name;
    Type type;
    int size = 0;          // characters, for Text
    QString defaultValue;  // SQL literal, empty for none
};

struct Table
{
    QString name;
    std::vector<Column> columns;
    QStringList index; // columns of the per-baby (xmid, datee) index, empty for none
    int since = 1;     // the schema version that brought the table
};

const std::vector<Table> &tables();

/// The settings rows a new database starts with, name and value at design.
const std::vector<std::pair<QString, QString>> &defaultSettings();

/// The version this program's schema has (stored as PRAGMA user_version).
int currentVersion();
int storedVersion(Database &db);

/// Refuses, before anything is written, a database this program must not take up: one
/// without tables (cut off while it was being made) or one of a newer version. Throws
/// DbOpenError. Passed to Database::open as its check.
void checkOpenable(Database &db);

/// Brings the database up to target (currentVersion() by default), one step per
/// version, each in its own transaction: a failed step leaves the database at the
/// version before it. A step adds the tables of its version; rows already held stay.
void migrate(Database &db, int target = -1);

} // namespace Schema
