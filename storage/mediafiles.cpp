/*
 * Names, checks, renames and orders files of the media folders. entryExists is the one test for a
 * taken name, counting dangling links as taken; freeTimeStampName and renameInFolder both use it.
 * fileNameProblem gates renameInFolder, while proposedFileName cleans free text and fitBytes keeps
 * it within kMaxNameBytes. naturalCompare underlies naturalLess and sortNaturally.
 */
#include "storage/mediafiles.h"

#include "base/clock.h"
#include "storage/mediafolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Media {
namespace {

constexpr int kMaxNameBytes = 255; // what ext4 and most other file systems allow

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink(); // a dangling link still takes the name
}

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Cuts text to at most maxBytes of UTF-8 without splitting a character.
QString fitBytes(QString text, int maxBytes)
{
    // One UTF-16 unit is chopped per round and the UTF-8 size taken again; a high surrogate left
    // alone goes too. Example: "ab" plus a 4-byte emoji with maxBytes 3 loses both halves and
    // becomes "ab".
    while (!text.isEmpty() && text.toUtf8().size() > maxBytes) {
        text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

QString stripEdges(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the ends lose blanks and dots, inner ones stay: "..a b.." becomes "a b".
    auto edge = [](QChar c) { return c.isSpace() || c == u'.'; };
    while (begin < end && edge(text.at(begin)))
        ++begin;
    while (end > begin && edge(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString freeTimeStampName(const QStringList &folders, const QString &suffix, const NameTaken &taken)
{
    QDateTime moment = appClock().now();
    // Each round tries the name one second later; the loop ends only on a name free in every
    // folder and not claimed by taken.
    for (;;) {
        const QString name = timeStampName(moment) + suffix;
        const bool inUse = std::any_of(folders.begin(), folders.end(), [&](const QString &folder) {
            return entryExists(QDir(folder).filePath(name));
        });
        // taken may be empty; it is called only when set.
        if (!inUse && !(taken && taken(name)))
            return name;
        moment = moment.addSecs(1);
    }
}

QString plainSuffix(const QString &chosenPath)
{
    QString suffix;
    // Only the text after the last dot counts, case kept: "a.tar.gz" gives ".gz", "x.j-p g" gives
    // ".jpg".
    for (QChar c : QFileInfo(chosenPath).suffix()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            suffix.append(c);
    }
    return suffix.isEmpty() ? QString() : u'.' + suffix.left(10);
}

QString fileNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("文件名不能为空");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("文件名不能是“.”或“..”");
    if (name.contains(u'/') || name.contains(u'\\'))
        return QStringLiteral("文件名不能包含“/”或“\\”");
    if (std::any_of(name.begin(), name.end(), isControl))
        return QStringLiteral("文件名不能包含控制字符");
    // Counted in UTF-8 bytes: 86 Chinese characters take 258 bytes and are refused.
    if (name.toUtf8().size() > kMaxNameBytes)
        return QStringLiteral("文件名太长");
    return {};
}

bool renameInFolder(const QString &folder, const QString &oldName, const QString &newName, QString *reason)
{
    auto refuse = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    // The old name is checked too, so a file already carrying a refused name cannot be renamed
    // here.
    for (const QString &name : {oldName, newName}) {
        const QString problem = fileNameProblem(name);
        if (!problem.isEmpty())
            return refuse(problem);
    }
    const QDir dir(folder);
    const QString from = dir.filePath(oldName);
    const QString to = dir.filePath(newName);
    if (!entryExists(from))
        return refuse(QStringLiteral("找不到文件 %1").arg(from));
    // Reached only after the file was found, so an unchanged name of a missing file still fails.
    if (oldName == newName)
        return true;
    // A case-only change may find "itself" on a file system that ignores case; QFile
    // tells that apart from a second file and refuses only the latter.
    const bool caseOnly = oldName.compare(newName, Qt::CaseInsensitive) == 0;
    if (entryExists(to) && !caseOnly)
        return refuse(QStringLiteral("已存在同名文件 %1").arg(newName));
    QFile file(from);
    if (!file.rename(to))
        return refuse(QStringLiteral("无法把 %1 改名为 %2：%3").arg(oldName, newName, file.errorString()));
    return true;
}

QString proposedFileName(const QString &text, const QString &extension, const QString &fallback)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    QString base = text;
    // Compared without case: "Notes.RTF" with ".rtf" becomes "Notes.rtf", not "Notes.RTF.rtf".
    if (!extension.isEmpty() && base.endsWith(extension, Qt::CaseInsensitive))
        base.chop(extension.size());
    for (QChar &c : base) {
        if (isControl(c))
            c = u' ';
        else if (refused.contains(c))
            c = u'_';
    }
    // Runs after the replacement, so control characters turned into blanks at the edges go as
    // well.
    base = stripEdges(base);
    if (base.isEmpty())
        base = fallback;
    // The base gets what the extension leaves: with ".rtf", at most 251 bytes.
    return fitBytes(base, kMaxNameBytes - int(extension.toUtf8().size())) + extension;
}

// Walks both names with separate indices, as digit runs of different lengths advance them
// differently.
int naturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a.at(i)) && isAsciiDigit(b.at(j))) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isAsciiDigit(a.at(endA)))
                ++endA;
            while (endB < b.size() && isAsciiDigit(b.at(endB)))
                ++endB;
            // Leading zeros do not change a number; keep its last digit.
            while (i < endA - 1 && a.at(i) == u'0')
                ++i;
            while (j < endB - 1 && b.at(j) == u'0')
                ++j;
            // A longer run without leading zeros is the larger number, so runs of any length
            // compare without conversion: "IMG_007" against "IMG_10" compares "7" with "10" and
            // comes first.
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            const int digits = QStringView(a).mid(i, endA - i).compare(QStringView(b).mid(j, endB - j));
            if (digits != 0)
                return digits;
            i = endA;
            j = endB;
            continue;
        }
        // Folded one UTF-16 unit at a time, outside digit runs.
        const char32_t ca = a.at(i).toCaseFolded().unicode();
        const char32_t cb = b.at(j).toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // A name that is a prefix of the other in this sense comes first.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Tie-break for names equal in the natural sense: "a01" and "a1" match as numbers, and plain
    // order puts "a01" first.
    const int plain = a.compare(b);
    return plain < 0 ? -1 : (plain > 0 ? 1 : 0);
}

void sortNaturally(QStringList &names)
{
    // std::sort is not stable, which the total order of naturalCompare makes harmless.
    std::sort(names.begin(), names.end(), naturalLess);
}

} // namespace Media
