/*
 * Drives the growth page's vaccine plan view through PageFixture. PlanFixture stores two birth
 * dates and one HepB record before open(), so the page loads them when it opens. Tests select a
 * dose by key and then press jhButton1 to record it, jhButton2 to set a reminder or jhButton3 to
 * mark it. RzComboBox6 switches between babies and jhComboBox1 chooses the JE path. Results are
 * read back both from the table cells and from the view's plan.
 */
#include "growth/ui/growthpage.h"
#include "growth/ui/tform25.h"
#include "growth/ui/vaccineplanview.h"
#include "profile/babyprofile.h"
#include "reminders/reminderbook.h"
#include "storage/datamodule.h"
#include "tests/growth/pagefixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
using Fixture = PageFixture<GrowthPage>;

// 小明 was born 2023-12-01 and had his first HepB dose that day; 小红 was born
// 2022-01-01 and has no record. Today is 2024-02-20.
struct PlanFixture : Fixture
{
    // Birth dates are stored as text with a time of day, and the plan uses only the date part.
    PlanFixture()
    {
        for (const auto &[baby, birth] : {std::pair{this->baby, "2023-12-01 06:30:00"}, {other, "2022-01-01 00:00:00"}})
            t.dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong) values (?, ?, ?)"),
                        {baby, ProfileFields::Birth, QString::fromLatin1(birth)});
        t.dm.RunSql(QStringLiteral("insert into ymiaojlu (xmid, datee, ymiao) values (?, ?, ?)"),
                    {baby, QDate(2023, 12, 1), QStringLiteral("乙肝")});
        // Called after the inserts, because the page reads the data when it opens.
        open();
    }

    VaccinePlanView *view() const { return page->vaccinePlan(); }
    // Stops the whole test run with qFatal when the key is missing, so no invalid reference is
    // ever returned.
    const PlannedDose &dose(const QString &key) const
    {
        for (const PlannedDose &d : view()->plan().doses) {
            if (d.key == key)
                return d;
        }
        qFatal("no dose %s", qPrintable(key));
    }
    // Relies on table row r showing plan.doses[r], with the state text in column 5. Returns an
    // empty string for an unknown key.
    QString stateShown(const QString &key) const
    {
        const QList<PlannedDose> &doses = view()->plan().doses;
        for (int r = 0; r < doses.size(); ++r) {
            if (doses[r].key == key)
                return view()->table()->item(r, 5)->text();
        }
        return {};
    }
    // Fails the test if the key cannot be selected. button is the object name of a push button.
    void clickOn(const QString &key, const char *button)
    {
        QVERIFY(view()->selectDose(key));
        QTest::mouseClick(find<QPushButton>(QString::fromLatin1(button)), Qt::LeftButton);
    }
};
} // namespace

class TstVaccinePlanView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyDoseIsListedWithItsDueDateAndState()
    {
        PlanFixture f;
        QTableWidget *table = f.view()->table();
        // There is one table row per dose, and the notice stays hidden while a birth date is
        // known.
        QCOMPARE(table->rowCount(), f.view()->plan().doses.size());
        QVERIFY(table->rowCount() >= 20);
        QVERIFY(f.view()->notice()->isHidden());

        QCOMPARE(f.stateShown(QStringLiteral("HepB-1")), QStringLiteral("已接种"));
        // Polio-2 is due 2024-03-01, three months after birth. Nine days before that date it
        // already shows as due soon, while MMR-1 is still pending.
        QCOMPARE(f.stateShown(QStringLiteral("Polio-2")), QStringLiteral("即将到期"));
        QCOMPARE(f.stateShown(QStringLiteral("MMR-1")), QStringLiteral("待接种"));
        QCOMPARE(f.dose(QStringLiteral("Polio-2")).due, QDate(2024, 3, 1));
        // Born in 2023: the DTaP doses before 2025 follow the programme then in force.
        QCOMPARE(f.dose(QStringLiteral("DTaP-1")).due, QDate(2024, 3, 1));
        // The summary counts the single HepB record.
        QVERIFY(f.view()->summary()->text().contains(QStringLiteral("已接种 1 剂")));
        // No entry of the columns before the remarks is cut ("出生时(24小时内)" included).
        for (int c = 0; c + 1 < table->columnCount(); ++c) {
            // Checks every column except the last, the remarks column, and requires it to be
            // strictly wider than the text of every cell.
            for (int r = 0; r < table->rowCount(); ++r) {
                const int needed = table->fontMetrics().horizontalAdvance(table->item(r, c)->text());
                QVERIFY2(table->columnWidth(c) > needed, qPrintable(table->item(r, c)->text()));
            }
        }

        // A dose given by a record is neither recorded again nor marked by hand.
        QVERIFY(f.view()->selectDose(QStringLiteral("HepB-1")));
        // A dose filled by a record cannot be recorded again (jhButton1) or marked by hand
        // (jhButton3).
        QVERIFY(!f.find<QPushButton>(QStringLiteral("jhButton1"))->isEnabled());
        QVERIFY(!f.find<QPushButton>(QStringLiteral("jhButton3"))->isEnabled());

        f.choose(QStringLiteral("RzComboBox6"), QStringLiteral("小红"));
        // The other baby was born in 2022 and has no records, so its first HepB dose shows as
        // overdue.
        QCOMPARE(f.stateShown(QStringLiteral("HepB-1")), QStringLiteral("已逾期"));
    }

    void withoutABirthDateTheViewSaysWhatIsMissing()
    {
        // A plain Fixture stores no birth date, so the view shows the notice instead of rows.
        Fixture f;
        f.open();
        VaccinePlanView *view = f.page->vaccinePlan();
        QVERIFY(!view->notice()->isHidden());
        QVERIFY(view->notice()->text().contains(QStringLiteral("没有宝宝的出生日期")));
        QVERIFY(view->notice()->text().contains(QStringLiteral("“宝宝信息”页")));
        QCOMPARE(view->table()->rowCount(), 0);
    }

    // "登记接种" fills in the entry window; the saved record then counts for the dose.
    void recordingADoseFillsInTheEntryWindow()
    {
        PlanFixture f;
        // The vaccination entry dialog is a TForm25, so the cast gives access to its name and date
        // fields.
        auto *entry = static_cast<TForm25 *>(f.page->entryDialog(GrowthKind::Vaccinations));
        f.clickOn(QStringLiteral("Polio-2"), "jhButton1");
        QVERIFY(entry->isVisible());
        QCOMPARE(entry->vaccineEdit()->text(), QStringLiteral("脊灰灭活疫苗"));
        // The date field is prefilled with the due date when that date is still ahead, and with
        // today when it has passed.
        QCOMPARE(entry->datePicker()->date(), QDate(2024, 3, 1)); // not due yet: its due date

        f.clickOn(QStringLiteral("BCG-1"), "jhButton1");
        QCOMPARE(entry->vaccineEdit()->text(), QStringLiteral("卡介苗"));
        QCOMPARE(entry->datePicker()->date(), QDate(2024, 2, 20)); // due already: today
        // Queues a yes for the confirmation the save asks for. Without it the prompter has no
        // answer to give.
        f.fake.prompter.answers.enqueue(true);
        QTest::mouseClick(entry->findChild<QPushButton *>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
        QCOMPARE(f.stateShown(QStringLiteral("BCG-1")), QStringLiteral("已接种"));
        // The saved entry becomes a record dated today, and the view refreshes so that BCG-1 shows
        // as given.
        QCOMPARE(f.dose(QStringLiteral("BCG-1")).givenOn, QDate(2024, 2, 20));
        entry->hide();
    }

    // "设置提醒": the morning of the due date (the next morning for a dose due already),
    // once per dose, within the reminder book's limit.
    void remindersAreSetOnceWithinTheLimit()
    {
        PlanFixture f;
        Dataset &reminders = f.t.dm.ADOQtixing;
        f.clickOn(QStringLiteral("Polio-2"), "jhButton2");
        QCOMPARE(reminders.recordCount(), 1);
        // A reminder is set for 09:00 on the due date, and its text names both the baby and the
        // vaccine.
        QCOMPARE(reminders.value(0, QStringLiteral("datee")).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        const QString text = reminders.value(0, QStringLiteral("neirong")).toString();
        QVERIFY2(text.contains(QStringLiteral("小明")) && text.contains(QStringLiteral("脊灰")), qPrintable(text));
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("已设置提醒")));

        f.clickOn(QStringLiteral("Polio-2"), "jhButton2");
        // Pressing jhButton2 again for the same dose adds nothing and says it has already been
        // set.
        QCOMPARE(reminders.recordCount(), 1);
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("已经设置过了")));

        f.clickOn(QStringLiteral("HepB-2"), "jhButton2");
        // HepB-2 is already due, so its reminder goes to 09:00 the next morning, 2024-02-21.
        QCOMPARE(reminders.value(1, QStringLiteral("datee")).toDateTime(), QDateTime(QDate(2024, 2, 21), QTime(9, 0)));

        ReminderBook book(f.t.dm);
        // Fills the book up to its limit with unrelated reminders. Each one gets a distinct minute
        // past 08:00.
        while (book.count() < ReminderBook::kMaxReminders)
            book.add({QDateTime(QDate(2024, 5, 1), QTime(8, book.count())), QString(), QStringLiteral("别的事"), false});
        f.clickOn(QStringLiteral("DTaP-1"), "jhButton2");
        // At the limit the reminder is refused with a warning, and the count stays at
        // kMaxReminders.
        QCOMPARE(reminders.recordCount(), ReminderBook::kMaxReminders);
        QVERIFY(f.fake.prompter.last().contains(QStringLiteral("最多只能添加12个提醒")));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Warning);
    }

    // Marks by hand and the JE/HepA path are kept for each baby.
    void marksAndPathsAreChosenPerBaby()
    {
        PlanFixture f;
        auto *mark = f.find<QPushButton>(QStringLiteral("jhButton3"));
        // A hand mark shows the dose as given and keeps it selected, so the same button now reads
        // 取消标记 and clears the mark.
        f.clickOn(QStringLiteral("BCG-1"), "jhButton3");
        QCOMPARE(f.stateShown(QStringLiteral("BCG-1")), QStringLiteral("已接种"));
        QVERIFY(f.dose(QStringLiteral("BCG-1")).marked);
        QCOMPARE(mark->text(), QStringLiteral("取消标记")); // the dose stays selected
        QTest::mouseClick(mark, Qt::LeftButton);
        QVERIFY(!f.dose(QStringLiteral("BCG-1")).marked);
        // Once the mark is cleared, the state falls back to due soon.
        QCOMPARE(f.stateShown(QStringLiteral("BCG-1")), QStringLiteral("即将到期"));

        f.choose(QStringLiteral("jhComboBox1"), QStringLiteral("乙脑灭活疫苗（JE-I）"));
        QCOMPARE(f.view()->plan().jePath, VaccinePath::Inactivated);
        // On the inactivated path, JE-I-4 falls at 72 months.
        QCOMPARE(f.dose(QStringLiteral("JE-I-4")).row.ageMonths, 72);
        f.choose(QStringLiteral("RzComboBox6"), QStringLiteral("小红"));
        // The other baby has no stored choice, so its plan and the combo box show the live path.
        QCOMPARE(f.view()->plan().jePath, VaccinePath::Live);
        QCOMPARE(f.find<QComboBox>(QStringLiteral("jhComboBox1"))->currentText(), QStringLiteral("乙脑减毒活疫苗（JE-L）"));
        f.choose(QStringLiteral("RzComboBox6"), QStringLiteral("小明"));
        // Switching back shows that the inactivated choice was stored for the first baby alone.
        QCOMPARE(f.view()->plan().jePath, VaccinePath::Inactivated);
    }
};

QTEST_MAIN(TstVaccinePlanView)
#include "tst_vaccineplanview.moc"
