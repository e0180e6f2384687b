#include "base/installation.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "storage/programlayout.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TstProgramLayout : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;

    static void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ProgramLayout layout(const QByteArray &version)
    {
        const QString assets = m_work.filePath(QStringLiteral("assets"));
        writeFile(assets + QStringLiteral("/pics/lc1.jpg"), "header " + version);
        writeFile(assets + QStringLiteral("/Wave/Normal.wav"), "sound " + version);
        writeFile(assets + QStringLiteral("/images/default.jpg"), "avatar " + version);
        writeFile(m_work.filePath(QStringLiteral("bin/pipalu")), "program " + version);
        return {m_work.filePath(QStringLiteral("Pipalu")), assets, {m_work.filePath(QStringLiteral("bin/pipalu"))}};
    }

private Q_SLOTS:
    void freshLayoutThenRelayoutKeepsData()
    {
        ProgramLayout first = layout("1");
        QString error;
        QVERIFY2(first.run(&error), qPrintable(error));
        const QDir folder(first.folder);
        for (const QString &sub : Media::topFolders())
            QVERIFY2(folder.exists(sub), qPrintable(sub));
        QCOMPARE(readFile(folder.filePath(QStringLiteral("pipalu"))), QByteArray("program 1"));
        const InstallationSettings settings = InstallationSettings::load(first.folder);
        QCOMPARE(settings.databasePassword, InstallationSettings::defaultDatabasePassword());
        QCOMPARE(QFile::permissions(folder.filePath(QStringLiteral("pipalu.ini"))) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());

        {
            TDM dm;
            QVERIFY2(dm.DataModuleCreate(folder.filePath(QStringLiteral("bbfile50.dat")), settings.databasePassword, &error),
                     qPrintable(error));
            dm.RunSql(QStringLiteral("insert into bb (xingming) values ('宝宝')"));
        }
        writeFile(folder.filePath(QStringLiteral("images/default.jpg")), "user's own avatar");
        writeFile(folder.filePath(QStringLiteral("files/pics/20260101120000/a.jpg")), "photo");
        QSettings(folder.filePath(QStringLiteral("pipalu.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("maker/url"), QStringLiteral("https://changed.example"));

        ProgramLayout second = layout("2");
        QVERIFY2(second.run(&error), qPrintable(error));
        QCOMPARE(readFile(folder.filePath(QStringLiteral("pipalu"))), QByteArray("program 2"));
        QCOMPARE(readFile(folder.filePath(QStringLiteral("pics/lc1.jpg"))), QByteArray("header 2"));
        QCOMPARE(readFile(folder.filePath(QStringLiteral("images/default.jpg"))), QByteArray("user's own avatar"));
        QCOMPARE(readFile(folder.filePath(QStringLiteral("files/pics/20260101120000/a.jpg"))), QByteArray("photo"));
        QCOMPARE(InstallationSettings::load(first.folder).makerUrl, QStringLiteral("https://changed.example"));
        TDM dm;
        QVERIFY(dm.DataModuleCreate(folder.filePath(QStringLiteral("bbfile50.dat")), settings.databasePassword, &error));
        QCOMPARE(dm.BabyNames(), QStringList{QStringLiteral("宝宝")});
    }

    void copyRules()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("in.jpg"));
        writeFile(source, "new");
        const QString target = dir.filePath(QStringLiteral("dest"));
        QDir().mkpath(target);
        writeFile(target + QStringLiteral("/in.jpg"), "old");
        QString error;
        bool copied = true;
        QVERIFY(Media::copyInto(source, target, QStringLiteral("in.jpg"), Media::IfExists::Keep, &error, &copied));
        QVERIFY(!copied);
        QCOMPARE(readFile(target + QStringLiteral("/in.jpg")), QByteArray("old"));
        QVERIFY(Media::copyInto(source, target, QStringLiteral("in.jpg"), Media::IfExists::Replace, &error, &copied));
        QVERIFY(copied);
        QCOMPARE(readFile(target + QStringLiteral("/in.jpg")), QByteArray("new"));
        // A missing folder is reported, never a silent success.
        QVERIFY(!Media::copyInto(source, dir.filePath(QStringLiteral("nofolder")), QStringLiteral("x.jpg"),
                                 Media::IfExists::Replace, &error));
        QVERIFY(error.contains(QStringLiteral("不存在")));
        QVERIFY(!Media::copyInto(dir.filePath(QStringLiteral("missing.jpg")), target, QStringLiteral("m.jpg"),
                                 Media::IfExists::Replace, &error));
    }

    void timeStampNames()
    {
        const QDateTime moment(QDate(2026, 3, 7), QTime(8, 4, 9));
        QCOMPARE(Media::timeStampName(moment), QStringLiteral("20260307080409"));
        QCOMPARE(Media::dayName(moment.date()), QStringLiteral("20260307"));
    }
};

QTEST_GUILESS_MAIN(TstProgramLayout)
#include "tst_programlayout.moc"
