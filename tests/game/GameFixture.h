#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/CSdlQuorix.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestEnvironment.h"
#include "units/CEnemyUnit.h"

// A working directory like a player's: the game's files/ beside whatever the
// test writes there (hiscore.txt).
class CGameDir : public CTempDir
{
public:
    CGameDir() : CTempDir(true)
    {
        // A link where the system allows one (Windows often does not): a copy otherwise.
        const std::filesystem::path source = std::filesystem::path(QUORIX_SOURCE_DIR) / "files";
        std::error_code linkError;
        std::filesystem::create_directory_symlink(source, mPath / "files", linkError);
        if (linkError)
            std::filesystem::copy(source, mPath / "files", std::filesystem::copy_options::recursive);
    }
};

// Names in the game's directory other than files/.
inline std::vector<std::string> sEntries(const CTempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.mPath))
    {
        if (entry.path().filename() != "files")
            names.push_back(entry.path().filename().string());
    }
    return names;
}

// Enemies of one kind in the game's enemy list.
inline int CountKind(const CSdlQuorix& game, EEnemyType type)
{
    int n = 0;
    for (const CVectorUnit* unit : game.mEnemies)
        n += static_cast<const CEnemyUnit*>(unit)->mType == type ? 1 : 0;
    return n;
}

// The game without a screen: shapes, bait, the first demonstration wave and
// the samples are there, but no window, no GL context and no open audio device
// (the mixer can be pulled by hand with MixSounds).
class CGameLogicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetTestVariable("SDL_AUDIODRIVER", "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE), 0) << SDL_GetError();
        gGlobalScale = 1.0f;
        mGame = std::make_unique<CSdlQuorix>();
        mGame->SetResolution(1280, 1024);
        mGame->LoadSounds();
        ASSERT_EQ(mGame->mSound.SampleCount(), 14);
        mGame->InitEnemies();
    }
    void TearDown() override
    {
        if (mGame)
            mGame->FinishGame();
        mGame.reset();
        SDL_Quit();
    }

    CGameDir mDir;
    std::unique_ptr<CSdlQuorix> mGame;
};

// The game as the program runs it: SDL, a real window with its OpenGL context
// (Xvfb), the audio device on SDL's dummy driver, and the full start-up path.
// NOTE: a frame without the window crashes inside SDL (SDL_GL_SwapBuffers has
// no video device to look at), so whoever opens checks for a fatal failure
// (ASSERT_NO_FATAL_FAILURE, or HasFatalFailure after SetUp) before running frames.
class CGameScreenTest : public ::testing::Test
{
protected:
    // Opens the game's window and starts it; a fatal failure saying SDL's reason when it cannot.
    void Open(int width, int height)
    {
        SetTestVariable("SDL_AUDIODRIVER", "dummy");
        SetTestVariable("SDL_VIDEODRIVER", "x11", false);
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "this test needs an X display (run it under Xvfb)";
        gGlobalScale = 1.0f;
        gGlobalLineWidth = 1.0f;
        mGame = std::make_unique<CSdlQuorix>();
        ASSERT_TRUE(mGame->Init()) << SDL_GetError();
        mGame->mFullScreen = false;
        mGame->mWidth = width;
        mGame->mHeight = height;
        ASSERT_TRUE(mGame->InitScreen()) << SDL_GetError();
    }
    void SetUp() override { Open(800, 600); }
    void TearDown() override
    {
        if (mGame)
            mGame->FinishGame();
        mGame.reset();
        SDL_Quit();
    }
    // Whole frames as the main loop runs them, without the pacing.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            mGame->GameLoop();
    }

    CGameDir mDir;
    std::unique_ptr<CSdlQuorix> mGame;
};
