/*
 * Runs before the data is opened at start: settle lets RestoreSwap::settleInterrupted finish or
 * undo an interrupted restore and turns the outcome into a Result with a message for the user.
 * Only when the data is one whole set does settle go on to clear what killed jobs left behind,
 * because a stuck swap still needs its work and aside folders. run adds a sweep of the media
 * folders for unfinished copies older than the start time.
 */
#include "backup/startcheck.h"

#include "backup/asidefolders.h"
#include "backup/datascope.h"
#include "backup/filesystem.h"
#include "backup/restoreswap.h"
#include "storage/filecopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace StartCheck {
namespace {

QString shown(const QString &programFolder, const QString &relative)
{
    // Paths in messages use the platform's separators.
    return QDir::toNativeSeparators(QDir(programFolder).filePath(relative));
}

// Finished is news and Undone is a warning, but both leave the data whole; every Stuck case marks
// the data as not whole so that it is not opened.
Result told(const RestoreSwap::Settled &settled, const QString &programFolder)
{
    using Way = RestoreSwap::Settled::Way;
    const QString interrupted = QStringLiteral("上次恢复数据时程序被中断了。");
    switch (settled.way) {
    case Way::Nothing:
        return {};
    case Way::Finished:
        return {true,
                interrupted
                    + QStringLiteral("恢复现在已经做完，程序用的是备份中的数据。原来的数据保存在文件夹 %1 中；"
                                     "确认恢复的数据无误后，可以在“恢复数据…”里点“删除恢复前的数据”把它删除。")
                          .arg(shown(programFolder, settled.aside)),
                false};
    case Way::Undone:
        return {true,
                interrupted
                    + QStringLiteral("备份中的数据没有完整地留下来，所以没有用它：原来的数据已经全部放回原处，"
                                     "和恢复之前一样。如果还要恢复，请重新选择备份文件。"),
                true};
    case Way::Stuck:
        break;
    }
    // An empty aside means the journal itself could not be read, and stuck then holds the
    // journal's path instead of item names.
    if (settled.aside.isEmpty())
        return {false,
                interrupted
                    + QStringLiteral("记录恢复进度的文件 %1 无法读取，为了不弄乱数据，程序这次不打开数据。"
                                     "请不要删除程序文件夹中以“恢复前的数据”和“.pipalu-restore-”开头的文件夹，并联系开发者。")
                          .arg(QDir::toNativeSeparators(settled.stuck.join(u'、'))),
                true};
    return {false,
            interrupted
                + QStringLiteral("数据还没有整理好（无法移动：%1），为了不弄乱数据，程序这次不打开数据。"
                                 "请不要移动或删除文件夹 %2 和 %3；确认程序文件夹可以写入后，退出程序再启动一次。")
                      .arg(settled.stuck.join(u'、'), shown(programFolder, settled.aside),
                           shown(programFolder, settled.stage)),
            true};
}

} // namespace

int removeUnfinishedCopies(const QString &programFolder, const QDateTime &before, bool copiesMayRun)
{
    int removed = 0;
    const QDir program(programFolder);
    for (const QString &top : DataScope::mediaFolders()) {
        // Hidden files are included, and every subfolder is walked.
        QDirIterator it(program.filePath(top), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // Skips files whose names are not unfinished-copy names, symlinks, and files modified
            // at or after before, so a copy started during this run is kept.
            if (!Media::isUnfinishedCopyName(info.fileName()) || info.isSymLink() || info.lastModified() >= before)
                continue;
            // While copies may be running, a status change at or after before also marks a file as
            // too new to remove.
            if (copiesMayRun && info.metadataChangeTime() >= before)
                continue;
            if (QFile::remove(info.filePath()))
                ++removed;
        }
    }
    return removed;
}

Result run(const QString &programFolder, const QDateTime &startedAt)
{
    const Result result = settle(programFolder);
    if (result.dataWhole)
        removeUnfinishedCopies(programFolder, startedAt);
    return result;
}

Result settle(const QString &programFolder)
{
    const RestoreSwap::Settled settled = RestoreSwap::settleInterrupted(programFolder);
    // The aside folder of a finished swap is marked before the message is built.
    if (settled.way == RestoreSwap::Settled::Way::Finished)
        AsideFolders::markNotYetUsed(programFolder, settled.aside);
    const Result result = told(settled, programFolder);
    if (!result.dataWhole)
        return result;
    // A ".new" left by a writeJournal killed before its rename; it is removed only once the data
    // is whole.
    QFile::remove(RestoreSwap::journalPath(programFolder) + QStringLiteral(".new")); // a journal never finished
    BackupFs::removeStaleWorkFolders(programFolder);
    AsideFolders::removeEmpty(programFolder);
    return result;
}

} // namespace StartCheck
