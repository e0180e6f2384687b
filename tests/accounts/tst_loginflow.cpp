#include "accounts/account.h"
#include "accounts/ui/accountwindows.h"
#include "accounts/ui/tform29.h"
#include "app/tform1.h"
#include "base/toplevel.h"
#include "tests/accounts/modaldriver.h"
#include "tests/support/fakeclock.h"
#include "tests/support/fakeservices.h"
#include "tests/support/tempdatabase.h"
#include "widgets/appcontext.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The account windows under the real main window: start-up, 注销 and 退出.
class TstLoginFlow : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        FakeClock clock;
        TempDatabase t;
        FakeServices fakes;
        AppContext context{t.dm, fakes.services(), InstallationSettings{}};
        TForm1 form{context};
        AccountWindows windows{context, form};

        Fixture()
        {
            QDir(t.dir.path()).mkpath(QStringLiteral("pics"));
            QImage header(60, 10, QImage::Format_RGB32);
            header.fill(Qt::darkRed);
            header.save(t.dir.filePath(QStringLiteral("pics/lc1.jpg")));
        }
        void click(const char *toolButton) { form.findChild<QToolButton *>(QLatin1String(toolButton))->click(); }
    };

    static ModalDriver::Action logIn(const QString &name, const QString &password)
    {
        return [name, password](QDialog *w) {
            w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(name);
            w->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(password);
            w->findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
        };
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Pipalu")); }

    void withoutADatabaseTheLoginFollowsWithoutMoreMessages()
    {
        // Start-up has already said why the database did not open; the login window
        // still guards the main window and reports nothing of its own.
        FakeClock clock;
        TDM dm; // never connected
        FakeServices fakes;
        AppContext context{dm, fakes.services(), InstallationSettings{}};
        TForm1 form{context};
        AccountWindows windows{context, form};
        QStringList reported;
        SetTopLevelErrorSink([&](const QString &text) { reported.append(text); });
        ModalDriver driver;
        driver.expect(QStringLiteral("Form29"), [](QDialog *w) {
            QMetaObject::invokeMethod(w->findChild<QTimer *>(QStringLiteral("Timer1")), "timeout"); // the auto-fill tick
            w->accept();
        });
        form.show();
        QTRY_VERIFY(driver.done());
        QVERIFY(driver.unexpected.isEmpty());
        SetTopLevelErrorSink({});
        QCOMPARE(reported + fakes.prompter.texts(), QStringList());
    }

    void startUpLogOutAndExit()
    {
        Fixture f;
        ModalDriver driver;
        const QString name = QStringLiteral("妈妈");
        const QString password = QStringLiteral("pw 2026");

        // First start: the account is chosen, then the ordinary login follows.
        driver.expect(QStringLiteral("AccountSetupWindow"), [&](QDialog *w) {
            w->findChild<QLineEdit *>(QStringLiteral("NameEdit"))->setText(name);
            w->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"))->setText(password);
            w->findChild<QLineEdit *>(QStringLiteral("AgainEdit"))->setText(password);
            w->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        });
        driver.expect(QStringLiteral("Form29"), [&](QDialog *w) {
            QTest::qWait(700); // the name is filled in after half a second
            QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), name);
            logIn(name, password)(w);
        });
        f.form.show();
        QTRY_VERIFY(driver.done());
        QVERIFY(!f.windows.loginWindow()->isVisible());
        QVERIFY(Account::CanLogIn(f.t.dm, name, password));
        QCOMPARE(f.fakes.prompter.texts(), QStringList{QStringLiteral("用户名密码设置成功")});
        f.fakes.prompter.clear();

        // 注销 from another page: home page first, then the login with an empty password box.
        f.form.showPage(QStringLiteral("tsNev3"));
        driver.expect(QStringLiteral("Form29"), [&](QDialog *w) {
            QCOMPARE(f.form.currentPageName(), QStringLiteral("tsNev10"));
            QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(), QString());
            f.fakes.prompter.answers.enqueue(false);
            w->findChild<QPushButton *>(QStringLiteral("SpeedButton2"))->click(); // 退出, then No
            QVERIFY(w->isVisible());
            logIn(name, password)(w);
        });
        f.windows.loginWindow()->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(password);
        f.click("ToolButton5");
        QVERIFY(driver.done());
        QCOMPARE(f.fakes.prompter.texts(), QStringList{QStringLiteral("真的要退出Pipalu吗？")});
        QVERIFY(f.form.isVisible());

        // The file menu's dialogs open from the main window's hooks.
        driver.expect(QStringLiteral("Form30"), [](QDialog *w) { w->reject(); });
        f.click("ToolButton1");
        driver.expect(QStringLiteral("Form32"), [](QDialog *w) { w->reject(); });
        f.form.hooks().showAccountChange();
        QCOMPARE(driver.handled.mid(3), QStringList({QStringLiteral("Form30"), QStringLiteral("Form32")}));

        // 退出, then Yes: the login window lets go and the program ends. Qt quits only
        // from a running application event loop, so this part runs inside one.
        driver.expect(QStringLiteral("Form29"), [&](QDialog *w) {
            f.fakes.prompter.answers.enqueue(true);
            w->findChild<QPushButton *>(QStringLiteral("SpeedButton2"))->click();
        });
        QTimer::singleShot(0, &f.form, [&] { f.click("ToolButton5"); });
        QTimer::singleShot(20000, &f.form, [] { QCoreApplication::exit(1); }); // the program did not end
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(driver.done());
        QVERIFY(driver.unexpected.isEmpty());
        QVERIFY(!f.windows.loginWindow()->isVisible());
        QVERIFY(!f.form.isVisible());
    }
};

QTEST_MAIN(TstLoginFlow)
#include "tst_loginflow.moc"
