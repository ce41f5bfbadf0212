#pragma once

#include <SDL.h>
#include <string>
#include <vector>

#include "app/COpenGL.h"
#include "app/CTestTrace.h"
#include "pads/CPadInput.h"
#include "pads/CPadLayouts.h"
#include "support/CReplayFile.h"

// The reusable application shell: SDL with an OpenGL window, the command line,
// the 20 ms main loop and the dispatch of SDL events to the virtual handlers.
// NOTE: no virtual destructor; the one game object lives on main's stack.
class CSdlApp
{
public:
    CSdlApp();
    CSdlApp(const CSdlApp&) = delete;
    CSdlApp& operator=(const CSdlApp&) = delete;

    // Swaps the buffers after one GameLoop (not used by MainLoop).
    virtual void Timer();
    // One whole frame including the buffer swap.
    virtual void GameLoop();
    // Loads the game's resources once the screen is open.
    virtual void InitGame();
    // Last call before the process ends.
    virtual void FinishGame();
    // A key went down or up; false asks the frame to quit.
    virtual bool ParseKeys(SDLKey key, bool down);
    // Relative mouse motion.
    virtual void ParseMouseRel(int dx, int dy);
    // A mouse button (SDL's number: SDL_BUTTON_LEFT, the wheel's too) went down or up.
    virtual void ParseMouseButton(int button, bool down);
    // The playfield size, told once before InitGame.
    virtual void SetResolution(int w, int h);
    // A virtual key of pad 0 or 1 went down or up.
    virtual void ParsePadKey(int pad, EPadKey key, bool down);

    // Starts SDL video and audio and hides the cursor, then the pads; false (after a message) on failure.
    bool Init();
    // Reads the player's pad mapping and opens every pad SDL lists; never fatal.
    void InitPads();
    // Opens every pad SDL lists and counts them in mPadCount, and gives the first
    // two that open their layouts; with a failure text (the joystick subsystem did
    // not start) prints one line and opens none.
    void OpenPads(const char* failure);
    // Takes the pad SDL lists at device (opened, or not with error as the reason):
    // prints its line, and an opened one becomes the next ship's pad while there is
    // a ship left, so a pad that fails to open moves no other onto another ship.
    void TakePad(int device, const char* name, const SPadFacts& facts, EPadPath path);
    // Gives pad 0 or 1 the layout its path, name and counts call for, with the
    // player's own entries over it; the lines naming clashes and numbers the pad
    // lacks go to out. Returns the layout.
    const SPadLayout& SetUpPad(int pad, EPadPath path, const char* name, int buttons, int axes, int hats,
                               std::ostream& out);
    // Lets go of every control the pads hold (the window lost the input, releases may
    // go missing); the steering ones reach ParsePadKey as releases.
    void ReleasePads();
    // Lets go of the pads' steering as a game starts or ends; a held start, fire or
    // back stays held, so that a start held across the change counts on its release.
    void ReleasePadSteering();
    // During a playback, which has no pads, puts in place of changes the releases
    // of what the played-back pad keys hold, and forgets them.
    void PlaybackPadReleases(std::vector<SPadChange>* changes);
    // Reads the options from the program's arguments (argv[0] is the program name).
    void ParseArgs(int argc, char** argv);
    // Reads the options from one blank-separated line.
    void ParseWinArgs(const char* line);
    // Evaluates a list of options in order; -help and -version end the process.
    void ParseArgVec(const std::vector<std::string>& args);
    // Opens the video mode, then calls SetResolution and InitGame; false without a surface.
    bool InitScreen();
    // The full-screen mode at index of SDL's list; false when there is no usable list.
    bool GetVideoModes(int* w, int* h, int index);
    // The frame-paced loop; never returns.
    [[noreturn]] void MainLoop();
    // Drains SDL's event queue once and dispatches every event.
    void EventLoop();
    // The input's way to the handlers: each records the call when a recording
    // runs, then makes it. Playback feeds the recorded calls through them too.
    // A key to ParseKeys; its answer.
    bool DeliverKey(SDLKey key, bool down);
    // Mouse motion to ParseMouseRel.
    void DeliverMouseRel(int dx, int dy);
    // A mouse button (SDL's number) to the handler it holds.
    void DeliverMouseButton(int button, bool down);
    // A pad's virtual key to ParsePadKey.
    void DeliverPadKey(int pad, EPadKey key, bool down);
    // Every pad let go at once (the window lost the focus).
    void DeliverPadRelease();
    // Appends one input at the current frame to the recording, when one runs,
    // and notes it in the trace.
    void Record(EReplayEvent kind, std::int32_t a, std::int32_t b);
    // Delivers the played-back inputs recorded before the frame mFrame.
    void FeedPlayback();
    // Hands the virtual-key changes of one joystick event to ParsePadKey.
    void DispatchPad(const SDL_Event& event);
    // A change of the window's focus: losing input focus lets go of the pads.
    void ParseActive(const SDL_ActiveEvent& active);
    // One pass of the main loop: events, one frame, then sleep for the rest of 20 ms.
    void PacedPass();
    // Milliseconds to sleep after a pass that started at t0 when it is now; 0 if late.
    static int RemainingDelay(Uint32 t0, Uint32 now);

    SDL_Surface* mScreen = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    float mMouseSpeed = 10.0f;
    COpenGL mOpenGL;
    bool mFullScreen = false;
    // The pads opened at start (SDL 1.2 sees no pad plugged in later).
    int mPadCount = 0;
    CPadInput mPadInput;
    // The player's own entries from the mapping variable, laid over each pad's layout.
    CPadMapping mPlayerPadMapping;
    // Frames run since the program started; the game counts them.
    std::uint32_t mFrame = 0;
    // Where the inputs are recorded; null when nothing records.
    SReplay* mRecording = nullptr;
    // The replay whose inputs take the place of the player's; null in play.
    const SReplay* mPlayback = nullptr;
    // The next of its inputs to deliver.
    std::size_t mPlaybackNext = 0;
    // The steering keys the played-back pads hold, by pad and EPADKEY_LEFT to
    // EPADKEY_REVERSE: what letting go of the pads releases during playback.
    bool mPlaybackPadHeld[CPadInput::sPadCount][EPADKEY_FIRE] = {};
    // The tests' view of the loop and the inputs (QUORIX_TRACE).
    CTestTrace mTrace;

protected:
    // Ends the process through FinishGame, SDL_Quit and exit(0).
    [[noreturn]] void Quit();
};
