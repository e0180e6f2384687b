#pragma once

#include "base/dberror.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/// Why a database file could not be opened. Each kind has its own advice for the user,
/// and none of them is ever answered by writing to the file.
enum class OpenProblem {
    Missing,           ///< no file at the path
    WrongKey,          ///< encrypted with another password (or damaged beyond telling)
    Damaged,           ///< empty, cut short, without tables, or corrupt
    NotADatabase,      ///< some other file, or a database without encryption
    NewerVersion,      ///< written by a newer version of the program
    FolderNotWritable, ///< the folder cannot take the database's log files
    FileNotWritable,   ///< the file can be read but not written
    Other,
};

/// A database that could not be opened, with the reason in words a user can act on.
class DbOpenError : public DbError
{
public:
    DbOpenError(OpenProblem problem, const QString &text)
        : DbError(text)
        , m_problem(problem)
    {}
    OpenProblem problem() const { return m_problem; }

private:
    OpenProblem m_problem;
};

/// The reason for problem with the file at path, as the user reads it; detail adds what
/// was found (the engine's text, "the file is empty", ...).
QString OpenProblemText(OpenProblem problem, const QString &path, const QString &detail = {});

/// One prepared statement. SQLite binds 1-based and reads columns 0-based.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql); // throws DbError
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    /// Binds values in order. Dates and date-times bind as the canonical text form.
    void bindAll(const QVariantList &values);
    void bind(int index, const QVariant &value); // 1-based
    /// Steps once; true while a row is available. Throws DbError on failure.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QString columnDeclaredType(int column) const;
    QVariant value(int column) const; // NULL reads as an invalid QVariant
    /// Appends every column of the current row as value() reads it, with the connection's
    /// lock taken once for the row rather than once per engine call.
    void appendRow(std::vector<QVariant> &cells) const;
    void appendRow(QVariantList &cells) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

/// The connection to one encrypted database file.
class Database
{
public:
    /// ExistingOnly opens a file that must exist and hold a database; CreateIfMissing
    /// also starts an empty one; CheckOnly opens an existing file to see that it can be
    /// used and sets nothing in it (the engine's own log files come and go as usual).
    enum class OpenMode { ExistingOnly, CreateIfMissing, CheckOnly };
    /// Runs once the file was read with the key and before anything is written to it:
    /// a check that throws leaves the file as it was.
    using OpenCheck = std::function<void(Database &)>;

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// Opens path with key (the SQLCipher key; empty for a plain in-memory test database).
    /// Throws DbOpenError saying why when the file cannot be opened; a file that exists
    /// but cannot be opened is never written to.
    void open(const QString &path, const QString &key, OpenMode mode = OpenMode::ExistingOnly,
              const OpenCheck &check = {});
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    /// Runs one statement that returns no rows; returns the number of changed rows.
    int exec(const QString &sql, const QVariantList &params = {});
    /// Runs statements separated by semicolons, without parameters (schema scripts).
    void execScript(const QString &sql);
    qint64 lastInsertId() const;
    sqlite3 *handle() const;
    /// Copies the write-ahead log into the database file and empties it, so that the
    /// file alone holds every saved record. Does nothing without a connection.
    void checkpoint();

    /// Today's date for the Date() function of SQL; defaults to the application clock.
    void setTodayProvider(std::function<QDate()> today);
    QDate today() const;

private:
    void configure();
    void registerFunctions();
    [[noreturn]] void failOpen(const QString &path);

    sqlite3 *m_db = nullptr;
    QString m_path;
    std::function<QDate()> m_today;
};

/// Runs a sequence of statements as one unit: commits on commit(), rolls back when
/// it goes out of scope without one (an error was raised half-way).
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

/// Refuses a value the database could not give back as it was given: text holding a
/// control character other than tab and line breaks (a NUL would also end the text for
/// the length checks) or a broken UTF-16 sequence, a number that is not finite, a date
/// outside the years 1 to 9999. Throws DbError with a text the user can act on.
void CheckStorable(const QVariant &value);

namespace SqlDates {
/// The one text form that Date/Time columns hold: "yyyy-MM-dd HH:mm:ss".
QString toStored(const QDateTime &dateTime);
QString toStored(const QDate &date);
QDateTime fromStored(const QString &text); // invalid when the text is not a stored date
/// The date and time of a stored text without building a local date-time (which costs
/// a time-zone look-up); false when the text is not a stored date.
bool splitStored(const QString &text, QDate *date, QTime *time);
}

namespace SqlText {
/// The LIKE pattern that matches texts containing word literally; use it with
/// "like ? escape '\\'", so that a typed % or _ is no wild card.
QString containsPattern(const QString &word);
}

/// The versions of the database engine this program runs on, as the linked libraries
/// report them (empty where one cannot tell): SQLite, SQLCipher and SQLCipher's crypto
/// provider.
struct EngineVersions
{
    QString sqlite;
    QString sqlcipher;
    QString cryptoProvider; // e.g. "openssl"
    QString cryptoProviderVersion;
};
EngineVersions DatabaseEngineVersions();
