/*
 * Knows the fixed locations of the program's media and asset folders, builds time-stamp names, and
 * copies one file into a folder. Every path is made by plain concatenation onto ProgramFolder() or
 * AssetsFolder(), so the roots end in "/" and names can be appended directly. topFolders lists the
 * subfolders that ensureTopFolders creates. copyInto writes through QSaveFile, so the target takes
 * its name only once the copy is committed.
 */
#include "storage/mediafolders.h"

#include "base/clock.h"
#include "base/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Media {

QString picsRoot() { return ProgramFolder() + QStringLiteral("files/pics/"); }
QString videoRoot() { return ProgramFolder() + QStringLiteral("files/video/"); }
QString diaryRoot() { return ProgramFolder() + QStringLiteral("files/diary/"); }
QString onePicRoot() { return ProgramFolder() + QStringLiteral("files/onepic/"); }
QString imagesDir() { return ProgramFolder() + QStringLiteral("images/"); }
QString headerPicsDir() { return AssetsFolder() + QStringLiteral("pics/"); }
QString wavesDir() { return AssetsFolder() + QStringLiteral("Wave/"); }

QString defaultAvatarPath()
{
    return AssetsFolder() + QStringLiteral("images/default.jpg");
}

// n is appended as given: "3" gives lc3.jpg in the header pictures folder.
QString headerPicturePath(const QString &n)
{
    return headerPicsDir() + QStringLiteral("lc") + n + QStringLiteral(".jpg");
}

QStringList soundNames()
{
    return {QStringLiteral("Normal.wav"), QStringLiteral("Agent.wav"), QStringLiteral("Birthday.wav"),
            QStringLiteral("DayRemind.wav"), QStringLiteral("MailArrived.wav")};
}

// Relative paths, made under the root that ensureTopFolders chooses.
QStringList topFolders()
{
    return {QStringLiteral("files/pics"), QStringLiteral("files/video"), QStringLiteral("files/diary"),
            QStringLiteral("files/onepic"), QStringLiteral("images"), QStringLiteral("pics"),
            QStringLiteral("Wave")};
}

bool ensureTopFolders(QString *error, const QString &folder)
{
    // An empty folder means the program folder. mkpath also succeeds for a folder that exists; at
    // the first failure the loop stops and folders already made stay.
    const QDir root(folder.isEmpty() ? ProgramFolder() : folder);
    for (const QString &sub : topFolders()) {
        if (!root.mkpath(sub)) {
            if (error)
                *error = QStringLiteral("无法建立文件夹 %1").arg(root.filePath(sub));
            return false;
        }
    }
    return true;
}

QString timeStampName(const QDateTime &moment)
{
    // Fourteen digits on a 24-hour clock, so text order is time order.
    return moment.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString dayName(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd"));
}

QString timeStampNow()
{
    return timeStampName(appClock().now());
}

QString dayNameToday()
{
    return dayName(appClock().today());
}

bool copyInto(const QString &source, const QString &folder, const QString &name, IfExists rule,
              QString *error, bool *copied)
{
    // Any failure also clears copied, whatever was set before.
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        if (copied)
            *copied = false;
        return false;
    };
    if (copied)
        *copied = false;
    const QString target = QDir(folder).filePath(name);
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("文件夹 %1 不存在，无法复制 %2").arg(folder, source));
    // With Keep, an existing target counts as success with copied left false; other rules go on
    // and replace it.
    if (QFileInfo::exists(target) && rule == IfExists::Keep)
        return true;
    // Both canonical paths are empty when neither file exists; the exists test keeps that case
    // from passing as "already there".
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()
        && QFileInfo::exists(target)) {
        if (copied)
            *copied = true;
        return true; // the file is already where it belongs
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取文件 %1：%2").arg(source, in.errorString()));
    // An early return destroys the QSaveFile uncommitted, which discards its temporary file and
    // leaves any old target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("无法写入文件 %1：%2").arg(target, out.errorString()));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk before the end is a read error, not the end of the file.
        if (chunk.isEmpty() && !in.atEnd())
            return fail(QStringLiteral("读取文件 %1 时出错：%2").arg(source, in.errorString()));
        if (out.write(chunk) != chunk.size())
            return fail(QStringLiteral("写入文件 %1 时出错：%2").arg(target, out.errorString()));
    }
    // commit() alone does not notice that writing out its buffer failed.
    if (!out.flush() || !out.commit())
        return fail(QStringLiteral("无法保存文件 %1：%2").arg(target, out.errorString()));
    if (copied)
        *copied = true;
    return true;
}

} // namespace Media
