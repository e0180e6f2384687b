#pragma once

#include "photoimport/photoscan.h"
#include "storage/filecopy.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class TDM;

// The import itself: what the parent chose in the preview, day by day, copied in on the
// copy engine under the media folders' naming rules (free names, never over a file),
// each file first and its row second. A cancel or a failure leaves only whole files
// with their rows; a row the database refuses takes its copy back.

/// A theme the import fills: an existing one, or a new one titled and dated as given.
struct ThemeTarget
{
    int existingId = 0; ///< 0: a new theme
    QString title;
    QDate date;
};

/// The parent's choice for one day of the scan.
struct DayChoice
{
    QDate day;
    int dailyPhoto = -1;    ///< file index of the day's photo for 每日一相; -1: none
    bool replaceDailyPhoto = false; ///< the day has a daily photo and the parent asked to replace it
    int theme = -1;         ///< index into ImportPlan::themes; -1: no theme
    QList<int> themeFiles;  ///< the day's files that go into the theme (pictures and videos)
};

struct ImportPlan
{
    int babyId = 0;
    QList<ScannedFile> files;
    QList<DayChoice> days;
    QList<ThemeTarget> themes;
};

/// The theme a day would get when nothing else is chosen: the day's first existing theme,
/// else a new one titled with the date.
struct ExistingTheme
{
    int id = 0;
    QString title;
};
QList<ExistingTheme> ThemesOn(TDM &dm, const QDate &day);

/// The title of a new theme for the days from first to last ("2024年5月1日",
/// "2024年5月1日至5月3日").
QString ThemeTitleFor(const QDate &first, const QDate &last);
/// The category new themes of the import get.
QString ImportedThemeCategory();

/// The plan the preview starts from: every day with its proposed daily photo (left out
/// where the baby has one that day) and all its new files in a theme of its own (the
/// day's existing theme when there is one). Duplicates are left out.
ImportPlan DefaultImportPlan(TDM &dm, int babyId, const ScanResult &scan);

/// Puts day dayIndex into target (a new theme, or an existing one), or into no theme
/// when target is null; themes no day uses any more are dropped.
void SetDayTheme(ImportPlan &plan, int dayIndex, const std::optional<ThemeTarget> &target);

/// Joins day dayIndex into the theme of the day before it (a trip of several days); a
/// theme no day uses any more is dropped. Returns false when there is no day before or
/// it has no theme.
bool JoinWithDayBefore(ImportPlan &plan, int dayIndex);

struct ImportSkip
{
    QString file;
    QString reason;
};

struct ImportSummary
{
    int dailyPhotos = 0;
    int themePictures = 0; ///< pictures and videos put into themes
    int themesCreated = 0;
    qint64 bytes = 0;
    QList<ImportSkip> skipped;
    bool cancelled = false;

    /// The summary in words for the parent.
    QString text() const;
};

/// Runs an import plan: themes and folders made on the calling thread, the files copied
/// on the pool of long jobs (CopyJob), the rows written back on the calling thread as
/// the copies end. One plan at a time.
class PhotoImporter : public QObject
{
    Q_OBJECT

public:
    explicit PhotoImporter(TDM &dm, QObject *parent = nullptr);
    ~PhotoImporter() override;

    /// Starts the plan; false (nothing written) when another runs. Files the plan cannot
    /// take (a day that has its photo, a theme gone) go into the summary as skipped.
    bool start(const ImportPlan &plan);
    void cancel();
    bool isRunning() const;
    void waitForFinished();

    /// The copy engine, for its progress and its test seams.
    Media::CopyJob &copyJob() { return m_copy; }

Q_SIGNALS:
    void progressed(const Media::CopyProgress &progress);
    void finished(const ImportSummary &summary);

private:
    struct Run;
    void prepareDailyPhotos();
    void prepareThemes();
    void copied(const Media::CopyReport &report);
    void finishThemes(const QSet<QString> &copiedPaths);
    void rememberHashes(const QStringList &copiedPaths);

    TDM &m_dm;
    Media::CopyJob m_copy;
    std::unique_ptr<Run> m_run;
};
