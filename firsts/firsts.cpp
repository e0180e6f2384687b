/*
 * Stores a baby's firsts in table diyici and keeps their picture files in step with the rows.
 * Reads go through readRecords, which splices a where clause into one select and maps each row
 * with recordAt. SaveFirst copies new pictures in under free names, writes the row through
 * writeRow, and only then removes the old files. DeleteFirst reads the row before deleting it, so
 * it knows which files to clear. Old files are removed through rowNamesPicture, so a file that
 * another row still names stays.
 */
#include "firsts/firsts.h"

#include "base/dberror.h"
#include "storage/datamodule.h"
#include "storage/mediafiles.h"
#include "storage/mediafolders.h"

#include <QDir>
#include <QFile>

namespace {

const QString kColumns = QStringLiteral("id, xmid, datee, shijian, neirong, beizhu, tupian1, tupian2, tupian3");

QString pictureColumn(int slot)
{
    // Slots count from 0 and columns from 1, so slot 0 is tupian1.
    return QStringLiteral("tupian%1").arg(slot + 1);
}

FirstRecord recordAt(const Query &q)
{
    FirstRecord r;
    r.id = int(q.integer(QStringLiteral("id")));
    r.babyId = int(q.integer(QStringLiteral("xmid")));
    r.date = q.dateTime(QStringLiteral("datee")).date();
    // An empty or malformed shijian gives an invalid QTime, which means no time of day.
    r.time = QTime::fromString(q.text(QStringLiteral("shijian")), QStringLiteral("HH:mm"));
    r.what = q.text(QStringLiteral("neirong"));
    r.note = q.text(QStringLiteral("beizhu"));
    // Every record gets exactly kFirstPictures entries, with empty strings for empty slots.
    for (int slot = 0; slot < kFirstPictures; ++slot)
        r.pictures.append(q.text(pictureColumn(slot)));
    return r;
}

QList<FirstRecord> readRecords(TDM &dm, const QString &where, const QVariantList &params)
{
    QList<FirstRecord> records;
    const QueryLease q = dm.borrowCommon();
    // The where text is spliced into the SQL, and its values are bound from params in order.
    q->setSql(QStringLiteral("select %1 from diyici where %2 order by datee, shijian, id").arg(kColumns, where));
    q->open(params);
    for (q->first(); !q->eof(); q->next())
        records.append(recordAt(*q));
    return records;
}

// Letter case aside, since the program folder may move to a disk that ignores it.
bool rowNamesPicture(TDM &dm, const QString &name)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select id from diyici where lower(tupian1) = lower(?) or lower(tupian2) = lower(?) "
                             "or lower(tupian3) = lower(?) limit 1"));
    q->open({name, name, name});
    return !q->eof();
}

// Copies a chosen picture in under a name no file and no row holds; never replaces.
bool copyPicture(TDM &dm, const QString &source, QString *name, QString *error)
{
    if (!QDir().mkpath(FirstsPictureFolder())) {
        *error = QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(FirstsPictureFolder()));
        return false;
    }
    // A file of the new name may appear between choosing the name and copying; the copy
    // then keeps it and the next free name is tried.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString candidate = Media::freeTimeStampName(
            {FirstsPictureFolder()}, Media::plainSuffix(source), [&dm](const QString &n) { return rowNamesPicture(dm, n); });
        bool copied = false;
        // A failed copy returns at once, with the reason copyInto left in error.
        if (!Media::copyInto(source, FirstsPictureFolder(), candidate, Media::IfExists::Keep, error, &copied))
            return false;
        if (copied) {
            *name = candidate;
            return true;
        }
    }
    *error = QStringLiteral("找不到可用的文件名");
    return false;
}

void removePictures(const QStringList &names)
{
    for (const QString &name : names) {
        const QString path = FirstPicturePath(name);
        // Names that FirstPicturePath maps to an empty path are skipped, and a failed remove is
        // not reported.
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

// Removes the files of names that no row names any more.
void removeUnnamedPictures(TDM &dm, const QStringList &names)
{
    QStringList unnamed;
    for (const QString &name : names) {
        // Checked against the rows as they stand now, so a file that another row names, in any
        // letter case, is kept.
        if (!name.isEmpty() && !rowNamesPicture(dm, name))
            unnamed.append(name);
    }
    removePictures(unnamed);
}

QVariantList rowValues(const FirstRecord &r)
{
    // The order matches the insert's columns and the update's first eight placeholders. An invalid
    // time is stored as an empty string, and what is stored trimmed.
    QVariantList values{r.babyId, r.date, r.time.isValid() ? r.time.toString(QStringLiteral("HH:mm")) : QString(),
                        r.what.trimmed(), r.note};
    for (int slot = 0; slot < kFirstPictures; ++slot)
        values.append(r.pictures.value(slot));
    return values;
}

// Writes the row; false when the record to change is no longer stored.
bool writeRow(TDM &dm, FirstRecord &r)
{
    if (r.id == 0) {
        dm.RunSql(QStringLiteral("insert into diyici (xmid, datee, shijian, neirong, beizhu, tupian1, tupian2, tupian3) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                  rowValues(r));
        // The new id comes from the connection's last insert, so the caller's record learns it.
        r.id = int(dm.db().lastInsertId());
        return true;
    }
    QVariantList values = rowValues(r);
    values.append(r.id);
    // The id binds the last placeholder; no row updated means that id no longer exists.
    return dm.RunSqlCount(QStringLiteral("update diyici set xmid = ?, datee = ?, shijian = ?, neirong = ?, beizhu = ?, "
                                         "tupian1 = ?, tupian2 = ?, tupian3 = ? where id = ?"),
                          values)
           > 0;
}

} // namespace

const QStringList &PreparedFirsts()
{
    static const QStringList list{
        QStringLiteral("第一次笑"),     QStringLiteral("第一次翻身"),       QStringLiteral("第一颗牙"),
        QStringLiteral("第一次独坐"),   QStringLiteral("第一次爬"),         QStringLiteral("第一次扶站"),
        QStringLiteral("第一次扶走"),   QStringLiteral("第一次独站"),       QStringLiteral("第一次独走"),
        QStringLiteral("第一次叫爸爸妈妈"), QStringLiteral("第一次自己吃饭"), QStringLiteral("第一天上幼儿园"),
    };
    return list;
}

QString FirstsPictureFolder()
{
    return Media::imagesDir() + QStringLiteral("firsts/");
}

QString FirstPicturePath(const QString &fileName)
{
    // A name with any problem gives an empty path.
    if (!Media::fileNameProblem(fileName).isEmpty())
        return {};
    return FirstsPictureFolder() + fileName;
}

QString FirstRecordProblem(const FirstRecord &record)
{
    const QString what = record.what.trimmed();
    if (what.isEmpty())
        return QStringLiteral("请填写是哪一个“第一次”！");
    // Length counts QString units after trimming, so a 51-unit text reports 50 and 51. The note is
    // counted untrimmed.
    if (what.size() > kFirstWhatLength)
        return QStringLiteral("“第一次”的内容不能超过%1个字，现在有%2个字。").arg(kFirstWhatLength).arg(what.size());
    if (!record.date.isValid())
        return QStringLiteral("请选择日期！");
    if (record.note.size() > kFirstNoteLength)
        return QStringLiteral("备注不能超过%1个字，现在有%2个字。").arg(kFirstNoteLength).arg(record.note.size());
    return {};
}

QList<FirstRecord> ReadFirsts(TDM &dm, int babyId)
{
    return readRecords(dm, QStringLiteral("xmid = ?"), {babyId});
}

bool SaveFirst(TDM &dm, FirstRecord &record, const QList<PictureSlotChange> &slotChanges, QString *error)
{
    if (const QString problem = FirstRecordProblem(record); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    // A new record starts from kFirstPictures empty names, so every slot index below is valid.
    QStringList stored(kFirstPictures);
    if (record.id != 0) {
        const QList<FirstRecord> current = readRecords(dm, QStringLiteral("id = ?"), {record.id});
        if (current.isEmpty()) {
            *error = QStringLiteral("这条记录已被删除，无法保存。");
            return false;
        }
        // For a stored record, the slots start from the names in the table, not from what the
        // caller holds.
        stored = current.first().pictures;
    }
    // The files first: a row never names a file that is not complete.
    QStringList names = stored;
    QStringList copies;
    for (int slot = 0; slot < kFirstPictures; ++slot) {
        // A missing slotChanges entry is a default Keep. With stored a, b, c and changes Keep,
        // Replace, Remove, the names become a, the new copy and empty, and b and c are dropped
        // after the write.
        const PictureSlotChange change = slotChanges.value(slot);
        if (change.kind == PictureSlotChange::Kind::Remove) {
            names[slot].clear();
        } else if (change.kind == PictureSlotChange::Kind::Replace) {
            QString name;
            QString reason;
            if (!copyPicture(dm, change.source, &name, &reason)) {
                // Copies made for earlier slots are removed, so a failed save leaves no new files.
                removePictures(copies);
                *error = QStringLiteral("图片“%1”复制失败：%2").arg(QDir::toNativeSeparators(change.source), reason);
                return false;
            }
            copies.append(name);
            names[slot] = name;
        }
    }
    FirstRecord written = record;
    written.pictures = names;
    try {
        if (!writeRow(dm, written)) {
            removePictures(copies);
            *error = QStringLiteral("这条记录已被删除，无法保存。");
            return false;
        }
    } catch (const DbError &) {
        removePictures(copies); // the row failed: its copies go again
        throw;
    }
    // record changes only after the row is written, taking the new id and picture names.
    record = written;
    // The old files last, once no row names them.
    QStringList dropped;
    for (const QString &old : stored) {
        // contains matches letter case exactly; removeUnnamedPictures then checks the rows again
        // before deleting.
        if (!old.isEmpty() && !names.contains(old))
            dropped.append(old);
    }
    removeUnnamedPictures(dm, dropped);
    return true;
}

void DeleteFirst(TDM &dm, int id)
{
    // Read before the delete, since the row's picture names are gone afterwards. An unknown id
    // deletes nothing and removes no files.
    const QList<FirstRecord> current = readRecords(dm, QStringLiteral("id = ?"), {id});
    dm.RunSql(QStringLiteral("delete from diyici where id = ?"), {id});
    if (!current.isEmpty())
        removeUnnamedPictures(dm, current.first().pictures);
}
