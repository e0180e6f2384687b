/*
 * Tests the school page itself: the header panels, the baby and school selectors, the grade
 * entries and semester tabs, the saving and reloading of grade records, and the award slots with
 * their pictures, menu and files. Each test builds a fresh SchoolPageFixture, seeds data through
 * the SchoolData functions, opens the page and acts through the fixture's click, edit, choose and
 * menu helpers. The fake prompter and the fake file dialogs record what was shown and are fed
 * their answers before the action that needs them. Award pictures load asynchronously, so tests
 * call waitForPictures before checking what a slot shows.
 */
#include "widgets/viewers/tform10.h"
#include "school/ui/optionaldateedit.h"
#include "school/ui/tform9.h"
#include "tests/school/pagefixture.h"

#include <QComboBox>
#include <QWheelEvent>
#include <QPushButton>
#include <QTemporaryDir>

using namespace SchoolData;

namespace {
// These expected prompt texts are compared in several tests below.
const QString kNoSchool = QStringLiteral("请先点击【编辑学校】添加新的学校！");
const QString kSaved = QStringLiteral("数据保存成功");
const QString kLost = QStringLiteral("奖状已丢失，请重新上传");

// 小明 at 实验小学 (six grades, added first) and 实验中学 (three grades, "初一" ..);
// 小红 at 阳光小学.
struct Schools
{
    // These hold the ids returned when each school is added. The other tests build GradeKeys from
    // them.
    int primary = 0;
    int middle = 0;
    int sunshine = 0;

    // The middle school is added through AddSchool with a full School, so that its dates and
    // captions are fixed. It is added after the primary school, which makes it the newest, and the
    // page selects the newest school when it opens.
    explicit Schools(SchoolPageFixture &f)
    {
        primary = addSchool(f.t.dm, f.baby, QStringLiteral("实验小学"), 6);
        School middleSchool;
        middleSchool.name = QStringLiteral("实验中学");
        middleSchool.gradeCount = 3;
        middleSchool.enrolled = QDate(2024, 9, 1);
        middleSchool.graduated = QDate(2027, 7, 1);
        // The caption list has nine entries. The third is empty and so shows its default grade
        // name. The fourth lies beyond the count of 3 and is never shown.
        middleSchool.gradeCaptions = QStringList{QStringLiteral("初一"), QStringLiteral("初二"), QString(),
                                                 QStringLiteral("高一"), QString(), QString(), QString(), QString(),
                                                 QString()};
        middle = AddSchool(f.t.dm, f.baby, middleSchool);
        sunshine = addSchool(f.t.dm, f.other, QStringLiteral("阳光小学"), 6);
    }
};

// Answers the award-name dialog with name once it opens; closable says how it must open
// and offered what its box starts with (a new award: nothing; a rename: the old name).
void answerName(ModalDriver &driver, const QString &name, bool closable, const QString &offered = QString())
{
    // Closability is checked both through isClosable and through the close-button window flag,
    // along with the starting text. The callback then enters the name and presses OK.
    driver.expect(QStringLiteral("Form9"), [name, closable, offered](QDialog *dialog) {
        auto *form = static_cast<TForm9 *>(dialog);
        QCOMPARE(form->isClosable(), closable);
        QCOMPARE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint), closable);
        QCOMPARE(form->nameEdit()->text(), offered);
        form->nameEdit()->setText(name);
        form->okButton()->click();
    });
}

void doubleClickSlot(SchoolPageFixture &f, int number)
{
    QTest::mouseDClick(f.slot(number), Qt::LeftButton);
}

QString storedAward(SchoolPageFixture &f, int number, const GradeKey &key)
{
    // Slots are numbered from 1 and the stored list from 0. QList::value gives an empty string for
    // a missing index.
    return awardsOf(f.t.dm, key).value(number - 1);
}
} // namespace

class TstSchoolPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aBabyWithoutSchoolsShowsNothingAndWritesNothing()
    {
        SchoolPageFixture f;
        f.open();
        QCOMPARE(f.page->schoolSelector()->count(), 0);
        // With no school, the header panels show placeholder text instead of a name and dates.
        QCOMPARE(f.text("RzPanel145"), QStringLiteral("xxxx"));
        QCOMPARE(f.text("RzPanel146"), QStringLiteral("xxxx-xx-xx"));
        QCOMPARE(f.text("RzPanel147"), QStringLiteral("xxxx-xx-xx"));
        QVERIFY(f.visibleGrades().isEmpty());
        QVERIFY(f.page->fields()->startDate()->isEmpty());

        f.edit("zhiwei")->setText(QStringLiteral("班长"));
        f.click("SpeedButton33");
        doubleClickSlot(f, 1);
        // Both the save and the double-click on a slot are refused with the same warning. No file
        // dialog opens and no record row is written.
        QCOMPARE(f.fake.prompter.texts(), (QStringList{kNoSchool, kNoSchool}));
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Warning);
        QVERIFY(f.fake.files.captions.isEmpty());
        QCOMPARE(rows(f.t.dm, QStringLiteral("rxjlSub")), qint64(0));

        // Without babies the school dialog stays shut.
        f.fake.prompter.clear();
        // Deleting every baby and showing the page again leaves the school dialog shut, with a
        // prompt instead.
        f.t.dm.RunSql(QStringLiteral("delete from bb"));
        f.page->pageShown();
        f.click("SpeedButton13");
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("请先填写宝宝信息！")});
        QVERIFY(!f.page->schoolDialog().isVisible());
    }

    void theSchoolShowsItsHeaderAndItsGrades()
    {
        SchoolPageFixture f;
        Schools schools(f);
        f.open();
        // Newest first, and the newest chosen.
        QComboBox *selector = f.page->schoolSelector();
        QCOMPARE(selector->count(), 2);
        QCOMPARE(selector->itemText(0), QStringLiteral("实验中学"));
        QCOMPARE(f.text("RzPanel145"), QStringLiteral("实验中学"));
        QCOMPARE(f.text("RzPanel146"), QStringLiteral("2024-09-01"));
        QCOMPARE(f.text("RzPanel147"), QStringLiteral("2027-07-01"));
        QCOMPARE(f.visibleGrades(), (QList<int>{1, 2, 3}));
        QCOMPARE(f.page->gradeEntry(1)->caption(), QStringLiteral("初一"));
        QCOMPARE(f.page->gradeEntry(3)->caption(), QStringLiteral("三年级")); // stored empty
        // The selected grade has its own background. Hovering shows another background on an
        // unselected entry, and leaving restores white.
        QCOMPARE(f.page->gradeEntry(1)->background(), Looks::kSelectedBackground);
        QCOMPARE(f.page->gradeEntry(2)->background(), QColor(Qt::white));
        Q_EMIT f.page->gradeEntry(2)->entered();
        QCOMPARE(f.page->gradeEntry(2)->background(), Looks::kModeHoverBackground);
        Q_EMIT f.page->gradeEntry(2)->left();
        QCOMPARE(f.page->gradeEntry(2)->background(), QColor(Qt::white));

        // The wheel never changes a selector.
        QWheelEvent wheel(QPointF(5, 5), selector->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(selector, &wheel);
        QCOMPARE(selector->currentIndex(), 0);

        f.clickGrade(3);
        QCOMPARE(f.page->CurrentGrade(), 3);
        f.choose(QStringLiteral("RzComboBox21"), QStringLiteral("实验小学"));
        // Choosing another school resets the grade to 1 and shows that school's six grades.
        QCOMPARE(f.page->CurrentGrade(), 1);
        QCOMPARE(f.visibleGrades(), (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(f.page->recordKey().schoolId, schools.primary);

        // Another baby: only that baby's schools; a later showing keeps the choice.
        f.choose(QStringLiteral("RzComboBox4"), QStringLiteral("小红"));
        QCOMPARE(selector->count(), 1);
        QCOMPARE(f.text("RzPanel145"), QStringLiteral("阳光小学"));
        // Showing the page again keeps both the chosen baby and that baby's school.
        f.page->pageShown();
        QCOMPARE(f.page->babySelector()->currentText(), QStringLiteral("小红"));
        QCOMPARE(f.page->recordKey().schoolId, schools.sunshine);
    }

    void aRecordIsSavedOnceAndReadBackWhole()
    {
        SchoolPageFixture f;
        Schools schools(f);
        f.open();
        f.clickGrade(2);
        f.clickSemester(2);
        GradeFields *fields = f.page->fields();
        // Only the start date is set. The end date stays empty and is stored as an invalid date.
        fields->startDate()->setNullableDate(QDate(2024, 2, 26));
        f.edit("zhiwei")->setText(QStringLiteral("  学习委员 "));
        f.edit("quanban")->setText(QStringLiteral("2"));
        f.edit("quanji")->setText(QStringLiteral("12"));
        for (int k = 1; k <= kCourses; ++k) {
            f.edit(QStringLiteral("kecheng%1").arg(k).toLatin1())->setText(QStringLiteral("课%1").arg(k));
            // Each score is padded with blanks and stored trimmed. k = 1 gives " 91 ", stored as
            // "91"; k = 10 gives 90.
            f.edit(QStringLiteral("fenshu%1").arg(k).toLatin1())->setText(QStringLiteral(" %1 ").arg(90 + k % 10));
        }
        f.edit("dashijian5")->setText(QStringLiteral("春游"));
        f.click("SpeedButton33");
        QCOMPARE(f.fake.prompter.texts(), QStringList{kSaved});
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::None);
        const GradeKey key{schools.middle, 2, 2};
        const auto saved = ReadGradeRecord(f.t.dm, key);
        QVERIFY(saved);
        QCOMPARE(saved->start, QDate(2024, 2, 26));
        QVERIFY(!saved->end.isValid()); // left empty: stored as nothing
        QCOMPARE(saved->position, QStringLiteral("学习委员"));
        QCOMPARE(saved->scores[0], QStringLiteral("91"));
        QCOMPARE(saved->courses[11], QStringLiteral("课12"));
        QCOMPARE(saved->events, (QStringList{QString(), QString(), QString(), QString(), QStringLiteral("春游")}));

        // A second save of the same grade and semester changes the same row.
        f.edit("zhiwei")->setText(QStringLiteral("班长"));
        f.click("SpeedButton33");
        QCOMPARE(rows(f.t.dm, QStringLiteral("rxjlSub")), qint64(1));
        QCOMPARE(ReadGradeRecord(f.t.dm, key)->position, QStringLiteral("班长"));

        // Away and back: the record comes back as saved.
        f.clickGrade(1);
        QCOMPARE(f.edit("zhiwei")->text(), QString());
        f.clickGrade(2);
        QCOMPARE(f.edit("zhiwei")->text(), QStringLiteral("班长"));
        QCOMPARE(f.edit("fenshu1")->text(), QStringLiteral("91"));
        QCOMPARE(fields->startDate()->nullableDate(), QDate(2024, 2, 26));
        QVERIFY(fields->endDate()->isEmpty());
        QCOMPARE(f.page->CurrentSemester(), 2);
        // A click into the empty date alone gives it no date to be saved.
        QTest::mouseClick(fields->endDate(), Qt::LeftButton, {}, QPoint(6, fields->endDate()->height() / 2));
        QVERIFY(fields->endDate()->isEmpty());
    }

    void gradesAndSemestersReloadAsTheUserExpects()
    {
        SchoolPageFixture f;
        Schools schools(f);
        SaveGradeRecord(f.t.dm, {schools.middle, 1, 2}, fullRecord(QStringLiteral("下")));
        f.open();
        // The grade already current does not reload: the unsaved text stays.
        f.edit("zhiwei")->setText(QStringLiteral("未保存"));
        f.clickGrade(1);
        QCOMPARE(f.edit("zhiwei")->text(), QStringLiteral("未保存"));
        // Releasing the mouse on the tabs reloads, even on the active one.
        f.clickSemester(1);
        QCOMPARE(f.edit("zhiwei")->text(), QString());
        f.clickSemester(2);
        QCOMPARE(f.edit("zhiwei")->text(), QStringLiteral("下班长"));
        // A change of tab by the keyboard loads the other semester too.
        f.page->semesterTabs()->setCurrentIndex(0);
        QCOMPARE(f.page->CurrentSemester(), 1);
        QCOMPARE(f.edit("zhiwei")->text(), QString());
    }

    void aRefusedSaveLeavesTheRecordAsItWas()
    {
        SchoolPageFixture f;
        Schools schools(f);
        const GradeRecord saved = fullRecord(QStringLiteral("旧"));
        SaveGradeRecord(f.t.dm, {schools.middle, 1, 1}, saved);
        f.open();
        // The record already exists, so saving is an update. The trigger aborts every update of
        // rxjlSub, the error reaches f.errors, no success prompt is shown and the stored record
        // stays exactly as it was.
        f.t.dm.db().exec(QStringLiteral("create trigger refuse before update on rxjlSub "
                                        "begin select raise(abort, '记录被拒绝'); end"));
        f.edit("zhiwei")->setText(QStringLiteral("新职位"));
        f.edit("dashijian5")->setText(QStringLiteral("新事件"));
        f.click("SpeedButton33");
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains(QStringLiteral("记录被拒绝")), qPrintable(f.errors.first()));
        QVERIFY(!f.fake.prompter.texts().contains(kSaved));
        QCOMPARE(ReadGradeRecord(f.t.dm, {schools.middle, 1, 1}), std::optional<GradeRecord>(saved));
    }

    void anAwardIsAddedOnlyToASavedRecord()
    {
        SchoolPageFixture f;
        Schools schools(f);
        QTemporaryDir outside;
        // The picture is written outside the images folder, so adding an award must copy it in.
        const QString chosen = PictureFiles::write(outside.filePath(QStringLiteral("证书.JPG")),
                                                   PictureFiles::encode(PictureFiles::solid({300, 200}, Qt::red), "JPG"));
        f.open();
        // Not saved yet: refused before any file is chosen or copied.
        doubleClickSlot(f, 2);
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("请先保存本学期记录")});
        QVERIFY(f.fake.files.captions.isEmpty());
        QVERIFY(!f.slot(2)->isFilled());

        f.click("SpeedButton33");
        f.fake.prompter.clear();
        f.fake.files.answers.enqueue({chosen});
        ModalDriver driver;
        driver.expect(QStringLiteral("Form9"), [&f](QDialog *dialog) {
            auto *form = static_cast<TForm9 *>(dialog);
            // A new award's name dialog has no close button. reject leaves it open, an empty name
            // brings a prompt, and the final name is trimmed with its quotes kept.
            QVERIFY(!form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            form->reject(); // no way out without a name
            QVERIFY(form->isVisible());
            form->okButton()->click();
            QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("请输入奖状的名称")});
            form->nameEdit()->setText(QStringLiteral(" 三好 \"学生\" "));
            form->okButton()->click();
        });
        doubleClickSlot(f, 2);
        QVERIFY(driver.done());
        const QString value = storedAward(f, 2, {schools.middle, 1, 1});
        QCOMPARE(AwardField(1, value), QStringLiteral("三好 \"学生\""));
        // The copy gets a name built from the current time and keeps the source's upper-case
        // extension.
        QCOMPARE(AwardField(2, value), QStringLiteral("20240220100000.JPG"));
        QCOMPARE(imageFiles(), QStringList{QStringLiteral("20240220100000.JPG")});
        QCOMPARE(f.slot(2)->caption(), QStringLiteral("三好 \"学生\""));
        f.waitForPictures();
        QVERIFY(f.slot(2)->showsAwardPicture());
        // A strongly red pixel shows that the slot displays the chosen picture.
        QVERIFY(f.slot(2)->picture()->pixmap().toImage().pixelColor(30, 20).red() > 200);

        // A second award in the same second gets a file of its own; the first stays.
        f.fake.files.answers.enqueue({chosen});
        answerName(driver, QStringLiteral("优秀"), false);
        doubleClickSlot(f, 4);
        QCOMPARE(imageFiles(), (QStringList{QStringLiteral("20240220100000.JPG"), QStringLiteral("20240220100001.JPG")}));
        QCOMPARE(storedAward(f, 4, {schools.middle, 1, 1}), QStringLiteral("优秀,20240220100001.JPG"));

        // Replacing takes a new file; the old one stays in the folder.
        f.fake.files.answers.enqueue({chosen});
        answerName(driver, QStringLiteral("优秀"), false);
        doubleClickSlot(f, 4);
        QCOMPARE(storedAward(f, 4, {schools.middle, 1, 1}), QStringLiteral("优秀,20240220100002.JPG"));
        QCOMPARE(imageFiles().size(), 3);

        // Reloaded: caption and picture from the stored value.
        f.clickSemester(1);
        f.waitForPictures();
        QCOMPARE(f.slot(2)->caption(), QStringLiteral("三好 \"学生\""));
        QVERIFY(f.slot(2)->showsAwardPicture());
        QVERIFY(!f.slot(1)->isFilled());
    }

    void anAwardThatCannotBeStoredLeavesNoFile()
    {
        SchoolPageFixture f;
        Schools schools(f);
        SaveGradeRecord(f.t.dm, {schools.middle, 1, 1}, GradeRecord());
        const QString chosen = awardPicture(QStringLiteral("chosen.jpg"), Qt::red);
        f.open();
        // This trigger aborts only updates of the first award column, so storing slot 1 fails. The
        // copied file must then be removed, which leaves only the source picture in the images
        // folder.
        f.t.dm.db().exec(QStringLiteral("create trigger refuse before update of jiangzhuang1 on rxjlSub "
                                        "begin select raise(abort, '奖状被拒绝'); end"));
        f.fake.files.answers.enqueue({chosen});
        ModalDriver driver;
        answerName(driver, QStringLiteral("三好学生"), false);
        doubleClickSlot(f, 1);
        QCOMPARE(f.errors.size(), 1);
        QVERIFY(f.errors.first().contains(QStringLiteral("奖状被拒绝")));
        QCOMPARE(imageFiles(), QStringList{QStringLiteral("chosen.jpg")});
        QVERIFY(!f.slot(1)->isFilled());
    }

    void aFileThatIsNoPictureIsRefused()
    {
        SchoolPageFixture f;
        Schools schools(f);
        SaveGradeRecord(f.t.dm, {schools.middle, 1, 1}, GradeRecord());
        QTemporaryDir outside;
        // The file has a picture extension but no picture content. An error prompt is shown and
        // nothing is copied.
        const QString note = PictureFiles::write(outside.filePath(QStringLiteral("note.jpg")), "not a picture");
        f.open();
        f.fake.files.answers.enqueue({note});
        doubleClickSlot(f, 1);
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Error);
        QVERIFY(imageFiles().isEmpty());
        QVERIFY(!f.slot(1)->isFilled());
    }

    void aMissingPictureShowsAsLostInItsOwnSlot()
    {
        SchoolPageFixture f;
        Schools schools(f);
        const GradeKey key{schools.middle, 1, 1};
        GradeRecord record;
        // The awards are stored both in the record and through WriteAward for each slot. Only the
        // files for slots 2 and 5 are created, so slot 1 points to a missing picture.
        record.awards = QStringList{AwardValue(QStringLiteral("丢失的"), QStringLiteral("20200101000000.jpg")),
                                    AwardValue(QStringLiteral("画画"), QStringLiteral("20200101000001.jpg")),
                                    QString(), QString(),
                                    AwardValue(QStringLiteral("唱歌"), QStringLiteral("20200101000002.png"))};
        SaveGradeRecord(f.t.dm, key, record);
        for (int k = 1; k <= kAwards; ++k)
            WriteAward(f.t.dm, key, k, record.awards[k - 1]);
        awardPicture(QStringLiteral("20200101000001.jpg"), Qt::blue);
        awardPicture(QStringLiteral("20200101000002.png"), Qt::green);
        f.open();
        f.waitForPictures();
        // A missing picture still fills the slot with its caption and causes no prompt at load.
        QVERIFY(f.slot(1)->isFilled());
        QVERIFY(!f.slot(1)->showsAwardPicture());
        QCOMPARE(f.slot(1)->caption(), QStringLiteral("丢失的"));
        QVERIFY(f.slot(2)->showsAwardPicture());
        QVERIFY(f.slot(5)->showsAwardPicture());
        QVERIFY(!f.slot(3)->isFilled());
        QVERIFY(f.fake.prompter.shown.isEmpty());

        // On a lost picture, these menu entries show the lost message and open no file dialog.
        f.menu(1, "N1");
        QCOMPARE(f.fake.prompter.texts(), QStringList{kLost});
        f.menu(1, "N4");
        QCOMPARE(f.fake.prompter.texts(), (QStringList{kLost, kLost}));
        QVERIFY(f.fake.files.captions.isEmpty());

        TForm10 &viewer = f.page->awardBar()->viewer();
        // On an existing picture, the menu opens the viewer on its path inside the images folder.
        f.menu(2, "N1");
        QCOMPARE(viewer.path(), Media::imagesDir() + QStringLiteral("20200101000001.jpg"));
        QVERIFY(viewer.isVisible());
        viewer.close();
    }

    void renamingDeletingAndSavingAnAward()
    {
        SchoolPageFixture f;
        Schools schools(f);
        const GradeKey key{schools.middle, 1, 1};
        SaveGradeRecord(f.t.dm, key, GradeRecord());
        WriteAward(f.t.dm, key, 3, QStringLiteral("三好学生,20110601093015.jpg"));
        const QString picture = awardPicture(QStringLiteral("20110601093015.jpg"), Qt::blue);
        f.open();
        f.waitForPictures();

        // Rename keeps the file; a name with a blank and a quote reads back whole.
        ModalDriver driver;
        // Renaming offers the old name in a closable dialog and keeps the file. The stored name is
        // quoted because it contains a blank and quotes, and the inner quotes are doubled.
        answerName(driver, QStringLiteral("小 \"画家\""), true, QStringLiteral("三好学生"));
        f.menu(3, "N2");
        QCOMPARE(storedAward(f, 3, key), QStringLiteral("\"小 \"\"画家\"\"\",20110601093015.jpg"));
        QCOMPARE(f.slot(3)->caption(), QStringLiteral("小 \"画家\""));
        // A cancelled rename changes nothing; the box starts with the name it would change.
        QString offered;
        driver.expect(QStringLiteral("Form9"), [&offered](QDialog *dialog) {
            offered = static_cast<TForm9 *>(dialog)->nameEdit()->text();
            dialog->reject();
        });
        f.menu(3, "N2");
        QCOMPARE(AwardField(1, storedAward(f, 3, key)), QStringLiteral("小 \"画家\""));
        QCOMPARE(offered, QStringLiteral("小 \"画家\""));

        // Save as: a proposed name made fit for a file, the picture copied whole.
        QTemporaryDir outside;
        // The stored name contains a slash. The file name offered for saving replaces it with an
        // underscore and keeps the picture's extension.
        f.t.dm.RunSql(QStringLiteral("update rxjlSub set jiangzhuang3 = ?"), {AwardValue(QStringLiteral("a/b"), QStringLiteral("20110601093015.jpg"))});
        const QString target = outside.filePath(QStringLiteral("奖状副本.jpg"));
        f.fake.files.answers.enqueue({target});
        f.menu(3, "N4");
        QCOMPARE(QFileInfo(f.fake.files.suggestedNames.last()).fileName(), QStringLiteral("a_b.jpg"));
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("图片已另存"));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::None);
        QFile copy(target);
        QFile original(picture);
        QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
        // A folder that is not there: said so, not reported as saved.
        f.fake.prompter.clear();
        // A target in a folder that does not exist gives exactly one error prompt and no success
        // message.
        f.fake.files.answers.enqueue({outside.filePath(QStringLiteral("gone/copy.jpg"))});
        f.menu(3, "N4");
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        QCOMPARE(f.fake.prompter.shown.first().icon, Prompter::Icon::Error);

        // Delete asks first; the file stays either way.
        f.fake.prompter.answers.enqueue(false);
        f.menu(3, "N3");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("真的要删除该奖状吗？"));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Warning);
        QVERIFY(f.slot(3)->isFilled());
        f.fake.prompter.answers.enqueue(true);
        f.menu(3, "N3");
        QCOMPARE(storedAward(f, 3, key), QString());
        QVERIFY(!f.slot(3)->isFilled());
        QVERIFY(f.slot(3)->picture()->isHidden());
        QCOMPARE(f.slot(3)->caption(), QString());
        QCOMPARE(f.slot(3)->background(), QColor(Qt::white));
        QVERIFY(QFile::exists(picture));
        QVERIFY(driver.done());
    }

    void anEmptySlotOffersItselfWhileThePointerIsOverIt()
    {
        SchoolPageFixture f;
        f.open();
        AwardSlot *s = f.slot(1);
        QVERIFY(s->picture()->isHidden());
        // On an empty slot, the pointer entering shows the placeholder picture and caption, and
        // leaving hides them again.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(s, &enter);
        QVERIFY(!s->picture()->isHidden());
        QCOMPARE(s->caption(), QStringLiteral("奖状"));
        QCOMPARE(s->picture()->toolTip(), QStringLiteral("双击添加或替换奖状，右键删除"));
        // No menu on an empty slot.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, s->rect().center(), s->mapToGlobal(s->rect().center()));
        QCoreApplication::sendEvent(s, &menu);
        QVERIFY(!f.page->awardBar()->popup()->isVisible());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(s, &leave);
        QVERIFY(s->picture()->isHidden());
        QCOMPARE(s->caption(), QString());

        // A field takes the focus when the pointer comes over it.
        QLineEdit *course = f.edit("kecheng7");
        // The host window is activated so focus can move. QTRY_VERIFY waits because focus changes
        // arrive asynchronously.
        f.shell.host.activateWindow();
        QCoreApplication::sendEvent(course, &enter);
        QTRY_VERIFY(course->hasFocus());
        QCOMPARE(course->property("hot").toBool(), true);
        QCoreApplication::sendEvent(course, &leave);
        QCOMPARE(course->property("hot").toBool(), false);
    }

    void picturesOfAnEarlierRecordNeverReachTheSlots()
    {
        SchoolPageFixture f;
        Schools schools(f);
        // Grade 1's picture is large, so it loads slowly, while grade 2's award file is missing. A
        // late result from grade 1's load must not reach slot 1 after the switch to grade 2.
        awardPicture(QStringLiteral("big.jpg"), Qt::red, QSize(3000, 2000));
        SaveGradeRecord(f.t.dm, {schools.middle, 1, 1}, GradeRecord());
        WriteAward(f.t.dm, {schools.middle, 1, 1}, 1, QStringLiteral("大,big.jpg"));
        GradeRecord second;
        second.position = QStringLiteral("二年级");
        SaveGradeRecord(f.t.dm, {schools.middle, 2, 1}, second);
        WriteAward(f.t.dm, {schools.middle, 2, 1}, 1, QStringLiteral("缺,gone.jpg"));
        f.open(); // grade 1 asks for big.jpg
        // The caption shows at once, before the picture has loaded.
        QCOMPARE(f.slot(1)->caption(), QStringLiteral("大")); // the text at once
        f.clickGrade(2);
        f.waitForPictures();
        QCOMPARE(f.edit("zhiwei")->text(), QStringLiteral("二年级"));
        // Slot 1 shows grade 2's lost picture, never grade 1's certificate.
        QCOMPARE(f.slot(1)->caption(), QStringLiteral("缺"));
        QVERIFY(f.slot(1)->isFilled() && !f.slot(1)->showsAwardPicture());
        f.clickGrade(1);
        f.waitForPictures();
        QVERIFY(f.slot(1)->showsAwardPicture());
    }
};

QTEST_MAIN(TstSchoolPage)
#include "tst_schoolpage.moc"
