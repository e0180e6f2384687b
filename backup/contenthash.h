#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

/// SHA-256 of a stream of bytes, for the archive's list of checksums. OpenSSL's
/// implementation is used because it takes the processor's SHA instructions, which
/// keeps hashing far below the cost of writing the archive.
class ContentHash
{
public:
    ContentHash();
    ~ContentHash();
    ContentHash(const ContentHash &) = delete;
    ContentHash &operator=(const ContentHash &) = delete;

    void add(const char *data, qint64 size);
    /// The hash so far as 64 lower-case hex digits; starts a new hash afterwards.
    QString finish();

    static QString of(const QByteArray &data);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
