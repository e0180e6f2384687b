#pragma once

#include "storage/programlayout.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

// A program folder the backup benchmarks make for themselves: a database and a family's
// photos and videos of incompressible bytes, removed with the benchmark's folder.
struct GeneratedData
{
    explicit GeneratedData(const QString &folderTemplate) : dir(folderTemplate) {}
    QTemporaryDir dir;
    QString program() const { return dir.filePath(QStringLiteral("program")); }
    QString database() const { return program() + QStringLiteral("/bbfile50.dat"); }
    qint64 bytes = 0;
    int files = 0;
};

inline const QString kGeneratedDataKey = QStringLiteral("bench-key");

inline void WriteRandomFile(const QString &path, qint64 size, QRandomGenerator &random)
{
    QByteArray block(1 << 20, Qt::Uninitialized);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write the test data");
    for (qint64 left = size; left > 0; left -= block.size()) {
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        out.write(block.constData(), std::min<qint64>(left, block.size()));
    }
}

// The database, then photos of 2-6 MB and every tenth file a video of 40-120 MB, 50 to a
// folder, until there are total bytes. The same seed makes the same files every time.
inline void GenerateData(GeneratedData &data, qint64 total)
{
    QString error;
    QDir().mkpath(data.program());
    if (!CreateDatabase(data.database(), kGeneratedDataKey, &error))
        qFatal("%s", qPrintable(error));
    QRandomGenerator random(42);
    while (data.bytes < total) {
        const bool video = data.files % 10 == 9;
        const qint64 size = video ? random.bounded(40, 120) * (1 << 20) : random.bounded(2 << 20, 6 << 20);
        const QString folder = data.program()
                               + (video ? QStringLiteral("/files/video/%1/") : QStringLiteral("/files/pics/%1/"))
                                     .arg(data.files / 50);
        QDir().mkpath(folder);
        WriteRandomFile(folder + QStringLiteral("%1.%2").arg(data.files).arg(video ? "mp4" : "jpg"), size, random);
        data.bytes += size;
        ++data.files;
    }
}
