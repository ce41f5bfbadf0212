#include "server/CReplayChecker.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <iostream>
#include <new>
#include <sstream>

#include "game/CSdlQuorix.h"
#include "support/CReplayFile.h"

namespace
{
// The bytes a game is made of: its start and its inputs, little-endian, in a
// fixed layout whatever the file's packing, version text or checksums.
class CGameBytes
{
public:
    void Add(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            mBytes.push_back(static_cast<char>((value >> shift) & 0xff));
    }
    void AddFloat(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    std::string mBytes;
};

// Of all the file holds, what makes the game: not the program's version, not
// the live token and not which game of its run it was (playing uses none of
// them), nor what playing it proves (the scores and the checksums).
std::string sGameDigest(const SReplay& replay)
{
    CGameBytes game;
    for (std::uint32_t word : replay.mRandom.mWords)
        game.Add(word);
    game.Add(static_cast<std::uint32_t>(replay.mRandom.mFront));
    game.Add(static_cast<std::uint32_t>(replay.mRandom.mRear));
    game.Add(static_cast<std::uint32_t>(replay.mWidth));
    game.Add(static_cast<std::uint32_t>(replay.mHeight));
    game.AddFloat(replay.mScale);
    game.AddFloat(replay.mLineWidth);
    game.AddFloat(replay.mMouseSpeed);
    game.Add(static_cast<std::uint32_t>(replay.mPadCount));
    game.Add(static_cast<std::uint32_t>(replay.mPlayers));
    game.Add(replay.mEndFrame);
    game.Add(static_cast<std::uint32_t>(replay.mEnd));
    for (const std::vector<std::uint32_t>* held : {&replay.mHeldKeys, &replay.mHeldButtons})
    {
        game.Add(static_cast<std::uint32_t>(held->size()));
        for (std::uint32_t code : *held)
            game.Add(code);
    }
    game.Add(replay.mHeldPads);
    game.Add(static_cast<std::uint32_t>(replay.mStart.size()));
    game.mBytes += replay.mStart;
    game.Add(static_cast<std::uint32_t>(replay.mEvents.size()));
    for (const SReplayEvent& event : replay.mEvents)
    {
        game.Add(event.mFrame);
        game.Add(static_cast<std::uint32_t>(event.mKind));
        game.Add(static_cast<std::uint32_t>(event.mA));
        game.Add(static_cast<std::uint32_t>(event.mB));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(game.mBytes.data(), game.mBytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        return "";
    static const char sHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i)
    {
        hex.push_back(sHex[digest[i] >> 4]);
        hex.push_back(sHex[digest[i] & 15]);
    }
    return hex;
}

SReplayVerdict sRefused(const std::string& why)
{
    SReplayVerdict verdict;
    verdict.mKind = EVERDICT_REFUSED;
    verdict.mReason = why;
    return verdict;
}
} // namespace

CReplayChecker::CReplayChecker() : mGame(std::make_unique<CSdlQuorix>())
{
    // The digest readies itself now, while files may still be opened, and
    // without the system's OpenSSL configuration (it needs none).
    OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
    sGameDigest(SReplay());
}

CReplayChecker::~CReplayChecker() = default;

SReplayVerdict CReplayChecker::Check(const std::string& bytes)
{
    try
    {
        std::string why;
        if (!SReplay::Decode(bytes, &mGame->mReplay, &why))
            return sRefused(why);
        const SReplay& replay = mGame->mReplay;
        if (replay.mEndFrame > sMaxFrames)
            return sRefused("the replay runs longer than a game may (" + std::to_string(sMaxFrames) + " frames)");
        SReplayVerdict verdict;
        verdict.mPlayers = replay.mPlayers;
        verdict.mEnd = replay.mEnd;
        verdict.mFrames = replay.mEndFrame;
        verdict.mInputHash = sGameDigest(replay);
        verdict.mLiveToken = replay.mLiveToken;
        // Verify tells the player on the standard output; the verdict line is ours.
        std::ostringstream told;
        std::streambuf* const out = std::cout.rdbuf(told.rdbuf());
        const int status = mGame->Verify();
        std::cout.rdbuf(out);
        if (status == 2)
            return sRefused(mGame->mRefusal);
        if (status != 0)
        {
            verdict.mKind = EVERDICT_PARTED;
            verdict.mFrame = mGame->mPartedFrame;
            return verdict;
        }
        verdict.mKind = EVERDICT_PROVEN;
        verdict.mScore[0] = mGame->mEndScore[0];
        verdict.mScore[1] = replay.mPlayers == 2 ? mGame->mEndScore[1] : 0;
        return verdict;
    }
    catch (const std::bad_alloc&)
    {
        return sRefused("the replay needs more memory than any game");
    }
}
