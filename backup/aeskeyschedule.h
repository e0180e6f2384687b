#pragma once

/// Whether AES key schedules are kept between libarchive's calls in this process.
///
/// libarchive's nettle back end derives the AES-256 key schedule again before every
/// 16-byte block of an encrypted ZIP entry, which made key set-up three quarters of a
/// backup's time. This process supplies nettle_aes256_set_encrypt_key itself: when it
/// is asked to set, on the same context, the key that context already holds in expanded
/// form, it leaves the context as it is; otherwise it calls nettle's own function. The
/// result is byte for byte what nettle alone gives; only the repeated work goes.
///
/// Returns true when libarchive reaches our function (it does when the program links
/// this library); the archive code calls it so the linker keeps the definition.
bool AesKeyScheduleKept();
