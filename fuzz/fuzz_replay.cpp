// Feeds arbitrary bytes to the replay reader, then encodes what it accepted
// again: an accepted replay must come out as the very bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/CReplayFile.h"

static volatile std::uint32_t sSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    SReplay replay;
    std::string why;
    if (!SReplay::Decode(bytes, &replay, &why))
    {
        sSink = sSink + static_cast<std::uint32_t>(why.size());
        return 0;
    }
    std::uint32_t sum = replay.mFinalChecksum;
    for (const SReplayEvent& event : replay.mEvents)
        sum += event.mFrame + static_cast<std::uint32_t>(event.mKind + event.mA + event.mB);
    for (std::uint32_t checksum : replay.mChecksums)
        sum ^= checksum;
    sSink = sum;
    // Every value has one encoding, so reading and writing again must give the input back.
    if (replay.Encode() != bytes)
        std::abort();
    return 0;
}
