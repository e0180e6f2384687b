/*
 * Drives the backup, restore, automatic-backup, incremental and check menu items of BackupWindows
 * end to end in a Qt Test class. Fake file, password and prompt services answer from queues filled
 * before each click. Each test builds a Fixture that joins a BackupFixture's database and folders
 * to an AppContext and a BackupWindows whose restart callback only counts calls. The checks then
 * look at archives on disk, at the messages the prompter recorded, and at the database after a
 * reopen. Modal windows are reached through timers that fire inside the window's own event loop,
 * either once with QTimer::singleShot or by polling with whenShown. Two tests instead start the
 * whole program through StartUp, to check the start-up path and the file menu.
 */
#include "app/startup.h"
#include "app/tform1.h"
#include "backup/asidefolders.h"
#include "backup/autobackup.h"
#include "backup/datascope.h"
#include "backup/ui/backupprogresswindow.h"
#include "backup/restic/incremental.h"
#include "backup/restic/incrementalsettings.h"
#include "backup/ui/backupwindows.h"
#include "backup/ui/snapshotwindow.h"
#include "backup/ui/passworddialog.h"
#include "tests/backup/backupfixture.h"
#include "tests/support/fakeservices.h"
#include "tests/support/fakeshell.h"
#include "widgets/appcontext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/stat.h>

// Runs act on the first window of type W that shows modally (progress windows may come first).
template <typename W>
inline void whenShown(const std::function<void(W *)> &act)
{
    // The timer has no parent because it must outlive this call: it keeps polling inside the modal
    // loop the caller is about to enter, and it frees itself with deleteLater once the window is
    // found.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Windows of any other type fail the cast, and the poll tries again on the next tick; if
        // no W ever shows, the timer keeps running.
        if (auto *window = qobject_cast<W *>(QApplication::activeModalWidget())) {
            // Stopping before act runs means act is called at most once, even if act itself spins
            // the event loop.
            timer->stop();
            timer->deleteLater();
            act(window);
        }
    });
    // Polls every 20 ms, but a tick can only be handled while an event loop spins, which here is
    // the modal loop opened by the caller's click.
    timer->start(20);
}


// The backup menu items driven through fake services on a real database and real
// archives; the progress window runs its job on a thread as in the program.
class TstBackupWindows : public QObject
{
    Q_OBJECT

    struct Fixture : BackupFixture
    {
        // The windows take answers from these fakes in the order they ask: file choices,
        // passwords, then yes/no prompts. The fakes record every message shown, for the checks.
        FakeServices fake;
        FakeShell shell;
        // Members are built in declaration order after the base, so fake and the base's database
        // already exist here, and context exists before windows below.
        AppContext context{t.dm, fake.services(), {TempDatabase::key(), QString()}};
        int restarts = 0;
        // The restart callback only counts, so a test can see that a restore asked for a restart
        // without the program actually restarting.
        BackupWindows windows{context, shell, [this] { ++restarts; }};

        // Lists plain and hidden files of the target folder, so a finished archive and a leftover
        // partial file would both show; subfolders are not listed.
        QStringList archives() const { return QDir(target.path()).entryList(QDir::Files | QDir::Hidden); }
    };

private Q_SLOTS:
    // One folder pick and one password are queued, and the backup finishes before BackupDataClick
    // returns, so the archive can be checked right after.
    void backupFromTheMenuWritesOneArchive()
    {
        Fixture f;
        f.fake.files.answers.enqueue({f.target.path()});
        f.fake.passwords.answers.enqueue(QStringLiteral("gui-pass-123"));
        f.windows.BackupDataClick();
        // The expected name is built from the fixture clock's time, which keeps it the same on
        // every run.
        const QString name = DataScope::archiveName(f.clock.now());
        QCOMPARE(f.archives(), QStringList{name});
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        QVERIFY(f.fake.prompter.last().contains(name));
        // The summary must state the file count that the fixture's data gives.
        QVERIFY2(f.fake.prompter.last().contains(QStringLiteral("共 8 个文件")), qPrintable(f.fake.prompter.last()));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Information);
    }

    void backupThatLeftFilesOutNamesThem()
    {
        Fixture f;
        // A named pipe in the data's files folder must be reported as left out by name, while the
        // backup still writes its single archive and ends with a warning icon.
        QCOMPARE(::mkfifo(QFile::encodeName(QDir(f.folder()).filePath(QStringLiteral("files/pics/pipe"))).constData(), 0644), 0);
        f.fake.files.answers.enqueue({f.target.path()});
        f.fake.passwords.answers.enqueue(QStringLiteral("gui-pass-123"));
        f.windows.BackupDataClick();
        QCOMPARE(f.archives().size(), 1);
        QCOMPARE(f.fake.prompter.shown.size(), 1);
        const QString text = f.fake.prompter.last();
        // The path must be followed by the full-width bracket that opens the reason.
        QVERIFY2(text.contains(QStringLiteral("有 1 个文件没有备份")) && text.contains(QStringLiteral("files/pics/pipe（")),
                 qPrintable(text));
        QCOMPARE(f.fake.prompter.shown.last().icon, Prompter::Icon::Warning);
    }

    void cancelInTheProgressWindowLeavesNoFile()
    {
        Fixture f;
        f.fake.files.answers.enqueue({f.target.path()});
        f.fake.passwords.answers.enqueue(QStringLiteral("gui-pass-123"));
        // The window is taken before the click so the hook can be set; the job calls workerHook
        // with each progress report on its own thread.
        BackupProgressWindow *window = f.windows.progressWindow();
        bool clicked = false;
        // The job waits at its first file until the click has reached it, so the test
        // does not race the writer.
        window->workerHook = [&](const JobProgress &p) {
            // Only the first Writing report acts; every later report returns at once.
            if (p.phase != JobProgress::Phase::Writing || clicked)
                return;
            clicked = true;
            // Queued so that the click runs on the GUI thread that owns the button, not on the
            // worker thread that calls this hook.
            QMetaObject::invokeMethod(window->cancelButton(), &QPushButton::click, Qt::QueuedConnection);
            // Blocks the worker until the cancel handler has disabled the button, so the job's
            // next step already sees the cancel.
            while (window->cancelButton()->isEnabled())
                QThread::msleep(1);
        };
        f.windows.BackupDataClick();
        QVERIFY(clicked);
        QVERIFY(f.archives().isEmpty());
        QVERIFY(f.fake.prompter.shown.isEmpty()); // a cancel is no error
    }

    void restoreFromTheMenuRestartsOnTheRestoredData()
    {
        Fixture f;
        // A backup is made first, then a later row is added, so that after the restore only the
        // earlier baby name may remain.
        QVERIFY(f.backUp().ok());
        f.t.dm.RunSql(QStringLiteral("insert into bb (xingming) values ('后来的宝宝')"));
        f.fake.files.answers.enqueue({f.archivePath()});
        f.fake.passwords.answers.enqueue(f.password);
        // Answers the restore confirmation, which must be a question that names the backup's time.
        f.fake.prompter.answers.enqueue(true);
        f.windows.RestoreDataClick();
        QCOMPARE(f.restarts, 1);
        QVERIFY(f.fake.prompter.shown.at(0).question);
        QVERIFY(f.fake.prompter.shown.at(0).text.contains(QStringLiteral("2026-03-14 20:15")));
        // The last message names the folder that keeps the data from before the restore; its name
        // carries the clock's date and time.
        QVERIFY2(f.fake.prompter.last().contains(QStringLiteral("恢复前的数据_20260314_201530")), qPrintable(f.fake.prompter.last()));
        QVERIFY(!f.t.dm.isConnected()); // the program starts again instead
        QString error;
        // The restore leaves the database closed, so the test reopens it with the same key to read
        // the restored rows.
        QVERIFY(f.t.dm.DataModuleCreate(f.t.path(), TempDatabase::key(), &error));
        QCOMPARE(f.t.dm.BabyNames(), QStringList{QStringLiteral("小明")});
    }

    // Old data is offered for deletion once the restored data has been used, only the
    // folders of old data go, and only after the parent says yes.
    void restoreWindowDeletesTheOldDataAfterAConfirmation_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("not used yet") << false << false;
        QTest::newRow("used, parent says no") << true << false;
        QTest::newRow("used, parent says yes") << true << true;
    }
    void restoreWindowDeletesTheOldDataAfterAConfirmation()
    {
        QFETCH(bool, used);
        QFETCH(bool, confirmed);
        Fixture f;
        const QDir program(f.folder());
        // An aside folder with one file in it is created; in the row where it is not used, it is
        // marked as not yet used, and its delete button must then stay disabled.
        f.write(QStringLiteral("恢复前的数据_20260301_101010/files/pics/a.jpg"), "old");
        if (!used)
            AsideFolders::markNotYetUsed(f.folder(), QStringLiteral("恢复前的数据_20260301_101010"));
        // A file whose name starts like the aside folders must survive, because only their folders
        // are removed.
        f.write(QStringLiteral("恢复前的数据的说明.txt"), "not a folder of ours");
        // Read only when the delete button is clicked; in the "not used yet" row this answer is
        // never read.
        f.fake.prompter.answers.enqueue(confirmed);
        bool enabled = false;
        QString shownText;
        // Runs inside the restore window's modal loop, which opens before any backup file is asked
        // for because old data exists.
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(window);
            QCOMPARE(window->objectName(), QStringLiteral("RestoreWindow"));
            shownText = window->findChild<QLabel *>(QStringLiteral("RestoreOldData"))->text();
            auto *remove = window->findChild<QPushButton *>(QStringLiteral("RestoreDeleteOldData"));
            enabled = remove->isEnabled();
            // Delete asks the prompter for confirmation; otherwise reject closes the window so
            // that RestoreDataClick returns.
            if (enabled)
                remove->click();
            else
                window->reject();
        });
        f.windows.RestoreDataClick();
        QCOMPARE(enabled, used);
        QVERIFY2(shownText.contains(QStringLiteral("恢复前的数据_20260301_101010")), qPrintable(shownText));
        QVERIFY(f.fake.files.captions.isEmpty()); // no backup file asked for
        // The folder is gone only in the row where it was both used and confirmed.
        QCOMPARE(program.exists(QStringLiteral("恢复前的数据_20260301_101010")), !(used && confirmed));
        QVERIFY(program.exists(QStringLiteral("恢复前的数据的说明.txt")));
        if (used)
            QVERIFY(f.fake.prompter.shown.at(0).question);
    }

    // The program's start after a restore killed in its swap finishes it before the
    // database is opened, says so, and runs on the restored data.
    void startAfterAKilledRestoreRunsOnTheRestoredData()
    {
        BackupFixture f;
        QVERIFY(f.backUp().ok());
        f.t.addBaby(QStringLiteral("后来的宝宝"));
        f.t.db().close();
        // Leaves the folder as it would be after a restore killed during its renames, and the call
        // must return 9.
        QCOMPARE(restoreKilledAtRename(f, 5, false), 9);
        // Writes the database password into the installation settings so that StartUp can open the
        // database with the test key.
        QSettings(QDir(f.folder()).filePath(InstallationSettings::fileName()), QSettings::IniFormat)
            .setValue(QStringLiteral("database/password"), TempDatabase::key());
        FakeServices fake;
        StartUp app(fake.services());
        app.createWindows();
        QVERIFY(!fake.prompter.shown.isEmpty());
        // The first recorded message must be the one about the finished restore, naming the aside
        // folder.
        const QString message = fake.prompter.shown.first().text;
        QVERIFY2(message.contains(QStringLiteral("程序用的是备份中的数据")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("恢复前的数据_20260314_201530")));
        QVERIFY(app.dataModule().isConnected());
        QCOMPARE(app.dataModule().BabyNames(), QStringList{QStringLiteral("小明")});
        // Once the program has started on the restored data, the aside folder is already listed as
        // deletable.
        QCOMPARE(AsideFolders::deletable(f.folder()), QStringList{QStringLiteral("恢复前的数据_20260314_201530")});
    }

    void refusedRestoreKeepsTheProgramRunning_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        // An empty password column means the right password is used. In the "user says no" row the
        // confirmation is declined, and the empty message skips the final check.
        QTest::newRow("wrong password") << "wrong-password" << true << "密码不正确";
        QTest::newRow("user says no") << "" << false << "";
    }
    void refusedRestoreKeepsTheProgramRunning()
    {
        QFETCH(QString, password);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.backUp().ok());
        f.t.dm.RunSql(QStringLiteral("insert into bb (xingming) values ('后来的宝宝')"));
        // A digest of the whole program folder taken before the attempt; it must be identical
        // afterwards, so a refused restore leaves no file added or changed.
        const auto before = treeDigest(f.folder());
        f.fake.files.answers.enqueue({f.archivePath()});
        f.fake.passwords.answers.enqueue(password.isEmpty() ? f.password : password);
        f.fake.prompter.answers.enqueue(answer);
        f.windows.RestoreDataClick();
        // A refused restore neither restarts nor closes the database, and both babies are still
        // there.
        QCOMPARE(f.restarts, 0);
        QVERIFY(f.t.dm.isConnected());
        QCOMPARE(f.t.dm.BabyNames().size(), 2);
        QCOMPARE(treeDigest(f.folder()), before);
        if (!message.isEmpty())
            QVERIFY2(f.fake.prompter.last().contains(message), qPrintable(f.fake.prompter.last()));
    }

    void automaticBackupRunsOnceADay()
    {
        Fixture f;
        AutoBackupSettings settings;
        settings.enabled = true;
        settings.folder = f.target.path();
        settings.password = QStringLiteral("auto-pass-99");
        QVERIFY(settings.save(f.folder(), nullptr));
        // The first call of the day writes one archive, whose name comes from archiveName with
        // true as its second argument.
        f.windows.RunAutoBackupIfDue();
        QCOMPARE(f.archives(), QStringList{DataScope::archiveName(f.clock.now(), true)});
        // One hour later is still the same day, so no second archive is written, and lastDone
        // holds today.
        f.clock.advanceSeconds(3600);
        f.windows.RunAutoBackupIfDue();
        QCOMPARE(f.archives().size(), 1);
        QCOMPARE(AutoBackupSettings::load(f.folder()).lastDone, f.clock.today());
        // A day later the backup is due again and a second archive appears; neither run shows a
        // message.
        f.clock.advanceSeconds(24 * 3600);
        f.windows.RunAutoBackupIfDue();
        QCOMPARE(f.archives().size(), 2);
        QVERIFY(f.fake.prompter.shown.isEmpty());
    }

    void automaticBackupSettingsDialogKeepsTheStoredPassword()
    {
        Fixture f;
        f.fake.files.answers.enqueue({f.target.path()});
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QCheckBox *>(QStringLiteral("AutoBackupEnabled"))->setChecked(true);
            // Browse takes the folder answer that was queued before the dialog opened.
            dialog->findChild<QPushButton *>(QStringLiteral("AutoBackupBrowse"))->click();
            dialog->findChild<QLineEdit *>(QStringLiteral("AutoBackupPassword"))->setText(QStringLiteral("auto-pass-99"));
            dialog->findChild<QLineEdit *>(QStringLiteral("AutoBackupPasswordRepeat"))->setText(QStringLiteral("auto-pass-99"));
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        f.windows.AutoBackupClick();
        AutoBackupSettings saved = AutoBackupSettings::load(f.folder());
        QVERIFY(saved.enabled);
        QCOMPARE(saved.folder, f.target.path());
        QCOMPARE(saved.password, QStringLiteral("auto-pass-99"));

        // Shown again: the password boxes stay empty, and OK keeps the stored one.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("AutoBackupPassword"))->text().isEmpty());
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        f.windows.AutoBackupClick();
        QCOMPARE(AutoBackupSettings::load(f.folder()).password, QStringLiteral("auto-pass-99"));
        QVERIFY(f.fake.prompter.shown.isEmpty());
    }

    void incrementalSettingsMakeTheRepositoryAndExitBacksUpOnceADay()
    {
        Fixture f;
        // Only the parent folder exists; pressing OK must create the restic repository at the
        // chosen path.
        const QString repo = f.target.filePath(QStringLiteral("usb/Pipalu"));
        QDir().mkpath(f.target.filePath(QStringLiteral("usb")));
        f.fake.files.answers.enqueue({repo});
        whenShown<QDialog>([](QDialog *dialog) {
            dialog->findChild<QCheckBox *>(QStringLiteral("IncrementalEnabled"))->setChecked(true);
            dialog->findChild<QPushButton *>(QStringLiteral("IncrementalBrowse"))->click();
            dialog->findChild<QLineEdit *>(QStringLiteral("IncrementalPassword"))->setText(QStringLiteral("inc-pass-123"));
            dialog->findChild<QLineEdit *>(QStringLiteral("IncrementalPasswordRepeat"))->setText(QStringLiteral("inc-pass-123"));
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        f.windows.AutoBackupClick();
        QVERIFY2(f.fake.prompter.shown.isEmpty(), qPrintable(f.fake.prompter.last()));
        const IncrementalSettings saved = IncrementalSettings::load(f.folder());
        QVERIFY(saved.enabled);
        QCOMPARE(saved.folder, repo);
        QVERIFY(QFileInfo::exists(repo + QStringLiteral("/config"))); // a restic repository

        // Two calls on the same day must leave exactly one snapshot, with lastDone set to today.
        f.windows.RunAutoBackupIfDue();
        f.windows.RunAutoBackupIfDue();
        QList<Incremental::Snapshot> snapshots;
        QVERIFY(Incremental::ListSnapshots(saved.repository(f.folder()), saved.password, false, &snapshots).ok());
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(IncrementalSettings::load(f.folder()).lastDone, f.clock.today());
        QVERIFY2(f.fake.prompter.shown.isEmpty(), qPrintable(f.fake.prompter.last()));

        // 检查备份, the quick way.
        f.fake.prompter.choices.enqueue(Prompter::Answer::No);
        f.windows.CheckBackupClick();
        QVERIFY2(f.fake.prompter.last().startsWith(QStringLiteral("备份完好")), qPrintable(f.fake.prompter.last()));
    }

    void restoreListsTheSnapshotsAndBringsOneBack()
    {
        Fixture f;
        IncrementalSettings settings;
        settings.folder = f.target.filePath(QStringLiteral("repo"));
        settings.password = QStringLiteral("inc-pass-123");
        // With incremental settings saved and no file answer queued, the restore goes through the
        // snapshot window.
        QVERIFY(settings.save(f.folder(), nullptr));
        JobControl control;
        // A snapshot is made directly before the extra row is added, so restoring it must bring
        // back only the first baby.
        QVERIFY(Incremental::RunBackup({f.folder(), &f.t.db(), settings.repository(f.folder()), settings.password},
                                       control).ok());
        f.t.dm.RunSql(QStringLiteral("insert into bb (xingming) values ('后来的宝宝')"));
        int listed = -1;
        whenShown<SnapshotWindow>([&listed](SnapshotWindow *window) {
            auto *list = window->findChild<QTreeWidget *>(QStringLiteral("SnapshotList"));
            listed = list->topLevelItemCount();
            // Column 1 holds the snapshot's size and must not be empty.
            QVERIFY(!list->topLevelItem(0)->text(1).isEmpty()); // its size
            window->findChild<QPushButton *>(QStringLiteral("SnapshotRestore"))->click();
        });
        // Answers the restore confirmation that follows the snapshot window's restore button.
        f.fake.prompter.answers.enqueue(true);
        f.windows.RestoreDataClick();
        QCOMPARE(listed, 1);
        QCOMPARE(f.restarts, 1);
        QVERIFY2(f.fake.prompter.last().contains(QStringLiteral("恢复前的数据_20260314_201530")), qPrintable(f.fake.prompter.last()));
        QString error;
        QVERIFY(f.t.dm.DataModuleCreate(f.t.path(), TempDatabase::key(), &error));
        QCOMPARE(f.t.dm.BabyNames(), QStringList{QStringLiteral("小明")});
    }

    void newPasswordMustBeTypedTwiceAndLongEnough_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("too short") << "short" << "short" << false;
        QTest::newRow("different") << "long-enough-1" << "long-enough-2" << false;
        QTest::newRow("good") << "long-enough-1" << "long-enough-1" << true;
    }
    void newPasswordMustBeTypedTwiceAndLongEnough()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, accepted);
        // A New-mode dialog with 8 as its last argument. Under it "short" (5 characters) is
        // refused, and so are two different 13-character passwords, while two matching
        // 13-character ones are accepted.
        PasswordDialog dialog(PasswordDialog::Mode::New, QStringLiteral("设置备份密码"), 8);
        // keyClicks types through the edits' normal signals, so the OK button's enabled state is
        // recomputed just as it would be for typing.
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("Password")), first);
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("PasswordRepeat")), second);
        QCOMPARE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled(), accepted);
    }

    void fileMenuHoldsTheBackupItemsBeforeItsSeparator()
    {
        BackupFixture f;
        f.t.db().close();
        QSettings(QDir(f.folder()).filePath(InstallationSettings::fileName()), QSettings::IniFormat)
            .setValue(QStringLiteral("database/password"), TempDatabase::key());
        FakeServices fake;
        StartUp app(fake.services());
        app.createWindows();
        auto *file = app.mainWindow().findChild<QToolButton *>(QStringLiteral("ToolButton1"));
        QStringList items;
        // Separators become "-", so the expected list shows that every backup item sits before the
        // separator and only the exit item after it.
        for (QAction *action : file->menu()->actions())
            items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(items, (QStringList{QStringLiteral("登录设置"), QStringLiteral("修改用户名密码"), QStringLiteral("备份数据…"),
                                     QStringLiteral("恢复数据…"), QStringLiteral("备份设置…"), QStringLiteral("检查备份"),
                                     QStringLiteral("导入照片…"), QStringLiteral("制作纪念册…"),
                                     QStringLiteral("-"),
                                     QStringLiteral("退出")}));
        // Clears the messages from start-up, so that only what the action causes is left to see.
        fake.prompter.clear();
        // Triggering the menu action must reach the backup's folder choice, which is recognised by
        // its caption.
        app.mainWindow().findChild<QAction *>(QStringLiteral("BackupData"))->trigger();
        QCOMPARE(fake.files.captions, QStringList{QStringLiteral("选择保存备份的文件夹")});
    }
};

// QTEST_MAIN sets up the application object that the widgets and modal loops above need.
QTEST_MAIN(TstBackupWindows)
#include "tst_backupwindows.moc"
