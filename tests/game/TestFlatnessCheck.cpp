// The soak's flatness check, shown to catch slow leaks of what the game holds:
// the demonstration runs in a real window with a leak planted beside it, and the
// same check that judges the soak must tell each planted leak from none.
#include <GL/gl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/GameFixture.h"
#include "tests/game/HeldByGame.h"
#include "units/CVectorShot.h"

namespace
{

// What a planted leak keeps, released after the run.
struct SPlanted
{
    std::vector<unsigned char*> mBlocks;
    std::vector<GLuint> mTextures;
};

struct SPlantedLeakCase
{
    std::string mName;
    int mEveryFrames;
    std::function<void(CSdlQuorix&, SPlanted&)> mPlant;
    bool mCaught;
};

class CFlatnessCheckTest : public CGameScreenTest
{
protected:
    void SetUp() override { Open(320, 240); }
};

// NOTE: 1600 frames (half a minute of play) tell a leak of 5 bytes a frame from
// the scene; the soak's 18000 frames go down to half a byte a frame.
TEST_F(CFlatnessCheckTest, CatchesEachPlantedSlowLeakAndPassesWithoutOne)
{
    const int warmUp = 100;
    const int frames = 1600;
    const std::vector<SPlantedLeakCase> cases = {
        {"nothing planted", 0, nullptr, false},
        {"a 64-byte block kept every 8 frames", 8,
         [](CSdlQuorix&, SPlanted& planted) { planted.mBlocks.push_back(new unsigned char[64]()); }, true},
        {"a unit that never leaves the enemy shots, every 20 frames", 20,
         [](CSdlQuorix& game, SPlanted&) {
             auto* shot = new CVectorShot();
             shot->SetPosition((game.mContext.mMinX + game.mContext.mMaxX) / 2.0f,
                               (game.mContext.mMinY + game.mContext.mMaxY) / 2.0f);
             game.mEnemyShots.push_back(shot);
         },
         true},
        {"a texture name never deleted, every 100 frames", 100,
         [](CSdlQuorix&, SPlanted& planted) {
             GLuint name = 0;
             glGenTextures(1, &name);
             glBindTexture(GL_TEXTURE_2D, name);
             glBindTexture(GL_TEXTURE_2D, 0);
             planted.mTextures.push_back(name);
         },
         true},
    };
    for (const SPlantedLeakCase& leak : cases)
    {
        SCOPED_TRACE(leak.mName);
        SPlanted planted;
        planted.mBlocks.reserve(frames);
        planted.mTextures.reserve(frames);
        const std::size_t enemyShotsBefore = mGame->mEnemyShots.size();
        CFlatnessCheck held(frames);
        for (int i = 0; i < warmUp + frames; ++i)
        {
            mGame->GameLoop();
            SDL_PumpEvents();
            if (leak.mPlant && i % leak.mEveryFrames == 0)
                leak.mPlant(*mGame, planted);
            if (i >= warmUp)
                held.Sample(i - warmUp, *mGame);
        }
        EXPECT_EQ(held.IsFlat(), !leak.mCaught) << held.Report();
        std::printf("%s: %s\n", leak.mName.c_str(), held.Report().c_str());
        for (unsigned char* block : planted.mBlocks)
            delete[] block;
        if (!planted.mTextures.empty())
            glDeleteTextures(static_cast<GLsizei>(planted.mTextures.size()), planted.mTextures.data());
        // The never-leaving shots go; the game's own stay.
        while (mGame->mEnemyShots.size() > enemyShotsBefore)
        {
            delete mGame->mEnemyShots.back();
            mGame->mEnemyShots.pop_back();
        }
    }
}

} // namespace
