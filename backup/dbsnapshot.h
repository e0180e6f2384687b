#pragma once

#include <QString>

struct sqlite3;

// The database's part of a backup: a consistent copy taken while the program runs,
// encrypted with a key of the caller's choosing, and the checks a restored copy passes.
namespace DbSnapshot {

/// Copies the database open on source into a new file at target, encrypted with key.
/// SQLite's online backup copies the pages under one read transaction, so the copy is
/// the database as it stood at one moment even while other connections write; SQLCipher
/// decrypts each page with the source's key and encrypts it with the target's. Unlike
/// sqlcipher_export() it keeps the schema version (user_version) and the file's layout.
bool copyTo(sqlite3 *source, const QString &target, const QString &key, QString *error);

/// Copies the encrypted file source (key sourceKey) into a new file target with targetKey.
bool copyFile(const QString &source, const QString &sourceKey, const QString &target, const QString &targetKey,
              QString *error);

/// Opens path with key and checks it through: the key fits, PRAGMA integrity_check
/// passes, it has this program's tables and a schema version this program can open.
bool check(const QString &path, const QString &key, QString *error);

} // namespace DbSnapshot
