/*
 * Holds the ZIP pieces that both the writer and the reader use: record signatures and fixed sizes,
 * flag bits, method and extra-field ids, little-endian field codecs and the MS-DOS date-time
 * conversion. The get functions read from raw bytes at any alignment, and the put functions append
 * to a QByteArray.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <cstdint>

/// The pieces of the ZIP format that the writer and the fast reader share.
namespace ZipFormat {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kZip64EndOfDirectory = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
// The fixed part of each record. The variable-length name, extra and comment fields follow it.
constexpr int kLocalHeaderSize = 30;
constexpr int kCentralHeaderSize = 46;
constexpr int kEndOfDirectorySize = 22;
constexpr int kZip64EndOfDirectorySize = 56;
constexpr int kZip64LocatorSize = 20;

constexpr uint16_t kFlagEncrypted = 1 << 0;
constexpr uint16_t kFlagDataDescriptor = 1 << 3;
constexpr uint16_t kFlagStrongEncryption = 1 << 6;
constexpr uint16_t kFlagUtf8 = 1 << 11;

constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kWinZipAes = 99;

constexpr uint16_t kExtraZip64 = 0x0001;
constexpr uint16_t kExtraTimestamp = 0x5455;
constexpr uint16_t kExtraAes = 0x9901;
constexpr uint16_t kAesVersion2 = 2;
constexpr uint8_t kAes256 = 3;

// A 32-bit size or offset of kMax32, or an entry count of kMax16, means the real value is in the
// Zip64 extra field or record.
constexpr uint32_t kMax32 = 0xffffffffu;
constexpr uint16_t kMax16 = 0xffffu;

inline uint16_t get16(const char *p)
{
    const auto *u = reinterpret_cast<const uint8_t *>(p);
    // Assembles the value low byte first, whatever the host's byte order; bytes 0x50 then 0x4b
    // give 0x4b50.
    return uint16_t(u[0] | u[1] << 8);
}
inline uint32_t get32(const char *p)
{
    // Two 16-bit halves, low half first; get64 pairs two 32-bit halves the same way.
    return uint32_t(get16(p)) | uint32_t(get16(p + 2)) << 16;
}
inline uint64_t get64(const char *p)
{
    return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32;
}
inline void put16(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}
inline void put32(QByteArray &out, uint32_t v)
{
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
}
inline void put64(QByteArray &out, uint64_t v)
{
    put32(out, uint32_t(v));
    put32(out, uint32_t(v >> 32));
}

/// MS-DOS date (high half) and time (low half) of a moment in local time; 1980 at the earliest.
inline uint32_t dosDateTime(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Years before 1980 cannot be encoded, so they become month 1, day 1 of year offset 0, at
    // midnight.
    if (d.year() < 1980)
        return (1 << 5 | 1) << 16;
    // The date packs the year offset from 1980 in 7 bits (so 127 years fit), the month in 4 bits
    // and the day in 5.
    const uint32_t date = uint32_t((d.year() - 1980) << 9 | d.month() << 5 | d.day());
    // Seconds are stored halved, so odd seconds round down: 59 is stored as 29 and read back as
    // 58.
    const uint32_t time = uint32_t(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    return date << 16 | time;
}

inline QDateTime fromDosDateTime(uint32_t v)
{
    // Reverses dosDateTime. The masks match the 4-bit month, 5-bit day, 5-bit hour and 6-bit
    // minute.
    const QDate d(int(v >> 25) + 1980, int(v >> 21 & 0xf), int(v >> 16 & 0x1f));
    const QTime t(int(v >> 11 & 0x1f), int(v >> 5 & 0x3f), int(v & 0x1f) * 2);
    const QDateTime moment(d, t);
    // A field out of range, such as month 0 or hour 24 to 31, gives a default QDateTime.
    return moment.isValid() ? moment : QDateTime();
}

} // namespace ZipFormat
