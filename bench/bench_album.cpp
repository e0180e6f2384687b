// The 成长纪念册 of a year: 365 daily photos of 12 megapixels and 200 theme pictures in
// 50 themes with diary pages, written as an A4 PDF. Reports the time, the process's peak
// memory and the file's size. The distinct photos are drawn once, in a child process (so that
// drawing them does not count in the peak), and linked into a program folder under /tmp;
// both are removed at the end. PIPALU_ALBUM_DAYS makes a shorter year for a quick run.

#include "album/albumfile.h"
#include "bench/syntheticphoto.h"
#include "diary/diarypages.h"
#include "diary/rtf/rtfwriter.h"
#include "diary/thememedia.h"
#include "diary/themes.h"
#include "growth/wordpages.h"
#include "profile/babyprofile.h"
#include "storage/mediafolders.h"
#include "tests/support/peakmemory.h"
#include "tests/support/tempdatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr QSize kPhotoSize(4000, 3000); // 12 MP
constexpr int kDistinctPhotos = 8;       // the files are hard links to these
constexpr int kThemes = 50;
constexpr int kPicturesPerTheme = 4;
const QDate kFirstDay(2025, 1, 1);

int days()
{
    const int asked = qEnvironmentVariableIntValue("PIPALU_ALBUM_DAYS");
    return asked > 0 ? qMin(asked, 365) : 365;
}

QString sourcePath(const QString &folder, int i)
{
    return folder + QStringLiteral("/source%1.jpg").arg(i);
}

/// Draws and encodes the distinct photos in a child process.
void makeSources(const QString &folder)
{
    const pid_t child = fork();
    if (child == 0) {
        for (int i = 0; i < kDistinctPhotos; ++i)
            SyntheticPhoto(kPhotoSize, quint32(i + 1)).save(sourcePath(folder, i), "JPG", 90);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("cannot make the photos");
}

void link(const QString &from, const QString &to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        qFatal("cannot link %s", qPrintable(to));
}

struct AlbumYear
{
    QString sources;
    TempDatabase t;
    int baby = 0;

    explicit AlbumYear(const QString &sourceFolder) : sources(sourceFolder)
    {
        if (!Media::ensureTopFolders(nullptr))
            qFatal("cannot make the media folders");
        ProfileValues values;
        values.birth = QDateTime(QDate(2024, 6, 1), QTime(8, 0));
        baby = SaveProfile(t.dm, 0, QStringLiteral("小明"), values).babyId;
        addPhotos();
        addThemes();
        for (int i = 0; i < 100; ++i)
            InsertSaying(t.dm, baby, kFirstDay.addDays(i * 3 % days()), QStringLiteral("妈妈，月亮跟着我们走。"));
    }

    void addPhotos()
    {
        t.dm.db().exec(QStringLiteral("begin"));
        for (int d = 0; d < days(); ++d) {
            const QString name = kFirstDay.addDays(d).toString(u"yyyyMMdd") + QStringLiteral(".jpg");
            link(sourcePath(sources, d % kDistinctPhotos), Media::onePicRoot() + name);
            t.dm.RunSql(QStringLiteral("insert into onepic (datee, xmid, fn) values (?, ?, ?)"),
                        {QDateTime(kFirstDay.addDays(d), QTime(0, 0)), baby, name});
        }
        t.dm.db().exec(QStringLiteral("commit"));
    }

    void addThemes()
    {
        QTextDocument page;
        page.setPlainText(QStringLiteral("今天天气很好，我们带宝宝去公园看花，宝宝第一次摸到了小草，笑得很开心。\n").repeated(12));
        for (int i = 0; i < kThemes; ++i) {
            const QDate day = kFirstDay.addDays(i * days() / kThemes);
            const int theme = CreateTheme(t.dm, QStringLiteral("公园散步 %1").arg(i + 1), QDateTime(day, QTime(0, 0)),
                                          QStringLiteral("出游"));
            const MediaFolderResult folder = PrepareThemeMediaFolder(t.dm, ThemeMedia::Pictures, theme, {});
            for (int p = 0; p < kPicturesPerTheme; ++p)
                link(sourcePath(sources, (i + p) % kDistinctPhotos), folder.path + QStringLiteral("%1.jpg").arg(p));
            UpdateThemeMediaFlag(t.dm, ThemeMedia::Pictures, theme, folder.path);
            SaveDiaryPage(t.dm, theme, {}, [&](const QString &path, QString *error) {
                return WriteRtfFile(page, path, error);
            });
        }
    }
};

AlbumYear *g_year = nullptr;

void BM_AlbumOfAYear(benchmark::State &state)
{
    const QString pdf = g_year->t.dir.filePath(QStringLiteral("album.pdf"));
    AlbumWriteResult result;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const AlbumMaterial material = CollectAlbumMaterial(
            g_year->t.dm, g_year->baby, {kFirstDay, kFirstDay.addDays(days() - 1)}, AlbumParts{});
        AlbumJob job;
        result = WriteAlbumPdf(material, pdf, AlbumPageSize::A4, job);
        state.SetIterationTime(timer.elapsed() / 1000.0);
    }
    if (result.outcome != AlbumWriteResult::Outcome::Written)
        state.SkipWithError(qPrintable(result.error));
    state.counters["days"] = days();
    state.counters["pages"] = result.pages;
    state.counters["peak_mb"] = double(PeakResidentMb());
    state.counters["file_mb"] = QFileInfo(pdf).size() / 1e6;
}
BENCHMARK(BM_AlbumOfAYear)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir sources; // made before any thread starts: the child that draws them forks
    makeSources(sources.path());
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        AlbumYear year(sources.path()); // removed with its folder when the run ends
        g_year = &year;
        benchmark::RunSpecifiedBenchmarks();
        g_year = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
