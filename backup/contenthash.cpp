#include "backup/contenthash.h"

#include <nettle/sha2.h>

struct ContentHash::State
{
    sha256_ctx ctx;
};

ContentHash::ContentHash()
    : m_state(std::make_unique<State>())
{
    sha256_init(&m_state->ctx);
}

ContentHash::~ContentHash() = default;

void ContentHash::add(const char *data, qint64 size)
{
    sha256_update(&m_state->ctx, size_t(size), reinterpret_cast<const uint8_t *>(data));
}

QString ContentHash::finish()
{
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&m_state->ctx, sizeof digest, digest); // also resets the context
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex());
}

QString ContentHash::of(const QByteArray &data)
{
    ContentHash hash;
    hash.add(data.constData(), data.size());
    return hash.finish();
}
