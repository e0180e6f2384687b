/*
 * Wraps the SQLite/SQLCipher C API in a connection, prepared statements and transactions, and
 * turns engine failures into texts a user can act on. Database::open first checks the file. It
 * then opens it fully serialized, applies the key and forces a first read so that a wrong key
 * shows at once. The caller's check runs before configure writes anything, and only after that are
 * the Year, Month, DateValue and Date SQL functions registered. Statement prepares exactly one
 * command, refuses unstorable values through CheckStorable, binds dates in the single text form of
 * SqlDates, and reads cells under the connection's lock. Failures surface as DbError; open
 * failures surface as DbOpenError, classified by failOpen.
 */
#include "storage/database.h"

#include "base/clock.h"
#include "storage/engineerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

// Makes sqlite3.h declare sqlite3_key, which open uses to pass the SQLCipher key.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace {

// The one text form that Date/Time values take in storage: every toStored writes it, and
// splitStored reads it by character position.
const char kStoredFormat[] = "yyyy-MM-dd HH:mm:ss";

// Turns the engine's messages that a user may meet into readable ones; the rest
// pass through unchanged so that nothing is hidden.
QString readableError(const QString &engineText)
{
    // Static, so the pattern compiles once. The engine's length-limit failure names the table,
    // column and limit: for "CHECK constraint failed: maxlen:t.c:20" the captures are t, c and 20.
    static const QRegularExpression tooLong(
        QStringLiteral("CHECK constraint failed: maxlen:(\\w+)\\.(\\w+):(\\d+)"));
    const auto match = tooLong.match(engineText);
    if (match.hasMatch()) {
        return QStringLiteral("文本太长：%1.%2 最多只能保存 %3 个字符")
            .arg(match.captured(1), match.captured(2), match.captured(3));
    }
    return engineText;
}

QString errorText(sqlite3 *db)
{
    // Known result codes get fixed wording from EngineErrorText. For any other code
    // EngineErrorText is empty, so the engine's own message is used, with only the length-limit
    // case reworded.
    const QString words = EngineErrorText(sqlite3_extended_errcode(db));
    return words.isEmpty() ? readableError(QString::fromUtf8(sqlite3_errmsg(db))) : words;
}

// Holds the connection's lock across several engine calls. The connection is shared with
// background jobs (it is opened fully serialized); its lock is recursive, so the calls
// inside take it again without another atomic round trip each.
class ConnectionLock
{
public:
    explicit ConnectionLock(sqlite3 *db)
        : m_mutex(sqlite3_db_mutex(db))
    {
        sqlite3_mutex_enter(m_mutex);
    }
    ~ConnectionLock() { sqlite3_mutex_leave(m_mutex); }
    ConnectionLock(const ConnectionLock &) = delete;
    ConnectionLock &operator=(const ConnectionLock &) = delete;

private:
    sqlite3_mutex *m_mutex;
};

// One cell of the current row; only while the connection's lock is held, because the
// engine's column values are not protected on their own.
QVariant cellValue(sqlite3_value *cell)
{
    // Integers come back as qlonglong and reals as double. Text, and any other storage class, is
    // read as UTF-8 using the byte length the engine reports. NULL becomes an invalid QVariant.
    switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(cell)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(cell));
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
        return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(cell)));
    }
    }
}

// Shared by both appendRow overloads. One lock covers the column count and every cell of the row.
template <class Cells>
void appendRowOf(sqlite3 *db, sqlite3_stmt *statement, Cells &cells)
{
    const ConnectionLock lock(db);
    const int count = sqlite3_column_count(statement);
    for (int c = 0; c < count; ++c)
        cells.push_back(cellValue(sqlite3_column_value(statement, c)));
}

QString textArg(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    // A NULL argument gives a null QString.
    return text ? QString::fromUtf8(text) : QString();
}

// Year(x), Month(x): parts of a stored date-time ("yyyy-MM-dd ..."), read straight from
// the text because they run once per row; NULL for NULL or a text of another shape.
template<int Offset, int Length>
void datePartFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    // Fewer than 10 bytes, or no dashes at bytes 4 and 7, means the text is not a stored date.
    if (!text || size < 10 || text[4] != '-' || text[7] != '-') {
        sqlite3_result_null(ctx);
        return;
    }
    int number = 0;
    // Year reads bytes 0 to 3 and Month reads bytes 5 and 6. For month digits '0','7' the loop
    // gives 0*10+7 = 7. Any non-digit gives NULL.
    for (int i = Offset; i < Offset + Length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            sqlite3_result_null(ctx);
            return;
        }
        number = number * 10 + (text[i] - '0');
    }
    sqlite3_result_int(ctx, number);
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, because utf8 is freed when this returns.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// DateValue(x): the date of x at midnight.
void dateValueFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Both the date-only form and the date-time form parse. The result is always the 19-character
    // form ending in 00:00:00.
    const QDateTime dt = SqlDates::fromStored(textArg(argv[0]));
    if (!dt.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, SqlDates::toStored(dt.date()));
}

// Date(): today at midnight, from the database's clock.
void todayFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    // The user data is the Database that registerFunctions passed, so setTodayProvider changes
    // what SQL's Date() returns.
    const auto *db = static_cast<const Database *>(sqlite3_user_data(ctx));
    resultText(ctx, SqlDates::toStored(db->today()));
}

} // namespace

// --- Values ---------------------------------------------------------------

void CheckStorable(const QVariant &value)
{
    // Types not listed here pass unchecked.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // NaN and infinities are refused.
        if (!qIsFinite(value.toDouble()))
            throw DbError(QStringLiteral("数值无效（不是一个有限的数），不能保存"));
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // An invalid date passes here; bind then stores it as NULL.
        if (dt.isValid() && (dt.date().year() < 1 || dt.date().year() > 9999))
            throw DbError(QStringLiteral("日期超出范围（%1年）：只能保存公元1年到9999年之间的日期")
                              .arg(dt.date().year()));
        return;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        for (const QChar c : text) {
            // Tab, line feed and carriage return are allowed. The refused code point is shown with
            // at least four hex digits, e.g. 7 as 0007.
            if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r')
                throw DbError(QStringLiteral("文字中含有不能保存的控制字符（U+%1），请删除后再保存")
                                  .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
        }
        // Catches a lone high or low surrogate, which cannot be encoded as UTF-8.
        if (!QStringView(text).isValidUtf16())
            throw DbError(QStringLiteral("文字中含有无效的字符（不成对的代理项），请删除后再保存"));
        return;
    }
    default:
        return;
    }
}

// --- SqlDates ---------------------------------------------------------------

QString SqlDates::toStored(const QDateTime &dateTime)
{
    return dateTime.toString(QLatin1String(kStoredFormat));
}

QString SqlDates::toStored(const QDate &date)
{
    // A plain date is stored at midnight.
    return toStored(QDateTime(date, QTime(0, 0)));
}

QDateTime SqlDates::fromStored(const QString &text)
{
    QDate date;
    QTime time;
    // Anything splitStored refuses gives an invalid QDateTime, including a well-shaped text with
    // month 13.
    if (!splitStored(text, &date, &time))
        return {};
    return QDateTime(date, time);
}

bool SqlDates::splitStored(const QString &text, QDate *dateOut, QTime *timeOut)
{
    // Read by hand: this runs for every date of every row a grid loads, and the
    // format-string parser costs some twenty times more.
    const qsizetype n = text.size();
    // Only the date form (10 characters) and the date-time form (19) are accepted. A 10-character
    // text reads as midnight because hour, minute and second start at 0.
    if (n != 10 && n != 19)
        return false;
    auto digits = [&](int from, int count, int *value) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *value = v;
        return true;
    };
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, &year) || text.at(4) != u'-' || !digits(5, 2, &month) || text.at(7) != u'-'
        || !digits(8, 2, &day))
        return false;
    if (n == 19
        && (text.at(10) != u' ' || !digits(11, 2, &hour) || text.at(13) != u':' || !digits(14, 2, &minute)
            || text.at(16) != u':' || !digits(17, 2, &second)))
        return false;
    // QDate and QTime reject out-of-range parts, such as day 31 of a 30-day month or hour 24.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return false;
    *dateOut = date;
    *timeOut = time;
    return true;
}

// --- SqlText ----------------------------------------------------------------

QString SqlText::containsPattern(const QString &word)
{
    QString escaped = word;
    // Backslash is doubled first so the escapes added for % and _ are not doubled again: a%b_
    // becomes %a\%b\_%.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

// --- Statement --------------------------------------------------------------

Statement::Statement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    // With no connection this throws a DbError instead of calling the engine with null.
    if (!db)
        throw DbError(QStringLiteral("数据库未连接"));
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    // The whole UTF-8 byte count is passed; tail is set to point just past the first command.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail) != SQLITE_OK)
        throw DbError(errorText(db));
    // Only whitespace may follow the first command. Any further command is refused, and the
    // statement already prepared is finalized before throwing.
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(QStringLiteral("一条语句里只能有一个命令"));
    }
}

Statement::~Statement()
{
    // sqlite3_finalize accepts null, which is what an empty SQL text prepares to.
    sqlite3_finalize(m_stmt);
}

void Statement::bindAll(const QVariantList &values)
{
    // Element i of the list goes to placeholder i+1.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // An empty SQL text prepares no statement, so binding to it does nothing.
    if (!m_stmt)
        return;
    // A refused value throws before anything is bound, so the statement keeps its earlier
    // bindings.
    CheckStorable(value);
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Bool binds as 0 or 1.
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) {
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        }
        // Dates bind in the stored text form, so they compare with stored columns as plain text.
        const QByteArray utf8 = SqlDates::toStored(dt).toUtf8();
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // A null QString binds as '' rather than NULL: text columns never hold NULL
        // for an empty value typed by the user.
        const QByteArray utf8 = value.toString().toUtf8();
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throw DbError(errorText(m_db));
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error text is read before the reset so that it describes the failed step. The reset lets
    // the statement run again.
    const QString text = errorText(m_db);
    sqlite3_reset(m_stmt);
    throw DbError(text);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing the bindings sets every parameter back to NULL before the next run.
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString Statement::columnDeclaredType(int column) const
{
    const char *type = sqlite3_column_decltype(m_stmt, column);
    // The engine gives no declared type for an expression, which reads as an empty text here. Type
    // names are uppercased so callers compare them in one case.
    return type ? QString::fromLatin1(type).toUpper() : QString();
}

QVariant Statement::value(int column) const
{
    const ConnectionLock lock(m_db);
    return cellValue(sqlite3_column_value(m_stmt, column));
}

void Statement::appendRow(std::vector<QVariant> &cells) const
{
    appendRowOf(m_db, m_stmt, cells);
}

void Statement::appendRow(QVariantList &cells) const
{
    appendRowOf(m_db, m_stmt, cells);
}

// --- Database ---------------------------------------------------------------

Database::Database()
    : m_today([] { return appClock().today(); })
{}

Database::~Database()
{
    close();
}

void Database::open(const QString &path, const QString &key, OpenMode mode, const OpenCheck &check)
{
    // Any earlier connection is closed first.
    close();
    const bool inMemory = path == QLatin1String(":memory:");
    // ExistingOnly and CheckOnly need an existing, non-empty regular file; ":memory:" skips these
    // file checks.
    if (!inMemory && mode != OpenMode::CreateIfMissing) {
        const QFileInfo info(path);
        if (!info.exists())
            throw DbOpenError(OpenProblem::Missing, OpenProblemText(OpenProblem::Missing, path));
        // An empty file would open as an empty database and be filled anew.
        if (!info.isFile() || info.size() == 0) {
            const QString detail = info.isFile() ? QStringLiteral("文件是空的，大小为 0 字节") : QStringLiteral("这不是一个文件");
            throw DbOpenError(OpenProblem::Damaged, OpenProblemText(OpenProblem::Damaged, path, detail));
        }
    }

    // FULLMUTEX serializes the connection for background use. Without CREATE the engine will not
    // make a missing file.
    int flags = SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_READWRITE;
    if (mode == OpenMode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    // The engine may hand back a handle even on failure; failOpen reads its error code before
    // closing it.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK)
        failOpen(path);
    m_path = path;
    // With an empty key nothing is passed, and the file opens unencrypted.
    if (!key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        sqlite3_key(m_db, k.constData(), int(k.size()));
    }
    // The key is only checked when the first page is read.
    if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        failOpen(path);
    // A file the engine opened read-only is refused before the check or configure could try to
    // write to it.
    if (!inMemory && sqlite3_db_readonly(m_db, "main") == 1) {
        close();
        throw DbOpenError(OpenProblem::FileNotWritable, OpenProblemText(OpenProblem::FileNotWritable, path));
    }
    // Order matters: check runs before configure changes the journal mode, so a refused file stays
    // as it was. CheckOnly skips configure entirely.
    try {
        if (check)
            check(*this);
        if (mode != OpenMode::CheckOnly)
            configure();
    } catch (const DbOpenError &) {
        close();
        throw;
    } catch (const DbError &) {
        failOpen(path);
    }
    // Functions are registered only after the check, so the check cannot use Year, Month,
    // DateValue or Date.
    registerFunctions();
}

namespace {

bool folderTakesNewFiles(const QString &folder)
{
    // A temporary file that opens proves the folder takes new files; QTemporaryFile removes it
    // again when probe goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".pipalu-probe-XXXXXX")));
    return probe.open();
}

QByteArray fileStart(const QString &path, int length)
{
    QFile file(path);
    // Empty when the file cannot be read, which never equals the 16-byte header.
    return file.open(QIODevice::ReadOnly) ? file.read(length) : QByteArray();
}

} // namespace

void Database::failOpen(const QString &path)
{
    // Only the primary code (the low byte) is classified. With no handle at all, the file could
    // not be opened.
    const int code = m_db ? sqlite3_errcode(m_db) & 0xff : SQLITE_CANTOPEN;
    const QString engineText = m_db ? errorText(m_db) : QString();
    // 1024 stands when the page size cannot be read.
    int pageSize = 1024;
    if (m_db && (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)) {
        // The page size is asked for only under the two codes that can mean a wrong key or damage.
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA cipher_page_size", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0)
            pageSize = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    close();
    m_path.clear();
    OpenProblem problem = OpenProblem::Other;
    QString detail = engineText;
    const QString folder = QFileInfo(path).absolutePath();
    // Whole pages or not tells a file cut short from one read with the wrong key.
    const bool cutShort = QFileInfo(path).size() % pageSize != 0;
    switch (code) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        // The plain SQLite header at the start means the file is not encrypted, whatever else may
        // be wrong with it.
        if (fileStart(path, 16) == QByteArray("SQLite format 3\0", 16)) {
            problem = OpenProblem::NotADatabase;
            detail = QStringLiteral("这是一个没有加密的数据库");
        } else if (cutShort) {
            problem = OpenProblem::Damaged;
            detail = QStringLiteral("文件不完整，可能在写入时被中断");
        } else {
            // For a file of whole pages, NOTADB reads as a wrong key and CORRUPT reads as damage.
            problem = code == SQLITE_NOTADB ? OpenProblem::WrongKey : OpenProblem::Damaged;
        }
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        // These codes first ask whether the folder can take new files, because the engine's log
        // files need that. Otherwise only READONLY is told apart, and the rest stay Other with the
        // engine's text.
        if (!folderTakesNewFiles(folder))
            problem = OpenProblem::FolderNotWritable;
        else if (code == SQLITE_READONLY)
            problem = OpenProblem::FileNotWritable;
        break;
    default:
        break;
    }
    // The folder, not the file, is named when the folder is the problem.
    throw DbOpenError(problem, OpenProblemText(problem, problem == OpenProblem::FolderNotWritable ? folder : path, detail));
}

QString EngineErrorText(int code)
{
    // The low byte picks the family, and the full extended code singles out only IOERR_NOMEM. An
    // empty result sends errorText back to the engine's own message.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足");
    case SQLITE_IOERR:
        return (code == SQLITE_IOERR_NOMEM) ? QStringLiteral("内存不足")
                                            : QStringLiteral("读写磁盘时出错（磁盘空间可能不足，或者磁盘已损坏）");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    case SQLITE_NOTADB:
        return QStringLiteral("不是数据库文件，或者密码不对");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有权限");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他程序使用");
    default:
        return QString();
    }
}

QString OpenProblemText(OpenProblem problem, const QString &path, const QString &detail)
{
    // The path is shown with the platform's separators.
    const QString shown = QDir::toNativeSeparators(path);
    switch (problem) {
    case OpenProblem::Missing:
        return QStringLiteral("找不到数据库文件 %1，请把数据库文件放回程序文件夹").arg(shown);
    case OpenProblem::WrongKey:
        return QStringLiteral("数据库密码不正确：pipalu.ini 中的数据库密码打不开 %1，请放回与这个数据库一起保存的 "
                              "pipalu.ini；如果 pipalu.ini 没有换过，就是数据库文件已损坏，请用备份替换它")
            .arg(shown);
    case OpenProblem::Damaged:
        return QStringLiteral("数据库文件 %1 已损坏（%2），请用备份替换它").arg(shown, detail);
    case OpenProblem::NotADatabase:
        return QStringLiteral("%1 不是 Pipalu 的数据库文件（%2），请用备份的数据库文件替换它").arg(shown, detail);
    case OpenProblem::NewerVersion:
        return QStringLiteral("数据库文件 %1 由更新版本的 Pipalu 建立，请使用新版本的程序打开").arg(shown);
    case OpenProblem::FolderNotWritable:
        return QStringLiteral("文件夹 %1 不能写入，数据库无法打开：请把程序文件夹放到可以写入的地方，"
                              "或让当前用户可以写入它")
            .arg(shown);
    case OpenProblem::FileNotWritable:
        return QStringLiteral("数据库文件 %1 是只读的，请让当前用户可以写入它").arg(shown);
    case OpenProblem::Other:
        break;
    }
    // Other falls through to the generic text, which carries the detail.
    return QStringLiteral("无法打开数据库文件 %1：%2").arg(shown, detail);
}

// A negative cache_size counts KiB, so -32768 asks for 32 MiB.
void Database::configure()
{
    // WAL with full sync: one fsync per save and no committed save is ever lost.
    // The page cache keeps a working set decrypted once instead of on every read.
    execScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                              "PRAGMA cache_size=-32768; PRAGMA foreign_keys=OFF"));
}

void Database::registerFunctions()
{
    // DETERMINISTIC tells the engine the same argument always gives the same result, so it may
    // reuse results within a statement.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // The template arguments are byte offset and length in the stored text: Year reads 4 bytes
    // from offset 0, Month reads 2 from offset 5.
    sqlite3_create_function(m_db, "Year", 1, flags, this, &datePartFunction<0, 4>, nullptr, nullptr);
    sqlite3_create_function(m_db, "Month", 1, flags, this, &datePartFunction<5, 2>, nullptr, nullptr);
    sqlite3_create_function(m_db, "DateValue", 1, flags, this, &dateValueFunction, nullptr, nullptr);
    // Date() reads the clock, so it is not deterministic.
    sqlite3_create_function(m_db, "Date", 0, SQLITE_UTF8, this, &todayFunction, nullptr, nullptr);
}

void Database::close()
{
    if (m_db) {
        // close_v2 defers the real close while statements remain unfinalized, so the handle can be
        // dropped here at once.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

int Database::exec(const QString &sql, const QVariantList &params)
{
    // Statement refuses a text with more than one command; such texts go to execScript.
    Statement st(m_db, sql);
    st.bindAll(params);
    // Steps until done, so the whole command runs even if it yields rows.
    while (st.step()) {
    }
    // sqlite3_changes counts the rows of the most recent INSERT, UPDATE or DELETE on the
    // connection.
    return sqlite3_changes(m_db);
}

void Database::execScript(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("数据库未连接"));
    char *message = nullptr;
    // sqlite3_exec runs the commands in turn. The first failing one stops the rest, and the
    // commands before it stay done.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = readableError(QString::fromUtf8(message));
        sqlite3_free(message);
        throw DbError(text);
    }
}

qint64 Database::lastInsertId() const
{
    // Returns 0 when there is no connection.
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

sqlite3 *Database::handle() const
{
    return m_db;
}

void Database::checkpoint()
{
    if (m_db)
        execScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void Database::setTodayProvider(std::function<QDate()> today)
{
    m_today = std::move(today);
}

QDate Database::today() const
{
    return m_today();
}

// --- Transaction ------------------------------------------------------------

Transaction::Transaction(Database &db)
    : m_db(db)
{
    // IMMEDIATE takes the write lock at the start, so a busy database fails here rather than at
    // the first write.
    m_db.execScript(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    // A failed COMMIT leaves m_done false, so the destructor still tries ROLLBACK.
    if (!m_done) {
        try {
            m_db.execScript(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
            // Nothing more can be done while unwinding; the engine already rolled back.
        }
    }
}

void Transaction::commit()
{
    m_db.execScript(QStringLiteral("COMMIT"));
    m_done = true;
}

namespace {
// The first column of the first row of a pragma on a memory database; empty on failure.
QString pragmaText(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *stmt = nullptr;
    QString text;
    // A failed prepare or a missing row leaves text empty; finalize accepts the null statement.
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return text;
}
} // namespace

EngineVersions DatabaseEngineVersions()
{
    EngineVersions versions;
    versions.sqlite = QString::fromLatin1(sqlite3_libversion());
    sqlite3 *db = nullptr;
    // A memory database touches no file. If opening fails, only the sqlite version is filled in.
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        // A key makes SQLCipher load its crypto provider, which it names only then.
        sqlite3_exec(db, "PRAGMA key = 'version'", nullptr, nullptr, nullptr);
        versions.sqlcipher = pragmaText(db, "PRAGMA cipher_version");
        versions.cryptoProvider = pragmaText(db, "PRAGMA cipher_provider");
        versions.cryptoProviderVersion = pragmaText(db, "PRAGMA cipher_provider_version");
    }
    // Runs on every path: a null handle is harmless, and a handle from a failed open is freed
    // here.
    sqlite3_close(db);
    return versions;
}
