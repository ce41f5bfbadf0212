/*
 * Records games, plays them back and checks that a playback matches its recording. StartRecording
 * keeps the starting state, RunFrame adds a checksum of the game state at fixed intervals, and
 * GameEnded completes the record and has it written to the replay folder, which is then trimmed.
 * For a playback LoadReplay fills mReplay, AdoptRecordedStart restores the starting state, and
 * RunFrame compares checksums at the same frames; the first difference is kept in mPartedFrame.
 * Playback works only if the simulation takes the same steps from the same start.
 */
#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "game/CSdlQuorix.h"
#include "support/CRandom.h"
#include "support/PlatformFiles.h"
#include "support/PlayerFolder.h"

static const char* const sReplayFolder = "replays";
static const char* const sReplayExtension = ".qrp";
static const char* const sProgramVersion = "1.0";
// The folder keeps this many of the best games and this many of the latest.
static const std::size_t sKeepBest = 10;
static const std::size_t sKeepLatest = 10;
// No replay comes near this; a bigger file is not read into memory.
static const std::streamoff sMaxReplayBytes = 64 << 20;

namespace
{
// FNV-1a over the bytes of the values fed in.
class CChecksum
{
public:
    // Works on the raw bytes, so the type's width and the order of the calls count as well as the
    // values. Changing either gives other sums, and existing recordings no longer match.
    template <typename T> void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes)
            mHash = (mHash ^ b) * 16777619u;
    }
    void AddUnit(const CVectorUnit& unit)
    {
        Add(static_cast<int>(unit.mStatus));
        Add(unit.mParams.mX);
        Add(unit.mParams.mY);
        Add(unit.mParams.mRotation);
    }
    std::uint32_t mHash = 2166136261u;
};

// A replay's file name: date, time, best score, a number when the name was taken.
struct SReplayName
{
    std::string mName;
    std::string mWhen; // "YYYYMMDD-HHMMSS", sorts by time
    long mScore = 0;
};

bool sParseReplayName(const std::string& name, SReplayName* parsed)
{
    // YYYYMMDD-HHMMSS-SCORE[-N].qrp, nothing else: other files are not ours to remove.
    const std::string extension = sReplayExtension;
    // The stamp takes 15 characters, then come a dash and at least one digit, hence 17 plus the
    // extension. This test must come first: it keeps the indexing and substr calls below in range.
    if (name.size() < 17 + extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    for (std::size_t i = 0; i < 15; ++i)
    {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (i == 8 ? name[i] != '-' : !digit)
            return false;
    }
    if (name[15] != '-')
        return false;
    const std::string rest = name.substr(16, name.size() - 16 - extension.size());
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    // Nine digits at most keep std::stol in range even where long has 32 bits.
    if (digits == 0 || digits > 9)
        return false;
    if (digits != rest.size())
    {
        const std::string suffix = rest.substr(digits);
        // After a score such as 1200, "-2" passes, while "-" and "-2a" do not.
        if (suffix.size() < 2 || suffix[0] != '-' ||
            suffix.find_first_not_of("0123456789", 1) != std::string::npos)
            return false;
    }
    // Filled in only after the last test, so a refused name leaves *parsed untouched.
    parsed->mName = name;
    parsed->mWhen = name.substr(0, 15);
    parsed->mScore = std::stol(rest.substr(0, digits));
    return true;
}

// Removes the replays that are neither among the best nor among the latest.
void sBoundReplayFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (!ListFolder(folder.c_str(), &names))
        return;
    std::vector<SReplayName> replays;
    for (const std::string& name : names)
    {
        SReplayName parsed;
        if (sParseReplayName(name, &parsed))
            replays.push_back(parsed);
    }
    // The pointers lead into replays, which must not grow from here on.
    std::vector<const SReplayName*> byTime;
    for (const SReplayName& replay : replays)
        byTime.push_back(&replay);
    // Names begin with the time stamp, so descending names put the latest game first.
    std::sort(byTime.begin(), byTime.end(),
              [](const SReplayName* a, const SReplayName* b) { return a->mName > b->mName; });
    std::vector<const SReplayName*> byScore = byTime;
    // Among equal scores the earlier game keeps its place: it got there first.
    std::stable_sort(byScore.rbegin(), byScore.rend(),
                     [](const SReplayName* a, const SReplayName* b) { return a->mScore < b->mScore; });
    // A game can be among both the latest and the best, so between 10 and 20 files stay: with 25
    // replays and 4 in both groups, 16 are kept. The std::min calls cover folders with fewer than
    // ten.
    std::vector<const SReplayName*> keep(byTime.begin(), byTime.begin() + std::min(sKeepLatest, byTime.size()));
    keep.insert(keep.end(), byScore.begin(), byScore.begin() + std::min(sKeepBest, byScore.size()));
    for (const SReplayName* replay : byTime)
    {
        if (std::find(keep.begin(), keep.end(), replay) == keep.end())
        {
            // With an error code remove does not throw; a file that cannot be deleted is tried
            // again after the next replay is written.
            std::error_code ignored;
            std::filesystem::remove(Utf8Path(folder + "/" + replay->mName), ignored);
        }
    }
}
} // namespace

// Recording and playback both call this, so their sums agree only while it covers the same values
// in the same order. Shots enter by their number alone, units by status, position and rotation.
std::uint32_t CSdlQuorix::StateChecksum() const
{
    CChecksum sum;
    sum.Add(mScore[0]);
    sum.Add(mScore[1]);
    sum.Add(mGameState);
    sum.Add(mLevel);
    sum.Add(mContext.mPlayerCount);
    for (const CPlayerUnit& player : mPlayers)
    {
        sum.AddUnit(player);
        sum.Add(player.mRespawnCount);
    }
    for (const TUnitList* list : {&mEnemies, &mBaits})
    {
        sum.Add(list->size());
        for (const CVectorUnit* unit : *list)
            sum.AddUnit(*unit);
    }
    sum.Add(mShots.size());
    sum.Add(mEnemyShots.size());
    return sum.mHash;
}

void CSdlQuorix::RunFrame()
{
    // A played-back game that has ended shows the game-over picture over its final score.
    if (mReplayEnded && !mEndShown && !mVerifying)
    {
        mEndShown = true;
        mGameState = EGAME_OVER;
        mGameOverCount = 250;
        mContext.mPlayerCount = 0;
        mScore[0] = mEndScore[0];
        mScore[1] = mEndScore[1];
    }
    Draw2DObjects();
    ++mFrame;
    if (mFrame % SReplay::sChecksumPeriod == 0)
    {
        if (mRecording != nullptr)
            mRecording->mChecksums.push_back(StateChecksum());
        else if (mPlayback != nullptr && !mReplayEnded && mPartedFrame == 0)
        {
            // The first checksum is taken when mFrame equals the period, which gives index 0;
            // twice the period gives 1. Frames beyond the recorded list are not compared.
            const std::size_t index = mFrame / SReplay::sChecksumPeriod - 1;
            if (index < mReplay.mChecksums.size() && mReplay.mChecksums[index] != StateChecksum())
            {
                // Being non-zero from now on, this stops further comparisons, so the first
                // difference is the one reported. A playback on screen goes on; Verify stops.
                mPartedFrame = mFrame;
                if (!mVerifying)
                    std::cout << "The playback parted from the recording at frame " << mFrame << std::endl;
            }
        }
    }
    if (mEndShown && mGameState == EGAME_WAIT)
    {
        std::cout << "Replay ended: player 1 " << mEndScore[0];
        if (mReplay.mPlayers == 2)
            std::cout << ", player 2 " << mEndScore[1];
        std::cout << std::endl;
        Quit();
    }
}

void CSdlQuorix::StartRecording()
{
    mRecord = SReplay();
    mRecord.mVersion = sProgramVersion;
    mRecord.mRandom = CRandom::GetState();
    mRecord.mWidth = mWidth;
    mRecord.mHeight = mHeight;
    mRecord.mScale = gGlobalScale;
    mRecord.mLineWidth = gGlobalLineWidth;
    mRecord.mMouseSpeed = mMouseSpeed;
    // ParsePadKey takes pads 0 and 1 only, so more than two make no difference.
    mRecord.mPadCount = std::min(mPadCount, 2);
    mRecording = &mRecord;
}

// Must be called while scores and state are still those of the ending game; StartGame therefore
// calls it before it counts the new game and clears the scores.
void CSdlQuorix::GameEnded(int reason)
{
    if (mRecording != nullptr)
    {
        // mContext.mPlayerCount will not do here: pressing 1 or 2 during a game sets it for the
        // new game before StartGame reports the end of the old one.
        mRecord.mPlayers = mGamePlayers == 2 ? 2 : 1;
        mRecord.mGame = mGamesStarted;
        mRecord.mStartFrame = mGameStartFrame;
        mRecord.mEndFrame = mFrame;
        mRecord.mEnd = reason;
        mRecord.mScore[0] = mScore[0];
        mRecord.mScore[1] = mScore[1];
        mRecord.mFinalChecksum = StateChecksum();
        WriteReplay(mRecord);
    }
    // If a recording spans several games, the ends of the earlier ones are passed over until
    // mGamesStarted reaches the recorded number.
    if (mPlayback != nullptr && !mReplayEnded && mGamesStarted == mReplay.mGame)
    {
        mReplayEnded = true;
        mEndScore[0] = mScore[0];
        mEndScore[1] = mScore[1];
        mEndMatches = mFrame == mReplay.mEndFrame && reason == mReplay.mEnd && mScore[0] == mReplay.mScore[0] &&
                      mScore[1] == mReplay.mScore[1] && StateChecksum() == mReplay.mFinalChecksum;
    }
}

void CSdlQuorix::WriteReplay(const SReplay& replay)
{
    const std::string folder = PlayerFile(sReplayFolder);
    if (!MakeFolder(folder.c_str()))
        return;
    // Stays in use if the local time cannot be had; it has the form sParseReplayName expects.
    char when[32] = "00000000-000000";
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now))
        std::strftime(when, sizeof(when), "%Y%m%d-%H%M%S", local);
    // A negative score would put a second dash into the name, which sParseReplayName refuses.
    const int best = std::max(0, std::max(replay.mScore[0], replay.mScore[1]));
    const std::string stem = folder + "/" + when + "-" + std::to_string(best);
    std::string name = stem + sReplayExtension;
    // A name already taken gets -2, then -3 and so on, up to -999.
    for (int n = 2; GetPathKind(name.c_str()) != EPATHKIND_MISSING && n < 1000; ++n)
        name = stem + "-" + std::to_string(n) + sReplayExtension;
    // Written as the high score is: the whole file or none.
    ReplaceFileContent(name.c_str(), replay.Encode());
    // Runs after the write, so the new replay is counted too.
    sBoundReplayFolder(folder);
}

bool CSdlQuorix::LoadReplay(const char* file)
{
    std::ifstream in(Utf8Path(file), std::ios::binary);
    in.seekg(0, std::ios::end);
    // A failed open or seek ends up as a negative size and shares one message.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0)
    {
        std::cout << "quorix: " << file << ": the replay cannot be read" << std::endl;
        return false;
    }
    if (size > sMaxReplayBytes)
    {
        std::cout << "quorix: " << file << ": too big for a replay" << std::endl;
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(&bytes[0], size);
    std::string why;
    // A short read sets the stream's fail state, and Decode is then not called. It alone fills in
    // why, hence the choice of message below.
    if (!in || !SReplay::Decode(bytes, &mReplay, &why))
    {
        std::cout << "quorix: " << file << ": " << (in ? why : "the replay cannot be read") << std::endl;
        return false;
    }
    return true;
}

void CSdlQuorix::ChoosePlaybackWindow()
{
    mFullScreen = false;
    mWidth = mReplay.mWidth;
    mHeight = mReplay.mHeight;
    // Before a mode is set SDL reports the desktop's size.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info == nullptr || info->current_w <= 0 || info->current_h <= 0)
        return;
    if (mWidth > info->current_w || mHeight > info->current_h)
    {
        // The smaller ratio fits both sides and keeps the proportions: 1600x1200 on a 1280x600
        // desktop has ratios 0.8 and 0.5, giving 800x600.
        const double fit = std::min(static_cast<double>(info->current_w) / mWidth,
                                    static_cast<double>(info->current_h) / mHeight);
        mWidth = std::max(1, static_cast<int>(mWidth * fit));
        mHeight = std::max(1, static_cast<int>(mHeight * fit));
    }
}

// Must run before the first frame, because that frame reads the shapes and places the first
// enemies at random positions. Setting mPlayback also keeps the played-back scores out of the high
// score.
void CSdlQuorix::AdoptRecordedStart()
{
    SetResolution(mReplay.mWidth, mReplay.mHeight);
    // The scale the recording read its shapes with, whatever the window made of it.
    gGlobalScale = mReplay.mScale;
    gGlobalLineWidth = mReplay.mLineWidth;
    mMouseSpeed = mReplay.mMouseSpeed;
    mPadCount = mReplay.mPadCount;
    CRandom::SetState(mReplay.mRandom);
    mPlayback = &mReplay;
    mPlaybackNext = 0;
}

void CSdlQuorix::StartPlayback(const char* file)
{
    AdoptRecordedStart();
    // The recorded playfield, whatever size of window shows it.
    mOpenGL.SetField(mReplay.mWidth, mReplay.mHeight);
    const std::string title = std::string("QUORIX replay ") + std::filesystem::path(file).filename().string();
    SDL_WM_SetCaption(title.c_str(), title.c_str());
}

// Returns 0 when the game ends just as recorded, otherwise 1.
int CSdlQuorix::Verify()
{
    // No window: every GL call goes to no context and does nothing, and the hit
    // tests use outlines the shapes compute themselves when they are drawn.
    AdoptRecordedStart();
    mWidth = mReplay.mWidth;
    mHeight = mReplay.mHeight;
    mVerifying = true;
    // A game that ends inside Draw2DObjects does so before RunFrame raises mFrame, so the frame
    // numbered mEndFrame has to run as well. The limit also ends a playback whose game goes on too
    // long.
    while (!mReplayEnded && mPartedFrame == 0 && mFrame <= mReplay.mEndFrame)
    {
        FeedPlayback();
        // Feeding the input may itself have ended the game; another frame would move mFrame past
        // that end.
        if (!mReplayEnded)
            RunFrame();
    }
    // The checksums can agree up to the last one while the end differs. The frame reported is then
    // that of the actual end, or the recorded end if the game was still going.
    if (mPartedFrame == 0 && !(mReplayEnded && mEndMatches))
        mPartedFrame = mReplayEnded ? mFrame : mReplay.mEndFrame;
    if (mPartedFrame != 0)
    {
        std::cout << "parted from the recording at frame " << mPartedFrame << std::endl;
        return 1;
    }
    std::cout << "player 1: " << mEndScore[0];
    if (mReplay.mPlayers == 2)
        std::cout << ", player 2: " << mEndScore[1];
    std::cout << ", frames: " << mReplay.mEndFrame - mReplay.mStartFrame << ", ok" << std::endl;
    return 0;
}
