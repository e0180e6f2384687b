#pragma once

#include "backup/backupjob.h"
#include "backup/contenthash.h"
#include "backup/restorejob.h"
#include "storage/mediafolders.h"
#include "tests/support/fakeclock.h"
#include "tests/support/tempdatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

// A program folder with a database of a few records and media of every kind: pictures
// and a video of incompressible bytes, a diary page, a Chinese file name, an empty
// theme folder. A second folder receives the archives.
struct BackupFixture
{
    FakeClock clock{QDateTime(QDate(2026, 3, 14), QTime(20, 15, 30))};
    TempDatabase t;
    QTemporaryDir target;
    const QString password = QStringLiteral("backup-pass-1");

    BackupFixture()
    {
        QString error;
        if (!Media::ensureTopFolders(&error, folder()))
            qFatal("%s", qPrintable(error));
        const int baby = t.addBaby(QStringLiteral("小明"));
        t.dm.RunSql(QStringLiteral("insert into tongrentongyu (xmid, trty, datee) values (?, ?, ?)"),
                    {baby, QStringLiteral("妈妈抱抱"), QDate(2025, 5, 1)});
        write(QStringLiteral("files/pics/20250101120000/宝宝.jpg"), random(300 * 1024));
        write(QStringLiteral("files/pics/20250101120000/b.png"), random(40 * 1024));
        write(QStringLiteral("files/video/20250101120000/first steps.mp4"), random(1500 * 1024));
        write(QStringLiteral("files/diary/20250101120000.rtf"), QByteArray("{\\rtf1 今天会走路了}").repeated(200));
        write(QStringLiteral("files/onepic/20250102.jpg"), random(20 * 1024));
        write(QStringLiteral("images/default.jpg"), random(8 * 1024));
        write(QStringLiteral("Wave/Normal.wav"), QByteArray("RIFF").repeated(1000));
        QDir(folder()).mkpath(QStringLiteral("files/pics/20250202000000")); // a theme folder left empty
    }

    QString folder() const { return t.dir.path(); }
    QString archivePath() const { return target.filePath(QStringLiteral("backup.zip")); }

    static QByteArray random(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        QRandomGenerator gen{quint32(size)};
        for (char &c : data)
            c = char(gen.generate() & 0xff);
        return data;
    }
    void write(const QString &relative, const QByteArray &content) const
    {
        const QString path = QDir(folder()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    BackupRequest backupRequest(const QString &archive = QString())
    {
        BackupRequest r;
        r.programFolder = folder();
        r.database = &t.db();
        r.archivePath = archive.isEmpty() ? archivePath() : archive;
        r.password = password;
        r.programVersion = QStringLiteral("5.2");
        return r;
    }
    RestoreRequest restoreRequest(const QString &archive = QString(), const QString &pw = QString()) const
    {
        return {folder(), archive.isEmpty() ? archivePath() : archive, pw.isEmpty() ? password : pw,
                TempDatabase::key()};
    }
    JobOutcome backUp()
    {
        JobControl control;
        return RunBackup(backupRequest(), control);
    }
};

// Every file and folder under root with the SHA-256 of each file: what "nothing
// changed" and "byte for byte" are checked against. The database's own temporary
// files come and go with the connection and are left out.
inline QMap<QString, QString> treeDigest(const QString &root, const QStringList &leaveOut = {})
{
    QMap<QString, QString> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        it.next();
        const QString relative = base.relativeFilePath(it.filePath());
        if (relative.endsWith(QLatin1String("-wal")) || relative.endsWith(QLatin1String("-shm"))
            || relative == QLatin1String("pipalu.ini"))
            continue;
        if (std::any_of(leaveOut.begin(), leaveOut.end(), [&](const QString &p) { return relative.startsWith(p); }))
            continue;
        if (it.fileInfo().isDir()) {
            tree.insert(relative, QStringLiteral("folder"));
            continue;
        }
        QFile f(it.filePath());
        f.open(QIODevice::ReadOnly);
        tree.insert(relative, ContentHash::of(f.readAll()));
    }
    return tree;
}

// Runs a whole restore of f's archive in a child process that dies at the killAt-th
// rename of the swap: before it, or just after it when afterRename. The child's exit
// status tells whether the kill point was reached (9) or the restore ran through (0).
inline int restoreKilledAtRename(const BackupFixture &f, int killAt, bool afterRename)
{
    const pid_t child = ::fork();
    if (child == 0) {
        auto restore = std::make_unique<RestoreJob>(f.restoreRequest());
        JobControl control;
        if (!restore->prepare(control).ok())
            ::_exit(1);
        int calls = 0;
        restore->setMover([&](const QString &from, const QString &to, QString *error) {
            if (++calls == killAt && !afterRename)
                ::_exit(9);
            const bool moved = BackupFs::renameNoReplace(from, to, error);
            if (calls == killAt)
                ::_exit(9);
            return moved;
        });
        const bool done = restore->commit().ok();
        restore.reset(); // its staging folder goes, as at the end of a run
        ::_exit(done ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
