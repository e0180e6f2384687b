#include "base/installation.h"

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
    void keyFileIsOwnerOnlyAndKeepsAChosenKey()
    {
        QTemporaryDir folder;
        const mode_t previous = umask(0); // a careless session would make files world-readable
        QString error;
        const bool written = InstallationSettings::writeMissing(folder.path(), &error);
        umask(previous);
        QVERIFY2(written, qPrintable(error));
        const QString path = folder.filePath(InstallationSettings::fileName());
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(InstallationSettings::load(folder.path()).databasePassword,
                 InstallationSettings::defaultDatabasePassword());

        {
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue(QStringLiteral("database/password"), QStringLiteral("chosen by the family"));
        }
        QVERIFY(InstallationSettings::writeMissing(folder.path(), &error));
        QCOMPARE(InstallationSettings::load(folder.path()).databasePassword, QStringLiteral("chosen by the family"));
    }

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

QTEST_GUILESS_MAIN(TstInstallation)
#include "tst_installation.moc"
