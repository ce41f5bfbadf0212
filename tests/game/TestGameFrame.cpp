// The game's frame with a real OpenGL context: hits depend on the outlines the
// frame's own drawing leaves in the shared shapes, so these run whole frames.
#include <sys/inotify.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "support/CRandom.h"
#include "tests/game/GameFixture.h"
#include "units/CBaitUnit.h"
#include "units/CExplosion.h"
#include "units/CVectorShot.h"

namespace
{

const char* const sEnemyShapes[4] = {"enemy1", "enemy2", "enemy3", "enemy4"};

class CGameFrameTest : public CGameScreenTest
{
protected:
    void SetUp() override
    {
        CGameScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        Frames(1); // the first frame reads the shapes
    }
    void StartGame(int players)
    {
        mGame->mContext.mPlayerCount = players;
        mGame->StartGame();
        Frames(1); // places the ships at their start points
        // No enemies of the first wave in the way: a far-off one keeps the wave from ending.
        mGame->ClearList(mGame->mEnemies);
        AddEnemy(EENEMYTYPE_HUNTER, -2000.0f, -2000.0f);
    }
    CEnemyUnit* AddEnemy(EEnemyType type, float x, float y)
    {
        CEnemyUnit* enemy = new CEnemyUnit(type);
        enemy->mShape = mGame->FindShape(sEnemyShapes[type]);
        enemy->SetPosition(x, y);
        mGame->mEnemies.push_back(enemy);
        return enemy;
    }
    // A shooter at (100, 100) heading right that has asked to fire this frame.
    CEnemyUnit* AddShooterAskingToFire()
    {
        CEnemyUnit* enemy = AddEnemy(EENEMYTYPE_SHOOTER, 100.0f, 100.0f);
        enemy->mParams.SetRotation(90.0f);
        mGame->mContext.mShooter = enemy;
        return enemy;
    }
    CVectorShot* AddShot(CSdlQuorix::TUnitList& list, int owner, float x, float y)
    {
        CVectorShot* shot = new CVectorShot();
        shot->SetPosition(x, y);
        shot->SetShotColor(1.0f, 1.0f, 1.0f, 1.0f);
        shot->mOwner = owner;
        list.push_back(shot);
        return shot;
    }
    int Alive(EEnemyType type) { return CountKind(*mGame, type); }
    // The colour of one pixel of the frame just drawn (before the swap), from the
    // context's own read buffer: naming GL_BACK is invalid where SDL draws into a
    // framebuffer object.
    std::uint32_t BackPixel(int x, int y)
    {
        unsigned char rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return (static_cast<std::uint32_t>(rgba[0]) << 16) | (rgba[1] << 8) | rgba[2];
    }
};

struct SKindCase
{
    EEnemyType mType;
    int mPoints;
};

TEST_F(CGameFrameTest, ShotKillsEnemyAndScoresByKind)
{
    const SKindCase cases[] = {{EENEMYTYPE_GRABBER, 5}, {EENEMYTYPE_HUNTER, 8}, {EENEMYTYPE_SHOOTER, 12},
                               {EENEMYTYPE_RUNNER, 9}};
    StartGame(2);
    for (const SKindCase& c : cases)
    {
        for (int owner = 0; owner < 2; ++owner)
        {
            mGame->mScore[0] = 0;
            mGame->mScore[1] = 0;
            const std::size_t debris = mGame->mDebris.size();
            const int before = Alive(c.mType);
            AddEnemy(c.mType, 400.0f, 500.0f);
            AddShot(mGame->mShots, owner, 400.0f, 500.0f);
            Frames(1);
            SCOPED_TRACE("kind " + std::to_string(c.mType) + ", owner " + std::to_string(owner));
            EXPECT_EQ(mGame->mScore[owner], c.mPoints);
            EXPECT_EQ(mGame->mScore[1 - owner], 0);
            EXPECT_EQ(Alive(c.mType), before);
            EXPECT_TRUE(mGame->mShots.empty());
            EXPECT_EQ(mGame->mDebris.size(), debris + 1);
            ASSERT_FALSE(mGame->mExplosions.empty());
            EXPECT_FLOAT_EQ(mGame->mExplosions.back()->mParams.mCenterX, 400.0f);
            EXPECT_FLOAT_EQ(mGame->mExplosions.back()->mParams.mCenterY, 500.0f);
        }
    }
}

TEST_F(CGameFrameTest, OneShotDestroysTwoOverlappingEnemies)
{
    StartGame(1);
    AddEnemy(EENEMYTYPE_GRABBER, 300.0f, 450.0f);
    AddEnemy(EENEMYTYPE_SHOOTER, 300.0f, 450.0f);
    AddShot(mGame->mShots, 0, 300.0f, 450.0f);
    Frames(1);
    EXPECT_EQ(mGame->mScore[0], 5 + 12);
    EXPECT_EQ(mGame->mEnemies.size(), 1u); // only the far-off one
    ASSERT_EQ(mGame->mExplosions.size(), 2u);
    for (const CVectorUnit* explosion : mGame->mExplosions)
    {
        EXPECT_FLOAT_EQ(explosion->mParams.mCenterX, 300.0f);
        EXPECT_FLOAT_EQ(explosion->mParams.mCenterY, 450.0f);
    }
    EXPECT_EQ(mGame->mDebris.size(), 2u);
}

TEST_F(CGameFrameTest, OnlyTheFirstOfTwoShotsInOneEnemyScores)
{
    StartGame(1);
    AddEnemy(EENEMYTYPE_RUNNER, 300.0f, 450.0f);
    AddShot(mGame->mShots, 0, 300.0f, 450.0f);
    CVectorShot* second = AddShot(mGame->mShots, 0, 301.0f, 451.0f);
    Frames(1);
    EXPECT_EQ(mGame->mScore[0], 9);
    ASSERT_EQ(mGame->mShots.size(), 1u);
    EXPECT_EQ(mGame->mShots.front(), second);
}

TEST_F(CGameFrameTest, ShotOutsideEveryOutlineHitsNothing)
{
    StartGame(1);
    AddEnemy(EENEMYTYPE_GRABBER, 300.0f, 450.0f);
    AddShot(mGame->mShots, 0, 300.0f, 300.0f);
    Frames(1);
    EXPECT_EQ(mGame->mScore[0], 0);
    EXPECT_EQ(Alive(EENEMYTYPE_GRABBER), 1);
    EXPECT_TRUE(mGame->mExplosions.empty());
}

// An enemy placed so that one corner of its outline lies near the ship's centre.
static void sCornerOnShip(CEnemyUnit* enemy, const CPlayerUnit& ship)
{
    const CVector2<float> corner = enemy->mShape->mBound.mVertices.at(0);
    enemy->SetPosition(ship.mParams.mX - 0.9f * corner.x, ship.mParams.mY - 0.9f * corner.y);
}

TEST_F(CGameFrameTest, EnemyRammingAShipDestroysBothWithoutPoints)
{
    StartGame(1);
    CPlayerUnit& ship = mGame->mPlayers[0];
    ASSERT_EQ(ship.mStatus, EUNITSTATUS_PLAYER_ACTIVE);
    CEnemyUnit* enemy = AddEnemy(EENEMYTYPE_GRABBER, 0.0f, 0.0f);
    sCornerOnShip(enemy, ship);
    Frames(1);
    EXPECT_EQ(ship.mRespawnCount, 200);
    EXPECT_EQ(mGame->mScore[0], 0);
    EXPECT_EQ(Alive(EENEMYTYPE_GRABBER), 0);
    EXPECT_TRUE(mGame->mExplosions.empty()) << "rams make no explosion";
    ASSERT_EQ(mGame->mDebris.size(), 2u);
    // The ship's cloud comes first (factor 5), then the enemy's (factor 1).
    EXPECT_GE(mGame->mDebris.front()->mDebrisCount, 500);
    EXPECT_LE(mGame->mDebris.back()->mDebrisCount, 255);
    EXPECT_EQ(mGame->mContext.mShotPause, 299);
    EXPECT_TRUE(mGame->mFlash);

    // The next frame is cleared to white once, the one after to black.
    mGame->Draw2DObjects();
    EXPECT_EQ(BackPixel(2, 590), 0xffffffu);
    SDL_GL_SwapBuffers();
    mGame->Draw2DObjects();
    EXPECT_EQ(BackPixel(2, 590), 0x000000u);
    SDL_GL_SwapBuffers();
}

TEST_F(CGameFrameTest, ShipWaitingToComeBackCanNeitherBeRammedNorHit)
{
    StartGame(1);
    CPlayerUnit& ship = mGame->mPlayers[0];
    Frames(1); // draws the ship, setting its outline
    ship.mRespawnCount = 50;
    CEnemyUnit* enemy = AddEnemy(EENEMYTYPE_GRABBER, 0.0f, 0.0f);
    sCornerOnShip(enemy, ship);
    AddShot(mGame->mEnemyShots, 0, ship.mParams.mX, ship.mParams.mY);
    Frames(1);
    EXPECT_EQ(ship.mRespawnCount, 49);
    EXPECT_EQ(Alive(EENEMYTYPE_GRABBER), 1);
    EXPECT_TRUE(mGame->mDebris.empty());
}

TEST_F(CGameFrameTest, ShipsCollideOnlyInATwoPlayerGame)
{
    for (int players = 2; players >= 1; --players)
    {
        StartGame(players);
        CPlayerUnit* ships = mGame->mPlayers;
        ships[0].mStatus = EUNITSTATUS_PLAYER_ACTIVE;
        ships[1].mStatus = EUNITSTATUS_PLAYER_ACTIVE;
        ships[0].mRespawnCount = 0;
        ships[1].mRespawnCount = 0;
        // A corner of the second ship's outline near the first ship's middle (the test
        // looks for the second ship's corners inside the first ship's outline).
        ships[0].SetPosition(500.0f, 200.0f);
        ships[0].mParams.SetRotation(0.0f);
        ships[1].mParams.SetRotation(0.0f);
        const CVector2<float> corner = ships[1].mShape->mBound.mVertices.at(0);
        ships[1].SetPosition(500.0f - 0.9f * corner.x, 200.0f - 0.9f * corner.y);
        mGame->mPlayers[1].Draw(0); // the second ship's outline, also where it takes no part
        Frames(1);
        const int expected = players == 2 ? 200 : 0;
        EXPECT_EQ(ships[0].mRespawnCount, expected) << players << " players";
        EXPECT_EQ(ships[1].mRespawnCount, expected) << players << " players";
        EXPECT_EQ(mGame->mDebris.size(), players == 2 ? 2u : 0u);
        for (CDebrisUnit* debris : mGame->mDebris)
            delete debris;
        mGame->mDebris.clear();
    }
}

TEST_F(CGameFrameTest, ShipsWaitingToBePlacedDoNotCollideInTheFirstFrame)
{
    // Never placed, both ships still stand at the origin when a first
    // two-player game begins; they are placed by their first run.
    ASSERT_EQ(mGame->mPlayers[0].mStatus, EUNITSTATUS_PLAYER_START);
    ASSERT_EQ(mGame->mPlayers[1].mStatus, EUNITSTATUS_PLAYER_START);
    mGame->mContext.mPlayerCount = 2;
    mGame->StartGame();
    Frames(2);
    EXPECT_EQ(mGame->mPlayers[0].mRespawnCount, 0);
    EXPECT_EQ(mGame->mPlayers[1].mRespawnCount, 0);
    EXPECT_FLOAT_EQ(mGame->mPlayers[0].mParams.mX, 600.0f);
    EXPECT_FLOAT_EQ(mGame->mPlayers[1].mParams.mX, 200.0f);
    EXPECT_FALSE(mGame->mFlash);
}

TEST_F(CGameFrameTest, EnemyShotDestroysTheShipItIsIn)
{
    StartGame(1);
    CPlayerUnit& ship = mGame->mPlayers[0];
    CVectorShot* shot = AddShot(mGame->mEnemyShots, 0, ship.mParams.mX, ship.mParams.mY);
    Frames(1);
    EXPECT_EQ(ship.mRespawnCount, 200);
    EXPECT_EQ(shot->mStatus, EUNITSTATUS_REMOVE);
    Frames(1);
    EXPECT_TRUE(mGame->mEnemyShots.empty());
    EXPECT_EQ(ship.mRespawnCount, 199);
}

TEST_F(CGameFrameTest, EnemyShotInsideBothShipsDestroysBoth)
{
    StartGame(2);
    CPlayerUnit* ships = mGame->mPlayers;
    ships[0].SetPosition(400.0f, 300.0f);
    ships[1].SetPosition(400.0f, 300.0f);
    ships[0].mParams.SetRotation(0.0f);
    // Turned against each other so that no corner of the second lies in the first:
    // the ships do not collide, yet their middles overlap.
    bool crossed = false;
    for (int angle = 1; angle < 180 && !crossed; ++angle)
    {
        ships[1].mParams.SetRotation(static_cast<float>(angle));
        ships[0].Draw(0);
        ships[1].Draw(0);
        crossed = !ships[0].Inside(ships[1]) && ships[0].Inside(400.0f, 300.0f) && ships[1].Inside(400.0f, 300.0f);
    }
    ASSERT_TRUE(crossed) << "no rotation crosses the two ship outlines";
    AddShot(mGame->mEnemyShots, 0, 400.0f, 300.0f);
    mGame->EnemyShotHit();
    EXPECT_EQ(ships[0].mRespawnCount, 200);
    EXPECT_EQ(ships[1].mRespawnCount, 200);
    EXPECT_EQ(mGame->mEnemyShots.front()->mStatus, EUNITSTATUS_REMOVE);
}

TEST_F(CGameFrameTest, EnemyAskingToShootGetsOneRedShotAlongItsHeading)
{
    StartGame(1);
    AddShooterAskingToFire();
    mGame->TestEnemyShoot();
    EXPECT_EQ(mGame->mContext.mShooter, nullptr);
    ASSERT_EQ(mGame->mEnemyShots.size(), 1u);
    const CVectorShot* shot = static_cast<const CVectorShot*>(mGame->mEnemyShots.front());
    EXPECT_FLOAT_EQ(shot->mParams.mX, 100.0f);
    EXPECT_NEAR(shot->mVelocity.x, 8.0f, 1e-4f);
    EXPECT_NEAR(shot->mVelocity.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(shot->mShotColor[1], 0.0f);
}

// A shooter that asked to fire and is hit in the same frame is deleted before
// the shot leaves (the hit tests come first): the shot still leaves from where
// it was, whatever takes its memory after (here the next enemy made).
TEST_F(CGameFrameTest, ShooterHitInTheFrameItFiresStillFiresFromWhereItWas)
{
    StartGame(1);
    AddShooterAskingToFire()->Destroy();
    mGame->RemoveInactive(mGame->mEnemies);
    for (int i = 0; i < 4; ++i)
        AddEnemy(EENEMYTYPE_SHOOTER, 600.0f, 500.0f)->mParams.SetRotation(180.0f);
    mGame->TestEnemyShoot();
    EXPECT_EQ(mGame->mContext.mShooter, nullptr);
    ASSERT_EQ(mGame->mEnemyShots.size(), 1u);
    const CVectorShot* shot = static_cast<const CVectorShot*>(mGame->mEnemyShots.front());
    EXPECT_FLOAT_EQ(shot->mParams.mX, 100.0f);
    EXPECT_FLOAT_EQ(shot->mParams.mY, 100.0f);
    EXPECT_NEAR(shot->mVelocity.x, 8.0f, 1e-4f);
    EXPECT_NEAR(shot->mVelocity.y, 0.0f, 1e-4f);
}

TEST_F(CGameFrameTest, LastBaitLostEndsTheGameFor250Frames)
{
    StartGame(1);
    mGame->mScore[0] = 0;
    mGame->ClearList(mGame->mBaits);
    mGame->mContext.mBaitLost = 1;
    Frames(1);
    EXPECT_EQ(mGame->mGameState, EGAME_OVER);
    EXPECT_EQ(mGame->mContext.mPlayerCount, 0);
    EXPECT_EQ(mGame->mContext.mBaitLost, 0);
    for (int frame = 1; frame < 250; ++frame)
    {
        Frames(1);
        ASSERT_EQ(mGame->mGameState, EGAME_OVER) << "frame " << frame;
        // The picture is centred in every frame of the countdown.
        ASSERT_FLOAT_EQ(mGame->mGameOverPatch.mPosX, 400.0f - 0.5f * mGame->mGameOverPatch.mSizeX);
    }
    Frames(1);
    EXPECT_EQ(mGame->mGameState, EGAME_WAIT);
    EXPECT_EQ(mGame->mBaits.size(), 10u);
    EXPECT_EQ(mGame->mLevel, 1);
    EXPECT_EQ(mGame->mEnemies.size(), 2u);
    EXPECT_FLOAT_EQ(mGame->mTitlePatch.mPosY, 300.0f - 0.5f * mGame->mTitlePatch.mSizeY);
}

TEST_F(CGameFrameTest, DemonstrationLosingItsLastBaitStartsOver)
{
    mGame->mLevel = 6;
    mGame->ClearList(mGame->mBaits);
    mGame->mContext.mBaitLost = 1;
    Frames(1);
    EXPECT_EQ(mGame->mGameState, EGAME_WAIT);
    EXPECT_EQ(mGame->mBaits.size(), 10u);
    EXPECT_EQ(mGame->mLevel, 1);
}

// Counts the renames onto hiscore.txt in the working directory while it lives.
class CHighScoreWatch
{
public:
    CHighScoreWatch()
    {
        mFd = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(mFd, ".", IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~CHighScoreWatch() { close(mFd); }
    int Writes()
    {
        alignas(inotify_event) char buffer[4096];
        int writes = 0;
        for (;;)
        {
            const ssize_t n = read(mFd, buffer, sizeof buffer);
            if (n <= 0)
                return writes;
            for (ssize_t at = 0; at < n;)
            {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string(event->name) == "hiscore.txt")
                    ++writes;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int mFd;
};

struct SHighCase
{
    const char* mStored; // null: no file
    int mPlayers;
    int mFirst, mSecond;
    int mWrites;
    int mHighScore;
};

TEST_F(CGameFrameTest, FinishedGameWritesTheHighScoreOnlyWhenBeaten)
{
    const SHighCase cases[] = {
        {"200\n", 2, 300, 500, 2, 500}, // both beat it: written for each
        {"200\n", 2, 500, 300, 1, 500}, // the second does not beat the first
        {"200\n", 1, 200, 0, 0, 200},   // a tie writes nothing
        {"200\n", 2, 150, 200, 0, 200}, //
        {"-5\n", 1, 0, 0, 1, 0},        // any score beats a negative one
        {nullptr, 1, 8, 0, 1, 8},       // the file is created
        {nullptr, 1, 0, 0, 0, 0},       //
    };
    for (const SHighCase& c : cases)
    {
        std::filesystem::remove("hiscore.txt");
        if (c.mStored != nullptr)
            mDir.Write("hiscore.txt", c.mStored);
        mGame->mHighScore = 0;
        mGame->ReadHighScore();
        StartGame(c.mPlayers);
        mGame->mScore[0] = c.mFirst;
        mGame->mScore[1] = c.mSecond;
        mGame->ClearList(mGame->mBaits);
        mGame->mContext.mBaitLost = 1;
        CHighScoreWatch watch;
        Frames(1);
        SCOPED_TRACE(std::string("stored ") + (c.mStored ? c.mStored : "none") + " scores " +
                     std::to_string(c.mFirst) + "/" + std::to_string(c.mSecond));
        ASSERT_EQ(mGame->mGameState, EGAME_OVER);
        EXPECT_EQ(watch.Writes(), c.mWrites);
        EXPECT_EQ(mGame->mHighScore, c.mHighScore);
        if (c.mWrites > 0)
            EXPECT_EQ(CTempDir::Read("hiscore.txt"), std::to_string(c.mHighScore) + "\n");
        else if (c.mStored != nullptr)
            EXPECT_EQ(CTempDir::Read("hiscore.txt"), c.mStored);
        else
            EXPECT_FALSE(std::filesystem::exists("hiscore.txt"));
    }
}

// Pulls the mixer by hand (the device is paused) and tells which beat sample
// sounds: the one whose first block matches the mixed block best.
class CBeatProbe
{
public:
    explicit CBeatProbe(CSdlSound& sound) : mSound(sound) {}
    std::vector<Sint16> Mix(Uint32 bytes)
    {
        std::vector<Uint8> buffer(bytes, 0);
        SDL_LockAudio();
        mSound.MixSounds(buffer.data(), static_cast<int>(bytes));
        SDL_UnlockAudio();
        std::vector<Sint16> samples(bytes / 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<Sint16>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
        return samples;
    }
    // Sound number (3..13) whose start correlates best with the block.
    int Identify(const std::vector<Sint16>& block)
    {
        int best = -1;
        double bestScore = -1.0;
        for (int number = 3; number <= 13; ++number)
        {
            const CSdlWavSound* sample = mSound.Sample(number);
            const Sint16* data = reinterpret_cast<const Sint16*>(sample->mBuf);
            const std::size_t n = std::min<std::size_t>(block.size(), sample->mLen / 2);
            double dot = 0, aa = 0, bb = 0;
            for (std::size_t i = 0; i < n; ++i)
            {
                dot += static_cast<double>(block[i]) * data[i];
                aa += static_cast<double>(block[i]) * block[i];
                bb += static_cast<double>(data[i]) * data[i];
            }
            const double score = aa > 0 && bb > 0 ? dot / std::sqrt(aa * bb) : 0.0;
            if (score > bestScore)
            {
                bestScore = score;
                best = number;
            }
        }
        return bestScore > 0.9 ? best : -1;
    }

private:
    CSdlSound& mSound;
};

TEST_F(CGameFrameTest, BeatFollowsTheBaitLeftAfterEachLoss)
{
    mGame->mSound.StopPlaying(); // the test pulls the mixer itself
    SDL_Delay(100);              // let a callback already under way finish
    StartGame(1);
    CBeatProbe probe(mGame->mSound);
    const Uint32 block = 4096;
    // The first run plays beat 3; each later run plays the beat chosen before its seam.
    std::vector<Sint16> head = probe.Mix(block);
    ASSERT_EQ(probe.Identify(head), 3);
    Uint32 left = mGame->mSound.Sample(3)->mLen - block;
    const char* files[14] = {nullptr, nullptr, nullptr, "1_y", "2_y", "3_y", "4_y", "4_y", "5_y", "6_y", "7_y",
                             "8_y", "9_y", "10_y"};
    for (int baits = 9; baits >= 0; --baits)
    {
        delete mGame->mBaits.back();
        mGame->mBaits.pop_back();
        mGame->mContext.mBaitLost = 1;
        Frames(1);
        probe.Mix(left); // to the seam of the current run
        head = probe.Mix(block);
        const int number = probe.Identify(head);
        ASSERT_GE(number, 3) << baits << " bait left: no beat sounds";
        // 4_y.wav is loaded twice (6 and 7): the same sound either way.
        EXPECT_STREQ(files[number], files[13 - baits]) << baits << " bait left";
        left = mGame->mSound.Sample(number)->mLen - block;
    }
    EXPECT_EQ(mGame->mGameState, EGAME_OVER);
}

struct SDigitPlace
{
    int mDigit;
    float mX; // where it is drawn; negative: not drawn
};

// Positions of the digit units after a drawing; -1 for those not drawn.
class CDigitProbe
{
public:
    explicit CDigitProbe(CSdlQuorix& game) : mGame(game)
    {
        for (CVectorUnit& digit : mGame.mDigits)
            digit.SetPosition(-1.0f, -1.0f);
    }
    void Expect(const std::vector<SDigitPlace>& places, float y)
    {
        for (int d = 0; d < 10; ++d)
        {
            float x = -1.0f;
            for (const SDigitPlace& p : places)
                x = p.mDigit == d ? p.mX : x;
            EXPECT_FLOAT_EQ(mGame.mDigits[d].mParams.mX, x) << "digit " << d;
            EXPECT_FLOAT_EQ(mGame.mDigits[d].mParams.mY, x < 0.0f ? -1.0f : y) << "digit " << d;
        }
    }

private:
    CSdlQuorix& mGame;
};

TEST_F(CGameFrameTest, HighScoreIsCentredAndANegativeOneDrawsItsDigitsOnly)
{
    // 800 pixels wide: g = 0.625, so 16 g = 10 and 32 g = 20.
    const float colour[4] = {1.0f, 0.4f, 0.4f, 0.6f};
    const struct
    {
        int mScore;
        std::vector<SDigitPlace> mPlaces;
    } cases[] = {
        {0, {{0, 410.0f}}},
        {987, {{7, 430.0f}, {8, 410.0f}, {9, 390.0f}}},
        {-5, {{5, 420.0f}}},         // the minus sign's place stays empty
        // The last drawing of a repeated digit wins: 8 at 510 then 430, 4 at 490, 410, 370.
        {-2147483647 - 1, {{8, 430.0f}, {4, 370.0f}, {6, 470.0f}, {3, 450.0f}, {7, 390.0f}, {1, 350.0f}, {2, 330.0f}}},
    };
    for (const auto& c : cases)
    {
        CDigitProbe probe(*mGame);
        mGame->mHighScore = c.mScore;
        mGame->DrawCenterHighScore(colour);
        SCOPED_TRACE(c.mScore);
        probe.Expect(c.mPlaces, 30.0f);
    }
}

TEST_F(CGameFrameTest, ScoreIsRightAlignedInSixPlaces)
{
    const float colour[4] = {0.0f, 0.5f, 0.0f, 0.5f};
    const struct
    {
        int mScore;
        std::vector<SDigitPlace> mPlaces;
    } cases[] = {
        {0, {{0, 680.0f}}},
        {47, {{7, 680.0f}, {4, 660.0f}}},
        {1234567, {{7, 680.0f}, {6, 660.0f}, {5, 640.0f}, {4, 620.0f}, {3, 600.0f}, {2, 580.0f}}},
    };
    for (const auto& c : cases)
    {
        CDigitProbe probe(*mGame);
        mGame->DrawScore(560, c.mScore, colour);
        SCOPED_TRACE(c.mScore);
        probe.Expect(c.mPlaces, 30.0f);
    }
}

TEST_F(CGameFrameTest, LevelNumberWaitsThenZoomsAndFades)
{
    mGame->mLevel = 12;
    mGame->mLevelZoom = 20.0f;
    mGame->mLevelDelay = 2;
    {
        CDigitProbe probe(*mGame);
        mGame->DrawLevel();
        mGame->DrawLevel();
        probe.Expect({}, 0.0f);
        EXPECT_FLOAT_EQ(mGame->mLevelZoom, 20.0f);
        EXPECT_EQ(mGame->mLevelDelay, 0);
    }
    {
        CDigitProbe probe(*mGame);
        mGame->DrawLevel();
        probe.Expect({{2, 400.0f + 12.0f * 0.625f * 20.0f}, {1, 400.0f - 12.0f * 0.625f * 20.0f}}, 300.0f);
        EXPECT_FLOAT_EQ(mGame->mDigits[2].mParams.mScale, 1.0f);
        EXPECT_FLOAT_EQ(mGame->mLevelZoom, 20.0f * 0.98f);
    }
    mGame->mLevel = 10000;
    {
        CDigitProbe probe(*mGame);
        mGame->DrawLevel();
        probe.Expect({}, 0.0f);
        EXPECT_FLOAT_EQ(mGame->mLevelZoom, 20.0f * 0.98f * 0.98f);
    }
    int drawn = 0;
    mGame->mLevel = 7;
    mGame->mLevelZoom = 20.0f;
    while (mGame->mLevelZoom > 1.0f)
    {
        mGame->DrawLevel();
        ++drawn;
    }
    EXPECT_EQ(drawn, 149);
}

TEST_F(CGameFrameTest, TitlePictureIsCentredWhileWaiting)
{
    Frames(1);
    ASSERT_GT(mGame->mTitlePatch.mSizeX, 0);
    EXPECT_FLOAT_EQ(mGame->mTitlePatch.mPosX, 400.0f - 0.5f * mGame->mTitlePatch.mSizeX);
    EXPECT_FLOAT_EQ(mGame->mTitlePatch.mPosY, 300.0f - 0.5f * mGame->mTitlePatch.mSizeY);
}

// A small fingerprint of the demonstration's state: wave, bait, every unit's
// status and whole-pixel position.
static std::string sDemoState(const CSdlQuorix& game)
{
    std::ostringstream text;
    text << "level " << game.mLevel << " state " << game.mGameState << " bait " << game.mBaits.size() << " enemies "
         << game.mEnemies.size() << " speed " << game.mContext.mEnemySpeed << ";";
    for (const CSdlQuorix::TUnitList* list : {&game.mEnemies, &game.mBaits})
    {
        for (const CVectorUnit* unit : *list)
            text << ' ' << unit->mStatus << '@' << std::lround(unit->mParams.mX) << ','
                 << std::lround(unit->mParams.mY);
    }
    return text.str();
}

static std::uint64_t sFnv1a(const std::string& text)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

TEST_F(CGameFrameTest, DemonstrationReplaysExactlyFromTheGeneratorsStart)
{
    const int frames = 4000;
    std::string states[2];
    for (std::string& state : states)
    {
        TearDown();
        CRandom::Seed(1); // what an unseeded generator starts with
        ASSERT_NO_FATAL_FAILURE(Open(800, 600));
        int lostBait = 0;
        for (int i = 0; i < frames; ++i)
        {
            const std::size_t before = mGame->mBaits.size();
            Frames(1);
            lostBait += mGame->mBaits.size() < before ? 1 : 0;
        }
        EXPECT_GT(lostBait, 0) << "the demonstration steals bait";
        state = sDemoState(*mGame);
    }
    EXPECT_EQ(states[0], states[1]);
    // Recorded from this build; a change means the demonstration plays differently
    // (re-record it only for an intended change of the units' behaviour).
    EXPECT_EQ(sFnv1a(states[0]), 0xd312e1c765385981ull) << states[0];
}

} // namespace
