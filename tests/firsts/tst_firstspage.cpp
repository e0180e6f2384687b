/*
 * Drives the firsts page through its widgets: adding records through the entry dialog, editing
 * notes and pictures, saving, deleting, switching babies and the corrected-age checkbox. The
 * fixture opens the page over two babies whose birth and due dates are written straight into the
 * xinxi table. Buttons and combo boxes are found by object name, and the prompter and file chooser
 * are fakes whose answers are queued before the action that asks. Results are read back through
 * ReadFirsts, row counts of diyici, and the contents of the picture folder.
 */
#include "firsts/firstsages.h"
#include "firsts/ui/firstentrydialog.h"
#include "firsts/ui/firstpictures.h"
#include "firsts/ui/firstspage.h"
#include "firsts/ui/milestonechart.h"
#include "profile/babyprofile.h"
#include "storage/mediafolders.h"
#include "tests/support/pagefixture.h"
#include "tests/support/picturefiles.h"
#include "widgets/viewers/tform20.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The page over two babies: 小明, born 2023-01-01 at term, and 小红, born 2023-01-01
// eight weeks before her due date.
struct Fixture : RecordPageFixture<FirstsPage>
{
    // The babies are added in this order, so 小明 is the one the page shows first.
    int baby = t.addBaby(QStringLiteral("小明"));
    int early = t.addBaby(QStringLiteral("小红"));

    Fixture()
    {
        QString error;
        if (!Media::ensureTopFolders(&error))
            qFatal("%s", qPrintable(error));
        // 小明's due date falls before his birth, so it is ignored and his ages stay uncorrected.
        // 小红's due date is 8 weeks after her birth.
        profile(baby, QStringLiteral("2023-01-01 08:00:00"), QStringLiteral("2022-12-28"));
        profile(early, QStringLiteral("2023-01-01 08:00:00"), QStringLiteral("2023-02-26"));
    }
    void profile(int id, const QString &birth, const QString &due)
    {
        // Both profile fields go in as text rows in one insert, each keyed by its ProfileFields
        // name.
        t.dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, ?, ?), (?, ?, ?)"),
                    {id, ProfileFields::Birth, birth, id, ProfileFields::DueDate, due});
    }
    // Opened at 1100 by 750 so the page and its chart are laid out.
    FirstsPage &open() { return RecordPageFixture<FirstsPage>::open(1100, 750); }
    // As used in these tests, RzBitBtn31 adds a record, RzBitBtn33 saves it and RzBitBtn32 deletes
    // it.
    void click(const char *button) { QTest::mouseClick(find<QToolButton>(QString::fromLatin1(button)), Qt::LeftButton); }
    // Adds a first through 新增 and its dialog.
    void add(const QString &what, const QDate &date)
    {
        click("RzBitBtn31");
        // The entry dialog belongs to the page and must be showing after the add button is
        // clicked.
        FirstEntryDialog *d = page->entryDialog();
        QVERIFY(d->isVisible());
        d->whatBox()->setEditText(what);
        d->datePicker()->setDate(date);
        // OK saves the record; for refused input the dialog stays open, as checked in the first
        // case.
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    }
    QString source(const QString &name)
    {
        return PictureFiles::write(t.dir.filePath(name),
                                   PictureFiles::encode(PictureFiles::solid(QSize(40, 30), Qt::blue), "JPG"));
    }
    QStringList rowTexts(int column) const
    {
        QStringList texts;
        for (int k = 0; k < page->list()->topLevelItemCount(); ++k)
            texts.append(page->list()->topLevelItem(k)->text(column));
        return texts;
    }
    // Unsorted file names in the folder; the checks here use at most one file.
    static QStringList pictureFiles() { return QDir(FirstsPictureFolder()).entryList(QDir::Files); }
};

} // namespace

class TstFirstsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addedFirstsAreListedInDateOrderWithTheAgeOnTheirDay()
    {
        Fixture f;
        f.open();
        QVERIFY(f.rowTexts(1).isEmpty());
        f.add(QStringLiteral("第一次独走"), QDate(2024, 4, 13));
        // Free text is accepted as well as entries from the prepared list.
        f.add(QStringLiteral("学会拍手"), QDate(2023, 9, 1)); // typed, not from the prepared list
        QVERIFY(!f.page->entryDialog()->isVisible());
        // Rows are sorted by date, not by the order they were added.
        QCOMPARE(f.rowTexts(0), (QStringList{QStringLiteral("2023-09-01"), QStringLiteral("2024-04-13")}));
        QCOMPARE(f.rowTexts(1), (QStringList{QStringLiteral("学会拍手"), QStringLiteral("第一次独走")}));
        // 2023-01-01 to 2023-09-01 is 8 months; to 2024-04-13 it is 1 year, 3 months and 12 days.
        QCOMPARE(f.rowTexts(2), (QStringList{QStringLiteral("8个月"), QStringLiteral("1岁3个月12天")}));
        // ReadFirsts returns the earliest-dated record, 2023-09-01, which was the one added last
        // and so is the current one.
        QCOMPARE(f.page->currentId(), ReadFirsts(f.t.dm, f.baby).first().id); // the one just added
        // 小明 has no corrected age, so neither the note nor the checkbox is shown.
        QVERIFY(!f.find<QLabel>(QStringLiteral("correctedNote"))->isVisible());
        QVERIFY(!f.find<QCheckBox>(QStringLiteral("jzCheckBox"))->isVisible());

        // An empty entry is refused in words and the dialog stays.
        f.add(QStringLiteral("  "), QDate(2024, 1, 1));
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("请填写")));
        QVERIFY(f.page->entryDialog()->isVisible());
        // The refused entry added no third row.
        QCOMPARE(f.t.count(QStringLiteral("diyici")), 2);
    }

    void saveKeepsTheNoteAndPicturesAndAFailedCopyChangesNothing()
    {
        Fixture f;
        f.open();
        f.add(QStringLiteral("第一颗牙"), QDate(2023, 8, 1));
        f.find<QPlainTextEdit>(QStringLiteral("firstNote"))->setPlainText(QStringLiteral("下门牙"));
        f.fake.files.answers.enqueue({f.source(QStringLiteral("tooth.jpg"))});
        // firstPick2 fills the second slot, index 1, with the file queued above.
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("firstPick2")), Qt::LeftButton);
        f.click("RzBitBtn33");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("数据保存成功"));
        FirstRecord stored = ReadFirsts(f.t.dm, f.baby).first();
        QCOMPARE(stored.note, QStringLiteral("下门牙"));
        // Only slot 1 was filled, so slot 0 stays empty and the folder holds exactly one copy.
        QVERIFY(stored.pictures[0].isEmpty());
        QCOMPARE(Fixture::pictureFiles(), QStringList{stored.pictures[1]});
        QVERIFY(!f.page->pictures()->picture(1)->pixmap().isNull());

        // A picture that cannot be copied: the warning names it, row and files stay.
        f.page->pictures()->choose(0, f.t.dir.filePath(QStringLiteral("gone.jpg")));
        f.find<QPlainTextEdit>(QStringLiteral("firstNote"))->setPlainText(QStringLiteral("改了"));
        f.click("RzBitBtn33");
        QVERIFY2(f.fake.prompter.last().contains(QStringLiteral("gone.jpg")), qPrintable(f.fake.prompter.last()));
        // Neither the note nor the picture folder changed.
        QCOMPARE(ReadFirsts(f.t.dm, f.baby).first().note, QStringLiteral("下门牙"));
        QCOMPARE(Fixture::pictureFiles(), QStringList{stored.pictures[1]});

        // Double-clicking a picture opens the browser on it.
        f.page->pictures()->remove(0);
        QTest::mouseDClick(f.page->pictures()->picture(1), Qt::LeftButton);
        // QTRY_VERIFY polls until the viewer appears.
        QTRY_VERIFY(f.page->pictures()->viewer()->isVisible());
        f.page->pictures()->viewer()->close();
    }

    void deleteAsksFirstAndTakesThePicturesWithIt()
    {
        Fixture f;
        f.open();
        f.add(QStringLiteral("第一次笑"), QDate(2023, 2, 1));
        f.page->pictures()->choose(0, f.source(QStringLiteral("smile.jpg")));
        f.click("RzBitBtn33");
        QCOMPARE(Fixture::pictureFiles().size(), 1);
        // Answering no to the question keeps the record.
        f.fake.prompter.answers.enqueue(false);
        f.click("RzBitBtn32");
        // The delete prompt is a question, and it names the record.
        QVERIFY(f.fake.prompter.shown.last().question);
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("第一次笑")));
        QCOMPARE(f.t.count(QStringLiteral("diyici")), 1);
        f.fake.prompter.answers.enqueue(true);
        f.click("RzBitBtn32");
        QCOMPARE(f.t.count(QStringLiteral("diyici")), 0);
        // The deletion also removed the record's picture.
        QVERIFY(Fixture::pictureFiles().isEmpty());
        QVERIFY(f.rowTexts(1).isEmpty());
    }

    void changesNotSavedAreOfferedBeforeAnotherBabyIsShown()
    {
        Fixture f;
        f.open();
        f.add(QStringLiteral("第一次翻身"), QDate(2023, 4, 1));
        f.find<QPlainTextEdit>(QStringLiteral("firstNote"))->setPlainText(QStringLiteral("从左往右"));
        // Yes to the offer to save, before 小红 is shown.
        f.fake.prompter.answers.enqueue(true);
        f.choose(QStringLiteral("RzComboBox5"), QStringLiteral("小红"));
        QVERIFY(f.fake.prompter.texts().contains(QStringLiteral("“第一次翻身”的修改还没有保存，要保存吗？")));
        QCOMPARE(ReadFirsts(f.t.dm, f.baby).first().note, QStringLiteral("从左往右"));
        // 小红 has no records yet.
        QVERIFY(f.rowTexts(1).isEmpty());

        // Changes that cannot be saved stay on their record when another one is chosen.
        f.add(QStringLiteral("第一次笑"), QDate(2023, 5, 1));
        f.add(QStringLiteral("第一次爬"), QDate(2023, 9, 1));
        const int crawl = f.page->currentId();
        f.find<QPlainTextEdit>(QStringLiteral("firstNote"))->setPlainText(QStringLiteral("倒着爬"));
        f.page->pictures()->choose(0, f.t.dir.filePath(QStringLiteral("gone.jpg")));
        // The answer is yes, but the save fails on gone.jpg, so the selection returns to the crawl
        // record with its edits still in place.
        f.fake.prompter.answers.enqueue(true);
        f.page->list()->setCurrentItem(f.page->list()->topLevelItem(0));
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("gone.jpg")));
        QTRY_COMPARE(f.page->list()->currentItem()->text(1), QStringLiteral("第一次爬"));
        QCOMPARE(f.page->currentId(), crawl);
        QCOMPARE(f.find<QPlainTextEdit>(QStringLiteral("firstNote"))->toPlainText(), QStringLiteral("倒着爬"));
    }

    void aPretermBabyShowsCorrectedAgesUntilTheParentSwitchesThemOff()
    {
        Fixture f;
        f.open();
        f.choose(QStringLiteral("RzComboBox5"), QStringLiteral("小红"));
        f.add(QStringLiteral("第一次笑"), QDate(2023, 6, 1));
        f.add(QStringLiteral("第一次独走"), QDate(2024, 8, 1)); // 19 months; 17.2 corrected
        auto *note = f.find<QLabel>(QStringLiteral("correctedNote"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("按矫正月龄"));
        // The smile on 2023-06-01 is 3 months and 6 days from the due date; its tooltip gives the
        // actual 5 months.
        QCOMPARE(f.rowTexts(2).first(), QStringLiteral("3个月6天"));
        QVERIFY(f.page->list()->topLevelItem(0)->toolTip(2).contains(QStringLiteral("实际年龄：5个月")));
        // At 17.2 corrected months, walking is inside its window, so it is a mark and not a past
        // one.
        QCOMPARE(f.page->chart()->pastPositions().size(), 0);
        QCOMPARE(f.page->chart()->markPositions().size(), 1);

        auto *corrected = f.find<QCheckBox>(QStringLiteral("jzCheckBox"));
        QVERIFY(corrected->isVisible() && corrected->isChecked());
        // Unchecking stores "0" under this baby's corrected-age setting and shows actual ages
        // again.
        QTest::mouseClick(corrected, Qt::LeftButton);
        QCOMPARE(f.t.dm.ReadSetting(CorrectedAgeSetting(f.early)), QStringLiteral("0"));
        QVERIFY(!note->isVisible());
        QCOMPARE(f.rowTexts(2).first(), QStringLiteral("5个月"));
        // By age, walking at 19 months is past its window.
        QCOMPARE(f.page->chart()->pastPositions().size(), 1);
        // The attention text is not hidden, and it suggests asking a child-health doctor.
        QVERIFY(!f.page->chart()->attention()->isHidden()); // on the chart's tab
        QVERIFY(f.page->chart()->attention()->text().contains(QStringLiteral("可咨询儿保医生")));
    }

    void theChartShowsTheSixWindowsAndMarksOneOutside()
    {
        Fixture f;
        f.open();
        // 2023-07-01 is 6 months of age, inside sitting's window of 3.8 to 9.2.
        f.add(QStringLiteral("第一次独坐"), QDate(2023, 7, 1));  // 6 months: within
        f.add(QStringLiteral("第一次扶站"), QDate(2024, 3, 1));  // 14 months: past 11.4
        MilestoneChart *chart = f.page->chart();
        QCOMPARE(chart->markPositions().size(), 1);
        // Positions have y 1.0 for sitting, the first milestone, and 2.0 for standing with
        // support, the second.
        QCOMPARE(chart->markPositions().first().y(), 1.0);
        QCOMPARE(chart->pastPositions().size(), 1);
        QCOMPARE(chart->pastPositions().first().y(), 2.0);
        // 2023-01-01 to 2024-03-01 is 14 months, shown to one decimal after the milestone's name.
        QVERIFY(chart->attention()->text().startsWith(QStringLiteral("扶站：14.0个月")));
        QVERIFY(chart->note()->text().contains(QStringLiteral("不是诊断")));
    }
};

QTEST_MAIN(TstFirstsPage)
#include "tst_firstspage.moc"
