#include "backup/aeskeyschedule.h"

#include <nettle/aes.h>

#include <cstring>
#include <dlfcn.h>

namespace {

using SetKey = void (*)(struct aes256_ctx *, const uint8_t *);

SetKey nettleSetKey()
{
    static const SetKey real = reinterpret_cast<SetKey>(dlsym(RTLD_NEXT, "nettle_aes256_set_encrypt_key"));
    return real;
}

// The last schedule set on each thread: the context it was set on, its key and the
// expanded schedule as it was left there.
struct LastSchedule
{
    const aes256_ctx *context = nullptr;
    uint8_t key[AES256_KEY_SIZE] = {};
    aes256_ctx expanded = {};
};
thread_local LastSchedule t_last;

} // namespace

extern "C" void nettle_aes256_set_encrypt_key(struct aes256_ctx *ctx, const uint8_t *key)
{
    // The context still holds the schedule of this very key: setting it again would
    // write the same bytes.
    if (t_last.context == ctx && std::memcmp(t_last.key, key, AES256_KEY_SIZE) == 0
        && std::memcmp(&t_last.expanded, ctx, sizeof *ctx) == 0)
        return;
    nettleSetKey()(ctx, key);
    t_last.context = ctx;
    std::memcpy(t_last.key, key, AES256_KEY_SIZE);
    std::memcpy(&t_last.expanded, ctx, sizeof *ctx);
}

bool AesKeyScheduleKept()
{
    return dlsym(RTLD_DEFAULT, "nettle_aes256_set_encrypt_key")
           == reinterpret_cast<void *>(&nettle_aes256_set_encrypt_key);
}
