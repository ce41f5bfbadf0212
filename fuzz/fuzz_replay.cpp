// Feeds arbitrary bytes to the replay reader, writes what it accepted again (it
// must read back as the same replay, and write as the same bytes), then plays
// the first frames of its game from its start state, as -verify would. Bytes
// that do not begin with the replay's magic are taken as a body and given a
// good head (its length and CRC), so that mutations get past the CRC into the
// values, the inflating and the inputs; the same bytes are also given to the
// game as a start state (which a replay holds deflated, out of the mutations'
// reach), and a state it takes is played for a few frames.
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/CSdlQuorix.h"
#include "support/CRandom.h"
#include "support/CReplayFile.h"

static volatile std::uint32_t sSink;
// Frames of each accepted replay that are played: enough for its first checksum.
static const std::uint32_t sPlayedFrames = 60;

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

// The game reads its shapes from files/ below the working folder.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    if (chdir(QUORIX_SOURCE_DIR) != 0)
        std::abort();
    return 0;
}

// Plays the replay's first frames as -verify does, its output aside.
static void sPlay(const SReplay& replay)
{
    CSdlQuorix play;
    CSdlQuorix* game = &play;
    game->mReplay = replay;
    game->mVerifying = true;
    game->mWidth = replay.mWidth;
    game->mHeight = replay.mHeight;
    if (!game->AdoptRecordedStart())
        return;
    while (!game->mReplayEnded && game->mFrame < sPlayedFrames && game->mFrame <= replay.mEndFrame)
    {
        game->FeedPlayback();
        if (!game->mReplayEnded)
            game->RunFrame();
    }
    sSink = sSink + game->StateChecksum();
}

// The bytes as a start state: one that is taken plays a few frames.
static void sRestore(const std::string& bytes)
{
    static CSdlQuorix* sGame = nullptr;
    if (sGame == nullptr)
    {
        gGlobalScale = 0.625f;
        sGame = new CSdlQuorix();
        sGame->SetResolution(800, 600);
        sGame->LoadShapes();
    }
    std::string why;
    if (!sGame->RestoreState(bytes, &why))
        return;
    for (int f = 0; f < 5; ++f)
        sGame->RunFrame();
    sSink = sSink + sGame->StateChecksum();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool whole = size >= 8 && std::memcmp(data, "QXREPLAY", 8) == 0;
    if (!whole)
    {
        sRestore(bytes);
        bytes = sWithHead(bytes);
    }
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
    sPlay(replay);
    return 0;
}
