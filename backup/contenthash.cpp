/*
 * Computes SHA-256 with OpenSSL's EVP API. The constructor creates the context and initialises it;
 * add feeds it bytes; finish reads the digest out and re-initialises it, so the same object can
 * start another hash; of hashes one buffer at once.
 */
#include "backup/contenthash.h"

#include <openssl/evp.h>

struct ContentHash::State
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(ctx); }
};

ContentHash::ContentHash()
    : m_state(std::make_unique<State>())
{
    EVP_DigestInit_ex(m_state->ctx, EVP_sha256(), nullptr);
}

ContentHash::~ContentHash() = default;

void ContentHash::add(const char *data, qint64 size)
{
    EVP_DigestUpdate(m_state->ctx, data, size_t(size));
}

QString ContentHash::finish()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_state->ctx, digest, &length);
    EVP_DigestInit_ex(m_state->ctx, EVP_sha256(), nullptr);
    // The 32-byte digest becomes 64 hex characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

QString ContentHash::of(const QByteArray &data)
{
    ContentHash hash;
    hash.add(data.constData(), data.size());
    return hash.finish();
}
