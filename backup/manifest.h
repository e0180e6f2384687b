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
        QByteArray path; // the entry path's bytes, as in the archive
        qint64 size = 0;
        QString sha256;
    };

    // Version 2 adds the bytes of names that are not UTF-8 ("pathBase64"); a list
    // without such names is still written as version 1, which older programs read.
    static constexpr int kFormatVersion = 2;

    QDateTime created;
    QString programVersion;
    int schemaVersion = 0;
    QList<Entry> files;
    QList<QByteArray> folders;

    QByteArray toJson() const;
    /// Reads a manifest; false (and a reason in error) for anything that is not one of
    /// ours or comes from a newer format.
    static bool fromJson(const QByteArray &json, Manifest *out, QString *error);

    qint64 totalBytes() const;
};
