/*
 * Tests the first-start question of where data is kept: AskDataFolder driven by a fake file
 * chooser and prompter, the remembered answer read back through Placement, and
 * FolderProposalDialog on its own. init() points HOME and XDG_CONFIG_HOME into one temporary root
 * before every test and removes the remembered file, so no test sees another's answer or the real
 * user's settings. Cancelling must leave nothing behind, and a folder that cannot be made is
 * refused with a message and proposed again for correction.
 */
#include "app/datafolderquestion.h"
#include "base/installation.h"
#include "tests/support/fakeservices.h"
#include "widgets/folderproposaldialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The first start of an installed Pipalu: where the data is kept.
class TstDataFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // Where the answer is expected to be stored, under the redirected config home.
    QString rememberedFile() const { return m_root.filePath(QStringLiteral("config/Pipalu/datafolder.ini")); }

private Q_SLOTS:
    void init()
    {
        // init() runs before each test slot; QDir::home() follows HOME on Unix, so proposals and
        // created folders stay inside the temporary root.
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("config")).toUtf8());
        // Cleared so that a value in the environment running the tests takes no part in the
        // answer.
        qunsetenv("PIPALU_HOME");
        QFile::remove(rememberedFile());
    }

    void theAnswerIsRememberedAndUsedNextTime()
    {
        FakeServices fakes;
        const QString chosen = m_root.filePath(QStringLiteral("disk/宝宝的数据"));
        fakes.files.answers.enqueue({chosen});
        // The chosen folder comes back unchanged as the answer.
        QCOMPARE(AskDataFolder(fakes.files, fakes.prompter), std::optional<QString>(chosen));
        QCOMPARE(fakes.files.captions, QStringList{QStringLiteral("数据保存在：")});
        // The proposal offered is a folder inside the redirected home.
        QCOMPARE(fakes.files.proposals, QStringList{QDir::home().filePath(QStringLiteral("Pipalu"))});
        // The chosen folder is created before it is returned.
        QVERIFY(QDir(chosen).exists());

        const QString executable = m_root.filePath(QStringLiteral("usr/lib/pipalu"));
        // A folder standing for an installed program's location, with a marker file inside it.
        QDir().mkpath(executable);
        QFile marker(QDir(executable).filePath(Placement::markerName()));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        // The marker is written with an assets line, as an installed copy's marker would carry.
        marker.write("assets=../../share/pipalu\n");
        marker.close();
        // A later start reading the marker finds the remembered folder; programFolder carries a
        // trailing slash.
        const Placement next = Placement::of(executable);
        QVERIFY(next.dataFolderChosen);
        QCOMPARE(next.programFolder, chosen + u'/');
    }

    void cancellingWritesNothing()
    {
        FakeServices fakes;
        // With no queued answer the fake chooser cancels, and the question returns nullopt.
        QCOMPARE(AskDataFolder(fakes.files, fakes.prompter), std::nullopt);
        QVERIFY(!QFile::exists(rememberedFile()));
        // Cancelling neither remembers anything nor creates the proposed folder.
        QVERIFY(!QDir::home().exists(QStringLiteral("Pipalu")));
        QVERIFY(fakes.prompter.shown.isEmpty());
    }

    // A folder that cannot be made is refused in words, and the question comes again
    // with that folder in it, to be corrected.
    void aFolderThatCannotBeMadeIsAskedAgain()
    {
        FakeServices fakes;
        // A plain file is created here so that a folder path below it cannot be made.
        const QString file = m_root.filePath(QStringLiteral("a-file"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // mkpath fails here because a file stands where a folder has to be.
        const QString impossible = file + QStringLiteral("/Pipalu");
        const QString fine = m_root.filePath(QStringLiteral("fine"));
        fakes.files.answers.enqueue({impossible});
        fakes.files.answers.enqueue({fine});
        QCOMPARE(AskDataFolder(fakes.files, fakes.prompter), std::optional<QString>(fine));
        // Exactly one refusal is shown, for the first answer only.
        QCOMPARE(fakes.prompter.shown.size(), 1);
        QVERIFY(fakes.prompter.last().contains(QStringLiteral("不能把数据保存在")));
        // The second proposal is the refused path itself, so the user can correct it rather than
        // retype it.
        QCOMPARE(fakes.files.proposals.value(1), impossible);
    }

    void theDialogProposesTakesTypedAndBrowsedFolders()
    {
        FakeFileChooser files;
        // Built with the caption and the folder it proposes; folder() gives the proposal until
        // something changes it.
        FolderProposalDialog dialog(files, QStringLiteral("数据保存在："), QStringLiteral("/home/u/Pipalu"));
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("FolderEdit"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("OkButton"));
        QCOMPARE(dialog.folder(), QStringLiteral("/home/u/Pipalu"));
        files.answers.enqueue({QStringLiteral("/media/usb")});
        // Browse opens the chooser with the dialog's own caption and takes its answer.
        dialog.findChild<QPushButton *>(QStringLiteral("BrowseButton"))->click();
        QCOMPARE(files.captions, QStringList{QStringLiteral("数据保存在：")});
        QCOMPARE(dialog.folder(), QStringLiteral("/media/usb"));
        // Cancelling the chooser keeps what was there.
        dialog.findChild<QPushButton *>(QStringLiteral("BrowseButton"))->click();
        QCOMPARE(dialog.folder(), QStringLiteral("/media/usb"));
        edit->setText(QStringLiteral("~/孩子/Pipalu/"));
        // A leading "~" becomes the home path and the trailing slash is dropped.
        QCOMPARE(dialog.folder(), QDir::homePath() + QStringLiteral("/孩子/Pipalu"));
        edit->setText(QStringLiteral("  "));
        // Text of spaces only counts as no folder, so OK is disabled.
        QVERIFY(!ok->isEnabled());
    }
};

// QTEST_MAIN runs each private slot, with init() before each one.
QTEST_MAIN(TstDataFolder)
#include "tst_datafolder.moc"
