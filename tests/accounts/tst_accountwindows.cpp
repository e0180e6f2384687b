/*
 * Tests the account windows as a user would drive them. Text is typed into named boxes and named
 * buttons are clicked. Any modal window a blocking call opens is handled by a ModalDriver through
 * a queue of actions. Each test builds a Fixture: a fresh TempDatabase with, by default, the first
 * account already stored, fake services and shell, and the AccountWindows under test. Checks go
 * through the fake prompter's recorded messages, the stored settings and the Account calls.
 */
#include "accounts/account.h"
#include "accounts/md5.h"
#include "accounts/ui/accountsetupwindow.h"
#include "accounts/ui/accountwindows.h"
#include "accounts/ui/tform29.h"
#include "accounts/ui/tform30.h"
#include "accounts/ui/tform31.h"
#include "accounts/ui/tform32.h"
#include "base/dateformats.h"
#include "tests/accounts/modaldriver.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/fakeshell.h"
#include "tests/support/tempdatabase.h"
#include "widgets/appcontext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kName = QStringLiteral("妈妈");
const QString kPassword = QStringLiteral("宝宝2026");

// The account windows over a fresh database, as the main window would have them.
struct Fixture
{
    // Members are built in declaration order. t must exist before context takes its dm, and
    // context before windows, so this order has to stay.
    FakeClock clock;
    TempDatabase t;
    FakeServices fakes;
    FakeShell shell;
    AppContext context{t.dm, fakes.services(), InstallationSettings{}};
    AccountWindows windows{context, shell};

    // Pass false to keep the database without a password, as on a first start.
    explicit Fixture(bool withAccount = true)
    {
        if (withAccount)
            Account::SetUpFirstAccount(t.dm, kName, kPassword);
    }
    FakePrompter &prompter() { return fakes.prompter; }
    QString setting(const QString &name) { return t.dm.ReadSetting(name); }
};

QLineEdit *edit(QWidget *window, const char *name)
{
    auto *e = window->findChild<QLineEdit *>(QLatin1String(name));
    // A missing widget name ends the whole run with its name instead of dereferencing a null
    // pointer.
    if (!e)
        qFatal("no text box %s", name);
    return e;
}

void click(QWidget *window, const char *buttonName)
{
    auto *b = window->findChild<QAbstractButton *>(QLatin1String(buttonName));
    if (!b)
        qFatal("no button %s", buttonName);
    b->click();
}

// Types into the named boxes of window and presses its button.
void fillAndClick(QWidget *window, const QList<QPair<const char *, QString>> &boxes, const char *button)
{
    // setText only fills the boxes. Nothing happens until the button is clicked.
    for (const auto &[box, text] : boxes)
        edit(window, box)->setText(text);
    click(window, button);
}

ModalDriver::Action confirmWith(const QString &password)
{
    // Fills Form31's password box and presses its confirm button. If the password is wrong, the
    // window stays open.
    return [password](QDialog *form31) { fillAndClick(form31, {{"RzEdit1", password}}, "RzBitBtn1"); };
}

ModalDriver::Action cancelCheck()
{
    // Rejecting Form31 counts as the user cancelling the check.
    return [](QDialog *form31) { form31->reject(); };
}

} // namespace

// The login window, the first-start window, the login settings, the password check and
// the account change, driven as a user would.
class TstAccountWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the date format so that DateSep() is "-". cleanup restores the default after each
    // test.
    void init() { DateFormats::setForTesting(QStringLiteral("yyyy-M-d"), QStringLiteral("H:mm:ss")); }
    void cleanup() { DateFormats::setForTesting({}, {}); }

    void loginAcceptsOnlyTheAccountsNameAndPassword();
    void firstShowFillsInAndLogsInByItself_data();
    void firstShowFillsInAndLogsInByItself();
    void afterLogOutNothingIsFilledInOrAutomatic();
    void aLoginWithinHalfASecondEndsTheFirstShowTimer();
    void exitAsksTheMainWindowAndCloseIsRefused();
    void firstStartChoosesTheAccountBeforeTheLogin();
    void firstStartIsSkippedOnceThereIsAPassword();
    void passwordCheckConfirmsOnlyTheAccountsPassword();
    void loginSettingsAskForThePasswordOncePerShowing();
    void loginSettingsLoadTheStoredValues();
    void accountChangeOfTheNameOnly();
    void accountChangeOfNameAndPassword();
    void accountChangeRefusesBadInput_data();
    void accountChangeRefusesBadInput();
};

void TstAccountWindows::loginAcceptsOnlyTheAccountsNameAndPassword()
{
    Fixture f;
    TForm29 *login = f.windows.loginWindow();
    login->show();
    // A wrong name and a wrong password get the same message, so the user cannot tell which was
    // wrong.
    fillAndClick(login, {{"Edit1", QStringLiteral("MAMA妈妈")}, {"Edit2", kPassword}}, "SpeedButton1");
    fillAndClick(login, {{"Edit1", kName}, {"Edit2", QStringLiteral("宝宝2027")}}, "SpeedButton1");
    QCOMPARE(f.prompter().texts(), QStringList(2, QStringLiteral("用户名或密码有误")));
    QCOMPARE(f.prompter().shown.last().icon, Prompter::Icon::Error);
    QVERIFY(login->isVisible());
    // After a failure, focus returns to the name box and neither box is cleared.
    QCOMPARE(login->focusWidget(), edit(login, "Edit1"));
    QCOMPARE(edit(login, "Edit2")->text(), QStringLiteral("宝宝2027")); // both boxes stay as typed

    f.prompter().clear();
    // Blanks and a tab around both the name and the password are trimmed, so this login succeeds
    // and accepts the dialog.
    fillAndClick(login, {{"Edit1", QStringLiteral(" 妈妈 ")}, {"Edit2", QStringLiteral("  宝宝2026\t")}}, "SpeedButton1");
    QVERIFY(f.prompter().shown.isEmpty());
    QVERIFY(!login->isVisible());
    QCOMPARE(login->result(), int(QDialog::Accepted));
    QCOMPARE(edit(login, "Edit2")->echoMode(), QLineEdit::Password);
}

void TstAccountWindows::firstShowFillsInAndLogsInByItself_data()
{
    QTest::addColumn<QString>("lieJu");
    QTest::addColumn<QString>("autoLogin");
    QTest::addColumn<bool>("accountRows");
    QTest::addColumn<QString>("filledName");
    QTest::addColumn<bool>("loggedIn");
    // dluLieJu fills in the stored name and dluAuto logs in by itself. Each works without the
    // other. With the admin table empty, there is no name to fill in.
    QTest::newRow("fill in") << "1" << "0" << true << kName << false;
    QTest::newRow("neither") << "0" << "0" << true << QString() << false;
    QTest::newRow("automatic only") << "0" << "1" << true << QString() << true;
    QTest::newRow("both") << "1" << "1" << true << kName << true;
    QTest::newRow("fill in, account table empty") << "1" << "0" << false << QString() << false;
}

void TstAccountWindows::firstShowFillsInAndLogsInByItself()
{
    QFETCH(QString, lieJu);
    QFETCH(QString, autoLogin);
    QFETCH(bool, accountRows);
    QFETCH(QString, filledName);
    QFETCH(bool, loggedIn);
    Fixture f;
    f.t.dm.WriteSetting(QStringLiteral("dluLieJu"), lieJu);
    f.t.dm.WriteSetting(QStringLiteral("dluAuto"), autoLogin);
    if (!accountRows)
        f.t.dm.RunSql(QStringLiteral("delete from admin"));

    TForm29 *login = f.windows.loginWindow();
    auto *timer1 = login->findChild<QTimer *>(QStringLiteral("Timer1"));
    login->show();
    // DateSep() is already set right after the first show.
    QCOMPARE(DateSep(), QStringLiteral("-"));
    // The first show starts Timer1 for 500 ms. QTRY_VERIFY waits until the timer stops, after
    // firing once.
    QVERIFY(timer1->isActive());
    QCOMPARE(timer1->interval(), 500);
    QVERIFY(login->isVisible()); // nothing happens before the half second
    QTRY_VERIFY(!timer1->isActive());

    QCOMPARE(edit(login, "Edit1")->text(), filledName);
    // When the name is filled in, focus moves on to the password box.
    if (!filledName.isEmpty())
        QCOMPARE(login->focusWidget(), edit(login, "Edit2"));
    QCOMPARE(login->isVisible(), !loggedIn);
    QVERIFY(f.prompter().shown.isEmpty());
}

void TstAccountWindows::afterLogOutNothingIsFilledInOrAutomatic()
{
    Fixture f;
    f.t.dm.WriteSetting(QStringLiteral("dluAuto"), QStringLiteral("1"));
    ModalDriver driver;
    // dluAuto is 1, so this first showLogin returns without any modal action.
    f.shell.hooks().showLogin(); // returns after the automatic login
    TForm29 *login = f.windows.loginWindow();
    QVERIFY(!login->isVisible());
    QCOMPARE(edit(login, "Edit1")->text(), kName);

    edit(login, "Edit1")->setText(QStringLiteral("typed"));
    edit(login, "Edit2")->setText(QStringLiteral("left over"));
    DateFormats::setForTesting(QStringLiteral("yyyy/M/d"), QStringLiteral("H:mm:ss"));
    // Clears the login password, so the next showLogin shows the window again.
    f.shell.hooks().clearLoginPassword(); // 注销
    driver.expect(QStringLiteral("Form29"), [&](QDialog *w) {
        // Waits well past the 500 ms timer. The window stays open, so the second showing neither
        // fills in nor logs in by itself. The typed name is kept and only the password box is
        // cleared.
        QTest::qWait(900);
        QVERIFY(w->isVisible());
        QCOMPARE(edit(w, "Edit1")->text(), QStringLiteral("typed"));
        QCOMPARE(edit(w, "Edit2")->text(), QString());
        fillAndClick(w, {{"Edit1", kName}, {"Edit2", kPassword}}, "SpeedButton1");
    });
    f.shell.hooks().showLogin();
    QVERIFY(driver.done());
    QVERIFY(!login->isVisible());
    // DateSep() keeps "-" although the format now uses "/", so it is computed on the first show
    // only.
    QCOMPARE(DateSep(), QStringLiteral("-")); // computed once, on the first show
}

void TstAccountWindows::aLoginWithinHalfASecondEndsTheFirstShowTimer()
{
    Fixture f;
    f.t.dm.WriteSetting(QStringLiteral("dluAuto"), QStringLiteral("1"));
    TForm29 *login = f.windows.loginWindow();
    login->show();
    // A login before the timer fires must stop the timer. Otherwise, at the re-show below, the
    // pending timeout would log in automatically and hide the window.
    fillAndClick(login, {{"Edit1", kName}, {"Edit2", kPassword}}, "SpeedButton1");
    QVERIFY(!login->isVisible());
    login->show(); // 注销 at once
    QTest::qWait(800);
    QVERIFY(login->isVisible());
}

void TstAccountWindows::exitAsksTheMainWindowAndCloseIsRefused()
{
    Fixture f;
    TForm29 *login = f.windows.loginWindow();
    login->show();
    // The exit button hands the question to the shell. The fake shell answers No, so the window
    // stays.
    click(login, "SpeedButton2");
    QCOMPARE(f.shell.exitRequests, 1);
    QVERIFY(login->isVisible()); // the main window's question was answered No

    // Neither close() nor Escape closes the login window. Only a login or the shell's exit can end
    // it.
    QVERIFY(!login->close());
    QTest::keyClick(login, Qt::Key_Escape);
    QVERIFY(login->isVisible());
    QVERIFY(login->windowFlags().testFlag(Qt::FramelessWindowHint));
}

void TstAccountWindows::firstStartChoosesTheAccountBeforeTheLogin()
{
    Fixture f(false);
    ModalDriver driver;
    driver.expect(QStringLiteral("AccountSetupWindow"), [&](QDialog *w) {
        // The setup window refuses to close. The three tries that follow fail in turn on an empty
        // name, different passwords and a character with no GBK form, and nothing is stored.
        QVERIFY(!w->close()); // no way around the choice
        fillAndClick(w, {{"NameEdit", QString()}, {"PasswordEdit", kPassword}, {"AgainEdit", kPassword}}, "OkButton");
        fillAndClick(w, {{"NameEdit", kName}, {"PasswordEdit", kPassword}, {"AgainEdit", QStringLiteral("宝宝")}},
                     "OkButton");
        fillAndClick(w, {{"PasswordEdit", QStringLiteral("宝宝😀")}, {"AgainEdit", QStringLiteral("宝宝😀")}},
                     "OkButton");
        QVERIFY(!Account::HasPassword(f.t.dm));
        // Its exit button also goes through the shell. The answer is No, so the window stays.
        click(w, "ExitButton");
        QVERIFY(w->isVisible());
        // A padded password against an unpadded repeat is accepted, because both are trimmed
        // before they are compared.
        fillAndClick(w, {{"PasswordEdit", QStringLiteral(" ") + kPassword}, {"AgainEdit", kPassword}}, "OkButton");
    });
    driver.expect(QStringLiteral("Form29"), [&](QDialog *w) {
        fillAndClick(w, {{"Edit1", kName}, {"Edit2", kPassword}}, "SpeedButton1");
    });
    f.shell.hooks().showLogin();

    QVERIFY(driver.done());
    QCOMPARE(driver.handled, QStringList({QStringLiteral("AccountSetupWindow"), QStringLiteral("Form29")}));
    // Messages in order: three refusals, then the success message.
    QCOMPARE(f.prompter().texts(), QStringList({QStringLiteral("用户名或密码都不能为空"),
                                               QStringLiteral("密码前后输入不一致，请重新输入"),
                                               Account::ProblemText(Account::NewAccountProblem::UnusableCharacter),
                                               QStringLiteral("用户名密码设置成功")}));
    QCOMPARE(f.shell.exitRequests, 1);
    QVERIFY(Account::CanLogIn(f.t.dm, kName, kPassword));
    // Setup fills the single existing row, so only one admin row exists.
    QCOMPARE(f.t.count(QStringLiteral("admin")), 1);
}

void TstAccountWindows::firstStartIsSkippedOnceThereIsAPassword()
{
    Fixture f;
    // AccountSetupWindow is refused, so it would be recorded as unexpected if it opened while an
    // account exists.
    ModalDriver driver({QStringLiteral("AccountSetupWindow")});
    driver.expect(QStringLiteral("Form29"), [&](QDialog *w) {
        fillAndClick(w, {{"Edit1", kName}, {"Edit2", kPassword}}, "SpeedButton1");
    });
    f.shell.hooks().showLogin();
    QVERIFY(driver.done());
    QVERIFY(driver.unexpected.isEmpty());
}

void TstAccountWindows::passwordCheckConfirmsOnlyTheAccountsPassword()
{
    Fixture f;
    TForm31 *check = f.windows.passwordCheck();
    // Both the flag and the box start dirty. show() must clear them.
    check->PasswordConfirmed = true;
    edit(check, "RzEdit1")->setText(QStringLiteral("stale"));
    check->show();
    QVERIFY(!check->PasswordConfirmed);
    QCOMPARE(edit(check, "RzEdit1")->text(), QString());

    fillAndClick(check, {{"RzEdit1", QStringLiteral("nope")}}, "RzBitBtn1");
    QCOMPARE(f.prompter().texts(), QStringList{QStringLiteral("密码有误")});
    QVERIFY(check->isVisible());
    QVERIFY(!check->PasswordConfirmed);

    // A password with a leading blank is trimmed and accepted. The check then sets
    // PasswordConfirmed and hides.
    fillAndClick(check, {{"RzEdit1", QStringLiteral(" ") + kPassword}}, "RzBitBtn1");
    QVERIFY(check->PasswordConfirmed);
    QVERIFY(!check->isVisible());
}

void TstAccountWindows::loginSettingsAskForThePasswordOncePerShowing()
{
    Fixture f;
    TForm30 *settings = f.windows.loginSettings();
    auto *lieJu = settings->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    auto *autoLogin = settings->findChild<QCheckBox *>(QStringLiteral("CheckBox2"));
    ModalDriver driver({QStringLiteral("Form31")});
    settings->show();
    // The password check is one shared window. The settings window sets its title here, and the
    // account change sets a different one.
    QCOMPARE(f.windows.passwordCheck()->windowTitle(), QStringLiteral("请输入密码验证"));

    // Cancelled check: the box goes back, nothing is stored.
    driver.expect(QStringLiteral("Form31"), cancelCheck());
    // Only mouse clicks ask for the password. A cancelled check puts the box back and leaves the
    // stored value at "0".
    QTest::mouseClick(autoLogin, Qt::LeftButton);
    QVERIFY(!autoLogin->isChecked());
    QCOMPARE(f.setting(QStringLiteral("dluAuto")), QStringLiteral("0"));

    // Confirmed once: this change and the next ones are stored without asking again.
    driver.expect(QStringLiteral("Form31"), confirmWith(kPassword));
    // The confirmed check covers this change and every later one while the window stays shown.
    // handled.size() of 2 counts only the cancelled check and this one.
    QTest::mouseClick(autoLogin, Qt::LeftButton);
    QCOMPARE(f.setting(QStringLiteral("dluAuto")), QStringLiteral("1"));
    QTest::mouseClick(lieJu, Qt::LeftButton);
    QCOMPARE(f.setting(QStringLiteral("dluLieJu")), QStringLiteral("0"));
    QTest::mouseClick(autoLogin, Qt::LeftButton);
    QCOMPARE(f.setting(QStringLiteral("dluAuto")), QStringLiteral("0"));
    QCOMPARE(driver.handled.size(), 2);

    // The keyboard changes the look only.
    lieJu->setFocus();
    // The space key toggles the box on screen but does not store the change.
    QTest::keyClick(lieJu, Qt::Key_Space);
    QVERIFY(lieJu->isChecked());
    QCOMPARE(f.setting(QStringLiteral("dluLieJu")), QStringLiteral("0"));

    // A new showing asks again, and reloads the boxes from the store.
    settings->hide();
    // Hiding and showing again reloads the boxes from the store and forgets the earlier
    // confirmation.
    settings->show();
    QVERIFY(!lieJu->isChecked());
    driver.expect(QStringLiteral("Form31"), confirmWith(kPassword));
    QTest::mouseClick(lieJu, Qt::LeftButton);
    QCOMPARE(f.setting(QStringLiteral("dluLieJu")), QStringLiteral("1"));
    QVERIFY(driver.done());
    QVERIFY(driver.unexpected.isEmpty());
    QVERIFY(f.prompter().shown.isEmpty());
}

void TstAccountWindows::loginSettingsLoadTheStoredValues()
{
    Fixture f;
    f.t.dm.WriteSetting(QStringLiteral("dluLieJu"), QStringLiteral("0"));
    // A stored "2" also shows the box checked. Loading does not rewrite it to "1".
    f.t.dm.WriteSetting(QStringLiteral("dluAuto"), QStringLiteral("2"));
    TForm30 *settings = f.windows.loginSettings();
    settings->show();
    QVERIFY(!settings->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isChecked());
    QVERIFY(settings->findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->isChecked());
    // Loading writes nothing back.
    QCOMPARE(f.setting(QStringLiteral("dluAuto")), QStringLiteral("2"));
}

void TstAccountWindows::accountChangeOfTheNameOnly()
{
    Fixture f;
    TForm32 *change = f.windows.accountChange();
    ModalDriver driver({QStringLiteral("Form31")});
    change->show();
    // The name box starts with the stored name.
    QCOMPARE(edit(change, "RzEdit1")->text(), kName);
    QCOMPARE(f.windows.passwordCheck()->windowTitle(), QStringLiteral("请输入旧密码验证"));

    driver.expect(QStringLiteral("Form31"), cancelCheck());
    // With the password boxes empty, only the name changes. Cancelling the old-password check
    // shows the failure message and leaves the name as it was.
    fillAndClick(change, {{"RzEdit1", QStringLiteral("爸爸")}}, "RzBitBtn1");
    QCOMPARE(f.prompter().last(), QStringLiteral("用户名密码修改失败"));
    QCOMPARE(f.prompter().shown.last().icon, Prompter::Icon::Error);
    QCOMPARE(Account::FirstUserName(f.t.dm), kName);

    driver.expect(QStringLiteral("Form31"), confirmWith(kPassword));
    // The new name is still in the box. After the check, the name alone changes and the window
    // stays open.
    click(change, "RzBitBtn1");
    QCOMPARE(f.prompter().last(), QStringLiteral("用户名修改成功"));
    QCOMPARE(f.prompter().shown.last().icon, Prompter::Icon::Information);
    QVERIFY(change->isVisible());
    QVERIFY(Account::CanLogIn(f.t.dm, QStringLiteral("爸爸"), kPassword));
    QVERIFY(!Account::CanLogIn(f.t.dm, kName, kPassword));
    QVERIFY(driver.done());
}

void TstAccountWindows::accountChangeOfNameAndPassword()
{
    Fixture f;
    TForm32 *change = f.windows.accountChange();
    ModalDriver driver({QStringLiteral("Form31")});
    change->show();
    driver.expect(QStringLiteral("Form31"), [](QDialog *w) {
        // A wrong old password shows "密码有误" and leaves Form31 open, so both tries happen within
        // one action.
        fillAndClick(w, {{"RzEdit1", QStringLiteral("wrong")}}, "RzBitBtn1"); // retried without limit
        fillAndClick(w, {{"RzEdit1", kPassword}}, "RzBitBtn1");
    });
    // A padded new password against an unpadded repeat is accepted after trimming.
    fillAndClick(change, {{"RzEdit2", QStringLiteral(" New密码 ")}, {"RzEdit3", QStringLiteral("New密码")}}, "RzBitBtn1");
    QCOMPARE(f.prompter().texts(), QStringList({QStringLiteral("密码有误"), QStringLiteral("用户名密码修改成功")}));
    QVERIFY(Account::CanLogIn(f.t.dm, kName, QStringLiteral("New密码")));
    QVERIFY(!Account::PasswordMatches(f.t.dm, kPassword));

    // Within the same showing the old password is not asked for again.
    fillAndClick(change, {{"RzEdit2", QStringLiteral("third")}, {"RzEdit3", QStringLiteral("third")}}, "RzBitBtn1");
    QCOMPARE(f.prompter().last(), QStringLiteral("用户名密码修改成功"));
    QVERIFY(Account::PasswordMatches(f.t.dm, QStringLiteral("third")));
    QCOMPARE(driver.handled.size(), 1);
    QVERIFY(driver.unexpected.isEmpty());

    // The login window takes only the new password.
    TForm29 *login = f.windows.loginWindow();
    login->show();
    // The login window keeps the name typed earlier. Only the newest password is accepted.
    fillAndClick(login, {{"Edit1", kName}, {"Edit2", QStringLiteral("New密码")}}, "SpeedButton1");
    QVERIFY(login->isVisible());
    fillAndClick(login, {{"Edit2", QStringLiteral("third")}}, "SpeedButton1");
    QVERIFY(!login->isVisible());
}

void TstAccountWindows::accountChangeRefusesBadInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString empty = QStringLiteral("用户名或密码都不能为空");
    QTest::newRow("no name") << QString() << QStringLiteral("pw") << QStringLiteral("pw") << empty << "RzEdit1";
    // A blanks-only name counts as empty. So does a repeat with no password ("repeat only").
    QTest::newRow("no name, no password") << QStringLiteral("  ") << QString() << QString() << empty << "RzEdit1";
    QTest::newRow("repeat only") << kName << QString() << QStringLiteral("pw") << empty << "RzEdit1";
    QTest::newRow("differ") << kName << QStringLiteral("pw") << QStringLiteral("pw2")
                            << QStringLiteral("密码前后输入不一致，请重新输入") << "RzEdit2";
    QTest::newRow("not writable in GBK") << kName << QStringLiteral("¥¥") << QStringLiteral("¥¥")
                                         << Account::ProblemText(Account::NewAccountProblem::UnusableCharacter)
                                         << "RzEdit2";
}

void TstAccountWindows::accountChangeRefusesBadInput()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Fixture f;
    TForm32 *change = f.windows.accountChange();
    // The input is checked before any password check. Form31 is refused, so if it opened it would
    // be recorded, and the account must stay unchanged.
    ModalDriver driver({QStringLiteral("Form31")}); // nothing may ask for the password
    change->show();
    fillAndClick(change, {{"RzEdit1", name}, {"RzEdit2", password}, {"RzEdit3", again}}, "RzBitBtn1");
    QCOMPARE(f.prompter().texts(), QStringList{message});
    QCOMPARE(f.prompter().shown.last().icon, Prompter::Icon::Error);
    QCOMPARE(change->focusWidget()->objectName(), focus);
    QVERIFY(driver.unexpected.isEmpty());
    QVERIFY(Account::CanLogIn(f.t.dm, kName, kPassword));
}

// QTEST_MAIN provides the QApplication these windows need.
QTEST_MAIN(TstAccountWindows)
#include "tst_accountwindows.moc"
