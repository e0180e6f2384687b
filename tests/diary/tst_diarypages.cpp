/*
 * Calls SaveDiaryPage, DeleteDiaryPage and ExportDiaryPage directly against a temporary database,
 * with a fake clock whose time the page names are built from. A DiaryPageWriter callback does the
 * actual writing, so a test can pass in content or a failure with its message. row() reads back
 * the theme's rijiName/rijiFlag pair and read() reads the page file. Failures are made real on
 * disk: a file where the diary folder should be, a folder where a page should be, or a database
 * trigger.
 */
#include "diary/diarypages.h"
#include "storage/mediafolders.h"
#include "tests/diary/themefixture.h"
#include "tests/support/fakeclock.h"
#include "tests/support/tempdatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace ThemeData;

// Saving, deleting and exporting diary pages: the file comes first and the row second,
// names never collide, and failures leave what was there.
class TstDiaryPages : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Fixes the time that new page names are made from; advanceSeconds moves it forward.
        FakeClock clock{QDateTime(QDate(2024, 2, 20), QTime(10, 0))};
        TempDatabase t;
        // A reference into t, so it lives exactly as long as the temporary database.
        TDM &dm = t.dm;

        int theme(const QString &title = QStringLiteral("春游"))
        {
            // Adds a theme with the given title at a fixed time and returns its id.
            return addTheme(dm, title, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
        }
        QStringList row(int id)
        {
            // Returns one string rijiName/rijiFlag: "/0" for a theme without a page, and
            // name.rtf/1 after a first save.
            return ColumnValues(dm, QStringLiteral("select rijiName || '/' || rijiFlag as v from tupianriji where id = ?"), {id});
        }
        static DiaryPageWriter writing(const QByteArray &content)
        {
            // Succeeds only when the file opens and every byte is written. It never fills in the
            // error text.
            return [content](const QString &path, QString *) {
                QFile file(path);
                return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
            };
        }
        static QByteArray read(const QString &name)
        {
            QFile file(DiaryPagePath(name));
            // Gives an empty array when the page cannot be opened, which compares equal to an
            // empty page.
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
    };

private Q_SLOTS:
    void firstSaveNamesThePageAfterWritingIt()
    {
        Fixture f;
        const int a = f.theme();
        const int b = f.theme(QStringLiteral("周岁"));
        // Two first saves in the same second get two names of the same form.
        DiarySaveResult first = SaveDiaryPage(f.dm, a, QString(), Fixture::writing("{\\rtf1 a}"));
        QCOMPARE(first.outcome, DiarySaveResult::Outcome::Saved);
        QCOMPARE(first.name, QStringLiteral("20240220100000.rtf"));
        // The first save stores the new name and sets the diary flag to 1.
        QCOMPARE(f.row(a), QStringList{QStringLiteral("20240220100000.rtf/1")});
        DiarySaveResult second = SaveDiaryPage(f.dm, b, QString(), Fixture::writing("{\\rtf1 b}"));
        // The clock has not moved, so the second name is the first one's 14 digits plus one second
        // (…00 becomes …01) rather than a clash.
        QCOMPARE(second.name, QStringLiteral("20240220100001.rtf"));
        QCOMPARE(Fixture::read(first.name), QByteArray("{\\rtf1 a}"));

        // A later save replaces the same file and leaves the row alone.
        f.clock.advanceSeconds(60);
        // Passing the existing name rewrites that file. The 60 seconds of clock movement do not
        // rename it.
        const DiarySaveResult again = SaveDiaryPage(f.dm, a, first.name, Fixture::writing("{\\rtf1 a2}"));
        QCOMPARE(again.name, first.name);
        QCOMPARE(Fixture::read(first.name), QByteArray("{\\rtf1 a2}"));
        QCOMPARE(f.row(a), QStringList{QStringLiteral("20240220100000.rtf/1")});
    }

    void aFailedWriteLeavesRowAndPage()
    {
        Fixture f;
        const int id = f.theme();
        const QString name = SaveDiaryPage(f.dm, id, QString(), Fixture::writing("old page")).name;
        // Reports its reason through the error pointer, which SaveDiaryPage passes on as
        // result.error.
        const DiaryPageWriter failing = [](const QString &, QString *error) {
            *error = QStringLiteral("磁盘已满");
            return false;
        };
        DiarySaveResult result = SaveDiaryPage(f.dm, id, name, failing);
        QCOMPARE(result.outcome, DiarySaveResult::Outcome::Failed);
        QCOMPARE(result.error, QStringLiteral("磁盘已满"));
        // The earlier content is still there after the failed rewrite.
        QCOMPARE(Fixture::read(name), QByteArray("old page"));

        // A first save that cannot write (a file where the diary folder should be) names nothing.
        const int other = f.theme(QStringLiteral("周岁"));
        QDir(Media::diaryRoot()).removeRecursively();
        writeFile(QDir::cleanPath(Media::diaryRoot()));
        result = SaveDiaryPage(f.dm, other, QString(), Fixture::writing("x"));
        QCOMPARE(result.outcome, DiarySaveResult::Outcome::Failed);
        // The row keeps an empty name and flag 0, because no name is stored for a page that was
        // never written.
        QCOMPARE(f.row(other), QStringList{QStringLiteral("/0")});
    }

    void aRowThatCannotBeWrittenTakesTheNewFileAway()
    {
        Fixture f;
        const int id = f.theme();
        // The trigger aborts any update of rijiName. The file gets written but the row update
        // fails, so SaveDiaryPage throws DbError, and the check that follows expects the new file
        // gone.
        f.dm.RunSql(QStringLiteral("create trigger refuse before update of rijiName on tupianriji "
                                   "begin select raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(DbError, SaveDiaryPage(f.dm, id, QString(), Fixture::writing("page")));
        QCOMPARE(QDir(Media::diaryRoot()).entryList(QDir::Files), QStringList());
        QCOMPARE(f.row(id), QStringList{QStringLiteral("/0")});

        // A theme deleted meanwhile gets nothing written.
        f.dm.RunSql(QStringLiteral("delete from tupianriji where id = ?"), {id});
        // A missing theme row ends the save with ThemeGone before any file is written.
        QCOMPARE(SaveDiaryPage(f.dm, id, QString(), Fixture::writing("page")).outcome,
                 DiarySaveResult::Outcome::ThemeGone);
        QCOMPARE(QDir(Media::diaryRoot()).entryList(QDir::Files), QStringList());
    }

    void deletingAPage()
    {
        Fixture f;
        const int id = f.theme();
        const QString name = SaveDiaryPage(f.dm, id, QString(), Fixture::writing("page")).name;
        QString error;
        // Deleting removes the file and resets the row to an empty name with flag 0.
        QVERIFY(DeleteDiaryPage(f.dm, id, name, &error));
        QVERIFY(!QFile::exists(DiaryPagePath(name)));
        QCOMPARE(f.row(id), QStringList{QStringLiteral("/0")});

        // A page that cannot be deleted (here a folder in its place) keeps its row.
        const QString kept = SaveDiaryPage(f.dm, id, QString(), Fixture::writing("page")).name;
        QFile::remove(DiaryPagePath(kept));
        // A folder with a file inside now stands at the page's path, so the removal fails. The
        // error names the page, and the row keeps its name with flag 1.
        writeFile(DiaryPagePath(kept) + QStringLiteral("/inside"));
        QVERIFY(!DeleteDiaryPage(f.dm, id, kept, &error));
        QVERIFY2(error.contains(kept), qPrintable(error));
        QCOMPARE(f.row(id), QStringList{kept + QStringLiteral("/1")});
    }

    void exportingAPage()
    {
        Fixture f;
        const int id = f.theme();
        const QString name = SaveDiaryPage(f.dm, id, QString(), Fixture::writing("page")).name;
        QTemporaryDir out;
        QString error;
        const QString target = out.filePath(QStringLiteral("春游.rtf"));
        // An existing file at the target is overwritten by the export.
        writeFile(target); // replaced
        QVERIFY(ExportDiaryPage(name, target, &error));
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("page"));
        // Onto itself: the page stays whole.
        QVERIFY(ExportDiaryPage(name, DiaryPagePath(name), &error));
        QCOMPARE(Fixture::read(name), QByteArray("page"));
        // Into a folder that is not there: said so.
        QVERIFY(!ExportDiaryPage(name, out.filePath(QStringLiteral("gone/春游.rtf")), &error));
        QVERIFY(!error.isEmpty());
        // An empty page name is refused.
        QVERIFY(!ExportDiaryPage(QString(), target, &error));
    }

private:
    // Creates the parent folders and writes one byte. A failed QVERIFY here returns only from this
    // helper, while the failure is still recorded for the slot.
    static void writeFile(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
};

QTEST_GUILESS_MAIN(TstDiaryPages)
#include "tst_diarypages.moc"
