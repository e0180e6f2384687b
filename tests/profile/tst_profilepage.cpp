/*
 * Tests the profile page widget against a temporary database, a fake clock and fake user services.
 * Each test builds a fresh PageFixture, which creates the page, reaches its controls by object
 * name, seeds profile rows straight into the xinxi table and reads them back. Prompts, file-picker
 * answers and top-level errors are recorded by the fakes, so the tests can check both what the
 * user was told and what was stored. Dates go through fixed test formats, so stored values compare
 * as plain strings.
 */
#include "base/dateformats.h"
#include "base/toplevel.h"
#include "profile/babyprofile.h"
#include "profile/lunarcalendar.h"
#include "profile/ui/profilepage.h"
#include "storage/mediafolders.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/fakeshell.h"
#include "tests/support/tempdatabase.h"
#include "widgets/appcontext.h"
#include "widgets/clickpanel.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

namespace {

// Fixed moment handed to the fake clock; tests that reset the page expect its date and time to
// show in the pickers and in the birth-date text.
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 30, 0));

// A profile page over a fresh database, with the fakes answering for the user.
struct PageFixture
{
    // Declared first so the clock is in place before the database and the page are created.
    FakeClock clock{kNow};
    TempDatabase t;
    FakeServices fakes;
    FakeShell shell;
    // Built from the TempDatabase and FakeServices members declared above it. Members initialize
    // in declaration order, so moving this line above them would read them before they exist.
    AppContext context{t.dm, fakes.services(), {}};
    QStringList errors; // what reached the top-level error handler
    // Held by pointer so a test can choose when the page is built: build() makes it, and the
    // destructor drops it before anything else is torn down.
    std::unique_ptr<ProfilePage> page;

    // Prepares what every page needs before any test builds one: fixed date formats, the top media
    // folders and a default avatar file. It also routes top-level errors into errors.
    PageFixture()
    {
        // With these formats a birth of 5 January 2026 at 8:30:15 is stored as "2026/1/5 8:30:15",
        // which the tests compare against.
        DateFormats::setForTesting(QStringLiteral("yyyy/M/d"), QStringLiteral("H:mm:ss"));
        QString error;
        // A missing media folder aborts the whole run instead of failing later with a confusing
        // error.
        if (!Media::ensureTopFolders(&error))
            qFatal("%s", qPrintable(error));
        // A real gray picture at the default path, so a baby without an avatar loads a picture;
        // one test deletes it on purpose.
        writePicture(Media::defaultAvatarPath(), Qt::gray);
        // The lambda captures this, so the destructor must clear the sink before the fixture goes
        // away.
        SetTopLevelErrorSink([this](const QString &text) { errors.append(text); });
    }
    // Resets the page explicitly, before the sink is cleared and the formats are restored. Errors
    // raised while the page is destroyed still land in errors, and later fixtures start with the
    // default formats.
    ~PageFixture()
    {
        page.reset();
        SetTopLevelErrorSink({});
        DateFormats::setForTesting({}, {});
    }

    // Creates the page without showing or loading it; tests that need the load wrapped in Guarded
    // call pageShown themselves after this.
    ProfilePage &build()
    {
        // Each call replaces the previous page.
        page = std::make_unique<ProfilePage>(context, shell, nullptr);
        // Gives the page a fixed size so layout-dependent pieces, such as the avatar label, get
        // the same size in every test.
        page->resize(1000, 600);
        return *page;
    }
    // Builds the page and runs its first-show load, the usual start for tests that expect data on
    // screen.
    ProfilePage &shown()
    {
        build().pageShown();
        return *page;
    }
    // Finds a control by object name anywhere under the page. A missing or wrongly typed control
    // stops the run with qFatal, so tests never work on a null pointer.
    template<typename W>
    W *get(const char *name)
    {
        auto *w = page->findChild<W *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Selector, name edit and grid are the controls most tests touch, so they get short accessors.
    QComboBox *selector() { return get<QComboBox>("RzComboBox1"); }
    QLineEdit *name() { return get<QLineEdit>("RzEdit1"); }
    DataGrid *grid() { return get<DataGrid>("DBGridEh1"); }
    void click(const char *button) { get<QToolButton>(button)->click(); }
    // setCurrentIndex alone does not emit activated, which fires only on user choice in Qt.
    // Emitting it by hand makes the page react as if the user had picked the entry.
    void select(int index)
    {
        selector()->setCurrentIndex(index);
        Q_EMIT selector()->activated(index);
    }

    // Writes an 8x8 picture of one colour and returns its path. The parent folder is created
    // first, because image saving does not create folders.
    QString writePicture(const QString &path, const QColor &colour)
    {
        QDir().mkpath(QFileInfo(path).path());
        // The colour of pixel (0, 0) is what the avatar tests compare, so a single-colour picture
        // keeps that check exact.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        if (!image.save(path))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // flag 0 marks the fixed profile fields and 1 the custom ones shown in the grid.
    void addRow(int baby, const QString &field, const QString &value, int flag = 0)
    {
        t.dm.RunSql(QStringLiteral("insert into xinxi (xmid, mingcheng, neirong, flag) values (?, ?, ?, ?)"),
                    {baby, field, value, flag});
    }
    // A baby as the page saves it, with its fixed rows and fifteen custom fields.
    int addProfile(const QString &babyName, const QString &hospital, const QString &birth)
    {
        // Seeds five fixed rows and CustomFieldCount custom rows with empty content. With fifteen
        // custom fields that is 5 + 15 = 20 rows per baby, as the row-count checks expect. Custom
        // names are the baby's name plus an index, e.g. "大宝0" to "大宝14", so the names stay
        // distinct across babies.
        const int baby = t.addBaby(babyName);
        addRow(baby, ProfileFields::Reason, babyName + QStringLiteral("的缘由"));
        addRow(baby, ProfileFields::DueDate, QStringLiteral("2010/5/1"));
        addRow(baby, ProfileFields::Birth, birth);
        addRow(baby, ProfileFields::Hospital, hospital);
        addRow(baby, ProfileFields::Delivery, QStringLiteral("刨腹产"));
        for (int i = 0; i < ProfileFields::CustomFieldCount; ++i)
            addRow(baby, babyName + QString::number(i), QString(), 1);
        return baby;
    }
    // Reads one stored value, with flag telling fixed fields (0) from custom fields (1).
    QString stored(int baby, const QString &field, int flag = 0)
    {
        Query q(t.db());
        q.setSql(QStringLiteral("select neirong from xinxi where xmid = ? and mingcheng = ? and flag = ?"));
        q.open({baby, field, flag});
        return q.eof() ? QStringLiteral("<none>") : q.text(QStringLiteral("neirong"));
    }
    // Fills every profile control with known values; the reason text has surrounding spaces so
    // tests can see the page trims it.
    void fillProfile(const QString &babyName)
    {
        name()->setText(babyName);
        get<QPlainTextEdit>("RichEdit1")->setPlainText(QStringLiteral(" 平安 "));
        get<QDateEdit>("DateTimePicker1")->setDate(QDate(2026, 1, 2));
        get<QDateEdit>("DateTimePicker2")->setDate(QDate(2026, 1, 5));
        get<QTimeEdit>("DateTimePicker3")->setTime(QTime(8, 30, 15));
        get<QLineEdit>("RzEdit2")->setText(QStringLiteral("市医院"));
        get<QComboBox>("ComboBox1")->setCurrentIndex(1);
        get<QLineEdit>("RzEdit3")->setText(QStringLiteral("3.5"));
        get<QLineEdit>("RzEdit4")->setText(QStringLiteral("50"));
    }
    // Collects the grid's display text for one field, in row order.
    QStringList gridColumn(const QString &field)
    {
        QStringList values;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            values.append(grid()->displayText(r, field));
        return values;
    }
};

} // namespace

// Each slot is one test case; the _data slots feed rows to the test of the same name.
class TstProfilePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only checks that the controls exist under their object names with the expected texts. get()
    // aborts on a missing control, so the bare get calls are checks in themselves.
    void controlsCarryTheirNamesAndTexts()
    {
        PageFixture f;
        f.build();
        QCOMPARE(f.get<QToolButton>("SpeedButton1")->text(), QStringLiteral("新增宝宝"));
        QCOMPARE(f.get<QToolButton>("SpeedButton2")->text(), QStringLiteral("保存"));
        QCOMPARE(f.get<QToolButton>("SpeedButton5")->text(), QStringLiteral("保存"));
        QCOMPARE(f.get<ClickPanel>("xxms1")->caption(), QStringLiteral("浏览模式 "));
        QCOMPARE(f.get<ClickPanel>("xxms2")->caption(), QStringLiteral("修改模式 "));
        QCOMPARE(f.get<QLabel>("Image10")->toolTip(), QStringLiteral("双击更换图片"));
        for (const char *edit : {"RzEdit1", "RzEdit2", "RzEdit3", "RzEdit4"})
            f.get<QLineEdit>(edit);
        f.get<QPlainTextEdit>("RichEdit1");
        f.get<QLabel>("RzPanel79");
        const QStringList delivery{f.get<QComboBox>("ComboBox1")->itemText(0),
                                   f.get<QComboBox>("ComboBox1")->itemText(1)};
        QCOMPARE(delivery, (QStringList{QStringLiteral("自然分娩"), QStringLiteral("刨腹产")}));
        // The unit labels have no required object name, so any label with the exact text will do.
        for (const char *unit : {"kg", "cm"}) {
            bool found = false;
            for (QLabel *label : f.page->findChildren<QLabel *>())
                found = found || label->text() == QLatin1String(unit);
            QVERIFY2(found, unit);
        }
    }

    // With no baby yet, Save both creates the baby and writes its fields. Name and reason are
    // trimmed, and birth joins DateTimePicker2's date with DateTimePicker3's time.
    void firstSaveCreatesTheBabyWithFifteenEmptyFields()
    {
        PageFixture f;
        f.shown();
        QCOMPARE(f.selector()->count(), 0);
        QCOMPARE(f.grid()->model()->rowCount(), 0);
        // The spaces around the name test trimming: lookup by "小明" must find the baby.
        f.fillProfile(QStringLiteral(" 小明 "));
        f.click("SpeedButton2");

        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("数据保存成功"));
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::None);
        const int baby = f.t.dm.BabyIdByName(QStringLiteral("小明"));
        QVERIFY(baby != 0);
        QCOMPARE(f.selector()->currentText(), QStringLiteral("小明"));
        QCOMPARE(f.stored(baby, ProfileFields::Reason), QStringLiteral("平安"));
        QCOMPARE(f.stored(baby, ProfileFields::DueDate), QStringLiteral("2026/1/2"));
        QCOMPARE(f.stored(baby, ProfileFields::Birth), QStringLiteral("2026/1/5 8:30:15"));
        QCOMPARE(f.stored(baby, ProfileFields::Delivery), QStringLiteral("刨腹产"));
        QCOMPARE(f.stored(baby, ProfileFields::Weight), QStringLiteral("3.5"));
        QCOMPARE(f.stored(baby, ProfileFields::Length), QStringLiteral("50"));
        // Fifteen custom rows with empty name and content appear in the grid after the first save.
        QCOMPARE(f.gridColumn(QStringLiteral("mingcheng")), QStringList(15, QString()));
        QCOMPARE(f.gridColumn(QStringLiteral("neirong")), QStringList(15, QString()));
        QVERIFY(f.errors.isEmpty());
    }

    // After New Baby and one save, a second save must update the baby just created rather than
    // insert it again.
    void savingTwiceAfterNewBabyCreatesItOnce()
    {
        PageFixture f;
        f.addProfile(QStringLiteral("大宝"), QStringLiteral("A"), QStringLiteral("2010/5/3 8:30:05"));
        f.shown();
        // Answers yes to the confirmation that New Baby shows when a baby already exists.
        f.fakes.prompter.answers.enqueue(true);
        f.click("SpeedButton1");
        f.fillProfile(QStringLiteral("二宝"));
        f.click("SpeedButton2");
        // Changed between saves, so the second save has something new to write.
        f.get<QLineEdit>("RzEdit2")->setText(QStringLiteral("第二次"));
        f.click("SpeedButton2");

        QCOMPARE(f.t.dm.BabyNames(), (QStringList{QStringLiteral("大宝"), QStringLiteral("二宝")}));
        const int second = f.t.dm.BabyIdByName(QStringLiteral("二宝"));
        QCOMPARE(f.stored(second, ProfileFields::Hospital), QStringLiteral("第二次"));
        // 20 seeded rows for the first baby, plus the second baby's 7 fixed rows (the 5 from
        // addProfile plus weight and length) and 15 custom rows, make 42. A duplicate insert would
        // raise the count.
        QCOMPARE(f.t.count(QStringLiteral("xinxi")), 5 + 15 + 7 + 15);
        QCOMPARE(f.selector()->count(), 2);
        QCOMPARE(f.selector()->currentText(), QStringLiteral("二宝"));
        QCOMPARE(f.grid()->model()->rowCount(), 15);
    }

    // With no baby loaded, New Baby only warns. The typed name stays, and focus moves to the name
    // edit.
    void newBabyBeforeAnySaveChangesNothing()
    {
        PageFixture f;
        f.shown();
        // The page must be an active window, or focusWidget stays null and the focus check would
        // fail.
        f.page->show();
        QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
        f.name()->setText(QStringLiteral("小明"));
        // Focus is put elsewhere first, so the later check shows that the page itself moved focus
        // to the name edit.
        f.get<QToolButton>("SpeedButton2")->setFocus();
        f.click("SpeedButton1");
        QCOMPARE(f.fakes.prompter.texts(), QStringList{QStringLiteral("无需新增，在界面直接填写信息并保存就行")});
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Warning);
        QCOMPARE(f.name()->text(), QStringLiteral("小明"));
        QCOMPARE(QApplication::focusWidget(), f.name());
        QCOMPARE(f.t.count(QStringLiteral("bb")), 0);
    }

    // New Baby asks for confirmation with a warning question. "No" keeps the loaded baby; "yes"
    // clears every control.
    void newBabyAsksAndThenClearsThePage()
    {
        PageFixture f;
        f.addProfile(QStringLiteral("大宝"), QStringLiteral("A"), QStringLiteral("2010/5/3 8:30:05"));
        f.shown();
        // The first answer is no, so the page must keep showing the loaded baby.
        f.fakes.prompter.answers.enqueue(false);
        f.click("SpeedButton1");
        QVERIFY(f.fakes.prompter.shown.last().question);
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Warning);
        QVERIFY(f.fakes.prompter.last().startsWith(QStringLiteral("真的要新增宝宝吗？\r\r\n注意：")));
        QCOMPARE(f.name()->text(), QStringLiteral("大宝"));

        // The second answer is yes: every control empties, and the date pickers reset to the fake
        // clock's moment.
        f.fakes.prompter.answers.enqueue(true);
        f.click("SpeedButton1");
        QCOMPARE(f.name()->text(), QString());
        QCOMPARE(f.get<QLineEdit>("RzEdit2")->text(), QString());
        QCOMPARE(f.get<QPlainTextEdit>("RichEdit1")->toPlainText(), QString());
        QCOMPARE(f.get<QComboBox>("ComboBox1")->currentIndex(), -1);
        QCOMPARE(f.selector()->currentIndex(), -1);
        // kNow comes from the fake clock, which shows the reset reads the injected clock.
        QCOMPARE(f.get<QDateEdit>("DateTimePicker1")->date(), kNow.date());
        QCOMPARE(f.get<QTimeEdit>("DateTimePicker3")->time(), kNow.time());
        QCOMPARE(f.get<QLabel>("RzPanel79")->text(), BirthDateText(kNow));
        QCOMPARE(f.grid()->model()->rowCount(), 0);
        QVERIFY(f.errors.isEmpty());
    }

    // Each row gives the name typed over the first baby, the expected prompt and the expected list
    // of baby names afterwards.
    void nameRules_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("names");
        const QStringList unchanged{QStringLiteral("大宝"), QStringLiteral("Tom")};
        QTest::newRow("own unchanged name") << QStringLiteral("大宝") << QStringLiteral("数据保存成功") << unchanged;
        QTest::newRow("rename") << QStringLiteral("大大") << QStringLiteral("数据保存成功")
                                << QStringList{QStringLiteral("大大"), QStringLiteral("Tom")};
        QTest::newRow("other baby's name") << QStringLiteral("Tom") << QStringLiteral("已存在相同姓名的宝宝，不能保存")
                                           << unchanged;
        // "tom" is refused next to "Tom", so name clashes are found without regard to case.
        QTest::newRow("other baby's name, other case")
            << QStringLiteral("tom") << QStringLiteral("已存在相同姓名的宝宝，不能保存") << unchanged;
        // A name of only spaces counts as empty after trimming.
        QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("请填写宝宝姓名！") << unchanged;
    }
    // Starts from two seeded babies and saves the first under a new name. Only the success cases
    // change the name list and the hospital.
    void nameRules()
    {
        QFETCH(QString, newName);
        QFETCH(QString, message);
        QFETCH(QStringList, names);
        PageFixture f;
        const int first = f.addProfile(QStringLiteral("大宝"), QStringLiteral("A"), QStringLiteral("2010/5/3 8:30:05"));
        f.addProfile(QStringLiteral("Tom"), QStringLiteral("B"), QStringLiteral("2012/1/1 0:00:00"));
        f.shown();
        f.name()->setText(newName);
        f.get<QLineEdit>("RzEdit2")->setText(QStringLiteral("新医院"));
        f.click("SpeedButton2");
        QCOMPARE(f.fakes.prompter.last(), message);
        QCOMPARE(f.t.dm.BabyNames(), names);
        // Whatever the outcome, the selector still lists the first baby first and keeps it
        // selected.
        QCOMPARE(f.selector()->itemText(0), names[0]);
        QCOMPARE(f.selector()->currentIndex(), 0);
        const bool saved = message == QStringLiteral("数据保存成功");
        QCOMPARE(f.fakes.prompter.shown.last().icon, saved ? Prompter::Icon::None : Prompter::Icon::Warning);
        QCOMPARE(f.stored(first, ProfileFields::Hospital), saved ? QStringLiteral("新医院") : QStringLiteral("A"));
        // Each seeded baby has 20 rows. A successful save adds weight and length rows, which
        // addProfile does not seed: 40 + 2 = 42. A refused save leaves 40.
        QCOMPARE(f.t.count(QStringLiteral("xinxi")), 2 * (5 + 15) + (saved ? 2 : 0)); // weight, length added
    }

    // Double-clicking the avatar before any baby is saved only warns; no file dialog is asked for.
    void avatarNeedsASavedBaby()
    {
        PageFixture f;
        f.shown();
        QTest::mouseDClick(f.get<QLabel>("Image10"), Qt::LeftButton);
        QCOMPARE(f.fakes.prompter.texts(), QStringList{QStringLiteral("请先填写姓名并保存")});
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Warning);
        // captions records each file-dialog request, so an empty list means none was opened.
        QVERIFY(f.fakes.files.captions.isEmpty());
    }

    // Three double-clicks answered in turn with cancel, a non-picture file and a real picture.
    // Only the last one stores anything.
    void avatarIsCopiedRecordedAndShown()
    {
        PageFixture f;
        const int baby = f.addProfile(QStringLiteral("大宝"), QStringLiteral("A"), QStringLiteral("2010/5/3 8:30:05"));
        f.shown();
        auto *avatar = f.get<QLabel>("Image10");
        const QString notAPicture = f.t.dir.filePath(QStringLiteral("notes.png"));
        // An empty file with a picture extension, so the page must check the content and not just
        // the name.
        QFile(notAPicture).open(QIODevice::WriteOnly);
        const QString picture = f.writePicture(f.t.dir.filePath(QStringLiteral("pick/red.png")), Qt::red);
        // An empty answer stands for a cancelled dialog.
        f.fakes.files.answers.enqueue({});
        f.fakes.files.answers.enqueue({notAPicture});
        f.fakes.files.answers.enqueue({picture});

        QTest::mouseDClick(avatar, Qt::LeftButton); // cancelled
        QTest::mouseDClick(avatar, Qt::LeftButton); // not a picture
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Error);
        QCOMPARE(f.stored(baby, ProfileFields::Avatar), QStringLiteral("<none>"));
        // After the two failures only the default avatar is in the images folder, so neither
        // attempt left a copy.
        QCOMPARE(QDir(Media::imagesDir()).entryList(QDir::Files), QStringList{QStringLiteral("default.jpg")});

        QTest::mouseDClick(avatar, Qt::LeftButton);
        const QString name = f.stored(baby, ProfileFields::Avatar);
        // The copy is named with the baby id before the picked file name, e.g. id 1 and red.png
        // give "1_red.png".
        QCOMPARE(name, QStringLiteral("%1_red.png").arg(baby));
        QCOMPARE(QImage(AvatarPath(name)).pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(avatar->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(f.errors.isEmpty());
    }

    // The first show rewrites hyphen dates into the slash format, both date-only and with a time,
    // for every baby, not just the one shown. The first baby is then loaded.
    void firstShowRepairsHyphenDatesAndLoadsTheFirstBaby()
    {
        PageFixture f;
        const int first = f.t.addBaby(QStringLiteral("大宝"));
        const int second = f.t.addBaby(QStringLiteral("二宝"));
        f.addRow(first, ProfileFields::DueDate, QStringLiteral("2010-5-1"));
        f.addRow(first, ProfileFields::Birth, QStringLiteral("2010-5-3 8:30:05"));
        f.addRow(first, ProfileFields::Delivery, QStringLiteral("刨腹产"));
        f.addRow(second, ProfileFields::DueDate, QStringLiteral("2012-1-1"));
        f.addRow(second, ProfileFields::Birth, QStringLiteral("2012-1-2 23:59:59"));
        f.shown();

        // These values were stored with hyphens; reading them back proves the rewrite reached the
        // database.
        QCOMPARE(f.stored(first, ProfileFields::DueDate), QStringLiteral("2010/5/1"));
        QCOMPARE(f.stored(first, ProfileFields::Birth), QStringLiteral("2010/5/3 8:30:05"));
        QCOMPARE(f.stored(second, ProfileFields::DueDate), QStringLiteral("2012/1/1"));
        QCOMPARE(f.stored(second, ProfileFields::Birth), QStringLiteral("2012/1/2 23:59:59"));
        QCOMPARE(f.selector()->currentText(), QStringLiteral("大宝"));
        QCOMPARE(f.name()->text(), QStringLiteral("大宝"));
        QCOMPARE(f.get<QDateEdit>("DateTimePicker1")->date(), QDate(2010, 5, 1));
        QCOMPARE(f.get<QDateEdit>("DateTimePicker2")->date(), QDate(2010, 5, 3));
        QCOMPARE(f.get<QTimeEdit>("DateTimePicker3")->time(), QTime(8, 30, 5));
        QCOMPARE(f.get<QComboBox>("ComboBox1")->currentText(), QStringLiteral("刨腹产"));
        QCOMPARE(f.get<QLabel>("RzPanel79")->text(), QStringLiteral("庚寅年（虎）  2010年  三月二十"));
        QVERIFY(f.errors.isEmpty());

        // Later shows change nothing, even when the babies change behind the page.
        f.t.addBaby(QStringLiteral("三宝"));
        // A second show does not reload the selector: the baby added behind the page does not
        // appear, and the count stays 2.
        f.page->pageShown();
        QCOMPARE(f.selector()->count(), 2);
    }

    // Switching to a baby with only a birth row and one custom row empties all other controls, so
    // no value of the first baby carries over.
    void selectingABabyShowsOnlyItsProfile()
    {
        PageFixture f;
        f.addProfile(QStringLiteral("大宝"), QStringLiteral("A"), QStringLiteral("2010/5/3 8:30:05"));
        const int second = f.t.addBaby(QStringLiteral("二宝")); // saved long ago without these rows
        f.addRow(second, ProfileFields::Birth, QStringLiteral("2017/7/23 6:00:00"));
        f.addRow(second, QStringLiteral("自定义"), QStringLiteral("内容"), 1);
        f.shown();
        QCOMPARE(f.get<QLineEdit>("RzEdit2")->text(), QStringLiteral("A"));
        f.select(1);
        QCOMPARE(f.name()->text(), QStringLiteral("二宝"));
        // Empty because the second baby has no hospital row, not because the page kept an old
        // value.
        QCOMPARE(f.get<QLineEdit>("RzEdit2")->text(), QString());
        QCOMPARE(f.get<QPlainTextEdit>("RichEdit1")->toPlainText(), QString());
        QCOMPARE(f.get<QComboBox>("ComboBox1")->currentIndex(), -1);
        QCOMPARE(f.get<QLabel>("RzPanel79")->text(), QStringLiteral("丁酉年（鸡）  2017年  六月(闰)初一"));
        QCOMPARE(f.gridColumn(QStringLiteral("mingcheng")), QStringList{QStringLiteral("自定义")});
        QVERIFY(f.errors.isEmpty());
    }

    // The sex combo beside the name loads a stored value, shows no choice when none is stored and
    // saves only once a choice is made.
    void theSexSelectorBesideTheNameLoadsAndSaves()
    {
        PageFixture f;
        const int first = f.addProfile(QStringLiteral("大宝"), QStringLiteral("A"), QStringLiteral("2010/5/3 8:30:05"));
        const int second = f.addProfile(QStringLiteral("二宝"), QStringLiteral("B"), QStringLiteral("2012/5/3 8:30:05"));
        f.addRow(second, ProfileFields::BabySex, QStringLiteral("女"));
        f.shown();
        auto *sex = f.get<QComboBox>("xbComboBox1");
        QCOMPARE(sex->accessibleName(), QStringLiteral("性别"));
        QCOMPARE(sex->currentIndex(), -1); // saved before the sex existed: nothing chosen
        f.select(1);
        QCOMPARE(sex->currentText(), QStringLiteral("女"));
        // Going back to the first baby must drop the "女" loaded for the second.
        f.select(0);
        QCOMPARE(sex->currentIndex(), -1); // nothing of the other baby stays
        f.click("SpeedButton2");
        QCOMPARE(f.stored(first, ProfileFields::BabySex), QStringLiteral("<none>"));
        sex->setCurrentIndex(sex->findText(QStringLiteral("男")));
        f.click("SpeedButton2");
        QCOMPARE(f.stored(first, ProfileFields::BabySex), QStringLiteral("男"));
        QVERIFY(f.errors.isEmpty());
    }

    // Each row seeds one fixed field with a problem value. It names the error text expected while
    // loading and the refusal expected on Save; empty strings mean no error or no refusal.
    void aProfileThatDidNotLoadIsNeverSavedOver_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");   // reported while loading; empty for none
        QTest::addColumn<QString>("refusal"); // the answer to 保存; empty when it saves
        QTest::newRow("date that is no date") << ProfileFields::DueDate << QStringLiteral("不详")
                                              << QStringLiteral("预产期") << QStringLiteral("请先重新选择预产期");
        QTest::newRow("birth that is no date") << ProfileFields::Birth << QStringLiteral("2010/2/30 8:00:00")
                                               << QStringLiteral("出生日期") << QStringLiteral("请先重新选择出生日期");
        // Loads without error, and the first save stores it in the slash format as "2010/5/1".
        QTest::newRow("date of another locale") << ProfileFields::DueDate << QStringLiteral("01.05.2010")
                                                << QString() << QString();
        // A missing avatar file is reported on load but does not block saving.
        QTest::newRow("missing avatar") << ProfileFields::Avatar << QStringLiteral("gone.jpg")
                                        << QStringLiteral("找不到图片文件") << QString();
    }
    // A bad field is surrounded by good rows, so the test also shows that one bad value does not
    // stop the rest of the profile from loading. Save is refused while a date could not be read,
    // and the stored rows stay untouched until the date is picked again.
    void aProfileThatDidNotLoadIsNeverSavedOver()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QFETCH(QString, refusal);
        PageFixture f;
        const int baby = f.t.addBaby(QStringLiteral("大宝"));
        f.addRow(baby, ProfileFields::Reason, QStringLiteral("在前"));
        f.addRow(baby, field, value);
        f.addRow(baby, ProfileFields::Hospital, QStringLiteral("在后"));
        f.addRow(baby, QStringLiteral("字段"), QString(), 1);
        // Built without loading, so the first load can run inside Guarded below.
        f.build();
        // Through a Guarded handler, as the main window's navigation shows pages.
        Guarded([&] { f.page->pageShown(); })();
        // Guarded passes the load error to the top-level sink, so exactly one error is recorded
        // when one is expected.
        QCOMPARE(f.errors.size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QVERIFY2(f.errors[0].contains(error), qPrintable(f.errors[0]));
        // The rest of the profile still shows.
        QCOMPARE(f.get<QPlainTextEdit>("RichEdit1")->toPlainText(), QStringLiteral("在前"));
        QCOMPARE(f.get<QLineEdit>("RzEdit2")->text(), QStringLiteral("在后"));
        // The one custom row seeded above is the grid's only row.
        QCOMPARE(f.grid()->model()->rowCount(), 1);

        f.click("SpeedButton2");
        if (refusal.isEmpty()) {
            QCOMPARE(f.fakes.prompter.last(), QStringLiteral("数据保存成功"));
            // The other-locale due date is the only case whose stored text changes on save.
            if (field == ProfileFields::DueDate)
                QCOMPARE(f.stored(baby, field), QStringLiteral("2010/5/1"));
            else
                QCOMPARE(f.stored(baby, field), value); // 保存 never writes the avatar
            return;
        }
        QVERIFY2(f.fakes.prompter.last().contains(refusal), qPrintable(f.fakes.prompter.last()));
        QCOMPARE(f.fakes.prompter.shown.last().icon, Prompter::Icon::Warning);
        // Both the bad value and the neighbouring hospital row stay as they were, so the refused
        // save wrote nothing.
        QCOMPARE(f.stored(baby, field), value);
        QCOMPARE(f.stored(baby, ProfileFields::Hospital), QStringLiteral("在后"));

        // Once the date is chosen anew, the profile saves with it.
        if (field == ProfileFields::DueDate)
            f.get<QDateEdit>("DateTimePicker1")->setDate(QDate(2010, 4, 30));
        else
            f.get<QDateEdit>("DateTimePicker2")->setDate(QDate(2010, 2, 28));
        f.click("SpeedButton2");
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("数据保存成功"));
        // Birth is checked only by prefix, because the stored value also carries the time from
        // DateTimePicker3.
        QVERIFY(f.stored(baby, field).startsWith(field == ProfileFields::DueDate ? QStringLiteral("2010/4/30")
                                                                                : QStringLiteral("2010/2/28")));
    }

    // With the default picture deleted, loading the first baby may fail on its avatar. Selecting
    // and saving the second baby must still change only that baby's rows.
    void withoutTheDefaultPictureSelectorAndPageStillAgree()
    {
        PageFixture f;
        const int first = f.addProfile(QStringLiteral("大宝"), QStringLiteral("A"), QStringLiteral("2010/5/3 8:30:05"));
        const int second = f.addProfile(QStringLiteral("二宝"), QStringLiteral("B"), QStringLiteral("2012/1/2 6:00:00"));
        // Removed after the fixture wrote it, so the first load meets a missing default picture.
        QFile::remove(Media::defaultAvatarPath());
        f.build();
        Guarded([&] { f.page->pageShown(); })();
        // After a failed first load, choosing another baby must still load that baby into every
        // control.
        f.select(1);
        QCOMPARE(f.name()->text(), QStringLiteral("二宝"));
        QCOMPARE(f.get<QLineEdit>("RzEdit2")->text(), QStringLiteral("B"));
        f.get<QLineEdit>("RzEdit2")->setText(QStringLiteral("新医院"));
        f.click("SpeedButton2");
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("数据保存成功"));
        QCOMPARE(f.stored(second, ProfileFields::Hospital), QStringLiteral("新医院"));
        QCOMPARE(f.stored(first, ProfileFields::Hospital), QStringLiteral("A"));
        QCOMPARE(f.stored(first, ProfileFields::Birth), QStringLiteral("2010/5/3 8:30:05"));
        QVERIFY(f.errors.isEmpty());
    }

    // An 8000x6000 photo picked as the avatar is accepted without any prompt. The label then holds
    // a pixmap no larger than 150x180 and not empty.
    void aLargePhotoBecomesTheAvatarAtTheSizeShown()
    {
        PageFixture f;
        const int baby = f.addProfile(QStringLiteral("大宝"), QStringLiteral("A"), QStringLiteral("2010/5/3 8:30:05"));
        f.shown();
        QImage photo(8000, 6000, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        const QString path = f.t.dir.filePath(QStringLiteral("pick/photo.jpg"));
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(photo.save(path, "JPG", 80));
        // Frees the large image once it is saved; only the file on disk is needed.
        photo = QImage();
        f.fakes.files.answers.enqueue({path});
        QTest::mouseDClick(f.get<QLabel>("Image10"), Qt::LeftButton);
        QCOMPARE(f.fakes.prompter.texts(), QStringList());
        QCOMPARE(f.stored(baby, ProfileFields::Avatar), QStringLiteral("%1_photo.jpg").arg(baby));
        const QSize held = f.get<QLabel>("Image10")->pixmap().size();
        // A picture kept at full size would fail this bound.
        QVERIFY2(held.width() <= 150 && held.height() <= 180, qPrintable(QStringLiteral("%1x%2").arg(held.width()).arg(held.height())));
        QVERIFY(!held.isEmpty());
    }

    // Custom fields in the grid are read-only in browse mode and editable after the modify-mode
    // panel is clicked. The custom-field Save also commits a cell whose editor is still open.
    void customFieldsAreEditedOnlyInModifyMode()
    {
        PageFixture f;
        const int baby = f.addProfile(QStringLiteral("大宝"), QStringLiteral("A"), QStringLiteral("2010/5/3 8:30:05"));
        f.shown();
        QAbstractItemModel *model = f.grid()->model();
        const int nameColumn = f.t.dm.ADOQxinxi.fieldIndex(QStringLiteral("mingcheng"));
        const int valueColumn = f.t.dm.ADOQxinxi.fieldIndex(QStringLiteral("neirong"));
        // The column indexes come from the field names, so these checks do not depend on column
        // order.
        QVERIFY(!model->setData(model->index(0, nameColumn), QStringLiteral("血型")));

        // Clicking the modify-mode panel makes the grid editable.
        Q_EMIT f.get<ClickPanel>("xxms2")->clicked();
        QVERIFY(model->setData(model->index(0, nameColumn), QStringLiteral("血型")));
        // A cell still being typed into when 保存 is pressed is saved too.
        const QModelIndex cell = model->index(0, valueColumn);
        f.grid()->setCurrentIndex(cell);
        // Opens a real editor so the value sits only in the editor, not in the model, when Save is
        // pressed.
        f.grid()->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(f.grid()->indexWidget(cell));
        QVERIFY(editor);
        editor->setText(QStringLiteral("O型"));
        // SpeedButton5 saves the custom fields; the stored "O型" under the new name "血型" shows the
        // open editor was committed first.
        f.click("SpeedButton5");
        QCOMPARE(f.fakes.prompter.last(), QStringLiteral("数据保存成功"));
        QCOMPARE(f.stored(baby, QStringLiteral("血型"), 1), QStringLiteral("O型"));
        QCOMPARE(model->rowCount(), 15);

        // Back in browse mode the grid refuses edits again.
        Q_EMIT f.get<ClickPanel>("xxms1")->clicked();
        QVERIFY(!model->setData(model->index(1, valueColumn), QStringLiteral("x")));
    }

    // Changing the birth date alone rewrites the lunar text. 24 January 2020 falls in the previous
    // lunar year, so the text shows 2019.
    void birthDatePickerUpdatesTheLunarText()
    {
        PageFixture f;
        f.shown();
        f.get<QDateEdit>("DateTimePicker2")->setDate(QDate(2020, 1, 24));
        QCOMPARE(f.get<QLabel>("RzPanel79")->text(), QStringLiteral("己亥年（猪）  2019年  十二月三十"));
    }

    // A wheel notch over the selector is sent directly. Neither the selection nor the loaded baby
    // changes, so a stray scroll cannot switch babies.
    void selectorIgnoresTheMouseWheel()
    {
        PageFixture f;
        f.addProfile(QStringLiteral("大宝"), QStringLiteral("A"), QStringLiteral("2010/5/3 8:30:05"));
        f.addProfile(QStringLiteral("二宝"), QStringLiteral("B"), QStringLiteral("2010/5/3 8:30:05"));
        f.shown();
        // An angle delta of -120 is one standard notch downward.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.selector(), &wheel);
        QCOMPARE(f.selector()->currentIndex(), 0);
        QCOMPARE(f.name()->text(), QStringLiteral("大宝"));
    }
};

// Generates main() for this test class; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TstProfilePage)
#include "tst_profilepage.moc"
