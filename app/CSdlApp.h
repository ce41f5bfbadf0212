#pragma once

#include <SDL.h>
#include <deque>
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
    // Every pad was let go (the window lost the input): what the pads held is released.
    virtual void ParsePadRelease();
    // Delivers the played-back inputs of the current frame; nothing when none plays.
    virtual void FeedPlayback();

    // Starts SDL video and audio and hides the cursor; false (after a message) on
    // failure. The pads are opened once the first frame is shown (PassShown).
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
    // Forgets the pads' steering as a game starts or ends (the game releases what
    // it held); a held start, fire or back stays held, so that a start held across
    // the change counts on its release.
    void ForgetPadSteering();
    // Records the pads now open (counted to 2) when that number changed: the page
    // opens a pad only once a button on it was pressed.
    void NotePadCount();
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
    // Drains SDL's event queue once and dispatches every event, first those left
    // over from the pass before.
    void EventLoop();
    // Whether input may reach the game now, may next frame (EOFFER_LATER), or never
    // can as the input rules have it (a press of a key already down, a release of
    // one that is up: EOFFER_DROPPED). A fire press on a pad whose fire is held is
    // made a release and a press, as every fire button shoots.
    enum EOffer
    {
        EOFFER_TAKEN,
        EOFFER_LATER,
        EOFFER_DROPPED
    };
    EOffer Admit(const SReplayEvent& input);
    // Delivers one input through the Deliver calls below.
    bool Deliver(const SReplayEvent& input);
    // Hands one live input to the game now, or keeps it (and every one after it)
    // for the next pass; false when it asks the frame to quit.
    bool Offer(const SReplayEvent& input);
    // The input's way to the handlers: each drops an input the input rules do not
    // allow now (SInputState), records the call when a recording runs, then makes
    // it. Playback feeds the recorded calls through them too.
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
    // The score server's token for the game being recorded, or the next when none
    // runs: 0 to 64 printable ASCII characters; false (and nothing kept) otherwise.
    bool SetLiveToken(const char* token);
    // Appends one input at the current frame to the recording, when one runs,
    // and notes it in the trace.
    void Record(EReplayEvent kind, std::int32_t a, std::int32_t b);
    // The virtual-key changes of one joystick event, offered in order; false to quit.
    bool DispatchPad(const SDL_Event& event);
    // A change of the window's focus: losing input focus lets go of the pads.
    bool ParseActive(const SDL_ActiveEvent& active);
    // One pass of the main loop: events, one frame, then sleep for the rest of 20 ms.
    void PacedPass();
    // A pass's frame is on the screen. After the first, the pads are opened (not
    // while a replay is watched, whose inputs and pad count are its own).
    void PassShown();
    // Milliseconds to sleep after a pass that started at t0 when it is now; 0 if late.
    static int RemainingDelay(Uint32 t0, Uint32 now);

    SDL_Surface* mScreen = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    float mMouseSpeed = 10.0f;
    COpenGL mOpenGL;
    bool mFullScreen = false;
    // The pads opened after the first frame (SDL 1.2 sees no pad plugged in later).
    int mPadCount = 0;
    // SDL has started and the pads are still to be opened. NOTE: not before the
    // first frame: SDL 2's joystick start (under the SDL 1.2 layer of newer
    // systems) held up the window and its first frame by about 5 ms.
    bool mPadsToOpen = false;
    CPadInput mPadInput;
    // The player's own entries from the mapping variable, laid over each pad's layout.
    CPadMapping mPlayerPadMapping;
    // Frames run since the program started; the game counts them.
    std::uint32_t mFrame = 0;
    // Where the inputs are recorded, counting frames from mRecordBase; null when
    // nothing records.
    SReplay* mRecording = nullptr;
    std::uint32_t mRecordBase = 0;
    // The token SetLiveToken kept, until a game's end takes it.
    std::string mLiveToken;
    // A replay plays: the player's input only ends it.
    bool mWatching = false;
    // What the input holds down, by the rules every recorded input keeps.
    SInputState mInput;
    // Live inputs kept for a later pass (more than a frame takes, or a second press
    // of a key within one frame).
    std::deque<SReplayEvent> mPending;
    // NOTE: past this many kept inputs (a stalled game) new ones are dropped.
    static constexpr std::size_t sMaxPending = 1024;
    // The tests' view of the loop and the inputs (QUORIX_TRACE).
    CTestTrace mTrace;

protected:
    // Ends the process through FinishGame, SDL_Quit and exit(0).
    [[noreturn]] void Quit();
};
