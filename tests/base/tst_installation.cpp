/*
 * Checks how the installation settings file is written and read back, and how Placement decides
 * where assets and data live. writeMissing creates or completes the settings file in a folder, and
 * load reads it. The placement test points HOME, XDG_CONFIG_HOME and PIPALU_HOME at a temporary
 * root. It can put a marker beside a fake executable folder and remember a data folder before
 * calling Placement::of. The environment is put back straight after that call, before any
 * comparison can end the test early.
 */
#include "base/installation.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The installation settings file holds the database key.
class TstInstallation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // writeMissing must create the file readable and writable by its owner alone, holding the
    // default password. A second call must leave a password already in the file as it is.
    void keyFileIsOwnerOnlyAndKeepsAChosenKey()
    {
        QTemporaryDir folder;
        // With a zero mask, any group or other permission bit that the writer does not remove
        // itself would show. The old mask is restored before QVERIFY2, which returns early on
        // failure and would otherwise leave the mask at zero for the rest of the run.
        const mode_t previous = umask(0); // a careless session would make files world-readable
        QString error;
        const bool written = InstallationSettings::writeMissing(folder.path(), &error);
        umask(previous);
        QVERIFY2(written, qPrintable(error));
        const QString path = folder.filePath(InstallationSettings::fileName());
        // The User flags describe the current user and may be set together with the Owner flags.
        // Masking them off leaves exactly ReadOwner|WriteOwner only if no group or other bit is
        // set.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(InstallationSettings::load(folder.path()).databasePassword,
                 InstallationSettings::defaultDatabasePassword());

        {
            // The block destroys this QSettings so its change is written to the file before
            // writeMissing reads it again.
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue(QStringLiteral("database/password"), QStringLiteral("chosen by the family"));
        }
        QVERIFY(InstallationSettings::writeMissing(folder.path(), &error));
        QCOMPARE(InstallationSettings::load(folder.path()).databasePassword, QStringLiteral("chosen by the family"));
    }

    // Where the data and the assets are, by how the program is placed: a program folder
    // of the set-up holds both; an installed one (the marker beside the executable) reads
    // its assets where the marker says and keeps the data in PIPALU_HOME, else the folder
    // chosen at its first start, else ~/Pipalu.
    void placementOfProgramFolderAndInstalledProgram_data()
    {
        // For each row, the fixture either puts the marker beside the executable folder or leaves
        // it out.
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("home");       // PIPALU_HOME
        QTest::addColumn<QString>("remembered"); // the first start's answer
        // An absolute path is expected as it stands; a relative one is joined to root/home/, the
        // fake home folder.
        QTest::addColumn<QString>("data");       // relative to the fake home folder
        // Expected value of dataFolderChosen.
        QTest::addColumn<bool>("chosen");
        QTest::newRow("program folder") << false << QString() << QString() << QString() << true;
        QTest::newRow("program folder ignores PIPALU_HOME") << false << QStringLiteral("/elsewhere") << QString() << QString() << true;
        // Expects ~/Pipalu, reported as not chosen, for an installed program that has neither
        // PIPALU_HOME nor a remembered folder.
        QTest::newRow("installed, first start") << true << QString() << QString() << QStringLiteral("Pipalu") << false;
        QTest::newRow("installed, chosen") << true << QString() << QStringLiteral("/data/family") << QStringLiteral("/data/family") << true;
        // PIPALU_HOME takes precedence over a remembered folder.
        QTest::newRow("installed, PIPALU_HOME") << true << QStringLiteral("/mnt/usb/P") << QStringLiteral("/data/family")
                                                << QStringLiteral("/mnt/usb/P") << true;
    }
    void placementOfProgramFolderAndInstalledProgram()
    {
        QFETCH(bool, installed);
        QFETCH(QString, home);
        QFETCH(QString, remembered);
        QFETCH(QString, data);
        QFETCH(bool, chosen);
        QTemporaryDir root;
        // Only HOME is saved. XDG_CONFIG_HOME and PIPALU_HOME are unset afterwards rather than
        // restored.
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
        if (home.isEmpty())
            qunsetenv("PIPALU_HOME");
        else
            qputenv("PIPALU_HOME", home.toUtf8());
        // The executable folder is root/usr/lib/pipalu, so the marker's "../../share/pipalu"
        // resolves to root/usr/share/pipalu.
        const QString executable = root.filePath(QStringLiteral("usr/lib/pipalu"));
        QDir().mkpath(executable);
        if (installed)
            QSettings(QDir(executable).filePath(Placement::markerName()), QSettings::IniFormat)
                .setValue(QStringLiteral("assets"), QStringLiteral("../../share/pipalu"));
        QString error;
        // Remembered before Placement::of so that of() finds it. The choice is written under the
        // XDG_CONFIG_HOME set above.
        if (!remembered.isEmpty())
            QVERIFY2(Placement::rememberDataFolder(remembered, &error), qPrintable(error));

        const Placement placement = Placement::of(executable);
        qputenv("HOME", oldHome);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("PIPALU_HOME");
        QCOMPARE(placement.installed, installed);
        QCOMPARE(placement.dataFolderChosen, chosen);
        if (!installed) {
            QCOMPARE(placement.programFolder, executable + u'/');
            QCOMPARE(placement.assetsFolder, executable + u'/');
            return;
        }
        QCOMPARE(placement.assetsFolder, root.filePath(QStringLiteral("usr/share/pipalu/")));
        // Example: data "Pipalu" expects root/home/Pipalu/ and data "/data/family" expects
        // /data/family/. Every folder is compared with a trailing slash.
        const QString expected = data.startsWith(u'/') ? data : root.filePath(QStringLiteral("home/")) + data;
        QCOMPARE(placement.programFolder, expected + u'/');
        // The choice is kept in the user's configuration folder, after XDG_CONFIG_HOME.
        if (!remembered.isEmpty())
            QVERIFY(QFile::exists(root.filePath(QStringLiteral("config/Pipalu/datafolder.ini"))));
    }

    // A plain file at the folder's path makes writeMissing fail, and the error text must name the
    // settings file.
    void anUnwritableFolderIsReported()
    {
        QTemporaryDir folder;
        const QString notAFolder = folder.filePath(QStringLiteral("file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString error;
        QVERIFY(!InstallationSettings::writeMissing(notAFolder, &error));
        QVERIFY(error.contains(InstallationSettings::fileName()));
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TstInstallation)
#include "tst_installation.moc"
