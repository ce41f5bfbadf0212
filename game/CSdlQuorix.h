#pragma once

#include <list>
#include <string>
#include <vector>

#include "app/CSdlApp.h"
#include "graphics/CGL_Patch2d.h"
#include "shapes/CPolylineObject.h"
#include "shapes/CVectorShape.h"
#include "sound/CSdlSound.h"
#include "support/CReplayFile.h"
#include "units/CDebrisUnit.h"
#include "units/CPlayerUnit.h"
#include "units/CVectorUnit.h"

// The three states of the game.
enum EGameState
{
    EGAME_WAIT = 0, // title picture, high score and a demonstration wave without players
    EGAME_OVER = 1, // game-over picture for a fixed number of frames
    EGAME_PLAY = 2  // a game with one or two players
};

// The sources that can hold a ship's steering control, one bit each: its key, a
// mouse button (the first ship only) and the ship's pad.
enum EHolder
{
    EHOLDER_KEY = 1,
    EHOLDER_MOUSE = 2,
    EHOLDER_PAD = 4
};

// The game: owns every unit, the shapes, the scores, the two pictures and the
// sound mixer, and runs one whole frame (logic and drawing) per main-loop pass.
// The fields are public so that tests can set up and inspect a frame directly.
class CSdlQuorix : public CSdlApp
{
public:
    using TUnitList = std::list<CVectorUnit*>;

    CSdlQuorix();
    ~CSdlQuorix();
    CSdlQuorix(const CSdlQuorix&) = delete;
    CSdlQuorix& operator=(const CSdlQuorix&) = delete;

    // Frame overrides.
    // One whole frame, then the buffer swap.
    void GameLoop() override;
    // Opens audio, loads the samples, the pictures and the high score, starts audio.
    void InitGame() override;
    // Closes the audio device.
    void FinishGame() override;
    // Keys of both players, game starts and Escape; false asks the frame to quit.
    bool ParseKeys(SDLKey key, bool down) override;
    // Horizontal mouse motion turns the first ship.
    void ParseMouseRel(int dx, int dy) override;
    // The first ship's buttons: the left fires once per press, the right thrusts,
    // the middle reverses; others do nothing.
    void ParseMouseButton(int button, bool down) override;
    // Pad 0 steers and fires for the first ship, pad 1 for the second. Start
    // (on release) begins a game for as many players as there are pads, on the
    // title and the game-over picture only; back leaves a game and never quits.
    void ParsePadKey(int pad, EPadKey key, bool down) override;
    // The playfield becomes the window.
    void SetResolution(int w, int h) override;
    // Lets go of the steering the pads hold.
    void ParsePadRelease() override;
    // Delivers the played-back inputs of the current frame, and ends a game the
    // window's closing ended at this frame.
    void FeedPlayback() override;

    // Start-up pieces of InitGame, in its order.
    // Opens the audio device; ends the process when that fails.
    void OpenAudio();
    // Loads the fourteen samples so that the load index is the sound number.
    void LoadSounds();
    // Starts reading the title and game-over pictures on a thread, for LoadPictures to take.
    void ReadPicturesAhead();
    // Loads the title and game-over pictures; a missing one ends the process.
    void LoadPictures();

    // Frame and states.
    // The frame's seventeen steps.
    void Draw2DObjects();
    // Begins a game with the player count already set in the context.
    void StartGame();
    // Back to the title with a fresh demonstration wave and bait.
    void GotoWaitStatus();
    // Lets go of the pads' steering as a game starts or ends.
    void ReleasePadSteering();
    // The beat of a running game, for the bait left (a replay starts amid its game).
    void ResumeMusic();
    // Runs the taking-part players for one frame.
    void RunPlayers();
    // Runs enemies, shots, enemy shots and bait for one frame.
    void RunUnits();
    // Deletes every unit of the list whose status is remove, keeping the others' order;
    // the shot a removed shooter asked for in this frame leaves from where it was.
    void RemoveInactive(TUnitList& list);
    // Deletes every unit of the list.
    void ClearList(TUnitList& list);

    // Input.
    // Fires one shot for player 0 or 1 unless that ship is waiting to come back.
    void Shot(int player);
    // One source (EHOLDER_KEY, EHOLDER_MOUSE or EHOLDER_PAD) takes or lets go of a
    // steering control (EPADKEY_LEFT to EPADKEY_REVERSE) of a ship; its flag is set
    // while any source holds it. A turn starts over at the slow turn speed on every
    // press and release of any of them.
    void SteerShip(int ship, EPadKey control, EHolder holder, bool down);

    // Waves.
    // First-frame set-up: shapes, players, digits, first wave and bait.
    void InitEnemies();
    // Reads the shapes and gives the ships and digits theirs; ends the process
    // when the shape file cannot be read or lacks one.
    void LoadShapes();
    // Appends ten bait units in their fixed pattern around the centre.
    void InitBait();
    // Appends one wave from the level table; restart resets counter, speed and enemies first.
    void NewAttackWave(bool restart);

    // Hits, crashes and scoring.
    // Player shots against one freshly drawn enemy; appends the hit position.
    bool ShotHit(CVectorUnit* enemy, std::vector<CVector2<float>>* hits);
    // Taking-part live players against one freshly drawn unit.
    bool TestCrash(CVectorUnit* unit);
    // Player 0 against player 1.
    bool TestPlayerCrash();
    // Enemy shots against the players.
    void EnemyShotHit();
    // Enemy shots against players, then the shot an enemy asked for.
    void TestEnemyShoot();
    // Fires one red shot from the enemy along its heading.
    void ShotEnemy(CVectorUnit* enemy);
    // The earlier enemy of a close pair dodges.
    void TestAvoid();
    // Everything that follows a hit on a ship.
    void PlayerExplodes(int player);
    // Adds a debris cloud.
    void NewDebris(float x, float y, int amount, const float* colour, const CVector2<float>& velocity);
    // The end-of-wave bonus for the bait left.
    void BonusScore();

    // Playfield and score display.
    // Draws all unit lists with their hit tests, cleans up, draws scores and level.
    void DrawEnemies();
    // Draws one list; flag 1 runs the shot test, flag 2 the crash test on each unit.
    void DrawUnitList(TUnitList& list, int flags);
    // Draws the vertex points of each unit of the list.
    void DrawUnitPoints(TUnitList& list);
    // Draws the debris clouds and deletes burnt-out ones.
    void DrawDebris();
    // Draws a score right-aligned in a six-digit field.
    void DrawScore(int x, int value, const float* colour);
    // Draws the zooming level number.
    void DrawLevel();
    // Number of characters of the value written in decimal (a minus sign counts).
    int Digits(int value);
    // Draws the high score centred just above the bottom edge.
    void DrawCenterHighScore(const float* colour);
    // Draws a picture centred on the playfield.
    void DrawCenterPatch(CGL_Patch2d* patch);

    // High score file.
    // Reads "hiscore.txt" if it exists and begins with a number.
    void ReadHighScore();
    // Replaces "hiscore.txt" with the high score; the old file survives a failed write.
    void WriteHighScore();

    // Replays.
    // One frame of the game without the buffer swap; counts it, and every 50th
    // frame of a game records or checks the state's checksum.
    void RunFrame();
    // From here every game is recorded, from its first frame (call it before the first frame).
    void StartRecording();
    // A game starts (or is asked for before the shapes are read): its recording
    // begins with the whole state the game starts from.
    void BeginGameRecording();
    // Reads a replay for -replay or -verify; false after printing one line.
    bool LoadReplay(const char* file);
    // Asks for the window a playback opens: the recorded playfield, made
    // smaller to fit the screen when it is larger.
    void ChoosePlaybackWindow();
    // Starts the loaded replay's game from its recorded state: playfield, scale,
    // line width, mouse speed, pads, every unit and the generator; its inputs
    // next. False after printing one line when the state is damaged.
    bool AdoptRecordedStart();
    // Sets up the loaded replay to play in the window that InitScreen opened; false as AdoptRecordedStart.
    bool StartPlayback(const char* file);
    // Plays the loaded replay without a screen as fast as it goes and prints
    // the scores, or where it parted from the recording, then a verdict line
    // (docs/REPLAY.md). The exit status.
    int Verify();
    // A running game ended (reason EREPLAYEND_...): written as a replay while
    // recording, checked against the recording while playing one back.
    void GameEnded(int reason);
    // After a played-back frame: its checksum against the recording's.
    void CheckPlayback();
    // The played-back game ended: whether as recorded.
    void PlaybackEnded(int reason);
    // A short checksum of the game's state: scores, ships, enemies, bait.
    std::uint32_t StateChecksum() const;
    // The game's whole state (game/CGame_State.cpp), and back; false with one
    // line in *why when the bytes are not such a state.
    std::string SaveState() const;
    bool RestoreState(const std::string& bytes, std::string* why);

    // Shape file reading (defined with the shape reader).
    // Appends the shapes of a shape file to mShapes; throws CException (code 1 when
    // the file cannot be opened, code 2 naming file and line when it is malformed).
    void ReadShapes(const char* name);
    // Appends the vertices of an "x,y L x,y ..." path to poly; mirror 1 negates x, 2 negates y.
    void ParseSvg(std::string& path, CPolylineObject* poly, int mirror);
    // The first shape named name exactly; throws CException code 0 "Shape not found:<name>".
    CVectorShape* FindShape(const char* name);

    bool mResolutionSet = false;
    SGameContext mContext;
    int mGameState = EGAME_WAIT;
    CPlayerUnit mPlayers[2];
    int mScore[2] = {0, 0};
    int mHighScore = 0;
    int mLevel = 0;
    TUnitList mEnemies;
    TUnitList mBaits;
    TUnitList mShots;
    TUnitList mEnemyShots;
    TUnitList mExplosions;
    // The place and heading of a shooter removed in the frame it fired (RemoveInactive).
    CVectorUnit mGoneShooter;
    // Every shape read from the shape file, in the order the file finished them; owned.
    std::list<CVectorShape*> mShapes;
    std::list<CDebrisUnit*> mDebris;
    bool mShapesLoaded = false;
    // A game started before the shapes were read: the first frame starts it once it has read them.
    bool mStartWaiting = false;
    CVectorUnit mDigits[10];
    CGL_Patch2d mTitlePatch;
    CGL_Patch2d mGameOverPatch;
    CSdlSound mSound;
    // NOTE: the game-over count and the level display start where nothing is shown.
    int mGameOverCount = 0;
    bool mFlash = false;
    float mLevelZoom = 0.0f;
    int mLevelDelay = 0;
    // Which sources hold each ship's steering controls, by ship and EPADKEY_LEFT to EPADKEY_REVERSE.
    unsigned mHolders[2][EPADKEY_FIRE] = {};

    // Replays. Whether games are recorded, and the recording of the running game
    // (mRecording points to it while it records).
    bool mRecordGames = false;
    SReplay mRecord;
    // The replay being played back or verified (mPlayback points to it), and the
    // next of its inputs.
    SReplay mReplay;
    const SReplay* mPlayback = nullptr;
    std::size_t mPlaybackNext = 0;
    bool mVerifying = false;
    // Why the replay was refused.
    std::string mRefusal;
    // Games begun in this run, and the frame and player count of the last one.
    std::uint32_t mGamesStarted = 0;
    std::uint32_t mGameStartFrame = 0;
    int mGamePlayers = 0;
    // Set when the played-back game has ended; mEndShown once its end is on screen.
    bool mReplayEnded = false;
    bool mEndShown = false;
    int mEndScore[2] = {0, 0};
    // Whether the playback parted from the recording, and by which frame.
    bool mParted = false;
    std::uint32_t mPartedFrame = 0;
    // Whether the end matched the recording (frame, reason, scores, state).
    bool mEndMatches = false;
};
