/*
 * Tests the checks on album periods, the year-of-age and calendar-year helpers, the collection of
 * the fixture's material by month, and the PDF written from it. The PDF is read back with
 * poppler's pdfinfo, pdftotext, pdfimages and pdffonts. Each test builds its own AlbumFixture, so
 * the database and files start fresh every time. write() wraps WriteAlbumPdf with a new AlbumJob,
 * while the cancel test drives its own job through onProgress. imagesOf and pageCount turn tool
 * output into page numbers, pixel sizes and resolutions, which the tests compare with sizes
 * derived from millimetres at 300 dpi.
 */
#include "album/albumfile.h"
#include "tests/album/albumfixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One row of pdfimages -list output: the page, the pixel width and height, and the x-ppi column.
struct ImageEntry
{
    int page = 0;
    QSize size;
    int ppi = 0;
};

/// The pictures of pdf as pdfimages lists them.
QList<ImageEntry> imagesOf(const QString &pdf)
{
    QList<ImageEntry> images;
    const QStringList lines = poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n');
    // The first two lines are the table heading and its rule. Each row is split on runs of spaces,
    // and only rows of type image with all their columns are kept.
    for (const QString &line : lines.mid(2)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() >= 14 && f[2] == QLatin1String("image"))
            images.append({f[0].toInt(), QSize(f[3].toInt(), f[4].toInt()), f[12].toInt()});
    }
    return images;
}

int pageCount(const QString &pdf)
{
    // pdfinfo prints a line such as Pages: 8; when nothing matches, the empty capture converts to
    // 0.
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(poppler(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

} // namespace

class TstAlbum : public QObject
{
    Q_OBJECT

private:
    // Defaults to A4 and to default-constructed parts, both passed straight to WriteAlbumPdf and
    // material().
    AlbumWriteResult write(AlbumFixture &f, const QString &path, AlbumPageSize size = AlbumPageSize::A4,
                           const AlbumParts &parts = {})
    {
        AlbumJob job;
        return WriteAlbumPdf(f.material(parts), path, size, job);
    }

private Q_SLOTS:
    void periods_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a year") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << true;
        QTest::newRow("one day") << QDate(2025, 1, 1) << QDate(2025, 1, 1) << true;
        QTest::newRow("ends before it starts") << QDate(2025, 2, 1) << QDate(2025, 1, 31) << false;
        QTest::newRow("no start") << QDate() << QDate(2025, 1, 31) << false;
        // 2020-01-01 to 2023-01-01 is three years and one day.
        QTest::newRow("longer than three years") << QDate(2020, 1, 1) << QDate(2023, 1, 1) << false;
    }
    void periods()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, accepted);
        // An empty problem text means the period is accepted.
        QCOMPARE(AlbumPeriodProblem({from, to}).isEmpty(), accepted);
    }

    void aYearOfAgeEndsTheDayBeforeTheBirthday()
    {
        // Born on 29 February: the expected end, 2025-02-27, is the day before 28 February in a
        // year that has no 29 February.
        const AlbumPeriod first = YearOfAge(QDate(2024, 2, 29), 0);
        QCOMPARE(first.from, QDate(2024, 2, 29));
        QCOMPARE(first.to, QDate(2025, 2, 27));
        // Index 1 is the second year, from the first birthday to the day before the second.
        const AlbumPeriod second = YearOfAge(QDate(2024, 3, 10), 1);
        QCOMPARE(second.from, QDate(2025, 3, 10));
        QCOMPARE(second.to, QDate(2026, 3, 9));
        QCOMPARE(CalendarYear(2025).to, QDate(2025, 12, 31));
    }

    void collectsOnlyThePeriodsMaterialByMonth()
    {
        AlbumFixture f;
        const AlbumMaterial m = f.material();
        QCOMPARE(m.babyName, QStringLiteral("小明"));
        QCOMPARE(m.months.size(), 3);
        // Index 0 is January; its photos are the good photos of the 5th and 6th and the damaged
        // one of the 7th.
        QCOMPARE(m.months[0].photos.size(), 3); // the photo of 2024-12-31 stays out
        QCOMPARE(m.months[1].photos.size(), 1);
        QCOMPARE(m.months[0].themes.size(), 1);
        QCOMPARE(m.months[0].themes[0].picturePaths.size(), 1);
        QVERIFY(!m.months[0].themes[0].diaryPath.isEmpty());
        QCOMPARE(m.months[0].sayings.size(), 1);
        // The first on 2025-03-02 lands in March, index 2.
        QCOMPARE(m.months[2].firsts.size(), 1);
        // Heights are held for the whole period, not per month.
        QCOMPARE(m.heights.size(), 2);
    }

    void pagesAndPageSize_data()
    {
        QTest::addColumn<AlbumPageSize>("size");
        QTest::addColumn<QString>("points");
        // pdfinfo prints the page size name in parentheses after the dimensions in points.
        QTest::newRow("A4") << AlbumPageSize::A4 << QStringLiteral("(A4)");
        QTest::newRow("A5") << AlbumPageSize::A5 << QStringLiteral("(A5)");
    }
    void pagesAndPageSize()
    {
        QFETCH(AlbumPageSize, size);
        QFETCH(QString, points);
        AlbumFixture f;
        const QString pdf = f.t.dir.filePath(QStringLiteral("album.pdf"));
        const AlbumWriteResult result = write(f, pdf, size);
        QCOMPARE(result.outcome, AlbumWriteResult::Outcome::Written);
        // cover; January: calendar, theme, sayings; February: calendar; March: calendar, firsts; growth
        QCOMPARE(result.pages, 8);
        QCOMPARE(pageCount(pdf), 8);
        QVERIFY(poppler(QStringLiteral("pdfinfo"), {pdf}).contains(points));
        // Only the damaged photo is reported, and its file name must also appear in the result
        // text.
        QCOMPARE(result.unreadable.size(), 1);
        QVERIFY(result.unreadable.first().endsWith(QLatin1String("damaged.jpg")));
        QVERIFY(AlbumResultText(result, pdf).contains(QLatin1String("damaged.jpg")));
    }

    void chineseTextIsExtractableAndFontsEmbedded()
    {
        AlbumFixture f;
        const QString pdf = f.t.dir.filePath(QStringLiteral("album.pdf"));
        QCOMPARE(write(f, pdf).outcome, AlbumWriteResult::Outcome::Written);
        const QString text = poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // Each string must come out of pdftotext, which needs the Chinese text to map back to
        // Unicode.
        for (const char *expected : {"成长纪念册", "小明", "2025年1月", "2025年2月", "2025年3月", "5日", "春节回老家",
                                     "今天我们一起包饺子", "妈妈我爱你", "第一次翻身", "成长曲线", "1岁"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // Skips the two heading lines of pdffonts; every font row must read yes in a column, which
        // these checks take to be the emb column.
        const QStringList fonts = poppler(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString &font : fonts)
            QVERIFY2(font.contains(QLatin1String(" yes ")), qPrintable(font));
    }

    void picturesAreScaledDownTo300DpiAndOriented()
    {
        AlbumFixture f;
        const QString pdf = f.t.dir.filePath(QStringLiteral("album.pdf"));
        QCOMPARE(write(f, pdf).outcome, AlbumWriteResult::Outcome::Written);
        const QList<ImageEntry> images = imagesOf(pdf);
        // The damaged photo and the photo of 2024-12-31 are not drawn, which leaves five pictures.
        QCOMPARE(images.size(), 5); // three daily photos, the theme's picture and its diary's
        for (const ImageEntry &image : images)
            QVERIFY2(qAbs(image.ppi - 300) <= 1, qPrintable(QString::number(image.ppi)));
        // January's calendar: a photo fills a cell of about 25 mm, 295 pixels at 300 dpi.
        const ImageEntry landscape = images[0];
        const ImageEntry onItsSide = images[1];
        QCOMPARE(landscape.page, 2);
        // 25 mm at 300 dpi is 25 / 25.4 × 300 ≈ 295 pixels; for 4:3, width × 3 and height × 4 may
        // differ by at most 4 from rounding.
        QVERIFY(qAbs(landscape.size.width() - 295) <= 2);
        QVERIFY(qAbs(landscape.size.width() * 3 - landscape.size.height() * 4) <= 4);
        // The photo with the orientation tag must come out taller than wide.
        QVERIFY(onItsSide.size.height() > onItsSide.size.width());
        // The theme's page: two pictures side by side, 90 mm (1063 pixels) each at most.
        const ImageEntry themePicture = images[2];
        QCOMPARE(themePicture.page, 3);
        // 90 mm at 300 dpi is 90 / 25.4 × 300 ≈ 1063 pixels.
        QVERIFY(qAbs(themePicture.size.width() - 1063) <= 2);
        QVERIFY(qAbs(themePicture.size.width() * 3 - themePicture.size.height() * 4) <= 4);
        // At 400 × 300, the picture already fits its slot, so its exact size is kept.
        QCOMPARE(images[3].size, AlbumFixture::kDiaryPictureSize); // never enlarged
        // Page 4 holds the sayings, so February's calendar is page 5.
        QCOMPARE(images[4].page, 5); // February's calendar
    }

    void partsLeftOutAreNotDrawn()
    {
        AlbumFixture f;
        const QString pdf = f.t.dir.filePath(QStringLiteral("album.pdf"));
        // Only the second flag is set; three pages are expected, one per month, and neither theme
        // nor saying text.
        AlbumParts onlyCalendars{false, true, false, false, false, false, false};
        QCOMPARE(write(f, pdf, AlbumPageSize::A4, onlyCalendars).pages, 3);
        const QString text = poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.contains(QStringLiteral("2025年3月")));
        QVERIFY(!text.contains(QStringLiteral("春节回老家")));
        QVERIFY(!text.contains(QStringLiteral("妈妈我爱你")));
    }

    void schoolRecordsOfThePeriodOnly()
    {
        AlbumFixture f;
        f.t.dm.RunSql(QStringLiteral("insert into ruxuejilu (xmid, xuexiao, njCount) values (?, ?, 6)"),
                      {f.baby, QStringLiteral("阳光幼儿园")});
        const qint64 school = f.t.db().lastInsertId();
        // Adds a term to the school row; the test expects a term to be chosen when its in and out
        // dates overlap the period.
        auto semester = [&](int grade, int term, const QDate &from, const QDate &to) {
            f.t.dm.RunSql(QStringLiteral("insert into rxjlSub (rxjlID, nianji, xueqi, inDatee, outDatee, kecheng1, fenshu1)"
                                         " values (?, ?, ?, ?, ?, ?, ?)"),
                          {school, grade, term, QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0)),
                           QStringLiteral("语文"), QStringLiteral("95")});
        };
        semester(1, 2, QDate(2025, 2, 15), QDate(2025, 7, 1));  // overlaps the period
        // Starts after 2025-03-31, so it is left out.
        semester(2, 1, QDate(2025, 9, 1), QDate(2026, 1, 20)); // after it
        const AlbumMaterial m = f.material();
        QCOMPARE(m.semesters.size(), 1);
        // Grade 1, term 2 must render as this text.
        QCOMPARE(m.semesters[0].grade, QStringLiteral("一年级 下学期"));
        QCOMPARE(m.semesters[0].subjects, QStringList{QStringLiteral("语文 95")});

        const QString pdf = f.t.dir.filePath(QStringLiteral("album.pdf"));
        AlbumParts onlySchool{false, false, false, false, false, false, true};
        // Only the last flag is set, so the album is a single page carrying the school name and
        // the scores.
        QCOMPARE(write(f, pdf, AlbumPageSize::A4, onlySchool).pages, 1);
        const QString text = poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.contains(QStringLiteral("阳光幼儿园")));
        QVERIFY(text.contains(QStringLiteral("成绩：语文 95")));
    }

    void cancelOrFailureLeavesNoFile()
    {
        AlbumFixture f;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("album.pdf"));
        AlbumJob job;
        // Cancels once three pages are reported; afterwards the output folder must be empty,
        // without even a hidden file.
        job.onProgress = [&](const AlbumProgress &p) {
            if (p.pages == 3)
                job.cancel();
        };
        const AlbumWriteResult cancelled = WriteAlbumPdf(f.material(), pdf, AlbumPageSize::A4, job);
        QCOMPARE(cancelled.outcome, AlbumWriteResult::Outcome::Cancelled);
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        // The parent folder does not exist, so writing fails, and the result text must carry the
        // not-saved message.
        const AlbumWriteResult failed = write(f, out.filePath(QStringLiteral("missing/album.pdf")));
        QCOMPARE(failed.outcome, AlbumWriteResult::Outcome::Failed);
        QVERIFY(AlbumResultText(failed, {}).contains(QStringLiteral("没有保存纪念册")));
    }
};

QTEST_MAIN(TstAlbum)
#include "tst_album.moc"
