/*
 * Turns a scan into an editable ImportPlan and then carries it out. DefaultImportPlan, SetDayTheme
 * and JoinWithDayBefore shape the plan's days and themes, and tidyThemes keeps theme indices dense
 * and new-theme titles matched to their days. PhotoImporter::start builds a Run, in which
 * prepareDailyPhotos and then prepareThemes turn the plan into copy items with one Target each,
 * creating new themes and folders on the calling thread before the CopyJob starts. When the job
 * reports, copied writes daily-photo rows for what arrived, finishThemes deletes new themes left
 * empty, and rememberHashes stores hashes before finished carries the summary.
 */
#include "photoimport/photoimporter.h"

#include "dailyphoto/dailyphotos.h"
#include "diary/thememedia.h"
#include "diary/themes.h"
#include "storage/datamodule.h"
#include "storage/mediafiles.h"
#include "storage/mediafolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

namespace {

// Caps how many skipped files the summary text names; any further ones become a single ellipsis
// line.
constexpr int kSkipsListed = 20;

QString skipCopied() { return QStringLiteral("目标文件夹中已有同名文件"); }
QString skipCancelled() { return QStringLiteral("导入已取消"); }
QString skipHasPhoto() { return QStringLiteral("这一天已有每日一相"); }
QString skipThemeGone() { return QStringLiteral("主题已不存在"); }

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy年M月d日"));
}

QString bytesText(qint64 bytes)
{
    return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// found stays false when no theme row has the id; the folder names are trimmed.
struct StoredFolders
{
    bool found = false;
    QString pictures;
    QString videos;
};

StoredFolders storedFoldersOf(TDM &dm, int themeId)
{
    const QueryLease q = dm.borrowCommon();
    q->setSql(QStringLiteral("select tupianDir, shipinDir from tupianriji where id = ?"));
    q->open({themeId});
    if (q->eof())
        return {};
    return {true, q->text(QStringLiteral("tupianDir")).trimmed(), q->text(QStringLiteral("shipinDir")).trimmed()};
}

} // namespace

QList<ExistingTheme> ThemesOn(TDM &dm, const QDate &day)
{
    const QString prefix = day.toString(QStringLiteral("yyyy-MM-dd"));
    const QueryLease q = dm.borrowCommon();
    // Stored dates read "yyyy-MM-dd HH:mm:ss": the day's texts lie in [prefix, prefix + "~").
    q->setSql(QStringLiteral("select id, title from tupianriji where datee >= ? and datee < ? order by id"));
    q->open({prefix, prefix + u'~'});
    QList<ExistingTheme> themes;
    for (q->first(); !q->eof(); q->next())
        themes.append({int(q->integer(QStringLiteral("id"))), q->text(QStringLiteral("title"))});
    return themes;
}

QString ThemeTitleFor(const QDate &first, const QDate &last)
{
    // A single day, or a range given backwards, is titled by first alone.
    if (last <= first)
        return dayText(first);
    // Within one year the end drops its year: 1 to 3 May 2024 gives the full first date, the
    // joining word, then only month and day for the end.
    const QString end = last.year() == first.year() ? last.toString(QStringLiteral("M月d日")) : dayText(last);
    return dayText(first) + QStringLiteral("至") + end;
}

QString ImportedThemeCategory()
{
    return QStringLiteral("照片");
}

ImportPlan DefaultImportPlan(TDM &dm, int babyId, const ScanResult &scan)
{
    ImportPlan plan;
    plan.babyId = babyId;
    plan.files = scan.files;
    for (const ScanDay &day : scan.days) {
        DayChoice choice;
        choice.day = day.day;
        // id 0 means the baby has no daily photo that day. proposed may itself be -1 when the day
        // has no candidate.
        if (DailyPhotoOn(dm, babyId, day.day).id == 0)
            choice.dailyPhoto = day.proposed;
        for (int i : day.files)
            if (!scan.files[i].isDuplicate())
                choice.themeFiles.append(i);
        if (!choice.themeFiles.isEmpty()) {
            const QList<ExistingTheme> existing = ThemesOn(dm, day.day);
            // Every day with theme files gets its own entry, even when two days share an existing
            // theme; the index is taken before the append.
            choice.theme = int(plan.themes.size());
            plan.themes.append(existing.isEmpty() ? ThemeTarget{0, ThemeTitleFor(day.day, day.day), day.day}
                                                  : ThemeTarget{existing.first().id, existing.first().title, day.day});
        }
        plan.days.append(choice);
    }
    return plan;
}

namespace {

// Drops the themes no day uses and titles each new theme by its first and last day.
void tidyThemes(ImportPlan &plan)
{
    // Walks backwards so that removing entry t leaves the lower, not yet visited indices in place.
    // Days pointing above t move down one: with themes [A, B, C] and B unused, days on 2 now point
    // to 1.
    for (qsizetype t = plan.themes.size() - 1; t >= 0; --t) {
        const bool used = std::any_of(plan.days.begin(), plan.days.end(), [t](const DayChoice &d) { return d.theme == t; });
        if (used)
            continue;
        plan.themes.removeAt(t);
        for (DayChoice &d : plan.days)
            if (d.theme > t)
                --d.theme;
    }
    for (qsizetype t = 0; t < plan.themes.size(); ++t) {
        ThemeTarget &theme = plan.themes[t];
        // Existing themes keep their stored title and date.
        if (theme.existingId != 0)
            continue;
        QDate first, last;
        for (const DayChoice &d : std::as_const(plan.days)) {
            if (d.theme != t)
                continue;
            // Every theme left is used by some day, so first and last are always set here.
            first = first.isValid() ? std::min(first, d.day) : d.day;
            last = last.isValid() ? std::max(last, d.day) : d.day;
        }
        theme.title = ThemeTitleFor(first, last);
        theme.date = first;
    }
}

} // namespace

void SetDayTheme(ImportPlan &plan, int dayIndex, const std::optional<ThemeTarget> &target)
{
    if (dayIndex < 0 || dayIndex >= plan.days.size())
        return;
    // The day leaves its old theme first. The new target is always appended, so tidyThemes drops
    // the old entry if no other day still uses it.
    plan.days[dayIndex].theme = -1;
    if (target) {
        plan.days[dayIndex].theme = int(plan.themes.size());
        plan.themes.append(*target);
    }
    tidyThemes(plan);
}

bool JoinWithDayBefore(ImportPlan &plan, int dayIndex)
{
    if (dayIndex <= 0 || dayIndex >= plan.days.size() || plan.days[dayIndex - 1].theme < 0)
        return false;
    // Sharing the index lets tidyThemes retitle a new theme so that its title spans both days.
    plan.days[dayIndex].theme = plan.days[dayIndex - 1].theme;
    tidyThemes(plan);
    return true;
}

QString ImportSummary::text() const
{
    QString text = cancelled ? QStringLiteral("导入已取消。已导入的文件都已完整保存。\n") : QString();
    text += QStringLiteral("已导入 %1 张每日一相，%2 个文件放入主题").arg(dailyPhotos).arg(themePictures);
    if (themesCreated > 0)
        text += QStringLiteral("（新建 %1 个主题）").arg(themesCreated);
    text += QStringLiteral("，共 %1。").arg(bytesText(bytes));
    if (skipped.isEmpty())
        return text;
    text += QStringLiteral("\n跳过 %1 个文件：").arg(skipped.size());
    // Only file names are shown, at most kSkipsListed of them.
    for (qsizetype i = 0; i < skipped.size() && i < kSkipsListed; ++i)
        text += QStringLiteral("\n%1：%2").arg(QFileInfo(skipped[i].file).fileName(), skipped[i].reason);
    if (skipped.size() > kSkipsListed)
        text += QStringLiteral("\n……");
    return text;
}

// One plan on its way: what each copy is for, and the themes it fills.
struct PhotoImporter::Run
{
    ImportPlan plan;
    ImportSummary summary;
    struct Target
    {
        // Index into plan.files, used to name the source of a skip.
        int file = -1;
        QDate day;   // valid: the day's daily photo
        // Passed to AdoptDailyPhotoFile so an existing daily photo may be replaced.
        bool replace = false;
        // Index into plan.themes; -1 for a daily photo.
        int theme = -1;
    };
    QList<Media::CopyItem> items;
    // Parallel to items: targets[i] describes items[i].
    QList<Target> targets; // one per item
    struct Theme
    {
        // 0 when the theme could not be used: its row is gone, or it was never needed.
        int id = 0;
        bool isNew = false;
        QString pictureFolder;
        QString videoFolder;
    };
    QList<Theme> themes; // one per plan theme

    // Records the scanned source path, not the target name.
    void skip(int file, const QString &reason) { summary.skipped.append({plan.files[file].path, reason}); }
    void add(const Media::CopyItem &item, const Target &target)
    {
        items.append(item);
        targets.append(target);
    }
};

PhotoImporter::PhotoImporter(TDM &dm, QObject *parent)
    : QObject(parent)
    , m_dm(dm)
{
    connect(&m_copy, &Media::CopyJob::progressed, this, &PhotoImporter::progressed);
    // Copy results come back through copied, so rows are written on this object's thread.
    connect(&m_copy, &Media::CopyJob::finished, this, &PhotoImporter::copied);
}

PhotoImporter::~PhotoImporter() = default;

bool PhotoImporter::isRunning() const
{
    return m_run != nullptr;
}

void PhotoImporter::cancel()
{
    // Cancelling only stops the copy job; copied still runs and marks the summary cancelled.
    m_copy.cancel();
}

void PhotoImporter::waitForFinished()
{
    m_copy.waitForFinished();
}

bool PhotoImporter::start(const ImportPlan &plan)
{
    if (m_run)
        return false;
    m_run = std::make_unique<Run>();
    m_run->plan = plan;
    prepareDailyPhotos();
    prepareThemes();
    // With nothing to copy, or a job that will not start, copied runs at once with an empty
    // report. Every item is then skipped, empty new themes are removed, and finished is emitted
    // before start returns.
    if (m_run->items.isEmpty() || !m_copy.start(m_run->items))
        copied({});
    return true;
}

void PhotoImporter::prepareDailyPhotos()
{
    Run &run = *m_run;
    QStringList names;
    for (const DayChoice &day : std::as_const(run.plan.days)) {
        if (day.dailyPhoto < 0)
            continue;
        // The day is checked again because a daily photo may have been added since the preview;
        // replaceDailyPhoto lets it through.
        if (DailyPhotoOn(m_dm, run.plan.babyId, day.day).id != 0 && !day.replaceDailyPhoto) {
            run.skip(day.dailyPhoto, skipHasPhoto());
            continue;
        }
        const QString source = run.plan.files[day.dailyPhoto].path;
        // Each day has a name stem of its own, so the names of one batch never meet.
        const QString name = FreeDailyPhotoName(m_dm, day.day, Media::plainSuffix(source));
        run.add({source, Media::onePicRoot(), name}, {day.dailyPhoto, day.day, day.replaceDailyPhoto, -1});
        names.append(name);
    }
    QString error;
    // The names are registered as pending before anything is copied. Because prepareThemes has not
    // run yet, a failure here clears only daily-photo items.
    if (!names.isEmpty() && !NoteDailyPhotosPending(names, &error)) {
        for (const Run::Target &t : std::as_const(run.targets))
            run.skip(t.file, error);
        run.items.clear();
        run.targets.clear();
    }
}

void PhotoImporter::prepareThemes()
{
    Run &run = *m_run;
    // One Run::Theme per plan theme, so plan indices can address run.themes directly.
    run.themes.resize(run.plan.themes.size());
    for (qsizetype t = 0; t < run.plan.themes.size(); ++t) {
        QStringList pictures, videos;
        QList<int> pictureFiles, videoFiles;
        for (const DayChoice &day : std::as_const(run.plan.days)) {
            if (day.theme != t)
                continue;
            for (int f : day.themeFiles) {
                const bool video = run.plan.files[f].kind == MediaKind::Video;
                (video ? videos : pictures).append(run.plan.files[f].path);
                (video ? videoFiles : pictureFiles).append(f);
            }
        }
        // A theme whose days bring no files is neither created nor prepared.
        if (pictures.isEmpty() && videos.isEmpty())
            continue;
        const ThemeTarget &target = run.plan.themes[t];
        Run::Theme &theme = run.themes[t];
        StoredFolders stored;
        if (target.existingId != 0) {
            stored = storedFoldersOf(m_dm, target.existingId);
            // An existing theme whose row has vanished gets id 0, and its files are skipped below.
            theme.id = stored.found ? target.existingId : 0;
        } else {
            // New themes are created before copying, dated at midnight; finishThemes deletes any
            // that end up empty.
            theme.id = CreateTheme(m_dm, target.title, QDateTime(target.date, QTime(0, 0)), ImportedThemeCategory());
            theme.isNew = true;
        }
        auto plan = [&](ThemeMedia kind, const QStringList &paths, const QList<int> &files, QString &folder,
                        const QString &storedName) {
            if (paths.isEmpty())
                return;
            const MediaFolderResult prepared =
                theme.id ? PrepareThemeMediaFolder(m_dm, kind, theme.id, storedName) : MediaFolderResult{};
            // The folder helper's own error is reported when there is one, otherwise the
            // theme-gone reason.
            if (theme.id == 0 || !prepared.error.isEmpty() || prepared.themeGone) {
                for (int f : files)
                    run.skip(f, prepared.error.isEmpty() ? skipThemeGone() : prepared.error);
                return;
            }
            folder = prepared.path;
            // PlanCopyIn chooses the names in the folder; the files it will not place are recorded
            // with the already-present reason.
            const CopyInPlan copyIn = PlanCopyIn(paths, folder);
            for (const Media::CopyItem &item : copyIn.items)
                run.add(item, {int(files[paths.indexOf(item.source)]), {}, false, int(t)});
            for (const QString &name : copyIn.skipped)
                run.summary.skipped.append({name, skipCopied()});
        };
        plan(ThemeMedia::Pictures, pictures, pictureFiles, theme.pictureFolder, stored.pictures);
        plan(ThemeMedia::Videos, videos, videoFiles, theme.videoFolder, stored.videos);
    }
}

void PhotoImporter::copied(const Media::CopyReport &report)
{
    Run &run = *m_run;
    run.summary.cancelled = report.cancelled;
    const QSet<QString> copiedPaths(report.copiedPaths.begin(), report.copiedPaths.end());
    // Keyed by target name; for the same name a later list wins, so not-copied overrides skipped,
    // which overrides failed.
    QHash<QString, QString> reasons; // by target name
    for (const Media::CopyFailure &f : report.failed)
        reasons.insert(f.name, f.reason);
    for (const QString &name : report.skipped)
        reasons.insert(name, skipCopied());
    for (const QString &name : report.notCopied)
        reasons.insert(name, skipCancelled());
    QStringList kept;
    for (qsizetype i = 0; i < run.items.size(); ++i) {
        const Media::CopyItem &item = run.items[i];
        const Run::Target &target = run.targets[i];
        const QString path = item.folder + item.name;
        // Built as folder plus name, the same form the copy report uses. Any item the report lacks
        // is skipped, by default as cancelled.
        if (!copiedPaths.contains(path)) {
            run.skip(target.file, reasons.value(item.name, skipCancelled()));
            continue;
        }
        if (target.day.isValid()) {
            QString error;
            // The row is written only after the file has arrived; if the row is refused the file
            // counts as skipped with the database's message.
            if (!AdoptDailyPhotoFile(m_dm, run.plan.babyId, target.day, item.name, target.replace, &error)) {
                run.skip(target.file, error);
                continue;
            }
            ++run.summary.dailyPhotos;
        } else {
            ++run.summary.themePictures;
        }
        // Bytes are measured from the copy on disk.
        run.summary.bytes += QFileInfo(path).size();
        kept.append(path);
    }
    // The pending names are cleared whatever happened to each copy.
    ClearDailyPhotosPending();
    finishThemes(QSet<QString>(kept.begin(), kept.end()));
    rememberHashes(kept);
    // The summary is copied out before the Run is freed. The signal is emitted afterwards, so a
    // slot sees isRunning false and may start another plan.
    const ImportSummary summary = run.summary;
    m_run.reset();
    Q_EMIT finished(summary);
}

void PhotoImporter::finishThemes(const QSet<QString> &copiedPaths)
{
    Run &run = *m_run;
    for (const Run::Theme &theme : std::as_const(run.themes)) {
        if (theme.id == 0)
            continue;
        auto holdsCopy = [&copiedPaths](const QString &folder) {
            // A folder holds a copy when any kept path begins with the folder's path.
            return !folder.isEmpty() && std::any_of(copiedPaths.begin(), copiedPaths.end(), [&folder](const QString &p) {
                       return p.startsWith(folder);
                   });
        };
        const bool filled = holdsCopy(theme.pictureFolder) || holdsCopy(theme.videoFolder);
        // QDir::rmdir removes only empty folders.
        if (theme.isNew && !filled) {
            // A new theme the import put nothing into goes again, with its empty folders.
            m_dm.RunSql(QStringLiteral("delete from tupianriji where id = ?"), {theme.id});
            for (const QString &folder : {theme.pictureFolder, theme.videoFolder})
                if (!folder.isEmpty())
                    QDir().rmdir(folder);
            continue;
        }
        // Existing themes have their media flags refreshed even when nothing was copied into them.
        if (!theme.pictureFolder.isEmpty())
            UpdateThemeMediaFlag(m_dm, ThemeMedia::Pictures, theme.id, theme.pictureFolder);
        if (!theme.videoFolder.isEmpty())
            UpdateThemeMediaFlag(m_dm, ThemeMedia::Videos, theme.id, theme.videoFolder);
        // Counts only new themes that kept at least one file.
        if (theme.isNew)
            ++run.summary.themesCreated;
    }
}

void PhotoImporter::rememberHashes(const QStringList &copiedPaths)
{
    Run &run = *m_run;
    QHash<QString, QByteArray> hashBySource;
    for (const ScannedFile &f : std::as_const(run.plan.files))
        hashBySource.insert(f.path, f.hash);
    QHash<QString, QString> sourceOf;
    for (const Media::CopyItem &item : std::as_const(run.items))
        sourceOf.insert(item.folder + item.name, item.source);
    QList<LibraryPhoto> photos;
    for (const QString &path : copiedPaths) {
        const QString inLibrary = LibraryPathOf(path);
        if (!inLibrary.startsWith(QLatin1String("onepic/")) && !inLibrary.startsWith(QLatin1String("pics/")))
            continue; // videos are not compared
        const QFileInfo info(path);
        // The size and mtime come from the copy itself, so the next CurrentLibrary matches them
        // and reuses the hash.
        photos.append({inLibrary, info.size(), info.lastModified().toSecsSinceEpoch(),
                       hashBySource.value(sourceOf.value(path))});
    }
    try {
        SavePhotoHashes(m_dm, photos);
    } catch (const DbError &) {
        // Only a shortcut is lost: the next import lists these files again.
    }
}
