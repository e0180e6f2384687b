/*
 * Owns the application's single Database and a set of datasets built on it: named ones with fixed
 * SQL, plus unnamed queries for ad-hoc work. DataModuleCreate opens and migrates the file before
 * the two reminder datasets are opened. After that, the RunSql, setting and baby helpers run their
 * statements through a borrowed shared query or ADOQtemp. Calculated fields give the diary list
 * and the reminder lists a display text, built by ThemeShowText and ReminderText.
 */
#include "storage/datamodule.h"

#include "base/dateformats.h"
#include "storage/schema.h"

TDM::TDM(QObject *parent)
    : QObject(parent)
    , ADOQcom(m_db)
    , ADOQtemp(m_db)
    , ADOQwarnClock(m_db)
    , ADOQwarnClock1(m_db)
    , ADOQxinxi(m_db, QStringLiteral("ADOQxinxi"), QStringLiteral("select *  from  xinxi  where flag = 1"))
    , ADOQxiaofei(m_db, QStringLiteral("ADOQxiaofei"), QStringLiteral("select * from xiaofei"))
    , ADOQyasuiqian(m_db, QStringLiteral("ADOQyasuiqian"), QStringLiteral("select * from yasuiqian"))
    , ADOQtrty(m_db, QStringLiteral("ADOQtrty"), QStringLiteral("select * from tongrentongyu"))
    , ADOQtupianrji(m_db, QStringLiteral("ADOQtupianrji"), QStringLiteral("select * from tupianriji"))
    , ADOQyimiao(m_db, QStringLiteral("ADOQyimiao"), QStringLiteral("select * from ymiaojlu"))
    , ADOQshengao(m_db, QStringLiteral("ADOQshengao"), QStringLiteral("select * from shengaojilu"))
    , ADOQtizhong(m_db, QStringLiteral("ADOQtizhong"), QStringLiteral("select * from tizhongjilu"))
    , ADOQjiankang(m_db, QStringLiteral("ADOQjiankang"), QStringLiteral("select * from jiankang"))
    , ADOQtixing(m_db, QStringLiteral("ADOQtixing"), QStringLiteral("select *  from  tixing"))
    // The fired list carries the fired reminder's id in idtemp; it never reaches the table.
    , ADOQtx(m_db, QStringLiteral("ADOQtx"), QStringLiteral("select *, id as idtemp  from  tixing  where  id = 0"))
    , ADOQcommon(m_db)
{
    setObjectName(QStringLiteral("DM"));
    // The select on id = 0 gives the fired list the reminder columns. Marked memory-only, the list
    // keeps its rows off the table.
    ADOQtx.setMemoryOnly(true);
    setUpCalculatedFields();
}

TDM::~TDM() = default;

void TDM::setUpCalculatedFields()
{
    // Runs once per row, so it reads stored text through storedValue and splitStored instead of
    // converting each cell. An unparsable date leaves date and time invalid, and the time part is
    // then left out.
    ADOQtupianrji.addCalculatedField(
        QStringLiteral("shows"), Dataset::FieldType::Text, [](const Dataset &ds, int row) {
            // Runs for every theme of the list: the date is read from its stored text.
            QDate date;
            QTime time;
            SqlDates::splitStored(ds.storedValue(row, QStringLiteral("datee")).toString(), &date, &time);
            return QVariant(ThemeShowText(ds.storedValue(row, QStringLiteral("title")).toString(),
                                          ds.storedValue(row, QStringLiteral("leibie")).toString(), date, time));
        });
    // Both reminder lists share one formula, which reads the converted values of the repeat flag,
    // the time and the content.
    auto reminder = [](const Dataset &ds, int row) {
        return QVariant(ReminderText(ds.value(row, QStringLiteral("chongfu")).toLongLong(),
                                     ds.value(row, QStringLiteral("datee")).toDateTime(),
                                     ds.value(row, QStringLiteral("neirong")).toString()));
    };
    ADOQtixing.addCalculatedField(QStringLiteral("str"), Dataset::FieldType::Text, reminder);
    ADOQtx.addCalculatedField(QStringLiteral("str"), Dataset::FieldType::Text, reminder);
}

bool TDM::DataModuleCreate(const QString &path, const QString &key, QString *error)
{
    // Closed first, so a failed open never leaves an earlier file attached.
    m_db.close();
    try {
        // Schema::checkOpenable runs before anything is written. Then migrate updates the schema,
        // and only after that are the two reminder datasets opened.
        m_db.open(path, key, Database::OpenMode::ExistingOnly, &Schema::checkOpenable);
        Schema::migrate(m_db);
        ADOQtixing.open();
        ADOQtx.open();
    } catch (const DbError &e) {
        m_db.close();
        if (error)
            *error = e.text();
        return false;
    }
    return true;
}

void TDM::RunSql(const QString &sql, const QVariantList &params)
{
    RunSqlCount(sql, params);
}

int TDM::RunSqlCount(const QString &sql, const QVariantList &params)
{
    const QueryLease common = borrowCommon();
    common->setSql(sql);
    return common->exec(params);
}

void TDM::RunSqlBatch(const QList<QPair<QString, QVariantList>> &statements)
{
    // One transaction covers every statement. A throw from any of them leaves commit unreached,
    // and the Transaction destructor rolls them all back.
    Transaction tx(m_db);
    for (const auto &[sql, params] : statements)
        RunSql(sql, params);
    tx.commit();
}

int TDM::BabyIdByName(const QString &name)
{
    ADOQtemp.setSql(QStringLiteral("select id from bb where xingming = ?"));
    ADOQtemp.open({name});
    // Returns 0 when no baby has the name.
    const int id = ADOQtemp.eof() ? 0 : int(ADOQtemp.integer(QStringLiteral("id")));
    // Closed, so ADOQtemp holds no result set after the lookup.
    ADOQtemp.close();
    return id;
}

QList<QPair<int, QString>> TDM::Babies()
{
    QList<QPair<int, QString>> babies;
    const QueryLease common = borrowCommon();
    common->setSql(QStringLiteral("select id, xingming from bb order by id"));
    common->open();
    for (common->first(); !common->eof(); common->next())
        babies.append({int(common->integer(QStringLiteral("id"))), common->text(QStringLiteral("xingming"))});
    return babies;
}

QStringList TDM::BabyNames()
{
    QStringList names;
    for (const auto &baby : Babies())
        names.append(baby.second);
    return names;
}

QString TDM::ReadSetting(const QString &name)
{
    const QueryLease common = borrowCommon();
    common->setSql(QStringLiteral("select neirong from ziduan where ziduan = ?"));
    common->open({name});
    // A missing setting and an empty one both read as an empty text.
    const QString value = common->eof() ? QString() : common->text(QStringLiteral("neirong"));
    return value;
}

void TDM::WriteSetting(const QString &name, const QString &value)
{
    // Updates only, so an unknown name changes nothing.
    RunSql(QStringLiteral("update ziduan set neirong = ? where ziduan = ?"), {value, name});
}

void TDM::WriteOwnSetting(const QString &name, const QString &value)
{
    // A count of zero means no row had the name, so the setting is inserted.
    if (RunSqlCount(QStringLiteral("update ziduan set neirong = ? where ziduan = ?"), {value, name}) == 0)
        RunSql(QStringLiteral("insert into ziduan (ziduan, neirong) values (?, ?)"), {name, value});
}

void TDM::WriteSettings(const QList<QPair<QString, QString>> &settings)
{
    QList<QPair<QString, QVariantList>> writes;
    for (const auto &[name, value] : settings)
        writes.append({QStringLiteral("update ziduan set neirong = ? where ziduan = ?"), {value, name}});
    RunSqlBatch(writes);
}

QList<QPair<QString, QString>> TDM::SettingsWithPrefix(const QString &prefix)
{
    QList<QPair<QString, QString>> rows;
    // LIKE treats % and _ as wild cards; the prefix is matched literally instead.
    const QueryLease common = borrowCommon();
    // substr takes the first prefix-length characters, and collate nocase ignores ASCII case:
    // prefix ab matches ABc.
    common->setSql(QStringLiteral("select ziduan, neirong from ziduan where substr(ziduan, 1, ?) = ? collate nocase"));
    common->open({prefix.size(), prefix});
    for (common->first(); !common->eof(); common->next())
        rows.append({common->text(QStringLiteral("ziduan")), common->text(QStringLiteral("neirong"))});
    return rows;
}

QString ThemeShowText(const QString &title, const QString &category, const QDateTime &date)
{
    return ThemeShowText(title, category, date.date(), date.time());
}

QString ThemeShowText(const QString &title, const QString &category, const QDate &date, const QTime &time)
{
    // Written for every theme of the list: one allocation for the whole text.
    QString text;
    // The extra 32 cover the brackets, the date and the optional time.
    text.reserve(title.size() + category.size() + 32);
    text.append(title).append(u'[').append(category).append(QLatin1String("]["));
    DateFormats::appendShortDate(&text, date);
    // Midnight and invalid times are left out, so title T with category C gives T[C][date] or
    // T[C][date time].
    if (time.isValid() && time != QTime(0, 0)) {
        text.append(u' ');
        DateFormats::appendLongTime(&text, time);
    }
    text.append(u']');
    return text;
}

QString ReminderText(qint64 repeat, const QDateTime &when, const QString &text)
{
    // Any non-zero repeat value counts as a daily reminder, and 0 as a single one.
    const QString kind = repeat != 0 ? QStringLiteral("每日提醒") : QStringLiteral("单次提醒");
    // The text reads: kind, then ":[", the date and time, "] ", and the content.
    return kind + QStringLiteral(":[") + DateFormats::formatShortDateTime(when) + QStringLiteral("] ") + text;
}
