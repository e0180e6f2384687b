#include "storage/schema.h"

#include "storage/database.h"
#include "storage/query.h"

#include <functional>

namespace Schema {
namespace {

// The only column kind with no size or default; columnSql returns its SQL before a default could
// be added.
Column autoId()
{
    return {QStringLiteral("id"), Type::AutoNumber, 0, {}};
}
// def goes verbatim after DEFAULT, so it must be valid SQL; the empty default adds no DEFAULT
// clause.
Column integer(const char *name, const char *def = "")
{
    return {QLatin1String(name), Type::Integer, 0, QLatin1String(def)};
}
Column real(const char *name)
{
    return {QLatin1String(name), Type::Float, 0, {}};
}
Column date(const char *name)
{
    return {QLatin1String(name), Type::DateTime, 0, {}};
}
// The size is the most characters the column accepts, enforced by the CHECK that columnSql adds.
Column text(const QString &name, int size = 255)
{
    return {name, Type::Text, size, {}};
}
Column text(const char *name, int size = 255)
{
    return text(QLatin1String(name), size);
}
// Appends count text columns numbered from 1: stem "kecheng" with 12 gives kecheng1 to kecheng12,
// each of 255 characters.
void addNumbered(std::vector<Column> &columns, const char *stem, int count)
{
    for (int i = 1; i <= count; ++i)
        columns.push_back(text(QLatin1String(stem) + QString::number(i)));
}
// The index columns shared by the tables looked up by xmid and datee.
QStringList perBaby()
{
    return {QStringLiteral("xmid"), QStringLiteral("datee")};
}

// Each entry is name, columns, index columns and, when given, the schema version that brings the
// table; a version's tables are created in this order.
std::vector<Table> buildTables()
{
    std::vector<Table> t;
    t.push_back({QStringLiteral("bb"), {autoId(), text("xingming")}, {}});
    t.push_back({QStringLiteral("xinxi"),
                 {autoId(), integer("xmid"), text("mingcheng"), text("neirong"), integer("flag", "0")},
                 {QStringLiteral("xmid"), QStringLiteral("flag")}});
    t.push_back({QStringLiteral("ziduan"), {text("ziduan"), text("neirong")}, {}});
    t.push_back({QStringLiteral("admin"), {autoId(), text("yongh"), text("mima", 50)}, {}});
    t.push_back({QStringLiteral("tixing"),
                 {autoId(), date("datee"), text("shengyin", 50), text("neirong", 250), integer("chongfu"),
                  integer("flag", "0"), date("lastt")},
                 {}});
    // The expense index also carries the amount, so totals are read from the index alone.
    t.push_back({QStringLiteral("xiaofei"),
                 {autoId(), text("xingmu", 250), real("jine"), text("beizhu"), integer("xmid"), date("datee")},
                 {QStringLiteral("xmid"), QStringLiteral("datee"), QStringLiteral("jine")}});
    t.push_back({QStringLiteral("xiangmu"), {text("xiangmu")}, {}});
    t.push_back({QStringLiteral("yasuiqian"),
                 {autoId(), integer("xmid"), real("jine"), date("datee"), text("beizhu")},
                 {QStringLiteral("xmid"), QStringLiteral("datee"), QStringLiteral("jine")}});
    t.push_back({QStringLiteral("tongrentongyu"),
                 {autoId(), integer("xmid"), date("datee"), text("trty"), text("duoda")}, perBaby()});
    t.push_back({QStringLiteral("ymiaojlu"),
                 {autoId(), integer("xmid"), date("datee"), text("ymiao", 50), text("beizhu")}, perBaby()});
    t.push_back({QStringLiteral("shengaojilu"),
                 {autoId(), integer("xmid"), date("datee"), real("shengao"), text("beizhu")}, perBaby()});
    t.push_back({QStringLiteral("tizhongjilu"),
                 {autoId(), integer("xmid"), date("datee"), real("tizhong"), text("beizhu")}, perBaby()});
    t.push_back({QStringLiteral("jiankang"),
                 {autoId(), integer("xmid"), date("datee"), text("yiy", 50), text("zb"), text("xxi")}, perBaby()});
    t.push_back({QStringLiteral("tupianriji"),
                 {autoId(), text("title"), date("datee"), text("leibie", 50), text("tupianDir", 50),
                  text("shipinDir", 50), text("rijiName", 50), integer("tupianFlag", "0"),
                  integer("shipinFlag", "0"), integer("rijiFlag", "0")},
                 {QStringLiteral("datee")}});
    // A category must fit the 50 characters of a theme's category.
    t.push_back({QStringLiteral("tupianriji_leibie"), {autoId(), text("leibie", 50)}, {}});
    t.push_back({QStringLiteral("onepic"), {autoId(), date("datee"), integer("xmid"), text("fn")}, perBaby()});

    std::vector<Column> school{autoId(), integer("xmid"), text("xuexiao"), integer("njCount"),
                               date("inDatee"), date("outDatee")};
    addNumbered(school, "nianji", 9);
    t.push_back({QStringLiteral("ruxuejilu"), school, {QStringLiteral("xmid")}});

    std::vector<Column> semester{autoId(), integer("rxjlID"), integer("nianji"), integer("xueqi"),
                                 date("inDatee"), date("outDatee"), text("zhiwei"), text("quanban"),
                                 text("quanji")};
    addNumbered(semester, "kecheng", 12);
    addNumbered(semester, "fenshu", 12);
    addNumbered(semester, "dashijian", 5);
    addNumbered(semester, "jiangzhuang", 5);
    t.push_back({QStringLiteral("rxjlSub"), semester, {QStringLiteral("rxjlID")}});

    // A baby's firsts: what, the day (the time of day only when shijian holds one), a
    // note and up to three pictures, each the name of its file.
    std::vector<Column> firsts{autoId(), integer("xmid"), date("datee"), text("shijian", 5),
                               text("neirong", 50), text("beizhu")};
    addNumbered(firsts, "tupian", 3);
    // The 2 makes this table part of the second step, so a version-1 database gets it on migration
    // without its other tables being touched.
    t.push_back({QStringLiteral("diyici"), firsts, perBaby(), 2});

    // The content hash of each picture in the media folders (path below files/), so an
    // import sees a photo it already holds without reading the library again. A hash is
    // worked out only when a photo of the same size comes in; size and time tell when
    // the file changed since.
    t.push_back({QStringLiteral("photohash"),
                 {autoId(), text("fpath", 400), integer("fsize"), integer("mtime"), text("hash", 64)},
                 {QStringLiteral("fsize")}, 3});
    return t;
}

QString columnSql(const Table &table, const Column &c)
{
    QString sql = c.name + u' ';
    switch (c.type) {
    case Type::AutoNumber:
        // AUTOINCREMENT: ids are never reused, so paging and references stay stable.
        return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case Type::Integer:
        sql += QStringLiteral("INTEGER");
        break;
    case Type::Float:
        sql += QStringLiteral("REAL");
        break;
    case Type::DateTime:
        sql += QStringLiteral("DATETIME");
        break;
    // For text("mima", 50) in admin this gives mima TEXT COLLATE NOCASE CONSTRAINT
    // "maxlen:admin.mima:50" CHECK (length(mima) <= 50); the first arg fills %1 and %2, the second
    // %3.
    case Type::Text:
        // The named check turns into a readable "text too long" message.
        sql += QStringLiteral("TEXT COLLATE NOCASE CONSTRAINT \"maxlen:%1.%2:%3\" CHECK (length(%2) <= %3)")
                   .arg(table.name, c.name)
                   .arg(c.size);
        break;
    }
    // integer("flag", "0") thus becomes flag INTEGER DEFAULT 0.
    if (!c.defaultValue.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + c.defaultValue;
    return sql;
}

// Only tables whose version equals version are made, so each step creates just what it adds; a
// table gets at most one index, named ix_ followed by the table name.
void createTables(Database &db, int version)
{
    for (const Table &table : tables()) {
        if (table.since != version)
            continue;
        QStringList columns;
        for (const Column &c : table.columns)
            columns.append(columnSql(table, c));
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", "))));
        // xiaofei, for one, gets CREATE INDEX ix_xiaofei ON xiaofei (xmid, datee, jine).
        if (!table.index.isEmpty()) {
            db.exec(QStringLiteral("CREATE INDEX ix_%1 ON %1 (%2)")
                        .arg(table.name, table.index.join(QStringLiteral(", "))));
        }
    }
}

// Runs only in the first step, so these rows are written once, when a database is first created.
void insertRequiredRows(Database &db)
{
    // The account has no password until the parent chooses one on first start.
    db.exec(QStringLiteral("insert into admin (yongh, mima) values ('', '')"));
    // The settings are bound as parameters, so values such as 按日期降序 need no quoting.
    for (const auto &[name, value] : defaultSettings())
        db.exec(QStringLiteral("insert into ziduan (ziduan, neirong) values (?, ?)"), {name, value});
}

// One entry per schema version; entry k brings a database from version k to k + 1.
const std::vector<std::function<void(Database &)>> &steps()
{
    // The position of a step is the version it upgrades from, and stored databases record how many
    // ran, so steps are only appended; a new one raises currentVersion.
    static const std::vector<std::function<void(Database &)>> list{
        [](Database &db) {
            createTables(db, 1);
            insertRequiredRows(db);
        },
        [](Database &db) { createTables(db, 2); },
        [](Database &db) { createTables(db, 3); },
    };
    return list;
}

} // namespace

const std::vector<Table> &tables()
{
    // Built once on first use and shared by every later call.
    static const std::vector<Table> list = buildTables();
    return list;
}

const std::vector<std::pair<QString, QString>> &defaultSettings()
{
    // The rows insertRequiredRows puts in ziduan when the database is created, inserted in this
    // order.
    static const std::vector<std::pair<QString, QString>> rows{
        {QStringLiteral("dluLieJu"), QStringLiteral("1")},
        {QStringLiteral("dluAuto"), QStringLiteral("0")},
        {QStringLiteral("tixing"), QStringLiteral("Normal.wav")},
        {QStringLiteral("image15"), QStringLiteral("1")},
        {QStringLiteral("CheckBox1"), QStringLiteral("0")},
        {QStringLiteral("CheckBox2"), QStringLiteral("0")},
        {QStringLiteral("CheckBox3"), QStringLiteral("0")},
        {QStringLiteral("CheckBox4"), QStringLiteral("0")},
        {QStringLiteral("CheckBox5"), QStringLiteral("0")},
        {QStringLiteral("yCheckBox7"), QStringLiteral("0")},
        {QStringLiteral("yCheckBox8"), QStringLiteral("0")},
        {QStringLiteral("yCheckBox9"), QStringLiteral("0")},
        {QStringLiteral("yCheckBox10"), QStringLiteral("0")},
        {QStringLiteral("trComboBox1"), QStringLiteral("按日期降序")},
        {QStringLiteral("trComboBox2"), QStringLiteral("按分类升序")},
        {QStringLiteral("trComboBox3"), QStringLiteral("年")},
        {QStringLiteral("RzComboBox12"), QStringLiteral("按日期降序")},
        {QStringLiteral("RzComboBox13"), QStringLiteral("月")},
        {QStringLiteral("RzComboBox19"), QStringLiteral("按日期降序")},
        {QStringLiteral("RzComboBox22"), QStringLiteral("按日期降序")},
        {QStringLiteral("czComboBox24"), QStringLiteral("按日期降序")},
    };
    return rows;
}

int currentVersion()
{
    // With three steps this is 3.
    return int(steps().size());
}

int storedVersion(Database &db)
{
    Query q(db);
    q.setSql(QStringLiteral("PRAGMA user_version"));
    q.open();
    return q.eof() ? 0 : int(q.integer(QStringLiteral("user_version")));
}

void checkOpenable(Database &db)
{
    const int version = storedVersion(db);
    // 0 means no step ever ran, so the file holds none of this program's tables; a version above
    // currentVersion comes from a newer program whose tables this one may not know.
    if (version == 0) {
        throw DbOpenError(OpenProblem::Damaged,
                          OpenProblemText(OpenProblem::Damaged, db.path(), QStringLiteral("数据库里没有任何数据表")));
    }
    if (version > currentVersion())
        throw DbOpenError(OpenProblem::NewerVersion, OpenProblemText(OpenProblem::NewerVersion, db.path()));
}

void migrate(Database &db, int target)
{
    // A negative target means the current version.
    if (target < 0)
        target = currentVersion();
    // A newer database is refused before any step could write to it.
    if (storedVersion(db) > currentVersion())
        throw DbOpenError(OpenProblem::NewerVersion, OpenProblemText(OpenProblem::NewerVersion, db.path()));
    // Step k runs only while k is below target: a fresh database (0) brought to 3 runs steps 0, 1
    // and 2; one at version 2 runs only step 2, creating photohash.
    for (int version = storedVersion(db); version < target; ++version) {
        Transaction tx(db);
        steps().at(version)(db);
        // Set inside the step's transaction before the commit, so the version is stored together
        // with the step's work.
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1));
        tx.commit();
    }
}

} // namespace Schema
