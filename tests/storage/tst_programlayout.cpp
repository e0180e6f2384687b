/*
 * Tests how a program folder is laid out and opened. The layout run copies the assets and the
 * program, writes pipalu.ini and makes the encrypted database; PrepareDataFolder sets up the data
 * folder of an installed program; the media helpers build paths and copy files. Every folder lives
 * under one temporary work directory owned by the test object. layout() writes version-tagged
 * asset and program files and returns a ProgramLayout aimed at them, and laidOut() also runs it.
 * Database tests compare the bbfile50.dat* files before and after, to show that a failed open or
 * relayout wrote nothing.
 */
#include "base/installation.h"
#include "storage/datamodule.h"
#include "storage/mediafolders.h"
#include "storage/programlayout.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TstProgramLayout : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;

    // Every group and other bit; any of them set on an entry the layout made fails the open-umask
    // test.
    static constexpr QFile::Permissions kOthers{QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                | QFile::WriteOther | QFile::ExeOther};

    static void writeFile(const QString &path, const QByteArray &content)
    {
        // Parent folders are made first, so a nested path like cache/thumbs/ab/entry.jpg can be
        // written in one call.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // On failure QVERIFY returns only from this helper; the failure is recorded, but the
        // calling test carries on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as empty, so a content compare fails instead of the
        // helper stopping.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Contents carry the version, so after a relayout a compare shows which run's copy is in
    // place: layout("2") gives "program 2" and "header 2". Repeated calls rewrite the same asset
    // files under the work directory.
    ProgramLayout layout(const QByteArray &version)
    {
        const QString assets = m_work.filePath(QStringLiteral("assets"));
        writeFile(assets + QStringLiteral("/pics/lc1.jpg"), "header " + version);
        writeFile(assets + QStringLiteral("/Wave/Normal.wav"), "sound " + version);
        writeFile(assets + QStringLiteral("/images/default.jpg"), "avatar " + version);
        writeFile(m_work.filePath(QStringLiteral("bin/pipalu")), "program " + version);
        // Brace order is folder, assets folder, program files, as the later uses of assetsFolder
        // and programFiles show; the folder defaults to work/Pipalu.
        return {m_work.filePath(QStringLiteral("Pipalu")), assets, {m_work.filePath(QStringLiteral("bin/pipalu"))}};
    }

    // A folder already laid out once, with its key in pipalu.ini.
    ProgramLayout laidOut(const QString &name)
    {
        // Uses version 1 assets, then moves the target to the named folder so callers do not share
        // a folder.
        ProgramLayout l = layout("1");
        l.folder = m_work.filePath(name);
        QString error;
        // qFatal rather than QVERIFY, because QVERIFY can only be used in a function returning
        // void.
        if (!l.run(&error))
            qFatal("layout failed: %s", qPrintable(error));
        return l;
    }

    // Reads back the database password that the layout recorded in the folder's pipalu.ini.
    static QString key(const ProgramLayout &l) { return InstallationSettings::load(l.folder).databasePassword; }

    // The files of the database and its logs in folder, with their contents.
    static QMap<QString, QByteArray> databaseFiles(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        // The wildcard also catches side files that start with the database name, such as
        // bbfile50.dat.new, so a comparison notices new files as well as changed bytes.
        for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("bbfile50.dat*")}, QDir::Files))
            files.insert(f.fileName(), readFile(f.filePath()));
        return files;
    }

private Q_SLOTS:
    // kind chooses how the database file is spoiled; cause is text that the error must contain,
    // both from opening the file and from a relayout over it.
    void unopenableDatabaseIsNeverRewritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("empty file") << "empty" << QStringLiteral("文件是空的");
        QTest::newRow("cut short") << "truncated" << QStringLiteral("文件不完整");
        QTest::newRow("wrong key") << "wrongkey" << QStringLiteral("数据库密码不正确");
        QTest::newRow("text file") << "text" << QStringLiteral("已损坏");
        QTest::newRow("unencrypted database") << "plain" << QStringLiteral("不是 Pipalu 的数据库文件");
        QTest::newRow("no tables") << "notables" << QStringLiteral("没有任何数据表");
        QTest::newRow("newer version") << "newer" << QStringLiteral("更新版本");
    }
    void unopenableDatabaseIsNeverRewritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        // Starts from a real laid-out database, so the truncated and wrong-key cases work on
        // genuine encrypted bytes.
        const ProgramLayout l = laidOut(QStringLiteral("unopenable-") + kind);
        const QString path = QDir(l.folder).filePath(QStringLiteral("bbfile50.dat"));
        QByteArray bytes = readFile(path);
        // Removed so that the database built in the last branch is created fresh at the same path.
        QFile::remove(path);
        if (kind == QLatin1String("empty")) {
            bytes.clear();
        } else if (kind == QLatin1String("truncated")) {
            // Keeps the first 1500 bytes: a file that starts validly but is cut off.
            bytes.truncate(1500);
        } else if (kind == QLatin1String("text")) {
            bytes = QByteArray("our family's notes\n").repeated(100);
        } else if (kind != QLatin1String("wrongkey")) {
            Database db;
            db.open(path, kind == QLatin1String("plain") ? QString() : key(l), Database::OpenMode::CreateIfMissing);
            if (kind == QLatin1String("plain"))
                db.exec(QStringLiteral("create table bb (xingming text)"));
            else if (kind == QLatin1String("newer"))
                db.exec(QStringLiteral("PRAGMA user_version = 99"));
            db.close();
            // The bytes are taken and the file removed, so every kind ends with the same single
            // write back to the path.
            bytes = readFile(path);
            QFile::remove(path);
        }
        writeFile(path, bytes);
        const QString usedKey = kind == QLatin1String("wrongkey") ? QStringLiteral("another key") : key(l);
        // Taken after the spoiled file is in place; both later compares must find exactly these
        // files and bytes.
        const QMap<QString, QByteArray> before = databaseFiles(l.folder);

        TDM dm;
        QString error;
        // The open must fail, name the cause and leave the module disconnected.
        QVERIFY(!dm.DataModuleCreate(path, usedKey, &error));
        QVERIFY2(error.contains(cause), qPrintable(error));
        QVERIFY(!dm.isConnected());
        QCOMPARE(databaseFiles(l.folder), before);

        // A relayout takes its key from pipalu.ini, so the other key is stored there too; the
        // layout then meets the same mismatch.
        if (kind == QLatin1String("wrongkey"))
            QSettings(QDir(l.folder).filePath(QStringLiteral("pipalu.ini")), QSettings::IniFormat)
                .setValue(QStringLiteral("database/password"), usedKey);
        // A relayout over a database it cannot open must fail, not replace it, and leave every
        // database file as it was.
        QVERIFY(!l.run(&error));
        QVERIFY2(error.contains(cause), qPrintable(error));
        QCOMPARE(databaseFiles(l.folder), before);
    }

    void missingDatabaseIsNotCreatedByTheProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bbfile50.dat"));
        TDM dm;
        QString error;
        QVERIFY(!dm.DataModuleCreate(path, QStringLiteral("k"), &error));
        QVERIFY2(error.contains(QStringLiteral("找不到数据库文件")), qPrintable(error));
        // Hidden is included so that a journal or dot file left by the failed open would also
        // show.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void openProblemsReadAsAdvice()
    {
        // Causes the structure of a test machine cannot show (the tests run as root).
        const QString path = QStringLiteral("/media/stick/Pipalu/bbfile50.dat");
        QVERIFY(OpenProblemText(OpenProblem::FolderNotWritable, QStringLiteral("/media/stick/Pipalu"))
                    .contains(QStringLiteral("不能写入")));
        QVERIFY(OpenProblemText(OpenProblem::FileNotWritable, path).contains(QStringLiteral("只读")));
        // For Other, the low-level error text is carried into the message.
        QVERIFY(OpenProblemText(OpenProblem::Other, path, QStringLiteral("disk I/O error")).contains(QStringLiteral("disk I/O error")));
    }

    void interruptedLayoutLeavesNothingASecondOneAccepts()
    {
        // The layout is killed at moments spread over its run; whatever it left, the
        // next layout ends with a database that opens, and no database file was ever
        // readable by others, even with a umask that would allow it.
        const ProgramLayout model = layout("1");
        // The tool process inherits umask 0, so only the layout's own handling can keep the
        // database files private.
        const mode_t oldMask = ::umask(0);
        // Delays 0, 6, up to 90 ms give 16 runs, each into its own folder.
        for (int delay = 0; delay <= 90; delay += 6) {
            const QString folder = m_work.filePath(QStringLiteral("killed-%1").arg(delay));
            QProcess tool;
            tool.start(QStringLiteral(PIPALU_LAYOUT_BIN), QStringList{folder, model.assetsFolder} + model.programFiles);
            QVERIFY(tool.waitForStarted());
            QTest::qSleep(delay);
            // On Unix, kill sends SIGKILL, so the tool gets no chance to tidy up what it has
            // written.
            tool.kill();
            tool.waitForFinished();
            for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("bbfile50.dat*")}, QDir::Files)) {
                // Only read and write bits of group and others are checked, not execute.
                QVERIFY2(!(f.permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::WriteGroup)),
                         qPrintable(f.fileName()));
            }
            // A copy of the model with the same assets and program, run into whatever the killed
            // tool left.
            ProgramLayout again = model;
            again.folder = folder;
            QString error;
            QVERIFY2(again.run(&error), qPrintable(QStringLiteral("after %1 ms: ").arg(delay) + error));
            TDM dm;
            QVERIFY2(dm.DataModuleCreate(QDir(folder).filePath(QStringLiteral("bbfile50.dat")), key(again), &error),
                     qPrintable(error));
            // The second run must not leave the temporary .new file behind.
            QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("bbfile50.dat.new"))));
        }
        ::umask(oldMask);
    }

    void underAnOpenUmaskEverythingMadeIsTheOwnersOnly()
    {
        // Collects the root and every entry below it that has any group or other bit set; an empty
        // list means everything is owner-only.
        const auto othersMay = [](const QString &root) {
            QStringList open;
            if (QFileInfo(root).permissions() & kOthers)
                open.append(root);
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                if (it.fileInfo().permissions() & kOthers)
                    open.append(it.filePath());
            }
            return open;
        };
        const mode_t oldMask = ::umask(0);
        // The layout tool: the program folder, its media folders, assets, settings, database.
        const ProgramLayout model = layout("1");
        // The source program is readable and executable by others, so copying its mode would carry
        // those bits; the copy must drop them but keep owner execute.
        QFile::setPermissions(model.programFiles.first(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                              | QFile::ReadOther | QFile::ExeOther);
        const QString folder = m_work.filePath(QStringLiteral("open-umask"));
        QProcess tool;
        tool.start(QStringLiteral(PIPALU_LAYOUT_BIN), QStringList{folder, model.assetsFolder} + model.programFiles);
        // waitForFinished waits at most 30 seconds by default.
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(othersMay(folder), QStringList());
        QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("pipalu"))).permissions() & QFile::ExeOwner);

        // What the program makes once it has started the same way.
        RestrictNewFilesToOwner();
        const QString started = m_work.filePath(QStringLiteral("started"));
        QVERIFY(Media::ensureTopFolders(nullptr, started));
        writeFile(started + QStringLiteral("/cache/thumbs/ab/entry.jpg"), "cell");
        QCOMPARE(othersMay(started), QStringList());
        ::umask(oldMask);
    }

    // A first layout, then user changes, then a version 2 layout: program and header are replaced,
    // but the avatar, photo, settings and database rows survive.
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
        // A fresh layout stores the default password, read back through InstallationSettings.
        QCOMPARE(settings.databasePassword, InstallationSettings::defaultDatabasePassword());
        QCOMPARE(QFile::permissions(folder.filePath(QStringLiteral("pipalu.ini"))) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());

        {
            // Scoped in a block so the module is destroyed, and the database closed, before the
            // relayout.
            TDM dm;
            QVERIFY2(dm.DataModuleCreate(folder.filePath(QStringLiteral("bbfile50.dat")), settings.databasePassword, &error),
                     qPrintable(error));
            dm.RunSql(QStringLiteral("insert into bb (xingming) values ('宝宝')"));
        }
        // Overwrites the shipped avatar; the relayout must keep it rather than write "avatar 2",
        // unlike pics/lc1.jpg, which becomes "header 2".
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
        // Reopened with the password read before the relayout, so the key must be unchanged.
        QVERIFY(dm.DataModuleCreate(folder.filePath(QStringLiteral("bbfile50.dat")), settings.databasePassword, &error));
        QCOMPARE(dm.BabyNames(), QStringList{QStringLiteral("宝宝")});
    }

    // Every file of a folder with its contents and modification time, to show that
    // nothing in it changed.
    static QMap<QString, QPair<QByteArray, QDateTime>> snapshot(const QString &folder)
    {
        // Folders are stored as the placeholder "folder", so they compare only by presence and
        // modification time.
        QMap<QString, QPair<QByteArray, QDateTime>> files;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            files.insert(QDir(folder).relativeFilePath(info.filePath()),
                         {info.isFile() ? readFile(info.filePath()) : QByteArray("folder"), info.lastModified()});
        }
        return files;
    }

    // An installed program's data folder gets the data only: its pictures and sounds
    // stay in the installed assets.
    void anInstalledProgramsNewDataFolderHoldsNoAssets()
    {
        // The installed folder does not exist yet; PrepareDataFolder must make it together with
        // its parents.
        const QString folder = m_work.filePath(QStringLiteral("installed/Pipalu"));
        QString error;
        QVERIFY2(PrepareDataFolder(folder, &error), qPrintable(error));
        const QDir data(folder);
        for (const QString &sub : Media::topFolders())
            QVERIFY2(data.exists(sub), qPrintable(sub));
        for (const char *sub : {"pics", "Wave", "images"}) // not even default.jpg
            QCOMPARE(QDir(data.filePath(QLatin1String(sub))).entryList(QDir::Files), QStringList());
        QVERIFY(data.exists(QStringLiteral("pipalu.ini")));
        QVERIFY(!data.exists(QStringLiteral("pipalu")));
        // key reads only the folder, so a ProgramLayout with empty assets and program files is
        // enough.
        QVERIFY2(VerifyDatabase(data.filePath(QStringLiteral("bbfile50.dat")), key({folder, {}, {}}), &error),
                 qPrintable(error));
        // A folder that cannot be made is reported, not passed over.
        writeFile(m_work.filePath(QStringLiteral("installed/file")), "x");
        QVERIFY(!PrepareDataFolder(m_work.filePath(QStringLiteral("installed/file/Pipalu")), &error));
        QVERIFY(!error.isEmpty());
    }

    // An installed Pipalu opens a program folder the set-up laid out (its header
    // pictures, its program copy, a database with another key) without touching a file.
    void anInstalledProgramLeavesAnExistingFolderAsItIs()
    {
        // The source has no maker/url, like an older folder, and holds an extra diary file;
        // PrepareDataFolder must neither add the setting nor rewrite anything.
        ProgramLayout source = laidOut(QStringLiteral("source"));
        QSettings(QDir(source.folder).filePath(QStringLiteral("pipalu.ini")), QSettings::IniFormat)
            .remove(QStringLiteral("maker/url")); // an older folder's settings
        writeFile(source.folder + QStringLiteral("/files/diary/page.rtf"), "diary");
        const auto before = snapshot(source.folder);
        // The 20 ms wait means a file rewritten with the same contents would still differ in
        // modification time.
        QTest::qWait(20); // a change would show in the times
        QString error;
        QVERIFY2(PrepareDataFolder(source.folder, &error), qPrintable(error));
        QCOMPARE(snapshot(source.folder), before);
    }

    // Installed, the program's own pictures and sounds are read from the assets folder,
    // the family's data from the data folder.
    void installedMediaPathsSplitAssetsFromData()
    {
        // Installed placement: the trailing slashes show in the returned paths, shipped media come
        // from the assets folder, and images and photos come from the program folder.
        Placement placement;
        placement.installed = true;
        placement.programFolder = QStringLiteral("/home/u/Pipalu/");
        placement.assetsFolder = QStringLiteral("/usr/share/pipalu/");
        SetPlacementForTesting(placement);
        QCOMPARE(Media::headerPicturePath(QStringLiteral("1")), QStringLiteral("/usr/share/pipalu/pics/lc1.jpg"));
        QCOMPARE(Media::wavesDir(), QStringLiteral("/usr/share/pipalu/Wave/"));
        QCOMPARE(Media::defaultAvatarPath(), QStringLiteral("/usr/share/pipalu/images/default.jpg"));
        QCOMPARE(Media::imagesDir(), QStringLiteral("/home/u/Pipalu/images/"));
        QCOMPARE(Media::picsRoot(), QStringLiteral("/home/u/Pipalu/files/pics/"));
        // A program folder of the set-up holds both.
        SetProgramFolderForTesting(QStringLiteral("/media/usb/Pipalu"));
        QCOMPARE(Media::wavesDir(), QStringLiteral("/media/usb/Pipalu/Wave/"));
        QCOMPARE(Media::defaultAvatarPath(), QStringLiteral("/media/usb/Pipalu/images/default.jpg"));
        // Restores the placement derived from the test binary's folder, so later code sees the
        // normal placement.
        SetPlacementForTesting(Placement::of(QCoreApplication::applicationDirPath()));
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
        // Starts as true, so Keep must clear it when it skips the copy.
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
        // A missing source fails as well.
        QVERIFY(!Media::copyInto(dir.filePath(QStringLiteral("missing.jpg")), target, QStringLiteral("m.jpg"),
                                 Media::IfExists::Replace, &error));
    }

    void timeStampNames()
    {
        const QDateTime moment(QDate(2026, 3, 7), QTime(8, 4, 9));
        // Every part is zero-padded, so 8:04:09 becomes 080409; dayName gives only the first eight
        // digits, the date part.
        QCOMPARE(Media::timeStampName(moment), QStringLiteral("20260307080409"));
        QCOMPARE(Media::dayName(moment.date()), QStringLiteral("20260307"));
    }
};

QTEST_GUILESS_MAIN(TstProgramLayout)
#include "tst_programlayout.moc"
