#include "dailyphoto/dailyphotos.h"

#include "storage/datamodule.h"
#include "storage/mediafiles.h"
#include "storage/mediafolders.h"
#include "storage/picturereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Stored dates read "yyyy-MM-dd HH:mm:ss". Every text that starts with prefix lies in
// [prefix, prefix + "~"): "~" sorts after digits and the blank. The bounds do not read
// as numbers, so datee (numeric affinity) compares them as texts, and the (xmid, datee)
// index serves the range.
QVariantList prefixRange(const QString &prefix)
{
    return {prefix, prefix + u'~'};
}

QString yearPrefix(int year)
{
    return QString::number(year).rightJustified(4, u'0') + u'-';
}

QString dayPrefix(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate storedDay(const QString &text)
{
    QDate date;
    QTime time;
    if (SqlDates::splitStored(text, &date, &time))
        return date;
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

/// ".jpg" of "/somewhere/IMG_1.jpg"; empty without a dot in the file's own name.
QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QList<DailyPhoto> readPhotos(Query &q)
{
    QList<DailyPhoto> photos;
    photos.reserve(q.recordCount());
    for (q.first(); !q.eof(); q.next()) {
        photos.append({q.integer(QStringLiteral("id")), storedDay(q.text(QStringLiteral("datee"))),
                       q.text(QStringLiteral("fn"))});
    }
    q.close();
    return photos;
}

/// Whether a row other than exceptId names fileName; letter case is ignored (fn compares
/// without it), which keeps a file rather than losing one.
bool otherRowNames(TDM &dm, const QString &fileName, qint64 exceptId)
{
    Query &q = dm.ADOQcommon;
    q.setSql(QStringLiteral("select count(*) as n from onepic where fn = ? and id <> ?"));
    q.open({fileName, exceptId});
    const bool named = q.integer(QStringLiteral("n")) > 0;
    q.close();
    return named;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

/// Why source cannot be a daily photo; empty when it can.
QString pictureProblem(const QString &source)
{
    const PictureInfo info = ProbePicture(source);
    if (info.size.isValid())
        return {};
    return QStringLiteral("无法读取图片文件 %1：%2").arg(QDir::toNativeSeparators(source), info.error);
}

/// Copies source into the photo folder as name, never over an existing entry.
bool copyNew(const QString &source, const QString &name, QString *error)
{
    const QString problem = Media::fileNameProblem(name);
    if (!problem.isEmpty())
        return fail(error, problem);
    bool copied = false;
    if (!Media::copyInto(source, Media::onePicRoot(), name, Media::IfExists::Keep, error, &copied))
        return false;
    if (!copied)
        return fail(error, QStringLiteral("已存在同名文件 %1").arg(name));
    return true;
}

void removeCopy(const QString &name)
{
    QFile::remove(DailyPhotoPath(name));
}

} // namespace

QList<int> DailyPhotoYears(TDM &dm, int babyId)
{
    Query &q = dm.ADOQcommon;
    q.setSql(QStringLiteral("select distinct Year(datee) as y from onepic"
                            " where xmid = ? and Year(datee) is not null order by y"));
    q.open({babyId});
    QList<int> years;
    for (q.first(); !q.eof(); q.next())
        years.append(int(q.integer(QStringLiteral("y"))));
    q.close();
    return years;
}

QList<DailyPhoto> DailyPhotosOf(TDM &dm, int babyId, int year, int month)
{
    if (year <= 0 || year > 9999 || month < 0 || month > 12)
        return {};
    QString prefix = yearPrefix(year);
    if (month > 0)
        prefix += QString::number(month).rightJustified(2, u'0') + u'-';
    Query &q = dm.ADOQcommon;
    q.setSql(QStringLiteral("select id, datee, fn from onepic where xmid = ? and datee >= ? and datee < ?"
                            " order by datee, id"));
    q.open(QVariantList{babyId} + prefixRange(prefix));
    return readPhotos(q);
}

int DailyPhotoCount(TDM &dm, int babyId)
{
    Query &q = dm.ADOQcommon;
    q.setSql(QStringLiteral("select count(*) as n from onepic where xmid = ?"));
    q.open({babyId});
    const int count = int(q.integer(QStringLiteral("n")));
    q.close();
    return count;
}

DailyPhoto DailyPhotoOn(TDM &dm, int babyId, const QDate &day)
{
    if (!day.isValid())
        return {};
    Query &q = dm.ADOQcommon;
    q.setSql(QStringLiteral("select id, datee, fn from onepic where xmid = ? and datee >= ? and datee < ?"
                            " order by datee, id limit 1"));
    q.open(QVariantList{babyId} + prefixRange(dayPrefix(day)));
    const QList<DailyPhoto> photos = readPhotos(q);
    return photos.isEmpty() ? DailyPhoto() : photos.first();
}

QString DailyPhotoPath(const QString &fileName)
{
    return Media::onePicRoot() + fileName;
}

QString FreeDailyPhotoName(TDM &dm, const QDate &day, const QString &extension)
{
    const QString stem = Media::dayName(day);
    QSet<QString> taken;
    const QDir folder(Media::onePicRoot());
    // System also lists dangling links, which take their name as much as a file does.
    const QStringList entries = folder.entryList({stem + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System
                                                                    | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        taken.insert(entry.toCaseFolded());
    Query &q = dm.ADOQcommon;
    q.setSql(QStringLiteral("select fn from onepic where fn like ?"));
    q.open({stem + u'%'});
    for (q.first(); !q.eof(); q.next())
        taken.insert(q.text(QStringLiteral("fn")).toCaseFolded());
    q.close();
    for (int n = 1;; ++n) {
        const QString name = stem + (n == 1 ? QString() : u'_' + QString::number(n)) + extension;
        if (!taken.contains(name.toCaseFolded()))
            return name;
    }
}

bool AddDailyPhoto(TDM &dm, int babyId, const QDate &day, const QString &source, QString *error)
{
    if (DailyPhotoOn(dm, babyId, day).id != 0)
        return fail(error, QStringLiteral("该日期的照片已存在，不能再添加"));
    const QString problem = pictureProblem(source);
    if (!problem.isEmpty())
        return fail(error, problem);
    const QString name = FreeDailyPhotoName(dm, day, extensionOf(source));
    if (!copyNew(source, name, error))
        return false;
    try {
        dm.RunSql(QStringLiteral("insert into onepic (datee, xmid, fn) values (?, ?, ?)"), {day, babyId, name});
    } catch (const DbError &) {
        removeCopy(name); // no file without its row
        throw;
    }
    return true;
}

QString DeleteDailyPhoto(TDM &dm, int babyId, const QDate &day)
{
    const DailyPhoto photo = DailyPhotoOn(dm, babyId, day);
    if (photo.id == 0)
        return {};
    dm.RunSql(QStringLiteral("delete from onepic where id = ?"), {photo.id});
    // A stored name that is no plain file name of the folder never leads out of it.
    if (!Media::fileNameProblem(photo.fileName).isEmpty() || otherRowNames(dm, photo.fileName, photo.id))
        return {};
    QFile file(DailyPhotoPath(photo.fileName));
    if (!QFileInfo(file.fileName()).isFile() || file.remove())
        return {};
    return QStringLiteral("图片已从列表中删除，但文件 %1 无法删除：%2")
        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
}

bool ChangeDailyPhotoDate(TDM &dm, int babyId, const QDate &from, const QDate &to, QString *error)
{
    const DailyPhoto photo = DailyPhotoOn(dm, babyId, from);
    if (photo.id == 0)
        return fail(error, QStringLiteral("找不到该日期的图片"));
    if (DailyPhotoOn(dm, babyId, to).id != 0)
        return fail(error, QStringLiteral("已存在该日期的图片，不能修改"));
    const QString newName = FreeDailyPhotoName(dm, to, extensionOf(photo.fileName));
    // Another row naming the file (stored before names were kept apart) keeps it.
    const bool shared = otherRowNames(dm, photo.fileName, photo.id);
    const QString folder = Media::onePicRoot();
    if (shared) {
        if (!copyNew(DailyPhotoPath(photo.fileName), newName, error))
            return false;
    } else if (!Media::renameInFolder(folder, photo.fileName, newName, error)) {
        return false;
    }
    auto undo = [&] {
        if (shared)
            removeCopy(newName);
        else
            Media::renameInFolder(folder, newName, photo.fileName, nullptr);
    };
    try {
        if (dm.RunSqlCount(QStringLiteral("update onepic set datee = ?, fn = ? where id = ?"), {to, newName, photo.id})
            == 1)
            return true;
    } catch (const DbError &) {
        undo();
        throw;
    }
    undo();
    return fail(error, QStringLiteral("找不到该日期的图片"));
}

bool ReplaceDailyPhoto(TDM &dm, int babyId, const QDate &day, const QString &source, QString *fileName,
                       QString *error)
{
    const DailyPhoto photo = DailyPhotoOn(dm, babyId, day);
    if (photo.id == 0)
        return fail(error, QStringLiteral("找不到该日期的图片"));
    const QString problem = pictureProblem(source);
    if (!problem.isEmpty())
        return fail(error, problem);
    const QString extension = extensionOf(source);
    const bool inPlace = extensionOf(photo.fileName) == extension && Media::fileNameProblem(photo.fileName).isEmpty()
                         && !otherRowNames(dm, photo.fileName, photo.id);
    if (inPlace) {
        // Written beside it and renamed over it: a failed copy leaves the old photo.
        if (!Media::copyInto(source, Media::onePicRoot(), photo.fileName, Media::IfExists::Replace, error))
            return false;
        if (fileName)
            *fileName = photo.fileName;
        return true;
    }
    const QString name = FreeDailyPhotoName(dm, day, extension);
    if (!copyNew(source, name, error))
        return false;
    try {
        if (dm.RunSqlCount(QStringLiteral("update onepic set fn = ? where id = ?"), {name, photo.id}) != 1) {
            removeCopy(name);
            return fail(error, QStringLiteral("找不到该日期的图片"));
        }
    } catch (const DbError &) {
        removeCopy(name);
        throw;
    }
    if (fileName)
        *fileName = name;
    return true;
}
