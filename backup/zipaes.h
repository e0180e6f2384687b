#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

/// The encryption of one WinZip AES-256 (AE-2) ZIP entry: PBKDF2-HMAC-SHA1 keys from the
/// password and the entry's salt, AES-256 in counter mode with WinZip's little-endian
/// counter starting at 1, and HMAC-SHA1 over the encrypted bytes. The key stream is made
/// for many blocks in one call of OpenSSL, which keeps the cipher far below the cost of
/// the disk.
class ZipAes
{
public:
    static constexpr int kSaltSize = 16;
    static constexpr int kVerifierSize = 2;
    static constexpr int kAuthSize = 10;
    /// Salt, verifier and authentication code around the encrypted bytes.
    static constexpr int kOverhead = kSaltSize + kVerifierSize + kAuthSize;

    /// Derives the keys for an entry with this salt (kSaltSize bytes).
    ZipAes(const QByteArray &password, const uint8_t *salt);
    ~ZipAes();
    ZipAes(const ZipAes &) = delete;
    ZipAes &operator=(const ZipAes &) = delete;

    /// A fresh random salt for a new entry.
    static QByteArray newSalt();

    /// The two bytes that tell a wrong password before any data is read.
    QByteArray verifier() const;
    /// Encrypts in place and adds the result to the authentication code.
    void encrypt(char *data, size_t size);
    /// The same from in to out (size bytes each).
    void encrypt(const char *in, char *out, size_t size);
    /// Adds data to the authentication code and decrypts it in place.
    void decrypt(char *data, size_t size);
    /// The authentication code of everything encrypted or decrypted (kAuthSize bytes).
    QByteArray authCode();

private:
    void applyKeyStream(const char *in, char *out, size_t size);
    void authenticate(const char *data, size_t size);

    struct State;
    std::unique_ptr<State> m_state;
};
