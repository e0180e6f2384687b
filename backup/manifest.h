#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

/// The list of contents a backup carries as its last entry: every file with its size
/// and SHA-256, and every folder. A restore takes nothing that is not listed here and
/// refuses an archive that lacks anything listed.
struct Manifest
{
    struct Entry
    {
        QString path;
        qint64 size = 0;
        QString sha256;
    };

    static constexpr int kFormatVersion = 1;

    QDateTime created;
    QString programVersion;
    int schemaVersion = 0;
    QList<Entry> files;
    QStringList folders;

    QByteArray toJson() const;
    /// Reads a manifest; false (and a reason in error) for anything that is not one of
    /// ours or comes from a newer format.
    static bool fromJson(const QByteArray &json, Manifest *out, QString *error);

    qint64 totalBytes() const;
};
