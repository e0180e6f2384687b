#include "dailyphoto/dailyphotos.h"

#include "base/regularfile.h"
#include "storage/datamodule.h"
#include "storage/filecopy.h"
#include "storage/mediafiles.h"
#include "storage/mediafolders.h"
#include "storage/picturereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <unistd.h>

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
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select count(*) as n from onepic where fn = ? and id <> ?"));
    q->open({fileName, exceptId});
    const bool named = q->integer(QStringLiteral("n")) > 0;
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

std::function<void(DailyPhotoStep)> &stepHook()
{
    static std::function<void(DailyPhotoStep)> hook;
    return hook;
}

void stepDone(DailyPhotoStep step)
{
    if (stepHook())
        stepHook()(step);
}

// The names a change may leave behind if the program ends half-way: written down (and
// flushed to disk) before the change writes a file, removed once it is over. The next
// start removes those of them that no row names, and never any other file.
QString pendingListPath()
{
    return QDir(Media::onePicRoot()).filePath(QStringLiteral(".pipalu-dailyphoto-pending"));
}

bool notePending(const QStringList &names, QString *error)
{
    QFile list(pendingListPath());
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || list.write(names.join(u'\n').toUtf8() + '\n') < 0 || !list.flush() || ::fsync(list.handle()) != 0)
        return fail(error, QStringLiteral("无法在 %1 中写入文件：%2")
                               .arg(QDir::toNativeSeparators(Media::onePicRoot()), list.errorString()));
    return true;
}

void clearPending()
{
    QFile::remove(pendingListPath());
}

// Clears the list of pending names when a change ends, however it ends.
struct PendingNames
{
    ~PendingNames() { clearPending(); }
};

/// Gives the photo's file a second name, newName, never replacing an entry: a hard link,
/// or a copy where the file system has none. The old name stays until the row has moved.
bool secondName(const QString &oldName, const QString &newName, QString *error)
{
    const QString problem = Media::fileNameProblem(newName);
    if (!problem.isEmpty() || !Media::fileNameProblem(oldName).isEmpty())
        return fail(error, QStringLiteral("无法修改图片文件名：%1").arg(problem.isEmpty() ? oldName : problem));
    if (::link(QFile::encodeName(DailyPhotoPath(oldName)).constData(),
               QFile::encodeName(DailyPhotoPath(newName)).constData())
        == 0)
        return true;
    if (errno == EEXIST || errno == ENOENT)
        return fail(error, QStringLiteral("无法修改图片文件名：%1").arg(QString::fromLocal8Bit(strerror(errno))));
    return copyNew(DailyPhotoPath(oldName), newName, error);
}

/// Names the photo folder's own files take: the day, maybe "_n", maybe an extension.
bool isDailyPhotoName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{8}(_[0-9]+)?(\\.[^./]*)?$"));
    return pattern.match(name).hasMatch();
}

} // namespace

QList<int> DailyPhotoYears(TDM &dm, int babyId)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select distinct Year(datee) as y from onepic"
                            " where xmid = ? and Year(datee) is not null order by y"));
    q->open({babyId});
    QList<int> years;
    for (q->first(); !q->eof(); q->next())
        years.append(int(q->integer(QStringLiteral("y"))));
    return years;
}

QList<DailyPhoto> DailyPhotosOf(TDM &dm, int babyId, int year, int month)
{
    if (year <= 0 || year > 9999 || month < 0 || month > 12)
        return {};
    QString prefix = yearPrefix(year);
    if (month > 0)
        prefix += QString::number(month).rightJustified(2, u'0') + u'-';
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select id, datee, fn from onepic where xmid = ? and datee >= ? and datee < ?"
                            " order by datee, id"));
    q->open(QVariantList{babyId} + prefixRange(prefix));
    return readPhotos(*q);
}

int DailyPhotoCount(TDM &dm, int babyId)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select count(*) as n from onepic where xmid = ?"));
    q->open({babyId});
    const int count = int(q->integer(QStringLiteral("n")));
    return count;
}

DailyPhoto DailyPhotoOn(TDM &dm, int babyId, const QDate &day)
{
    if (!day.isValid())
        return {};
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select id, datee, fn from onepic where xmid = ? and datee >= ? and datee < ?"
                            " order by datee, id limit 1"));
    q->open(QVariantList{babyId} + prefixRange(dayPrefix(day)));
    const QList<DailyPhoto> photos = readPhotos(*q);
    return photos.isEmpty() ? DailyPhoto() : photos.first();
}

QString DailyPhotoFilter()
{
    return QStringLiteral("All (*.jpg *.jpeg *.bmp *.heic *.heif);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                          "Bitmaps (*.bmp);;HEIC Image File (*.heic *.heif)");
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
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select fn from onepic where fn like ?"));
    q->open({stem + u'%'});
    for (q->first(); !q->eof(); q->next())
        taken.insert(q->text(QStringLiteral("fn")).toCaseFolded());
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
    if (!notePending({name}, error))
        return false;
    const PendingNames pending;
    if (!copyNew(source, name, error))
        return false;
    stepDone(DailyPhotoStep::FileWritten);
    try {
        dm.RunSql(QStringLiteral("insert into onepic (datee, xmid, fn) values (?, ?, ?)"), {day, babyId, name});
    } catch (const DbError &) {
        removeCopy(name); // no file without its row
        throw;
    }
    stepDone(DailyPhotoStep::RowWritten);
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
    // The new name first, the row second, the old name last: at every moment the row
    // names a file that exists. Another row naming the file (stored before names were
    // kept apart) keeps the old name.
    const bool shared = otherRowNames(dm, photo.fileName, photo.id);
    if (!notePending(shared ? QStringList{newName} : QStringList{newName, photo.fileName}, error))
        return false;
    const PendingNames pending;
    if (!(shared ? copyNew(DailyPhotoPath(photo.fileName), newName, error)
                 : secondName(photo.fileName, newName, error)))
        return false;
    stepDone(DailyPhotoStep::FileWritten);
    try {
        if (dm.RunSqlCount(QStringLiteral("update onepic set datee = ?, fn = ? where id = ?"), {to, newName, photo.id})
            != 1) {
            removeCopy(newName);
            return fail(error, QStringLiteral("找不到该日期的图片"));
        }
    } catch (const DbError &) {
        removeCopy(newName);
        throw;
    }
    stepDone(DailyPhotoStep::RowWritten);
    if (!shared)
        removeCopy(photo.fileName);
    return true;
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
    if (!notePending({name}, error))
        return false;
    const PendingNames pending;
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

bool NoteDailyPhotosPending(const QStringList &names, QString *error)
{
    return notePending(names, error);
}

void ClearDailyPhotosPending()
{
    clearPending();
}

bool AdoptDailyPhotoFile(TDM &dm, int babyId, const QDate &day, const QString &name, bool replace, QString *error)
{
    const DailyPhoto existing = DailyPhotoOn(dm, babyId, day);
    if (existing.id != 0 && !replace) {
        removeCopy(name);
        return fail(error, QStringLiteral("该日期的照片已存在，不能再添加"));
    }
    try {
        if (existing.id != 0)
            dm.RunSql(QStringLiteral("update onepic set fn = ? where id = ?"), {name, existing.id});
        else
            dm.RunSql(QStringLiteral("insert into onepic (datee, xmid, fn) values (?, ?, ?)"), {day, babyId, name});
    } catch (const DbError &e) {
        removeCopy(name); // no file without its row
        return fail(error, e.text());
    }
    return true;
}

int RemoveOrphanDailyPhotos(TDM &dm)
{
    const QDir folder(Media::onePicRoot());
    int removed = 0;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (Media::isUnfinishedCopyName(entry.fileName()) && QFile::remove(entry.filePath()))
            ++removed;
    }
    QFile list(pendingListPath());
    if (!list.open(QIODevice::ReadOnly))
        return removed;
    QStringList pending = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    list.close();
    for (const QString &name : std::as_const(pending)) {
        // Only a plain name of the folder, made as photos are named, that no row holds.
        if (!isDailyPhotoName(name) || !Media::fileNameProblem(name).isEmpty())
            continue;
        if (!otherRowNames(dm, name, 0) && IsRegularFile(DailyPhotoPath(name)) && QFile::remove(DailyPhotoPath(name)))
            ++removed;
    }
    clearPending();
    return removed;
}

void SetDailyPhotoStepHookForTesting(std::function<void(DailyPhotoStep)> hook)
{
    stepHook() = std::move(hook);
}
