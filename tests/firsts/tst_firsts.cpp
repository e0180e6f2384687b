/*
 * Tests how "first" records are stored: saving, reading back in order, deleting, and the picture
 * files copied into FirstsPictureFolder. Each case builds a fixture with a fixed clock, a
 * temporary database holding one baby, and the media folders. Cases then compare rows in the
 * diyici table with files on disk. filesAndRowsAgree is the shared check that every picture a row
 * names exists and that no other file is left in the folder. Picture edits are passed as one
 * PictureSlotChange per slot; a default change leaves that slot as it is.
 */
#include "firsts/firsts.h"
#include "storage/mediafolders.h"
#include "tests/support/fakeclock.h"
#include "tests/support/picturefiles.h"
#include "tests/support/tempdatabase.h"

#include <QDir>

namespace {

struct Fixture
{
    // With the clock fixed, names built from the time are known in advance; the copies below are
    // named 20240220100000 plus an extension.
    FakeClock clock{QDateTime(QDate(2024, 2, 20), QTime(10, 0))};
    TempDatabase t;
    int baby = t.addBaby(QStringLiteral("小明"));

    Fixture()
    {
        QString error;
        // The top media folders must exist before any picture can be copied.
        if (!Media::ensureTopFolders(&error))
            qFatal("%s", qPrintable(error));
    }
    QString source(const QString &name, const QColor &colour = Qt::red)
    {
        // Writes an 8 by 8 solid-colour JPEG into the temporary directory and returns its path.
        return PictureFiles::write(t.dir.filePath(name),
                                   PictureFiles::encode(PictureFiles::solid(QSize(8, 8), colour), "JPG"));
    }
    FirstRecord record(const QString &what, const QDate &date)
    {
        FirstRecord r;
        r.babyId = baby;
        r.what = what;
        r.date = date;
        return r;
    }
    // An empty source gives a default change, which leaves that slot untouched; any other source
    // replaces the slot's picture.
    static QList<PictureSlotChange> replace(const QStringList &sources)
    {
        QList<PictureSlotChange> changes;
        for (const QString &s : sources)
            changes.append(s.isEmpty() ? PictureSlotChange{} : PictureSlotChange{PictureSlotChange::Kind::Replace, s});
        return changes;
    }
    static QStringList filesInFolder()
    {
        // Sorted by name, so the result can be compared with the sorted list of names from the
        // rows.
        return QDir(FirstsPictureFolder()).entryList(QDir::Files, QDir::Name);
    }
    // Every picture a row names exists, and every file in the folder is named by a row.
    void filesAndRowsAgree()
    {
        QStringList named;
        // Walks every baby's records, so a file belonging to any baby counts as named.
        for (const auto &[id, name] : t.dm.Babies()) {
            for (const FirstRecord &r : ReadFirsts(t.dm, id)) {
                for (const QString &p : r.pictures) {
                    if (!p.isEmpty())
                        named.append(p);
                }
            }
        }
        // Folder names are unique, so a picture named by two rows would appear twice here and fail
        // the comparison.
        named.sort();
        QCOMPARE(filesInFolder(), named);
    }
};

} // namespace

class TstFirsts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsComeBackInDateOrderWithTheirTimeAndNote()
    {
        Fixture f;
        FirstRecord late = f.record(QStringLiteral("第一次独走"), QDate(2024, 1, 5));
        FirstRecord early = f.record(QStringLiteral("第一次笑"), QDate(2023, 5, 1));
        early.time = QTime(7, 30);
        early.note = QStringLiteral("对着妈妈笑");
        FirstRecord sameDayNoTime = f.record(QStringLiteral("第一次翻身"), QDate(2023, 5, 1));
        QString error;
        for (FirstRecord *r : {&late, &early, &sameDayNoTime})
            QVERIFY2(SaveFirst(f.t.dm, *r, {}, &error), qPrintable(error));
        const QList<FirstRecord> read = ReadFirsts(f.t.dm, f.baby);
        QCOMPARE(read.size(), 3);
        // On the same day, a record with no time is listed before one with a time.
        QCOMPARE(read[0].what, QStringLiteral("第一次翻身")); // no time sorts first on its day
        QCOMPARE(read[1].what, QStringLiteral("第一次笑"));
        QCOMPARE(read[1].time, QTime(7, 30));
        QCOMPARE(read[1].note, QStringLiteral("对着妈妈笑"));
        QVERIFY(!read[0].time.isValid());
        QCOMPARE(read[2].date, QDate(2024, 1, 5));
        // A baby with no records reads back as an empty list.
        QVERIFY(ReadFirsts(f.t.dm, f.t.addBaby(QStringLiteral("小红"))).isEmpty());
    }

    void badInputIsRefusedInWordsAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("says");
        QTest::newRow("empty") << QStringLiteral("  ") << QString() << QStringLiteral("请填写");
        // Each bad row sits one character over its limit: 51 against 50 for the name and 256
        // against 255 for the note.
        QTest::newRow("51 characters") << QString(51, u'笑') << QString() << QStringLiteral("50个字");
        QTest::newRow("long note") << QStringLiteral("第一次笑") << QString(256, u'a') << QStringLiteral("255个字");
    }
    void badInputIsRefusedInWordsAndNothingIsWritten()
    {
        QFETCH(QString, what);
        QFETCH(QString, note);
        QFETCH(QString, says);
        Fixture f;
        FirstRecord r = f.record(what, QDate(2024, 1, 1));
        r.note = note;
        QString error;
        // A picture is offered along with the bad input, so the checks below also prove that
        // refused input copies nothing.
        QVERIFY(!SaveFirst(f.t.dm, r, Fixture::replace({f.source(QStringLiteral("a.jpg"))}), &error));
        QVERIFY2(error.contains(says), qPrintable(error));
        // The diyici table is where these records are stored; it must stay empty.
        QCOMPARE(f.t.count(QStringLiteral("diyici")), 0);
        QVERIFY(Fixture::filesInFolder().isEmpty());
    }

    void picturesAreCopiedUnderFreeNamesReplacedAndRemoved()
    {
        Fixture f;
        // A stray file holding the first free name is never overwritten.
        QDir().mkpath(FirstsPictureFolder());
        // This stray file takes the name the fixed clock produces first.
        PictureFiles::write(FirstsPictureFolder() + QStringLiteral("20240220100000.jpg"), "stray");
        FirstRecord r = f.record(QStringLiteral("第一颗牙"), QDate(2023, 9, 1));
        QString error;
        QVERIFY2(SaveFirst(f.t.dm, r,
                           Fixture::replace({f.source(QStringLiteral("a.jpg")), QString(), f.source(QStringLiteral("b.PNG"))}),
                           &error),
                 qPrintable(error));
        // The JPEG skips the taken name and gets the suffix ...01. The PNG keeps its upper-case
        // extension; its name is different, so it gets ...00. The empty middle slot stays empty.
        QCOMPARE(r.pictures, (QStringList{QStringLiteral("20240220100001.jpg"), QString(), QStringLiteral("20240220100000.PNG")}));
        QFile stray(FirstsPictureFolder() + QStringLiteral("20240220100000.jpg"));
        QVERIFY(stray.open(QIODevice::ReadOnly));
        QCOMPARE(stray.readAll(), QByteArray("stray"));
        // Removed so that only files named by rows remain for the agreement check.
        QFile::remove(stray.fileName());

        // Replace the first, remove the third, keep the empty second.
        const QList<PictureSlotChange> changes{{PictureSlotChange::Kind::Replace, f.source(QStringLiteral("c.jpg"))},
                                               {},
                                               {PictureSlotChange::Kind::Remove, {}}};
        QVERIFY2(SaveFirst(f.t.dm, r, changes, &error), qPrintable(error));
        // With the stray gone, the replacement takes 20240220100000.jpg. The old copies have to be
        // gone, which filesAndRowsAgree confirms.
        QCOMPARE(r.pictures, (QStringList{QStringLiteral("20240220100000.jpg"), QString(), QString()}));
        f.filesAndRowsAgree();

        // Deleting the record also removes its pictures, so the folder ends up empty.
        DeleteFirst(f.t.dm, r.id);
        QCOMPARE(f.t.count(QStringLiteral("diyici")), 0);
        f.filesAndRowsAgree();
    }

    void aFailedCopyChangesNothing()
    {
        Fixture f;
        FirstRecord r = f.record(QStringLiteral("第一次爬"), QDate(2023, 12, 1));
        QString error;
        QVERIFY(SaveFirst(f.t.dm, r, Fixture::replace({f.source(QStringLiteral("a.jpg"))}), &error));
        // The stored state, kept for comparison after the failed save.
        const FirstRecord before = r;
        r.note = QStringLiteral("改了");
        // The second picture cannot be read: the first new copy goes again.
        QVERIFY(!SaveFirst(f.t.dm, r,
                           Fixture::replace({f.source(QStringLiteral("b.jpg")), f.t.dir.filePath(QStringLiteral("missing.jpg"))}),
                           &error));
        // The error names the picture that could not be read.
        QVERIFY2(error.contains(QStringLiteral("missing.jpg")), qPrintable(error));
        const FirstRecord stored = ReadFirsts(f.t.dm, f.baby).first();
        // The row keeps its old pictures and its old note, and the check below shows that the copy
        // of b.jpg was removed again.
        QCOMPARE(stored.pictures, before.pictures);
        QVERIFY(stored.note.isEmpty());
        f.filesAndRowsAgree();
    }

    void aFailedRowTakesItsCopiesBack()
    {
        Fixture f;
        FirstRecord kept = f.record(QStringLiteral("第一次笑"), QDate(2023, 6, 1));
        QString error;
        QVERIFY(SaveFirst(f.t.dm, kept, Fixture::replace({f.source(QStringLiteral("a.jpg"))}), &error));
        // These triggers make every insert and update on the table abort, so the row write fails
        // after the pictures have been copied.
        f.t.dm.RunSql(QStringLiteral("create trigger refuse_insert before insert on diyici "
                                     "begin select raise(abort, 'disk full'); end"));
        f.t.dm.RunSql(QStringLiteral("create trigger refuse_update before update on diyici "
                                     "begin select raise(abort, 'disk full'); end"));
        FirstRecord added = f.record(QStringLiteral("第一次翻身"), QDate(2023, 7, 1));
        // A database failure is thrown as DbError rather than returned as false.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveFirst(f.t.dm, added, Fixture::replace({f.source(QStringLiteral("b.jpg"))}), &error));
        // A record that never reached the table keeps the id 0.
        QCOMPARE(added.id, 0);
        f.filesAndRowsAgree();
        const QStringList before = kept.pictures;
        QVERIFY_THROWS_EXCEPTION(DbError, SaveFirst(f.t.dm, kept,
                                                    {{PictureSlotChange::Kind::Replace, f.source(QStringLiteral("c.jpg"))}},
                                                    &error));
        QCOMPARE(ReadFirsts(f.t.dm, f.baby).first().pictures, before); // the old picture stays
        f.filesAndRowsAgree();
    }

    void aRecordDeletedMeanwhileIsNotWrittenAgain()
    {
        Fixture f;
        FirstRecord r = f.record(QStringLiteral("第一次笑"), QDate(2023, 6, 1));
        QString error;
        QVERIFY(SaveFirst(f.t.dm, r, {}, &error));
        // The record is deleted between two saves; the second save must be refused in words and
        // must not create the row again.
        DeleteFirst(f.t.dm, r.id);
        QVERIFY(!SaveFirst(f.t.dm, r, Fixture::replace({f.source(QStringLiteral("a.jpg"))}), &error));
        QVERIFY2(error.contains(QStringLiteral("已被删除")), qPrintable(error));
        QCOMPARE(f.t.count(QStringLiteral("diyici")), 0);
        f.filesAndRowsAgree();
    }
};

QTEST_GUILESS_MAIN(TstFirsts)
#include "tst_firsts.moc"
