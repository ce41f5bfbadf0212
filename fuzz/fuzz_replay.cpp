// Feeds arbitrary bytes to the replay reader, then writes what it accepted
// again: it must read back as the same replay, and write as the same bytes.
// Bytes that do not begin with the replay's magic are taken as a body and
// given a good head (its length and CRC), so that mutations get past the CRC
// into the values, the inflating of the inputs and the inputs themselves.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/CReplayFile.h"

static volatile std::uint32_t sSink;

static std::string sWithHead(const std::string& body)
{
    std::string bytes = "QXREPLAY";
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), body.size()));
    for (std::uint32_t word : {SReplay::sFormatVersion, static_cast<std::uint32_t>(body.size()), crc})
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
    }
    return bytes + body;
}

static std::uint32_t sSum(const SReplay& replay)
{
    std::uint32_t sum = replay.mFinalChecksum;
    for (const SReplayEvent& event : replay.mEvents)
        sum += event.mFrame + static_cast<std::uint32_t>(event.mKind + event.mA + event.mB);
    for (std::uint32_t checksum : replay.mChecksums)
        sum ^= checksum;
    return sum;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size < 8 || std::memcmp(data, "QXREPLAY", 8) != 0)
        bytes = sWithHead(bytes);
    SReplay replay;
    std::string why;
    if (!SReplay::Decode(bytes, &replay, &why))
    {
        sSink = sSink + static_cast<std::uint32_t>(why.size());
        return 0;
    }
    sSink = sSum(replay);
    // Deflate may pack the same inputs in other bytes; everything else has one
    // encoding. What is written again must read back alike and write alike.
    const std::string again = replay.Encode();
    SReplay reread;
    if (!SReplay::Decode(again, &reread, &why) || sSum(reread) != sSum(replay) ||
        reread.mEvents.size() != replay.mEvents.size() || reread.Encode() != again)
        std::abort();
    return 0;
}
