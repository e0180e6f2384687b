#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The password digest stored in admin.mima: MD5 (RFC 1321) of the trimmed password's
// bytes in GBK, written as 32 lower-case hexadecimal digits. Stored digests rely on
// exactly this form, so every step lives here.

/// text without leading and trailing blanks and control characters.
QString TrimBlanks(const QString &text);

/// The GBK bytes of text; nullopt when a character has no GBK form (a byte would have
/// to be made up for it, and two different passwords could then share a digest).
std::optional<QByteArray> GbkBytes(const QString &text);

/// MD5 of bytes as 32 lower-case hexadecimal digits.
QString Md5Hex(const QByteArray &bytes);

/// The digest of a password as stored; nullopt when the trimmed password holds a
/// character that GBK cannot write.
std::optional<QString> PasswordDigest(const QString &password);
