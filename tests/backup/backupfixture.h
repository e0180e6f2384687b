#pragma once

#include "backup/backupjob.h"
#include "backup/contenthash.h"
#include "backup/restorejob.h"
#include "storage/filecopy.h"
#include "storage/mediafolders.h"
#include "tests/support/fakeclock.h"
#include "tests/support/tempdatabase.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

    // A file whose name is given as bytes (not UTF-8, or with characters QString would
    // pass on unchanged anyway).
    void writeRaw(const QByteArray &relative, const QByteArray &content) const
    {
        const QByteArray path = QFile::encodeName(folder()) + '/' + relative;
        for (qsizetype slash = path.indexOf('/', 1); slash > 0 && slash < path.lastIndexOf('/');
             slash = path.indexOf('/', slash + 1))
            ::mkdir(path.left(slash).constData(), 0755);
        ::mkdir(path.left(path.lastIndexOf('/')).constData(), 0755);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, content.constData(), size_t(content.size())) != content.size())
            qFatal("cannot write %s", path.constData());
        ::close(fd);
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

// A name's bytes as a readable key: UTF-8 as it is, any other byte as \xNN.
inline QString nameKey(const QByteArray &raw)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(raw);
    if (!decoder.hasError())
        return text;
    QString key;
    for (const char c : raw)
        key += uchar(c) < 0x80 ? QString(QLatin1Char(c)) : QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    return key;
}

inline void digestInto(QMap<QString, QString> &tree, const QByteArray &root, const QByteArray &relative,
                       const QStringList &leaveOut)
{
    DIR *dir = ::opendir((relative.isEmpty() ? root : root + '/' + relative).constData());
    if (!dir)
        return;
    QList<QByteArray> names;
    while (const dirent *d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.append(d->d_name);
    }
    ::closedir(dir);
    for (const QByteArray &name : std::as_const(names)) {
        const QByteArray path = relative.isEmpty() ? name : relative + '/' + name;
        const QString key = nameKey(path);
        if (key.endsWith(QLatin1String("-wal")) || key.endsWith(QLatin1String("-shm")) || key == QLatin1String("pipalu.ini"))
            continue;
        if (std::any_of(leaveOut.begin(), leaveOut.end(), [&](const QString &p) { return key.startsWith(p); }))
            continue;
        struct stat st{};
        ::lstat((root + '/' + path).constData(), &st);
        if (S_ISLNK(st.st_mode)) {
            tree.insert(key, QStringLiteral("link"));
        } else if (S_ISDIR(st.st_mode)) {
            tree.insert(key, QStringLiteral("folder"));
            digestInto(tree, root, path, leaveOut);
        } else if (S_ISREG(st.st_mode)) {
            QByteArray content;
            const int fd = ::open((root + '/' + path).constData(), O_RDONLY);
            char buffer[65536];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                content.append(buffer, n);
            if (fd >= 0)
                ::close(fd);
            tree.insert(key, ContentHash::of(content));
        } else {
            tree.insert(key, QStringLiteral("special"));
        }
    }
}

// Every file and folder under root, by the bytes of their names, with the SHA-256 of
// each file: what "nothing changed" and "byte for byte" are checked against. The
// database's own temporary files come and go with the connection and are left out.
// Links are listed, not followed; root itself may be one.
inline QMap<QString, QString> treeDigest(const QString &root, const QStringList &leaveOut = {})
{
    QMap<QString, QString> tree;
    digestInto(tree, QFile::encodeName(root), QByteArray(), leaveOut);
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
            const bool moved = Media::renameNoReplace(from, to, error);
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
