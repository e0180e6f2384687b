/*
 * Keeps diary page files in the diary folder in step with the tupianriji fields that name them.
 * DiaryPagePath turns a page name into a path, refusing names that Media::fileNameProblem objects
 * to; every other function goes through it before touching a file. SaveDiaryPage writes through
 * the caller's writer and, on a first save, records the new name in the theme's row.
 * DeleteDiaryPage removes the file before it clears the row.
 */
#include "diary/diarypages.h"

#include "diary/themes.h"
#include "storage/datamodule.h"
#include "storage/mediafiles.h"
#include "storage/mediafolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DiaryPagePath(const QString &name)
{
    // An empty or odd name would name the folder itself or a file outside it.
    if (name.isEmpty() || !Media::fileNameProblem(name).isEmpty())
        return {};
    return Media::diaryRoot() + name;
}

bool DiaryPageExists(const QString &name)
{
    const QString path = DiaryPagePath(name);
    // isFile rather than exists, so a folder of that name counts as no page.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool ThemeExists(TDM &dm, int themeId)
{
    Query q(dm.db());
    q.setSql(QStringLiteral("select id from tupianriji where id = ?"));
    q.open({themeId});
    return !q.eof();
}

QString ThemeTitle(TDM &dm, int themeId)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select title from tupianriji where id = ?"));
    q->open({themeId});
    const QString title = q->eof() ? QString() : q->value(QStringLiteral("title")).toString();
    return title;
}

DiarySaveResult SaveDiaryPage(TDM &dm, int themeId, const QString &name, const DiaryPageWriter &write)
{
    DiarySaveResult result;
    if (themeId == 0 || !ThemeExists(dm, themeId)) {
        result.outcome = DiarySaveResult::Outcome::ThemeGone;
        return result;
    }
    const bool first = name.isEmpty();
    // A theme with an empty rijiName gets a new name here and has its row updated only after the
    // write. A page that already has a name keeps it, and its row is not touched.
    result.name = first ? NewThemeMediaName(dm, ThemeMedia::Diary) : name;
    const QString path = DiaryPagePath(result.name);
    if (path.isEmpty()) {
        result.error = QStringLiteral("日记文件名“%1”无效").arg(result.name);
        return result;
    }
    QDir().mkpath(Media::diaryRoot()); // a folder removed by hand comes back; a file in its place fails below
    if (!write(path, &result.error))
        return result;
    if (first) {
        int changed = 0;
        try {
            // RunSqlCount gives the number of rows changed. If the statement throws, the file just
            // written is removed before the error goes on, so no file is left that no row names.
            changed = dm.RunSqlCount(
                QStringLiteral("update tupianriji set rijiName = ?, rijiFlag = 1 where id = ?"), {result.name, themeId});
        } catch (...) {
            QFile::remove(path);
            throw;
        }
        // Zero changed rows means the theme's row was deleted between the check above and this
        // update.
        if (changed == 0) {
            QFile::remove(path);
            result.outcome = DiarySaveResult::Outcome::ThemeGone;
            return result;
        }
    }
    result.outcome = DiarySaveResult::Outcome::Saved;
    return result;
}

bool DeleteDiaryPage(TDM &dm, int themeId, const QString &name, QString *error)
{
    const QString path = DiaryPagePath(name);
    // A name that gives no path, or a file that is already missing, goes straight to clearing the
    // row.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.remove()) {
            if (error)
                *error = QStringLiteral("无法删除日记文件“%1”：%2").arg(path, file.errorString());
            return false;
        }
    }
    dm.RunSql(QStringLiteral("update tupianriji set rijiName = '', rijiFlag = 0 where id = ?"), {themeId});
    return true;
}

bool ExportDiaryPage(const QString &name, const QString &target, QString *error)
{
    if (!DiaryPageExists(name)) {
        if (error)
            *error = QStringLiteral("日记文件不存在");
        return false;
    }
    const QFileInfo to(target);
    return Media::copyInto(DiaryPagePath(name), to.absolutePath(), to.fileName(), Media::IfExists::Replace, error);
}
