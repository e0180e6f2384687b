/*
 * Reads and writes a baby's profile in table xinxi: each fixed value is one row with flag 0, keyed
 * by the baby's id (xmid) and the field name (mingcheng), and the custom fields are rows with flag
 * 1. SaveProfile checks the name and then, in one transaction, either inserts a bb row with all of
 * the new baby's rows, or renames the baby and updates or adds each fixed row. RepairStoredDates
 * rewrites date separators once the first stored due date stops parsing in the current short
 * format. The avatar helpers pick a file name that no other baby's avatar row holds, copy the
 * picture, and only then record it. The lookups reuse the data module's common query, and the
 * writes use its shared ADOQcom and ADOQxinxi, so each sets its SQL afresh.
 */
#include "profile/babyprofile.h"

#include "base/clock.h"
#include "base/dateformats.h"
#include "base/textutil.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Writes one fixed row of a baby: updates it, or adds it when the baby has none.
void WriteProfileRow(TDM &dm, int babyId, const ProfileRow &row)
{
    // Update first and count the touched rows. A baby saved before a field existed (the sex row,
    // for one) has no such row, so the count is 0 and the row is inserted instead. Only flag 0
    // rows match, so a custom field that carries the same name is never overwritten.
    if (dm.RunSqlCount(QStringLiteral("update xinxi set neirong = ? where xmid = ? and mingcheng = ? and flag = 0"),
                       {row.value, babyId, row.name})
        > 0)
        return;
    dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, ?, ?)"),
              {babyId, row.name, row.value});
}

// Gives a freshly created baby its fixed rows in the given order, then CustomFieldCount custom
// rows with an empty name, empty content and flag 1; these are the rows OpenCustomFields later
// lists.
void InsertNewBabyRows(TDM &dm, int babyId, const QList<ProfileRow> &rows)
{
    // The fixed rows leave flag to its default, 0.
    for (const ProfileRow &row : rows)
        dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, ?, ?)"),
                  {babyId, row.name, row.value});
    for (int i = 0; i < ProfileFields::CustomFieldCount; ++i)
        dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong, flag) values (?, '', '', 1)"),
                  {babyId});
}

// True when another baby's fixed avatar row already holds name. The baby's own row is excluded by
// xmid <> ?, so choosing the same file again keeps its name.
bool AvatarNameHeldByOther(TDM &dm, int babyId, const QString &name)
{
    // The column compares case-blind, so "A.jpg" and "a.jpg" count as one name here,
    // which errs on the side of never sharing a file.
    const QueryLease common = dm.borrowCommon();
    common->setSql(QStringLiteral("select count(*) as n from xinxi where mingcheng = ? and flag = 0 "
                                        "and neirong = ? and xmid <> ?"));
    common->open({ProfileFields::Avatar, name, babyId});
    const bool held = common->integer(QStringLiteral("n")) > 0;
    return held;
}

} // namespace

// Free texts are trimmed. Delivery and sex are stored as the combo boxes give them. The birth uses
// the date-time format, so the time of birth is kept. Sex is appended only when it is non-empty,
// so an unchosen sex never creates a row.
QList<ProfileRow> StoredProfileRows(const ProfileValues &values)
{
    using namespace ProfileFields;
    QList<ProfileRow> rows{
        {Reason, values.reason.trimmed()},
        {DueDate, DateFormats::formatShortDate(values.dueDate).trimmed()},
        {Birth, DateFormats::formatShortDateTime(values.birth)},
        {Hospital, values.hospital.trimmed()},
        {Delivery, values.delivery},
        {Weight, values.weight.trimmed()},
        {Length, values.length.trimmed()},
    };
    if (!values.sex.isEmpty())
        rows.append({BabySex, values.sex});
    return rows;
}

// Only flag 0 rows, ordered by id; the custom fields are left to OpenCustomFields.
QList<ProfileRow> LoadProfileRows(TDM &dm, int babyId)
{
    QList<ProfileRow> rows;
    const QueryLease common = dm.borrowCommon();
    common->setSql(QStringLiteral("select mingcheng, neirong from xinxi where flag = 0 and xmid = ? order by id"));
    common->open({babyId});
    for (common->first(); !common->eof(); common->next())
        rows.append({common->text(QStringLiteral("mingcheng")), common->text(QStringLiteral("neirong"))});
    return rows;
}

BabyFacts ReadBabyFacts(TDM &dm, int babyId)
{
    BabyFacts facts;
    // When two rows share a name, the later one wins. An unreadable birth leaves facts.birth
    // invalid while birthText still holds the stored text.
    for (const ProfileRow &row : LoadProfileRows(dm, babyId)) {
        if (row.name == ProfileFields::Birth) {
            facts.birthText = row.value.trimmed();
            facts.birth = ReadProfileDate(facts.birthText).date();
        } else if (row.name == ProfileFields::BabySex) {
            facts.sex = row.value.trimmed();
        } else if (row.name == ProfileFields::DueDate) {
            facts.dueDate = ReadProfileDate(row.value.trimmed()).date();
        }
    }
    // Only a setting equal to "0" switches corrected age off; any other text leaves
    // correctedAgeOff false.
    facts.correctedAgeOff = dm.ReadSetting(CorrectedAgeSetting(babyId)) == u'0';
    return facts;
}

QString CorrectedAgeSetting(int babyId)
{
    // One setting per baby: baby 7 gives "jzYueling_7".
    return QStringLiteral("jzYueling_%1").arg(babyId);
}

void SetCorrectedAge(TDM &dm, int babyId, bool on)
{
    const QString name = CorrectedAgeSetting(babyId);
    const QString value = on ? QStringLiteral("1") : QStringLiteral("0");
    dm.WriteOwnSetting(name, value);
}

QDateTime ReadProfileDate(const QString &text)
{
    return DateFormats::readDateTimeLeniently(text);
}

QString UnreadableDateText(const QString &field, const QString &text)
{
    return QStringLiteral("宝宝信息“%1”中保存的“%2”不是一个日期，无法显示").arg(field, text);
}

SaveResult SaveProfile(TDM &dm, int babyId, const QString &name, const ProfileValues &values)
{
    const QString trimmed = name.trimmed();
    // Both checks run before the transaction opens, so a refused save writes nothing. A holder of
    // 0 means no baby has the name, and the baby's own id means it keeps its name. For example,
    // babyId 0 with the name held by baby 3 gives NameTaken.
    if (trimmed.isEmpty())
        return {SaveOutcome::NameMissing, babyId, false};
    const int holder = dm.BabyIdByName(trimmed);
    if (holder != 0 && holder != babyId)
        return {SaveOutcome::NameTaken, babyId, false};

    const QList<ProfileRow> rows = StoredProfileRows(values);
    Transaction tx(dm.db());
    SaveResult result{SaveOutcome::Saved, babyId, babyId == 0};
    if (result.created) {
        dm.RunSql(QStringLiteral("insert into bb (xingming) values (?)"), {trimmed});
        // The new id must be read right after the bb insert, before InsertNewBabyRows runs more
        // inserts on the same connection.
        result.babyId = int(dm.db().lastInsertId());
        InsertNewBabyRows(dm, result.babyId, rows);
    } else {
        dm.RunSql(QStringLiteral("update bb set xingming = ? where id = ?"), {trimmed, babyId});
        for (const ProfileRow &row : rows)
            WriteProfileRow(dm, babyId, row);
        // A sex taken back empties its row; a baby that never had one gets none.
        if (values.sex.isEmpty())
            dm.RunSql(QStringLiteral("update xinxi set neirong = '' where xmid = ? and mingcheng = ? and flag = 0"),
                      {babyId, ProfileFields::BabySex});
    }
    tx.commit();
    return result;
}

int RepairStoredDates(TDM &dm)
{
    using namespace ProfileFields;
    // Only the fixed rows: a custom field may carry one of these names and any text.
    const QueryLease common = dm.borrowCommon();
    common->setSql(QStringLiteral("select neirong from xinxi where mingcheng = ? and flag = 0 order by id"));
    common->open({DueDate});
    // The first due date (lowest id) is the probe. When no due date is stored, or the first one
    // parses, there is nothing to repair and 0 is returned.
    const bool readable = common->eof()
                          || DateFormats::parseShortDateTime(common->text(QStringLiteral("neirong"))).isValid();
    if (readable)
        return 0;

    // The current separator is the first non-digit of today in the short date format; a format
    // such as yyyy/M/d gives "/".
    const QString newSep = FirstNonDigit(DateFormats::formatShortDate(appClock().today()));
    QList<QPair<qint64, QString>> rewrites;
    common->setSql(QStringLiteral("select id, neirong from xinxi where mingcheng in (?, ?) and flag = 0 order by id"));
    common->open({DueDate, Birth});
    for (common->first(); !common->eof(); common->next()) {
        QString value = common->text(QStringLiteral("neirong"));
        const QString oldSep = FirstNonDigit(value);
        // Values that already use the current separator are skipped.
        if (oldSep == newSep || !value.contains(oldSep))
            continue;
        // Only a date is rewritten: a text that is no date ("不详") stays as typed.
        value.replace(oldSep, newSep);
        // A rewrite is kept only when the new text parses; anything else stays as stored.
        if (DateFormats::parseShortDateTime(value).isValid())
            rewrites.append({common->integer(QStringLiteral("id")), value});
    }

    // Every rewrite is written in one transaction after the scan, and the count of rows is
    // returned.
    Transaction tx(dm.db());
    dm.ADOQcom.setSql(QStringLiteral("update xinxi set neirong = ? where id = ?"));
    for (const auto &[id, value] : std::as_const(rewrites))
        dm.ADOQcom.exec({value, id});
    tx.commit();
    return int(rewrites.size());
}

QString AvatarFileName(TDM &dm, int babyId, const QString &chosenPath)
{
    const QString base = QFileInfo(chosenPath).fileName();
    QString name = QStringLiteral("%1_%2").arg(babyId).arg(base);
    // Tries "12_photo.jpg", then "12_2_photo.jpg", "12_3_photo.jpg" and so on, one count query
    // each, until no other baby's avatar row holds the name.
    for (int n = 2; AvatarNameHeldByOther(dm, babyId, name); ++n)
        name = QStringLiteral("%1_%2_%3").arg(babyId).arg(n).arg(base);
    return name;
}

bool StoreAvatar(TDM &dm, int babyId, const QString &chosenPath, QString *storedName, QString *error)
{
    const QString name = AvatarFileName(dm, babyId, chosenPath);
    // The copy comes first: when it fails, the old avatar row stays untouched. Replace overwrites
    // only a file of the chosen name, which no other baby's row holds.
    if (!Media::copyInto(chosenPath, Media::imagesDir(), name, Media::IfExists::Replace, error))
        return false;
    // Recorded with WriteProfileRow outside any transaction.
    WriteProfileRow(dm, babyId, {ProfileFields::Avatar, name});
    if (storedName)
        *storedName = name;
    return true;
}

QString AvatarPath(const QString &storedName)
{
    // The stored name is appended directly to imagesDir().
    return Media::imagesDir() + storedName;
}

void OpenCustomFields(TDM &dm, int babyId)
{
    // Fills the shared ADOQxinxi dataset with the baby's flag 1 rows, which the profile page's
    // grid shows and edits.
    dm.ADOQxinxi.setSql(QStringLiteral("select * from xinxi where flag = 1 and xmid = ? order by id"));
    dm.ADOQxinxi.open({babyId});
}
