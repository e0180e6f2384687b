/*
 * Tests the school editor dialog TForm7 that the page opens, its delete confirmation TForm8 and
 * the award-name dialog TForm9. Each test builds a fresh SchoolPageFixture, seeds schools and
 * grade records through the SchoolData functions, opens the page and then drives the widgets
 * directly. Modal dialogs are answered by ModalDriver callbacks, which are registered before the
 * click that opens them and run while that dialog's own loop is running. The fake prompter records
 * every message so the test can compare the texts, and it hands out queued yes/no answers in
 * order. Results are checked both in the widgets and in the database.
 */
#include "school/ui/tform8.h"
#include "school/ui/tform9.h"
#include "tests/school/pagefixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace SchoolData;

namespace {
// The school dialog opened from the page.
TForm7 &openForm7(SchoolPageFixture &f)
{
    // qFatal is used instead of QVERIFY because the QTest check macros return from the current
    // function, and this one must return a reference.
    f.click("SpeedButton13");
    TForm7 &form = f.page->schoolDialog();
    if (!form.isVisible())
        qFatal("school dialog not shown");
    return form;
}

void click(TForm7 &form, const char *button)
{
    // The button is looked up by object name among the form's descendants, so a renamed button
    // breaks every click made through this helper.
    QTest::mouseClick(form.findChild<QToolButton *>(QString::fromLatin1(button)), Qt::LeftButton);
}

void chooseCount(TForm7 &form, int count)
{
    // The box lists the counts from 1 upward, so a count of 6 is index 5 and the default index 0
    // reads "1". The dialog reacts to activated, which Qt emits only for user choices and not for
    // setCurrentIndex, so the signal is emitted by hand.
    form.gradeCountBox()->setCurrentIndex(count - 1);
    Q_EMIT form.gradeCountBox()->activated(count - 1);
}

QList<int> visibleCaptions(TForm7 &form)
{
    QList<int> grades;
    // Caption edits are numbered from 1 up to and including kMaxGrades. isVisibleTo(&form) checks
    // visibility relative to the form itself, so the result holds even while the form's own window
    // state changes.
    for (int k = 1; k <= kMaxGrades; ++k) {
        if (form.captionEdit(k)->isVisibleTo(&form))
            grades.append(k);
    }
    return grades;
}

QStringList listed(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// Types confirmation into TForm8 and clicks "确定删除"; a dialog still open is closed.
void answerDelete(ModalDriver &driver, const QString &confirmation)
{
    // The callback runs inside the modal loop of the dialog named "Form8". It checks that the
    // confirmation box starts empty, types the given text and presses delete. If the text was
    // refused and the dialog is still open, reject ends its loop so that the click in the test
    // returns.
    driver.expect(QStringLiteral("Form8"), [confirmation](QDialog *dialog) {
        auto *form = static_cast<TForm8 *>(dialog);
        QCOMPARE(form->confirmation()->text(), QString());
        form->confirmation()->setText(confirmation);
        form->deleteButton()->click();
        if (form->isVisible())
            form->reject();
    });
}
} // namespace

class TstSchoolDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addingSchools()
    {
        SchoolPageFixture f;
        f.open();
        f.page->window()->move(40, 30);
        TForm7 &form = openForm7(f);
        // The editor is non-modal and stays on top, so the page under it stays usable while it is
        // open; a later test changes the page's baby with the editor still showing.
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!form.isModal());
        // It opens over the page's window, not in the screen's corner.
        const QPoint offCentre = form.frameGeometry().center() - f.page->window()->frameGeometry().center();
        // The check passes if the centres are within 2 pixels of each other, or if the frame does
        // not fit on the screen and so may have been moved. The failure message prints the offset.
        QVERIFY2((qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2)
                     || !form.screen()->availableGeometry().contains(form.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
        QVERIFY(form.pos() != QPoint(0, 0));
        QCOMPARE(form.schoolList()->count(), 0);
        QCOMPARE(form.nameEdit()->text(), QString());
        QCOMPARE(form.gradeCountBox()->currentText(), QStringLiteral("1"));
        // Both dates start at the same default date.
        QCOMPARE(form.enrolledDate()->date(), QDate(2024, 2, 20));
        QCOMPARE(form.graduatedDate()->date(), QDate(2024, 2, 20));
        QCOMPARE(visibleCaptions(form), QList<int>{1});

        // With an empty name, adding is refused with a prompt and nothing is stored.
        click(form, "SpeedButton2");
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("请先填写新的学校名称")});

        // The name and caption 2 carry surrounding blanks. The school is read back under the
        // trimmed name, which shows that adding trims them.
        form.nameEdit()->setText(QStringLiteral(" Sunshine School "));
        chooseCount(form, 6);
        QCOMPARE(visibleCaptions(form), (QList<int>{1, 2, 3, 4, 5, 6}));
        form.captionEdit(2)->setText(QStringLiteral(" 二班 "));
        form.enrolledDate()->setDate(QDate(2018, 9, 1));
        f.fake.prompter.clear();
        click(form, "SpeedButton2");
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("数据添加成功")});
        const auto school = ReadSchool(f.t.dm, f.baby, QStringLiteral("Sunshine School"));
        QVERIFY(school);
        QCOMPARE(school->gradeCount, 6);
        QCOMPARE(school->enrolled, QDate(2018, 9, 1));
        // The first seven captions are compared. Empty captions inside the count of 6 get default
        // grade names, the typed caption for grade 2 is kept trimmed, and the seventh, beyond the
        // count, stays empty.
        QCOMPARE(school->gradeCaptions.mid(0, 7), (QStringList{QStringLiteral("一年级"), QStringLiteral("二班"),
                                                              QStringLiteral("三年级"), QStringLiteral("四年级"),
                                                              QStringLiteral("五年级"), QStringLiteral("六年级"), QString()}));
        QCOMPARE(listed(form.schoolList()), QStringList{QStringLiteral("Sunshine School")});
        // The page follows at once.
        QCOMPARE(f.text("RzPanel145"), QStringLiteral("Sunshine School"));

        // The same name in another letter case is the same school.
        f.fake.prompter.clear();
        // The duplicate check ignores letter case, so the table still holds a single school row.
        form.nameEdit()->setText(QStringLiteral("sunshine school"));
        click(form, "SpeedButton2");
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("该宝宝已有同名学校")});
        QCOMPARE(rows(f.t.dm, QStringLiteral("ruxuejilu")), qint64(1));

        // Closing reloads the page: the newest school, grade 1.
        form.nameEdit()->setText(QStringLiteral("实验中学"));
        click(form, "SpeedButton2");
        // Grade 2 is chosen before closing so the test can check that closing resets the page to
        // grade 1 of the newest school.
        f.clickGrade(2);
        form.close();
        QCOMPARE(f.page->schoolSelector()->currentText(), QStringLiteral("实验中学"));
        QCOMPARE(f.page->CurrentGrade(), 1);
    }

    void changingASchool()
    {
        SchoolPageFixture f;
        // addSchool returns the new id. The record for grade 5, semester 1 is used later to show
        // that it survives a drop in the grade count.
        const int primary = addSchool(f.t.dm, f.baby, QStringLiteral("实验小学"), 6);
        addSchool(f.t.dm, f.baby, QStringLiteral("实验中学"), 3);
        SaveGradeRecord(f.t.dm, {primary, 5, 1}, fullRecord(QStringLiteral("五")));
        f.open();
        // Choosing the school on the page first makes the editor open with that school selected
        // and its count loaded.
        f.choose(QStringLiteral("RzComboBox21"), QStringLiteral("实验小学"));
        TForm7 &form = openForm7(f);
        QCOMPARE(form.schoolList()->currentText(), QStringLiteral("实验小学"));
        QCOMPARE(form.gradeCountBox()->currentText(), QStringLiteral("6"));

        // Renaming onto another school of the same baby is refused, and the message names both
        // schools.
        form.nameEdit()->setText(QStringLiteral("实验中学"));
        click(form, "SpeedButton1");
        QCOMPARE(f.fake.prompter.texts(),
                 QStringList{QStringLiteral("已存在学校 [实验中学]，不能将学校 [实验小学] 修改成 [实验中学]")});

        // Only the dates: asked, and No changes nothing.
        f.fake.prompter.clear();
        form.nameEdit()->setText(QStringLiteral("实验小学"));
        form.graduatedDate()->setDate(QDate(2025, 7, 1));
        // The queued false answers No to the confirmation, so the new graduation date is not
        // stored.
        f.fake.prompter.answers.enqueue(false);
        click(form, "SpeedButton1");
        QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("真的要修改学校 [实验小学] 的各项参数吗？")});
        QCOMPARE(ReadSchool(f.t.dm, f.baby, QStringLiteral("实验小学"))->graduated, QDate(2024, 7, 1));

        // Fewer grades: the records of the higher ones stay and come back with the count.
        chooseCount(form, 3);
        form.nameEdit()->setText(QStringLiteral("实验学校"));
        f.fake.prompter.clear();
        f.fake.prompter.answers.enqueue(true);
        click(form, "SpeedButton1");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("数据修改成功"));
        QCOMPARE(listed(form.schoolList()), (QStringList{QStringLiteral("实验中学"), QStringLiteral("实验学校")}));
        QCOMPARE(form.schoolList()->currentText(), QStringLiteral("实验学校"));
        QCOMPARE(f.page->schoolSelector()->currentText(), QStringLiteral("实验学校"));
        QCOMPARE(f.visibleGrades(), (QList<int>{1, 2, 3}));
        QCOMPARE(ReadSchool(f.t.dm, f.baby, QStringLiteral("实验学校"))->graduated, QDate(2025, 7, 1));

        // Raising the count back to 6 shows grade 5 again with its renamed caption and its old
        // record intact.
        chooseCount(form, 6);
        form.captionEdit(5)->setText(QStringLiteral("毕业班"));
        f.fake.prompter.answers.enqueue(true);
        click(form, "SpeedButton1");
        QCOMPARE(f.visibleGrades(), (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(f.page->gradeEntry(5)->caption(), QStringLiteral("毕业班"));
        f.clickGrade(5);
        QCOMPARE(f.edit("zhiwei")->text(), QStringLiteral("五班长"));

        // A change of letter case only is allowed.
        form.nameEdit()->setText(QStringLiteral("Sunshine"));
        f.fake.prompter.answers.enqueue(true);
        click(form, "SpeedButton1");
        form.nameEdit()->setText(QStringLiteral("SUNSHINE"));
        f.fake.prompter.clear();
        f.fake.prompter.answers.enqueue(true);
        click(form, "SpeedButton1");
        QCOMPARE(f.fake.prompter.last(), QStringLiteral("数据修改成功"));
        QCOMPARE(SchoolNames(f.t.dm, f.baby), (QStringList{QStringLiteral("实验中学"), QStringLiteral("SUNSHINE")}));
        form.close();
    }

    // Blanks around "1234" are accepted; trailing characters or an empty entry are refused.
    void deletingNeedsTheTyped1234_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("1234") << QStringLiteral("1234") << true;
        QTest::newRow("with blanks") << QStringLiteral("  1234 ") << true;
        QTest::newRow("more after it") << QStringLiteral("12345") << false;
        QTest::newRow("letters after it") << QStringLiteral("1234x") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void deletingNeedsTheTyped1234()
    {
        QFETCH(QString, typed);
        QFETCH(bool, deleted);
        SchoolPageFixture f;
        const int doomed = addSchool(f.t.dm, f.baby, QStringLiteral("实验小学"));
        const int kept = addSchool(f.t.dm, f.baby, QStringLiteral("实验中学"));
        // The other baby gets a school with the same name, with its own records, to show that
        // deleting touches only the shown baby's school.
        const int others = addSchool(f.t.dm, f.other, QStringLiteral("实验小学"));
        // Two grade records are written for each of the three schools, 6 rows in total; a deletion
        // removes the doomed school's 2 and leaves 4.
        for (int id : {doomed, kept, others}) {
            for (int grade = 1; grade <= 2; ++grade)
                SaveGradeRecord(f.t.dm, {id, grade, 2}, fullRecord(QStringLiteral("记")));
        }
        f.open();
        f.choose(QStringLiteral("RzComboBox21"), QStringLiteral("实验小学"));
        TForm7 &form = openForm7(f);
        ModalDriver driver;
        answerDelete(driver, typed);
        click(form, "SpeedButton11");
        // done() confirms that every expected dialog was opened and handled.
        QVERIFY(driver.done());
        // The editor stays open whether or not the delete went through.
        QVERIFY(form.isVisible());
        QCOMPARE(f.fake.prompter.texts().contains(QStringLiteral("请先在编辑框中输入1234")), !deleted);
        // SchoolIdOf gives 0 when the baby has no school of that name.
        QCOMPARE(SchoolIdOf(f.t.dm, f.baby, QStringLiteral("实验小学")) == 0, deleted);
        QCOMPARE(rows(f.t.dm, QStringLiteral("rxjlSub")), qint64(deleted ? 4 : 6));
        QCOMPARE(rows(f.t.dm, QStringLiteral("rxjlSub"), QStringLiteral("rxjlID = ?"), {others}), qint64(2));
        if (!deleted)
            return;
        QCOMPARE(listed(form.schoolList()), QStringList{QStringLiteral("实验中学")});
        // After a deletion no school is selected and the fields return to their defaults, with the
        // date reset to its starting value.
        QCOMPARE(form.schoolList()->currentIndex(), -1);
        QCOMPARE(form.nameEdit()->text(), QString());
        QCOMPARE(form.captionEdit(1)->text(), QString());
        QCOMPARE(form.enrolledDate()->date(), QDate(2024, 2, 20));
        QCOMPARE(f.page->schoolSelector()->currentText(), QStringLiteral("实验中学"));
        // Nothing chosen: nothing to delete.
        click(form, "SpeedButton11");
        QCOMPARE(rows(f.t.dm, QStringLiteral("ruxuejilu")), qint64(2));
        form.close();
    }

    void theDeleteDialogNamesTheSchool()
    {
        SchoolPageFixture f;
        // The name contains markup. The question must show it escaped, so that the label displays
        // it literally instead of rendering it.
        addSchool(f.t.dm, f.baby, QStringLiteral("<b>小学</b>"));
        f.open();
        TForm7 &form = openForm7(f);
        ModalDriver driver;
        driver.expect(QStringLiteral("Form8"), [](QDialog *dialog) {
            const QString text = static_cast<TForm8 *>(dialog)->question()->text();
            QVERIFY2(text.contains(QStringLiteral("危险操作：")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("真的要删除学校 [")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("&lt;b&gt;小学&lt;/b&gt;")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("]吗？相关的参数将全部被删除，且不可恢复")), qPrintable(text));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("删除操作"));
            // Sized for the question, and above the school editor, which stays on top.
            auto *form8 = static_cast<TForm8 *>(dialog);
            const QLabel *question = form8->question();
            // heightForWidth checks that the word-wrapped question is not cut off at its current
            // width.
            QVERIFY(question->height() >= question->heightForWidth(question->width()));
            QVERIFY(form8->confirmation()->height() >= form8->confirmation()->sizeHint().height());
            QVERIFY(form8->deleteButton()->width() >= form8->deleteButton()->sizeHint().width());
            QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            // Rejecting cancels the delete, so the only school row remains.
            dialog->reject();
        });
        click(form, "SpeedButton11");
        QVERIFY(driver.done());
        QCOMPARE(rows(f.t.dm, QStringLiteral("ruxuejilu")), qint64(1));
        form.close();
    }

    void theSchoolDialogFollowsThePagesBaby()
    {
        SchoolPageFixture f;
        const int mine = addSchool(f.t.dm, f.baby, QStringLiteral("实验小学"), 6);
        const int hers = addSchool(f.t.dm, f.other, QStringLiteral("实验小学"), 5);
        addSchool(f.t.dm, f.other, QStringLiteral("阳光中学"), 3);
        SaveGradeRecord(f.t.dm, {mine, 1, 1}, fullRecord(QStringLiteral("明")));
        f.open();
        TForm7 &form = openForm7(f);
        // The editor reads the baby from the page while it is open, so changing the page's baby
        // selector reloads its school list.
        QCOMPARE(form.babyId(), f.baby);
        QCOMPARE(listed(form.schoolList()), QStringList{QStringLiteral("实验小学")});

        f.choose(QStringLiteral("RzComboBox4"), QStringLiteral("小红"));
        QCOMPARE(form.babyId(), f.other);
        QCOMPARE(listed(form.schoolList()), (QStringList{QStringLiteral("阳光中学"), QStringLiteral("实验小学")}));
        // As in chooseCount, the activated signal is emitted by hand to load the chosen school;
        // the count of 5 shows that the other baby's school was loaded.
        form.schoolList()->setCurrentIndex(1);
        Q_EMIT form.schoolList()->activated(1);
        QCOMPARE(form.gradeCountBox()->currentText(), QStringLiteral("5"));
        ModalDriver driver;
        answerDelete(driver, QStringLiteral("1234"));
        click(form, "SpeedButton11");
        // 小红's school went; 小明's school of the same name and its record stayed.
        QCOMPARE(SchoolIdOf(f.t.dm, f.other, QStringLiteral("实验小学")), 0);
        QCOMPARE(SchoolIdOf(f.t.dm, f.baby, QStringLiteral("实验小学")), mine);
        QVERIFY(GradeRecordExists(f.t.dm, {mine, 1, 1}));
        QCOMPARE(rows(f.t.dm, QStringLiteral("rxjlSub"), QStringLiteral("rxjlID = ?"), {hers}), qint64(0));

        // Adding goes to the baby shown too.
        form.nameEdit()->setText(QStringLiteral("新学校"));
        click(form, "SpeedButton2");
        QCOMPARE(SchoolNames(f.t.dm, f.other).first(), QStringLiteral("新学校"));
        QCOMPARE(SchoolNames(f.t.dm, f.baby), QStringList{QStringLiteral("实验小学")});
        form.close();
    }

    void theAwardNameDialog()
    {
        SchoolPageFixture f;
        f.open();
        TForm9 &form = f.page->awardBar()->nameDialog();
        QCOMPARE(form.windowTitle(), QStringLiteral("奖状名称"));
        ModalDriver driver;
        // With its close button, Escape cancels and the answer is empty.
        driver.expect(QStringLiteral("Form9"), [](QDialog *dialog) {
            auto *name = static_cast<TForm9 *>(dialog)->nameEdit();
            name->setText(QStringLiteral("三好学生"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // askAwardName blocks in the dialog's modal loop, and the driver's callback runs inside
        // it. With true the dialog is closable, so Escape cancels and the result is empty.
        QCOMPARE(form.askAwardName(true), QString());
        // The edit starts empty each time; blanks around the name go.
        driver.expect(QStringLiteral("Form9"), [&f](QDialog *dialog) {
            auto *form = static_cast<TForm9 *>(dialog);
            // A blank-only name is refused with a prompt and the dialog stays open. The next name
            // is returned trimmed and is also kept in AwardName.
            form->nameEdit()->setText(QStringLiteral("   "));
            form->okButton()->click();
            QCOMPARE(f.fake.prompter.texts(), QStringList{QStringLiteral("请输入奖状的名称")});
            QVERIFY(form->isVisible());
            form->nameEdit()->setText(QStringLiteral(" 优秀 "));
            form->okButton()->click();
        });
        QCOMPARE(form.askAwardName(false), QStringLiteral("优秀"));
        QCOMPARE(form.AwardName(), QStringLiteral("优秀"));
        QVERIFY(driver.done());
    }
};

QTEST_MAIN(TstSchoolDialogs)
#include "tst_schooldialogs.moc"
