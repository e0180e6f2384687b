/*
 * Implements WinZip AES entry encryption on OpenSSL. The constructor derives the AES key, the HMAC
 * key and the two-byte verifier from one PBKDF2 output. After that, each encrypt or decrypt call
 * runs its bytes through a counter-mode key stream and a running HMAC, both kept in State. The key
 * stream is made in batches of up to 4096 blocks, so a call of any size carries on where the
 * previous call stopped. Encryption authenticates the bytes after the XOR and decryption before
 * it, so both sides MAC the ciphertext. authCode() finishes the MAC over everything passed in so
 * far.
 */
#include "backup/zipaes.h"

#include <QtEndian>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kKeySize = 32;
constexpr int kBlock = 16;
constexpr size_t kBatchBlocks = 4096; // 64 KB of key stream per call
// 32 bytes XORed at once, in whatever vector registers the processor has.
typedef uint64_t Lanes __attribute__((vector_size(32)));
} // namespace

// Held through m_state, so OpenSSL types appear only in this file.
struct ZipAes::State
{
    EVP_CIPHER_CTX *cipher = nullptr;
    EVP_MAC *macAlgorithm = nullptr;
    EVP_MAC_CTX *mac = nullptr;
    uint8_t verifier[kVerifierSize] = {};
    uint64_t counter = 0;             // of the last block whose key stream was made
    uint8_t stream[kBatchBlocks * kBlock]; // key stream not used yet: [used, made)
    size_t used = 0;
    size_t made = 0;
    // Plain counter blocks for one batch. Only the first eight bytes of each block are ever
    // written; the other eight stay zero from this initializer.
    uint8_t counters[kBatchBlocks * kBlock] = {};
};

ZipAes::ZipAes(const QByteArray &password, const uint8_t *salt)
    : m_state(std::make_unique<State>())
{
    // One PBKDF2 output, split in order: the 32-byte AES key, the 32-byte HMAC key, then the
    // 2-byte verifier, 66 bytes in all.
    uint8_t keys[2 * kKeySize + kVerifierSize];
    // 1000 iterations of HMAC-SHA1 over the salt, which must hold kSaltSize bytes. Writer and
    // reader must use the same count, or every verifier check fails.
    PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), salt, kSaltSize, 1000, EVP_sha1(), sizeof keys, keys);
    std::memcpy(m_state->verifier, keys + 2 * kKeySize, kVerifierSize);

    m_state->cipher = EVP_CIPHER_CTX_new();
    // ECB without padding encrypts the counter blocks one by one, which builds counter mode by
    // hand with WinZip's little-endian counter. The output length always equals the input length.
    EVP_EncryptInit_ex(m_state->cipher, EVP_aes_256_ecb(), nullptr, keys, nullptr);
    EVP_CIPHER_CTX_set_padding(m_state->cipher, 0);

    m_state->macAlgorithm = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    m_state->mac = EVP_MAC_CTX_new(m_state->macAlgorithm);
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    EVP_MAC_init(m_state->mac, keys + kKeySize, kKeySize, params);
    // Wipes the derived keys from the stack once both contexts are set up.
    OPENSSL_cleanse(keys, sizeof keys);
}

ZipAes::~ZipAes()
{
    EVP_MAC_CTX_free(m_state->mac);
    EVP_MAC_free(m_state->macAlgorithm);
    EVP_CIPHER_CTX_free(m_state->cipher);
    // Unused key stream comes from the key, so it is wiped as well.
    OPENSSL_cleanse(m_state->stream, sizeof m_state->stream);
}

QByteArray ZipAes::newSalt()
{
    QByteArray salt(kSaltSize, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltSize);
    return salt;
}

QByteArray ZipAes::verifier() const
{
    return QByteArray(reinterpret_cast<const char *>(m_state->verifier), kVerifierSize);
}

void ZipAes::applyKeyStream(const char *in, char *out, size_t size)
{
    State &s = *m_state;
    while (size > 0) {
        // A new batch is made only when every byte already made has been used, so stream left over
        // from an earlier call is used first.
        if (s.used == s.made) {
            // The next batch of counter blocks, encrypted in one call: WinZip counts in
            // the block's first eight bytes, little-endian, from 1.
            const size_t blocks = std::min(kBatchBlocks, (size + kBlock - 1) / kBlock);
            // blocks rounds size up to whole blocks and caps it at one batch. For example, 100
            // bytes give 7 blocks: 112 bytes of stream, with 12 bytes left for the next call. 1 MB
            // gives 4096 blocks.
            for (size_t i = 0; i < blocks; ++i) {
                // The pre-increment makes the first block use counter 1. The counter is not reset
                // between batches or calls.
                const uint64_t n = qToLittleEndian(++s.counter);
                std::memcpy(s.counters + i * kBlock, &n, sizeof n);
            }
            int out = 0;
            EVP_EncryptUpdate(s.cipher, s.stream, &out, s.counters, int(blocks * kBlock));
            s.used = 0;
            s.made = size_t(out);
        }
        const size_t n = std::min(size, s.made - s.used);
        const uint8_t *key = s.stream + s.used;
        size_t i = 0;
        // Works 32 bytes at a time through Lanes. memcpy means in, out and key need no alignment;
        // the loop below handles the last bytes, fewer than 32.
        for (; i + sizeof(Lanes) <= n; i += sizeof(Lanes)) {
            Lanes d, k;
            std::memcpy(&d, in + i, sizeof d);
            std::memcpy(&k, key + i, sizeof k);
            d ^= k;
            std::memcpy(out + i, &d, sizeof d);
        }
        for (; i < n; ++i)
            out[i] = char(uint8_t(in[i]) ^ key[i]);
        s.used += n;
        in += n;
        out += n;
        size -= n;
    }
}

void ZipAes::authenticate(const char *data, size_t size)
{
    EVP_MAC_update(m_state->mac, reinterpret_cast<const unsigned char *>(data), size);
}

void ZipAes::encrypt(char *data, size_t size)
{
    // in and out can be the same buffer, because each chunk is read before it is written back to
    // the same place.
    encrypt(data, data, size);
}

void ZipAes::encrypt(const char *in, char *out, size_t size)
{
    applyKeyStream(in, out, size);
    authenticate(out, size);
}

void ZipAes::decrypt(char *data, size_t size)
{
    // The ciphertext is MACed before it is overwritten with plaintext. With the two calls swapped,
    // the code would cover the plaintext and never match.
    authenticate(data, size);
    applyKeyStream(data, data, size);
}

QByteArray ZipAes::authCode()
{
    unsigned char full[EVP_MAX_MD_SIZE];
    size_t length = 0;
    EVP_MAC_final(m_state->mac, full, &length, sizeof full);
    // HMAC-SHA1 gives 20 bytes; only the first kAuthSize (10) are kept.
    return QByteArray(reinterpret_cast<const char *>(full), kAuthSize);
}
