#include "game/CSdlQuorix.h"

#include <SDL_opengl.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <iostream>

#include "graphics/CPictureReadAhead.h"
#include "support/CException.h"
#include "support/CExactMath.h"
#include "support/CStartClock.h"
#include "units/CBaitUnit.h"
#include "units/CEnemyUnit.h"
#include "units/CVectorShot.h"

// Sound numbers are load indices.
static const int sSoundShot = 2;
// Beats 3 to 13; a game starts with the first one.
static const int sFirstBeat = 3;
static const int sLastBeat = 13;

static const char* const sSoundFiles[] = {
    "files/sounds/explosion1.wav", "files/sounds/explosion2.wav", "files/sounds/schuss2.wav",
    "files/sounds/1_y.wav",        "files/sounds/2_y.wav",        "files/sounds/3_y.wav",
    "files/sounds/4_y.wav",        "files/sounds/4_y.wav",        "files/sounds/5_y.wav",
    "files/sounds/6_y.wav",        "files/sounds/7_y.wav",        "files/sounds/8_y.wav",
    "files/sounds/9_y.wav",        "files/sounds/10_y.wav"};

static const char* const sTitlePicture = "files/quorix.png";
static const char* const sGameOverPicture = "files/gameover.png";

static const int sGameOverFrames = 250;
// Colour of the high score under the title picture.
static const float sHighScoreColour[4] = {1.0f, 0.4f, 0.4f, 0.6f};

CSdlQuorix::CSdlQuorix()
{
    mContext.mMinX = 0.0f;
    mContext.mMinY = 0.0f;
    mContext.mMaxX = 0.0f;
    mContext.mMaxY = 0.0f;
    mContext.mEnemySpeed = 2.2f;
    mContext.mPlayers = nullptr;
    mContext.mPlayerCount = 0;
    mContext.mBaitList = nullptr;
    mContext.mShooter = nullptr;
    mContext.mShotPause = 25;
    mContext.mBaitLost = 0;
}

// Units, debris and shapes are the game's; the process normally ends by exit()
// without this, but tests build and drop game objects freely.
CSdlQuorix::~CSdlQuorix()
{
    for (TUnitList* list : {&mEnemies, &mBaits, &mShots, &mEnemyShots, &mExplosions})
        ClearList(*list);
    for (CDebrisUnit* debris : mDebris)
        delete debris;
    mDebris.clear();
    for (CVectorShape* shape : mShapes)
        delete shape;
    mShapes.clear();
}

void CSdlQuorix::SetResolution(int w, int h)
{
    mContext.mMinX = 0.0f;
    mContext.mMinY = 0.0f;
    mContext.mMaxX = static_cast<float>(w);
    mContext.mMaxY = static_cast<float>(h);
    gGlobalWindowHeight = h;
    mResolutionSet = true;
}

void CSdlQuorix::OpenAudio()
{
    // The mixer has printed why; a start-up failure ends with a failure status.
    if (!mSound.InitAudio())
        std::exit(1);
}

void CSdlQuorix::LoadSounds()
{
    for (const char* file : sSoundFiles)
    {
        mSound.LoadWav(file);
        CStartClock::Mark("sample", file);
    }
}

void CSdlQuorix::ReadPicturesAhead()
{
    CPictureReadAhead::Start({sTitlePicture, sGameOverPicture});
}

void CSdlQuorix::LoadPictures()
{
    // The texture loader itself ends the process (status 1) on a picture it cannot read.
    mTitlePatch.LoadTexture(sTitlePicture, nullptr);
    CStartClock::Mark("picture", sTitlePicture);
    mGameOverPatch.LoadTexture(sGameOverPicture, nullptr);
    CStartClock::Mark("picture", sGameOverPicture);
}

void CSdlQuorix::InitGame()
{
    OpenAudio();
    CStartClock::Mark("audio device");
    LoadSounds();
    LoadPictures();
    ReadHighScore();
    CStartClock::Mark("high score");
    mSound.StartPlaying();
    CStartClock::Mark("sound started");
}

void CSdlQuorix::GameLoop()
{
    RunFrame();
    SDL_GL_SwapBuffers();
}

void CSdlQuorix::FinishGame()
{
    if (mGameState == EGAME_PLAY)
        GameEnded(EREPLAYEND_CLOSED);
    mSound.Finish();
}

void CSdlQuorix::Draw2DObjects()
{
    // 1. Nothing at all before the window size is known.
    if (!mResolutionSet)
        return;

    // 2. Clear; white once after a ship exploded.
    if (mFlash)
    {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        mFlash = false;
    }
    else
        glClear(GL_COLOR_BUFFER_BIT);

    // 3.
    mOpenGL.StartProjectionView();

    // 4. The shapes are read in the first frame, when the scale is final.
    if (!mShapesLoaded)
    {
        InitEnemies();
        CStartClock::Mark("shapes", "files/shapes.vsh");
        if (mStartWaiting)
        {
            mStartWaiting = false;
            StartGame();
        }
    }

    // 5.
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(1.0f);

    // 6. The players are drawn before they move: their hit outlines are those of this drawing.
    // A ship that has never been placed still stands at the origin; drawn there, the two
    // ships of a first two-player game would collide before their first run places them.
    for (int i = 0; i < mContext.mPlayerCount; ++i)
    {
        if (mPlayers[i].mStatus != EUNITSTATUS_PLAYER_START)
            mPlayers[i].Draw(0);
    }

    // 7., 8.
    RunPlayers();
    RunUnits();

    // 9., 10., 11., 12.
    DrawEnemies();
    DrawDebris();
    TestAvoid();
    TestEnemyShoot();

    // 13. State display.
    if (mGameState == EGAME_WAIT)
    {
        DrawCenterPatch(&mTitlePatch);
        DrawCenterHighScore(sHighScoreColour);
    }
    else if (mGameState == EGAME_OVER)
    {
        DrawCenterPatch(&mGameOverPatch);
        --mGameOverCount;
        if (mGameOverCount == 0)
            GotoWaitStatus();
    }

    // 14. A bait was carried off: the beat follows the bait count.
    if (mContext.mBaitLost != 0)
    {
        const int baits = static_cast<int>(mBaits.size());
        mContext.mBaitLost = 0;
        mSound.NewMusic(sLastBeat - baits);
        if (mBaits.empty())
        {
            if (mGameState == EGAME_PLAY)
            {
                mGameState = EGAME_OVER;
                mGameOverCount = sGameOverFrames;
                ReleasePadSteering();
                GameEnded(EREPLAYEND_OVER);
                // A replay played back proves nothing to the high score.
                if (mScore[0] > mHighScore && mPlayback == nullptr)
                {
                    mHighScore = mScore[0];
                    WriteHighScore();
                }
                if (mScore[1] > mHighScore && mPlayback == nullptr)
                {
                    mHighScore = mScore[1];
                    WriteHighScore();
                }
            }
            else
                GotoWaitStatus();
            mContext.mPlayerCount = 0;
        }
    }

    // 15. Waves follow each other in every state.
    if (mEnemies.empty())
    {
        BonusScore();
        NewAttackWave(false);
    }

    // 16.
    if (mContext.mShotPause > 0)
        --mContext.mShotPause;

    // 17.
    glDisable(GL_BLEND);
}

void CSdlQuorix::StartGame()
{
    // A start asked for before the first frame has read the shapes waits for
    // that frame; its recording begins now, with the request.
    if (!mShapesLoaded)
    {
        mStartWaiting = true;
        BeginGameRecording();
        return;
    }
    if (mGameState == EGAME_PLAY)
        GameEnded(EREPLAYEND_RESTART);
    ++mGamesStarted;
    mGameStartFrame = mFrame;
    mGamePlayers = mContext.mPlayerCount;
    mSound.PlayMusic(sFirstBeat);
    mSound.NewMusic(sFirstBeat);
    mGameState = EGAME_PLAY;
    ClearList(mEnemies);
    ClearList(mBaits);
    InitBait();
    NewAttackWave(true);
    mScore[1] = 0;
    mScore[0] = 0;
    ReleasePadSteering();
    BeginGameRecording();
}

void CSdlQuorix::ReleasePadSteering()
{
    ForgetPadSteering();
    ParsePadRelease();
}

void CSdlQuorix::ParsePadRelease()
{
    for (int ship = 0; ship < 2; ++ship)
    {
        for (int control = 0; control < EPADKEY_FIRE; ++control)
        {
            if ((mHolders[ship][control] & EHOLDER_PAD) != 0)
                SteerShip(ship, static_cast<EPadKey>(control), EHOLDER_PAD, false);
        }
    }
}

void CSdlQuorix::ResumeMusic()
{
    const int baits = static_cast<int>(mBaits.size());
    mSound.PlayMusic(sFirstBeat);
    mSound.NewMusic(std::max(sFirstBeat, sLastBeat - baits));
}

void CSdlQuorix::GotoWaitStatus()
{
    mContext.mPlayerCount = 0;
    mGameState = EGAME_WAIT;
    mSound.StopMusic();
    ClearList(mEnemies);
    ClearList(mBaits);
    NewAttackWave(true);
    InitBait();
    mContext.mPlayerCount = 0;
    ReleasePadSteering();
}

void CSdlQuorix::RunPlayers()
{
    for (int i = 0; i < mContext.mPlayerCount; ++i)
        mPlayers[i].Run(&mContext);
}

void CSdlQuorix::RunUnits()
{
    for (TUnitList* list : {&mEnemies, &mShots, &mEnemyShots, &mBaits})
    {
        for (CVectorUnit* unit : *list)
            unit->Run(&mContext);
    }
}

void CSdlQuorix::RemoveInactive(TUnitList& list)
{
    std::vector<CVectorUnit*> removed;
    for (CVectorUnit* unit : list)
    {
        if (unit->mStatus == EUNITSTATUS_REMOVE)
            removed.push_back(unit);
    }
    for (CVectorUnit* unit : removed)
    {
        // A shooter hit in the frame it fired still fires: from where it was, kept
        // here, never from the memory it leaves.
        if (unit == mContext.mShooter)
        {
            mGoneShooter = *unit;
            mContext.mShooter = &mGoneShooter;
        }
        list.remove(unit);
        delete unit;
    }
}

void CSdlQuorix::ClearList(TUnitList& list)
{
    for (CVectorUnit* unit : list)
        unit->mStatus = EUNITSTATUS_REMOVE;
    RemoveInactive(list);
}

bool CSdlQuorix::ParseKeys(SDLKey key, bool down)
{
    // The steering keys by ship and control (EPADKEY_LEFT to EPADKEY_REVERSE).
    static const SDLKey sSteerKeys[2][EPADKEY_FIRE] = {{SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN},
                                                       {SDLK_a, SDLK_d, SDLK_w, SDLK_s}};
    for (int ship = 0; ship < 2; ++ship)
    {
        for (int control = 0; control < EPADKEY_FIRE; ++control)
        {
            if (key == sSteerKeys[ship][control])
            {
                SteerShip(ship, static_cast<EPadKey>(control), EHOLDER_KEY, down);
                return true;
            }
        }
    }
    switch (key)
    {
    case SDLK_DELETE:
        if (down)
            Shot(0);
        break;
    case SDLK_TAB:
        if (down)
            Shot(1);
        break;
    case SDLK_1:
    case SDLK_2:
        // Games start when the key is released, in any state.
        if (!down)
        {
            mContext.mPlayerCount = key == SDLK_1 ? 1 : 2;
            StartGame();
        }
        break;
    case SDLK_ESCAPE:
        if (down)
        {
            if (mGameState != EGAME_PLAY)
                return false;
            GameEnded(EREPLAYEND_LEFT);
            GotoWaitStatus();
        }
        break;
    default:
        break;
    }
    return true;
}

void CSdlQuorix::SteerShip(int ship, EPadKey control, EHolder holder, bool down)
{
    CPlayerUnit& unit = mPlayers[ship];
    unsigned& holders = mHolders[ship][control];
    holders = down ? holders | holder : holders & ~static_cast<unsigned>(holder);
    const bool held = holders != 0;
    switch (control)
    {
    case EPADKEY_LEFT:
        unit.mTurnLeft = held;
        unit.mTurnSpeed = 0.9f;
        break;
    case EPADKEY_RIGHT:
        unit.mTurnRight = held;
        unit.mTurnSpeed = 0.9f;
        break;
    case EPADKEY_THRUST:
        unit.mThrust = held;
        break;
    case EPADKEY_REVERSE:
        unit.mReverse = held;
        break;
    default:
        break;
    }
}

void CSdlQuorix::ParsePadKey(int pad, EPadKey key, bool down)
{
    if (pad < 0 || pad > 1)
        return;
    switch (key)
    {
    case EPADKEY_START:
        // Start is also what players press to pause: it never ends a running game.
        if (!down && mGameState != EGAME_PLAY)
        {
            mContext.mPlayerCount = mPadCount >= 2 ? 2 : 1;
            StartGame();
        }
        break;
    case EPADKEY_BACK:
        // Leaves a game like Escape; elsewhere it does nothing, a pad never quits.
        if (down && mGameState == EGAME_PLAY)
        {
            GameEnded(EREPLAYEND_LEFT);
            GotoWaitStatus();
        }
        break;
    case EPADKEY_FIRE:
        if (down)
            Shot(pad);
        break;
    default:
        if (key < EPADKEY_FIRE)
        {
            SteerShip(pad, key, EHOLDER_PAD, down);
        }
        break;
    }
}

void CSdlQuorix::ParseMouseButton(int button, bool down)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        if (down)
            Shot(0);
        break;
    case SDL_BUTTON_RIGHT:
        SteerShip(0, EPADKEY_THRUST, EHOLDER_MOUSE, down);
        break;
    case SDL_BUTTON_MIDDLE:
        SteerShip(0, EPADKEY_REVERSE, EHOLDER_MOUSE, down);
        break;
    default:
        break;
    }
}

void CSdlQuorix::ParseMouseRel(int dx, int /*dy*/)
{
    const float turn = CExactMath::Pow(static_cast<float>(std::abs(dx)), 1.1f) / mMouseSpeed;
    mPlayers[0].AddRotation(dx >= 0 ? -turn : turn);
}

void CSdlQuorix::Shot(int player)
{
    CPlayerUnit& ship = mPlayers[player];
    if (ship.mRespawnCount != 0)
        return;
    CVectorShot* shot = new CVectorShot();
    mShots.push_back(shot);
    shot->SetPosition(ship.mParams.mX, ship.mParams.mY);
    shot->mVelocity.x = 20.0f * ship.mParams.mSin;
    shot->mVelocity.y = -20.0f * ship.mParams.mCos;
    shot->SetShotColor(1.0f, 1.0f, 1.0f, 1.0f);
    shot->mOwner = player;
    mSound.PlayWav(sSoundShot);
}
