/*
 * Tests the picture-diary theme rules against a temporary database: list ordering and year
 * filtering, searches, creating and modifying themes, category renames and deletes, content
 * detection, and naming of media folders. Each test builds its own Fixture, which pins the clock
 * and the date and time formats and restores the formats when it goes out of scope. Most tests
 * seed rows with addTheme or addCategory, open a statement into the dm.ADOQtupianrji dataset
 * through OpenThemeList, and compare the listed titles. Failed writes are expected to throw
 * DbError and leave both the theme and category tables unchanged.
 */
#include "base/dateformats.h"
#include "diary/categories.h"
#include "diary/themelist.h"
#include "diary/themes.h"
#include "storage/mediafolders.h"
#include "tests/diary/themefixture.h"
#include "tests/support/fakeclock.h"
#include "tests/support/tempdatabase.h"

#include <QTest>

using namespace ThemeData;

// Theme statements, categories and the theme rules on a real encrypted database.
class TstThemes : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Declared before t so the fixed time, 2024-02-20 10:00:00, is in place before the
        // database is built; the folder names in twoThemesInTheSameSecondGetTwoFolders are derived
        // from this value.
        FakeClock clock{QDateTime(QDate(2024, 2, 20), QTime(10, 0))};
        TempDatabase t;
        TDM &dm = t.dm;

        // Pins the formats so shown text such as "新[家][2024-02-03]" does not depend on the
        // machine's locale; the destructor clears them again for the next test.
        Fixture() { DateFormats::setForTesting(QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss")); }
        ~Fixture() { DateFormats::setForTesting({}, {}); }

        QStringList listed(const ThemeStatement &st)
        {
            // Runs the statement into the shared ADOQtupianrji dataset, so each call replaces what
            // the previous call listed.
            OpenThemeList(dm, st);
            return titles(dm.ADOQtupianrji);
        }
    };

    // Four themes over two years and two categories, entered out of order.
    static void addYearThemes(Fixture &f)
    {
        // Two rows share 2024-03-01 and differ only by category, so the category order is what
        // decides between them.
        addTheme(f.dm, QStringLiteral("b24"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("B"));
        addTheme(f.dm, QStringLiteral("a24"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("A"));
        addTheme(f.dm, QStringLiteral("new-year"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QStringLiteral("A"));
        // One second before 2024 begins, so a year filter on 2024 must exclude it while including
        // new-year.
        addTheme(f.dm, QStringLiteral("eve"), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), QStringLiteral("A"));
        addTheme(f.dm, QStringLiteral("next"), QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QStringLiteral("A"));
    }

private Q_SLOTS:
    void listOrderAndYearFollowTheInitialValues_data()
    {
        QTest::addColumn<QString>("dateOrder");
        QTest::addColumn<QString>("categoryOrder");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("expected");
        // These four strings and year and all are the menu texts ThemeListSql matches; any other
        // text falls back to its default.
        const QString desc = QStringLiteral("按日期降序");
        const QString asc = QStringLiteral("按日期升序");
        const QString catAsc = QStringLiteral("按分类升序");
        const QString catDesc = QStringLiteral("按分类降序");
        const QString year = QStringLiteral("年");
        const QString all = QStringLiteral("全部");
        auto list = [](const char *text) { return QString::fromUtf8(text).split(u' '); };
        // Year 2024 with date descending: the 2024-03-01 pair comes before new-year, and ascending
        // category puts A (a24) before B (b24); eve (2023) and next (2025) are filtered out.
        QTest::newRow("date desc, category asc, year")
            << desc << catAsc << year << list("a24 b24 new-year");
        QTest::newRow("date asc, category desc, year")
            << asc << catDesc << year << list("new-year b24 a24");
        QTest::newRow("all years")
            << asc << catAsc << all << list("eve new-year a24 b24 next");
        // Stored values that match no item: date and category descending, every year.
        QTest::newRow("unknown values") << QString() << QStringLiteral("x") << QStringLiteral("2024")
                                        << list("next b24 a24 new-year eve");
    }

    void listOrderAndYearFollowTheInitialValues()
    {
        QFETCH(QString, dateOrder);
        QFETCH(QString, categoryOrder);
        QFETCH(QString, range);
        QFETCH(QStringList, expected);
        Fixture f;
        addYearThemes(f);
        // The 2024 passed here is the current year that the year range selects.
        const ThemeStatement st = ThemeListSql({dateOrder, categoryOrder, range}, 2024);
        QVERIFY(!st.sql.contains(QStringLiteral("2024"))); // the year is bound, not spliced
        QCOMPARE(f.listed(st), expected);
        // The total ignores the list's filter, so it is 5 in every row.
        QCOMPARE(CountAllThemes(f.dm.ADOQcom), 5);
        QCOMPARE(ThemeCountText(3, 5), QStringLiteral("图片日记共有 3/5 个主题"));
    }

    void searchesMatchTypedTextLiterallyAndWholeDays()
    {
        Fixture f;
        addTheme(f.dm, QStringLiteral("100% 开心"), QDateTime(QDate(2024, 3, 1), QTime(14, 0)), QStringLiteral("a_b"));
        addTheme(f.dm, QStringLiteral("1000 开心"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("axb"));
        addTheme(f.dm, QString(), QDateTime(QDate(2024, 3, 2), QTime(0, 0)), QStringLiteral("Ab"));
        addTheme(f.dm, QStringLiteral("前一天"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));

        // The % is matched as a character: as a wildcard, "0%" would also match "1000 开心".
        QCOMPARE(f.listed(ThemeTitleSearchSql(QStringLiteral("0%"))), QStringList{QStringLiteral("100% 开心")});
        QCOMPARE(f.listed(ThemeTitleSearchSql(QStringLiteral(" 开心 "))).size(), 2); // trimmed
        // An empty search text matches every title, including the theme with an empty title.
        QCOMPARE(f.listed(ThemeTitleSearchSql(QString())).size(), 4); // the empty title too
        // The _ is literal as well, so "axb" is not matched.
        QCOMPARE(f.listed(ThemeCategorySearchSql(QStringLiteral("a_"))), QStringList{QStringLiteral("100% 开心")});
        // Case-insensitive, so "AB" finds "Ab"; neither "a_b" nor "axb" contains "ab".
        QCOMPARE(f.listed(ThemeCategorySearchSql(QStringLiteral("AB"))).size(), 1); // without regard to case
        // A day search takes the whole end day, the time of day included.
        QStringList oneDay = f.listed(ThemeDateSearchSql(QDate(2024, 3, 1), QDate(2024, 3, 1)));
        oneDay.sort();
        QCOMPARE(oneDay, (QStringList{QStringLiteral("100% 开心"), QStringLiteral("1000 开心")}));
        // From 2024-02-29 to 2024-03-02 takes all four: 23:59:59 on the first day and midnight on
        // the last day are both inside.
        QCOMPARE(f.listed(ThemeDateSearchSql(QDate(2024, 2, 29), QDate(2024, 3, 2))).size(), 4);
        // A reversed range lists nothing instead of swapping its ends.
        QVERIFY(f.listed(ThemeDateSearchSql(QDate(2024, 3, 2), QDate(2024, 3, 1))).isEmpty());
    }

    void createdThemesStartEmptyAndBringTheirCategory()
    {
        Fixture f;
        addCategory(f.dm, QStringLiteral("旅行"));
        bool added = true;
        const QDateTime at(QDate(2024, 2, 20), QTime(14, 0));
        // The added flag is set on each call: false here because the category already exists.
        const int first = CreateTheme(f.dm, QStringLiteral("海边"), at, QStringLiteral("旅行"), &added);
        QVERIFY(!added);
        const int second = CreateTheme(f.dm, QStringLiteral("公园"), at, QStringLiteral("散步"), &added);
        QVERIFY(added);
        // An empty category adds no category row, so added is false even though the theme is
        // created.
        CreateTheme(f.dm, QString(), at, QString(), &added); // no title, no category: accepted, nothing added
        QVERIFY(!added);
        // Ids grow with each insertion.
        QVERIFY(second > first);
        QCOMPARE(ThemeCategoryNames(f.dm), (QStringList{QStringLiteral("旅行"), QStringLiteral("散步")}));

        OpenThemeList(f.dm, ThemeListSql({QStringLiteral("按日期升序"), QStringLiteral("按分类升序"),
                                          QStringLiteral("全部")}, 2024));
        Dataset &themes = f.dm.ADOQtupianrji;
        themes.moveTo(0);
        const ThemeRow row = CurrentThemeRow(themes);
        QCOMPARE(row.date, at); // the picker's time of day is kept
        QVERIFY(row.pictureFolder.isEmpty() && row.videoFolder.isEmpty() && row.diaryName.isEmpty());
        QVERIFY(!row.hasPictures && !row.hasVideos && !row.hasDiary);
        QVERIFY(!ThemeHasContent(row));
        // Moving to recordCount() goes past the last row; CurrentThemeRow then returns a row whose
        // id is 0.
        themes.moveTo(themes.recordCount());
        QCOMPARE(CurrentThemeRow(themes).id, 0); // no current row
    }

    void modifyingIsOneUnitWithItsNewCategory()
    {
        Fixture f;
        const int id = addTheme(f.dm, QStringLiteral("旧"), QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
        // Empty order texts take the defaults; only "all years" matters, so the modified row stays
        // listed.
        OpenThemeList(f.dm, ThemeListSql({{}, {}, QStringLiteral("全部")}, 2024));
        ThemeChange change = ModifyTheme(f.dm, id, QStringLiteral("新"), QDate(2024, 2, 3), QStringLiteral("家"));
        // found means the row still existed; categoryAdded means 家 did not exist as a category
        // yet.
        QVERIFY(change.found && change.categoryAdded);
        ThemeRow row = CurrentThemeRow(f.dm.ADOQtupianrji);
        QCOMPARE(row.id, id);
        // ModifyTheme takes only a QDate, so the stored time becomes midnight, unlike CreateTheme.
        QCOMPARE(row.date, QDateTime(QDate(2024, 2, 3), QTime(0, 0))); // the time of day dropped
        QCOMPARE(row.shows, QStringLiteral("新[家][2024-02-03]"));

        // A refused change (a title too long for the column) adds no category either.
        QVERIFY_THROWS_EXCEPTION(DbError, ModifyTheme(f.dm, id, QString(256, u'x'), QDate(2024, 2, 4),
                                                      QStringLiteral("新分类")));
        QCOMPARE(ThemeCategoryNames(f.dm), QStringList{QStringLiteral("家")});
        row = CurrentThemeRow(f.dm.ADOQtupianrji);
        QCOMPARE(row.title, QStringLiteral("新"));
        // After the failure the dataset is back in Browse, not stuck in an edit state.
        QCOMPARE(f.dm.ADOQtupianrji.state(), Dataset::State::Browse);
        QVERIFY(!ThemeTextProblem(QString(256, u'x'), QString()).isEmpty());
        QVERIFY(!ThemeTextProblem(QString(), QString(51, u'x')).isEmpty());
        // The limits are 255 title characters and 50 category characters, counted as characters,
        // so a CJK text exactly at the limit passes.
        QVERIFY(ThemeTextProblem(QString(255, QChar(0x4e2d)), QString(50, QChar(0x4e2d))).isEmpty());

        // A theme deleted meanwhile is not recreated, and its new category is not added.
        f.dm.RunSql(QStringLiteral("delete from tupianriji where id = ?"), {id});
        // With the row gone, nothing is updated or inserted, and the category insert is skipped
        // too.
        change = ModifyTheme(f.dm, id, QStringLiteral("又"), QDate(2024, 2, 5), QStringLiteral("另一类"));
        QVERIFY(!change.found && !change.categoryAdded);
        QCOMPARE(f.t.count(QStringLiteral("tupianriji")), 0);
        QCOMPARE(ThemeCategoryNames(f.dm), QStringList{QStringLiteral("家")});
    }

    void categoryRenamesTakeTheirThemesAlongInOneUnit()
    {
        Fixture f;
        addCategory(f.dm, QStringLiteral("abc"));
        addCategory(f.dm, QStringLiteral("其他"));
        addTheme(f.dm, QStringLiteral("t1"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QStringLiteral("abc"));
        addTheme(f.dm, QStringLiteral("t2"), QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QStringLiteral("其他"));
        const QString themeCategories = QStringLiteral("select leibie as v from tupianriji order by id");

        // Only the category's own row does not count as a duplicate: a case-only change passes.
        const int abcId = ThemeCategories(f.dm).first().id;
        QVERIFY(ThemeCategoryExists(f.dm, QStringLiteral("ABC")));
        QVERIFY(!ThemeCategoryExists(f.dm, QStringLiteral("ABC"), abcId));
        QVERIFY(ThemeCategoryExists(f.dm, QStringLiteral("其他"), abcId));
        // Every theme whose leibie is abc gets the new name as well.
        RenameThemeCategory(f.dm, QStringLiteral("abc"), QStringLiteral("ABC"));
        QCOMPARE(ColumnValues(f.dm, themeCategories), (QStringList{QStringLiteral("ABC"), QStringLiteral("其他")}));

        // The themes' update refused: the category table keeps its name as well.
        f.dm.db().exec(QStringLiteral("create trigger refuse before update of leibie on tupianriji "
                                      "when new.leibie = 'X' begin select raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(DbError, RenameThemeCategory(f.dm, QStringLiteral("ABC"), QStringLiteral("X")));
        // The category table's change is rolled back together with the refused theme update.
        QCOMPARE(ThemeCategoryNames(f.dm), (QStringList{QStringLiteral("ABC"), QStringLiteral("其他")}));
        QCOMPARE(ColumnValues(f.dm, themeCategories), (QStringList{QStringLiteral("ABC"), QStringLiteral("其他")}));

        // Deleting categories leaves the themes' texts.
        DeleteThemeCategory(f.dm, QStringLiteral("abc")); // the database compares without case
        QCOMPARE(ThemeCategoryNames(f.dm), QStringList{QStringLiteral("其他")});
        // Deletes only the category rows; theme rows keep their leibie text.
        DeleteAllThemeCategories(f.dm);
        QVERIFY(ThemeCategoryNames(f.dm).isEmpty());
        QCOMPARE(ColumnValues(f.dm, themeCategories), (QStringList{QStringLiteral("ABC"), QStringLiteral("其他")}));
    }

    void contentIsTheFlagsOrFilesInTheFolders()
    {
        Fixture f;
        ThemeRow theme;
        theme.id = 1;
        QVERIFY(!ThemeHasContent(theme));
        theme.hasDiary = true;
        QVERIFY(ThemeHasContent(theme));
        theme.hasDiary = false;
        // Folders named but empty, or only holding a sub-folder: no content.
        theme.pictureFolder = QStringLiteral("20240101120000");
        theme.videoFolder = QStringLiteral("20240101120001");
        // A sub-folder alone does not count as content; only files directly in the folder do.
        QDir().mkpath(Media::picsRoot() + theme.pictureFolder + QStringLiteral("/sub"));
        QDir().mkpath(Media::videoRoot() + theme.videoFolder);
        QVERIFY(!ThemeHasContent(theme));
        // A file dropped in through the file browser, even a hidden one, is content.
        dropFile(Media::videoRoot() + theme.videoFolder, QStringLiteral(".clip.mp4"));
        QVERIFY(ThemeFoldersHoldFiles(theme));
        // An empty folder name never means the root with every other theme's folder.
        dropFile(Media::picsRoot(), QStringLiteral("stray.jpg"));
        ThemeRow unnamed;
        // With no folder name set, the stray file in the pictures root must not be found.
        QVERIFY(!ThemeFoldersHoldFiles(unnamed));
        // ".." must not resolve to the folder above the pictures root.
        unnamed.pictureFolder = QStringLiteral("..");
        QVERIFY(!ThemeFoldersHoldFiles(unnamed));
    }

    void twoThemesInTheSameSecondGetTwoFolders()
    {
        Fixture f;
        // Creates the top media folders that the existence check below uses.
        QVERIFY(Media::ensureTopFolders(nullptr));
        const int first = addTheme(f.dm, QStringLiteral("甲"), QDateTime(QDate(2024, 2, 20), QTime(0, 0)));
        const int second = addTheme(f.dm, QStringLiteral("乙"), QDateTime(QDate(2024, 2, 20), QTime(0, 0)));
        const QString setFolder = QStringLiteral("update tupianriji set tupianDir = ? where id = ?");

        // The name is the clock's time as yyyyMMddHHmmss: 2024-02-20 10:00:00 gives
        // 20240220100000.
        const QString a = NewThemeMediaName(f.dm, ThemeMedia::Pictures);
        QCOMPARE(a, QStringLiteral("20240220100000"));
        QVERIFY(QDir().mkdir(Media::picsRoot() + a));
        QCOMPARE(f.dm.RunSqlCount(setFolder, {a, first}), 1);
        // The first name is taken by a folder and by the row's tupianDir, so the next free second
        // is used: 100001.
        const QString b = NewThemeMediaName(f.dm, ThemeMedia::Pictures);
        QCOMPARE(b, QStringLiteral("20240220100001"));

        // A row naming a folder that is gone still holds its name.
        QVERIFY(QDir(Media::picsRoot()).rmdir(a));
        // Even with the folder removed, the name in first's row keeps 100000 taken, so 100001 is
        // chosen again.
        QCOMPARE(NewThemeMediaName(f.dm, ThemeMedia::Pictures), QStringLiteral("20240220100001"));
        QCOMPARE(f.dm.RunSqlCount(setFolder, {b, second}), 1);
        // Diary pages are named with ".rtf" and checked among themselves.
        QCOMPARE(NewThemeMediaName(f.dm, ThemeMedia::Diary), QStringLiteral("20240220100000.rtf"));
        // Video folders are likewise checked separately from picture folders.
        QCOMPARE(NewThemeMediaName(f.dm, ThemeMedia::Videos), QStringLiteral("20240220100000"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstThemes)
#include "tst_themes.moc"
