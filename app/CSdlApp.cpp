#include "app/CSdlApp.h"

#include <SDL_opengl.h>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/KeyNumbers.h"
#include "app/ProgramStart.h"
#include "support/CStartClock.h"
#include "support/CStringTool.h"

static const int sFramePeriodMs = 20;
// Used when full screen is asked for but SDL lists no usable mode.
static const int sFallbackWidth = 1024;
static const int sFallbackHeight = 768;

static const char* const sHelpText =
    "********************************************************\n"
    "QUORIX Version 1.0\n"
    "commandline options:\n"
    "  -linewidth <float>: change linewidth\n"
    "  -scale <float>: change scale\n"
    "  -w800x600: windowmode 800x600\n"
    "  -w1024x768: windowmode 1024x768\n"
    "  -w1280x1024: windowmode 1280x1024\n"
    "  -w1440x900: windowmode 1440x900\n"
    "  -mousespeed <float>: change mousespeed (default=10.0)\n"
    "  -replay <file>: watch a replay\n"
    "  -verify <file>: check a replay and print its score\n"
    "Version: 1.0\n"
    "********************************************************\n";

CSdlApp::CSdlApp() : mTrace(std::cout, CTestTrace::Wanted())
{
}

void CSdlApp::Timer()
{
    GameLoop();
    SDL_GL_SwapBuffers();
}

void CSdlApp::GameLoop()
{
}

void CSdlApp::InitGame()
{
}

void CSdlApp::FinishGame()
{
    SDL_ShowCursor(SDL_ENABLE);
}

bool CSdlApp::ParseKeys(SDLKey key, bool /*down*/)
{
    return key != SDLK_ESCAPE;
}

void CSdlApp::ParseMouseRel(int /*dx*/, int /*dy*/)
{
}

void CSdlApp::ParseMouseButton(int /*button*/, bool /*down*/)
{
}

void CSdlApp::SetResolution(int /*w*/, int /*h*/)
{
}

void CSdlApp::ParsePadKey(int /*pad*/, EPadKey /*key*/, bool /*down*/)
{
}

bool CSdlApp::Init()
{
    const bool ok = SDL_Init(SDL_INIT_VIDEO) >= 0;
    CStartClock::Mark("SDL video");
    if (!ok)
        std::cout << "SDL konnte nicht initialisiert werden: " << SDL_GetError() << std::endl;
    // NOTE: an audio driver that cannot start is reported when the game opens
    // the audio device ("***** Couldn't open audio: "), not here. Classic SDL 1.2
    // never fails its start-up for audio; the compatibility layer over SDL 2
    // would, so audio is started apart and its failure left to the device open.
    else if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        SDL_ClearError();
    CStartClock::Mark("SDL audio");
    // NOTE: every way out of the process shuts SDL down first, also exit() on a
    // start-up failure: otherwise the audio thread of the compatibility layer
    // over SDL 2 keeps calling into the library while exit() tears it down, and
    // about one such exit in a hundred ends in a segmentation fault.
    static bool sQuitAtExit = false;
    if (ok && !sQuitAtExit)
    {
        std::atexit(SDL_Quit);
        sQuitAtExit = true;
    }
    SDL_ShowCursor(SDL_DISABLE);
    mPadsToOpen = ok;
    return ok;
}

void CSdlApp::InitPads()
{
    if (const char* text = std::getenv(CPadMapping::sVariable))
        mPlayerPadMapping.Parse(text, std::cout);
    // Started on its own so that a machine without joystick support still plays.
    OpenPads(SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 ? nullptr : SDL_GetError());
}

void CSdlApp::OpenPads(const char* failure)
{
    mPadCount = 0;
    for (int& device : mPadInput.mDevices)
        device = CPadInput::sNoDevice;
    if (failure != nullptr)
    {
        std::cout << "No gamepads: the joystick subsystem did not start: " << failure << std::endl;
        NotePadCount();
        return;
    }
    // NOTE: set only where they are off: SDL 1.2 drops every pending event (a
    // key just pressed, a close request) whenever it sets an event state, and
    // the pads open with the window already there.
    if (SDL_JoystickEventState(SDL_QUERY) != SDL_ENABLE)
        SDL_JoystickEventState(SDL_ENABLE);
    const EPadPath path = CPadLayouts::CurrentPath();
    const int listed = SDL_NumJoysticks();
    for (int i = 0; i < listed; ++i)
    {
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        SPadFacts facts = {joystick != nullptr, nullptr, 0, 0, 0};
        if (joystick == nullptr)
            facts.mError = SDL_GetError();
        else
        {
            facts.mButtons = SDL_JoystickNumButtons(joystick);
            facts.mAxes = SDL_JoystickNumAxes(joystick);
            facts.mHats = SDL_JoystickNumHats(joystick);
        }
        TakePad(i, SDL_JoystickName(i), facts, path);
    }
    NotePadCount();
}

void CSdlApp::TakePad(int device, const char* name, const SPadFacts& facts, EPadPath path)
{
    std::cout << "Gamepad " << device + 1 << " (" << (name != nullptr ? name : "no name") << "): ";
    if (!facts.mOpened)
    {
        std::cout << "cannot be opened: " << (facts.mError != nullptr ? facts.mError : "") << std::endl;
        return;
    }
    const int pad = mPadCount++;
    if (pad >= CPadInput::sPadCount)
    {
        std::cout << "not used" << std::endl;
        return;
    }
    std::ostringstream checks;
    const SPadLayout& layout = SetUpPad(pad, path, name, facts.mButtons, facts.mAxes, facts.mHats, checks);
    mPadInput.mDevices[pad] = device;
    std::cout << "ship " << pad + 1 << ", " << layout.mName << std::endl << checks.str() << std::flush;
}

const SPadLayout& CSdlApp::SetUpPad(int pad, EPadPath path, const char* name, int buttons, int axes, int hats,
                                    std::ostream& out)
{
    // A named string: gcc 14 takes a reference returned beside a temporary for a dangling one.
    const std::string padName = name != nullptr ? name : "";
    const SPadLayout& layout = CPadLayouts::Choose(path, padName, buttons, axes, hats);
    CPadMapping mapping;
    // The layouts are the game's own texts and parse clean (the layout tests parse each one).
    std::ostringstream layoutErrors;
    mapping.Parse(layout.mMapping, layoutErrors);
    // The layout's own entries are no player's choice: only the player's are checked against the pad.
    mapping.mGiven.clear();
    mapping.Overlay(mPlayerPadMapping);
    mapping.Check(pad + 1, buttons, axes, hats, out);
    if (pad >= 0 && pad < CPadInput::sPadCount)
        mPadInput.mMappings[pad] = mapping;
    return layout;
}

void CSdlApp::ParsePadRelease()
{
}

void CSdlApp::FeedPlayback()
{
}

void CSdlApp::ForgetPadSteering()
{
    std::vector<SPadChange> released;
    mPadInput.ReleaseSteering(&released);
    mInput.ReleasePads(true);
}

void CSdlApp::NotePadCount()
{
    const int counted = mPadCount < 2 ? mPadCount : 2;
    if (counted == mInput.mPadCount)
        return;
    Record(EREPLAYEVENT_PADCOUNT, counted, 0);
    mInput.Take(EREPLAYEVENT_PADCOUNT, counted, 0);
}

bool CSdlApp::ParseActive(const SDL_ActiveEvent& active)
{
    if (active.gain == 0 && (active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0)
        return Offer({0, EREPLAYEVENT_PADRELEASE, 0, 0});
    return true;
}

void CSdlApp::ParseArgs(int argc, char** argv)
{
    mFullScreen = true;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    ParseArgVec(args);
}

void CSdlApp::ParseWinArgs(const char* line)
{
    mFullScreen = true;
    std::vector<std::string> args;
    CStringTool().SplitString(line, &args, ' ');
    ParseArgVec(args);
}

void CSdlApp::ParseArgVec(const std::vector<std::string>& args)
{
    CStringTool tool;
    struct SWindowSize
    {
        const char* mOption;
        int mWidth;
        int mHeight;
    };
    static const SWindowSize sWindowSizes[] = {
        {"-w800x600", 800, 600}, {"-w1024x768", 1024, 768}, {"-w1280x1024", 1280, 1024}, {"-w1440x900", 1440, 900}};

    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // The value is the next argument; it is examined as an option itself next
        // time round. An option standing last has no value and is ignored.
        const bool hasValue = i + 1 < args.size();
        for (const SWindowSize& size : sWindowSizes)
        {
            if (arg == size.mOption)
            {
                mFullScreen = false;
                mWidth = size.mWidth;
                mHeight = size.mHeight;
            }
        }
        if (arg == "-scale2")
        {
            gGlobalScale = 0.5f;
            gGlobalLineWidth = 0.7f;
        }
        else if (arg == "-linewidth" && hasValue)
            gGlobalLineWidth = tool.StringTo<float>(args[i + 1]);
        else if (arg == "-scale" && hasValue)
            gGlobalScale = tool.StringTo<float>(args[i + 1]);
        else if (arg == "-mousespeed" && hasValue)
            mMouseSpeed = 100.0f / tool.StringTo<float>(args[i + 1]);
        else if (arg == "-version")
        {
            std::cout << "Version: 1.0" << std::endl;
            FinishGraphicsDriverAhead();
            std::exit(0);
        }
        else if (arg == "-help")
        {
            std::cout << sHelpText << std::flush;
            FinishGraphicsDriverAhead();
            std::exit(0);
        }
    }
}

bool CSdlApp::GetVideoModes(int* w, int* h, int index)
{
    SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_HWSURFACE);
    if (modes == nullptr)
    {
        std::cout << "No modes available!" << std::endl;
        return false;
    }
    if (modes == reinterpret_cast<SDL_Rect**>(-1))
        return false;
    for (int i = 0; i < index; ++i)
    {
        if (modes[i] == nullptr)
            return false;
    }
    if (modes[index] == nullptr)
        return false;
    *w = modes[index]->w;
    *h = modes[index]->h;
    return true;
}

bool CSdlApp::InitScreen()
{
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    if (mFullScreen)
    {
        int w = 0;
        int h = 0;
        if (GetVideoModes(&w, &h, 0))
        {
            mWidth = w;
            mHeight = h;
            // NOTE: read here only: the browser's SDL leaves the pixel format unset, and has no full screen.
            const int bits = info != nullptr && info->vfmt != nullptr ? info->vfmt->BitsPerPixel : 0;
            std::cout << "Setting Mode to " << w << "x" << h << " Bits:" << bits << std::endl;
        }
        else if (mWidth <= 0 || mHeight <= 0)
        {
            // No usable mode list: take the desktop size SDL reports, else a safe default.
            const bool desktopKnown = info != nullptr && info->current_w > 0 && info->current_h > 0;
            mWidth = desktopKnown ? info->current_w : sFallbackWidth;
            mHeight = desktopKnown ? info->current_h : sFallbackHeight;
        }
    }

    if (mWidth < 1280)
        gGlobalScale = static_cast<float>(mWidth) / 1280.0f;

    SDL_WM_SetCaption("QUORIX", "QUORIX");
    const Uint32 flags = mFullScreen ? (SDL_OPENGL | SDL_FULLSCREEN) : SDL_OPENGL;
    mScreen = SDL_SetVideoMode(mWidth, mHeight, 0, flags);
    CStartClock::Mark("window");
    SetResolution(mWidth, mHeight);
    mOpenGL.SetViewport(mWidth, mHeight);

    bool ok = true;
    if (mScreen == nullptr)
    {
        std::cout << "Fehler beim Umschalten der Auflösung " << mWidth << "*" << mHeight << ":" << SDL_GetError()
                  << std::endl;
        ok = false;
    }
    InitGame();
    return ok;
}

void CSdlApp::MainLoop()
{
    mTrace.Running();
    RunMainLoop(*this);
}

int CSdlApp::RemainingDelay(Uint32 t0, Uint32 now)
{
    const int remaining = static_cast<int>(t0 + sFramePeriodMs - now);
    return remaining > 0 ? remaining : 0;
}

void CSdlApp::PacedPass()
{
    const Uint32 t0 = SDL_GetTicks();
    mTrace.Frame(mFrame);
    EventLoop();
    GameLoop();
    PassShown();
    const int remaining = RemainingDelay(t0, SDL_GetTicks());
    if (remaining > 0)
        SDL_Delay(static_cast<Uint32>(remaining));
}

void CSdlApp::PassShown()
{
    if (!mPadsToOpen)
        return;
    mPadsToOpen = false;
    if (!mWatching)
        InitPads();
}

void CSdlApp::Quit()
{
    FinishGame();
    SDL_Quit();
    std::exit(0);
}

void CSdlApp::EventLoop()
{
    // A pass is one frame: its events are the next frame's inputs (the frame
    // itself starts the count over too, for inputs delivered without a pass).
    mInput.NextFrame();
    // During a playback the player only watches: Escape and closing the window end it.
    SDL_Event event;
    if (mWatching)
    {
        while (SDL_PollEvent(&event))
        {
            if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
                Quit();
        }
        FeedPlayback();
        return;
    }
    bool quit = false;
    // What the passes before kept, in order, as far as this frame takes it.
    while (!mPending.empty() && !quit)
    {
        const SReplayEvent input = mPending.front();
        const EOffer offer = Admit(input);
        if (offer == EOFFER_LATER)
            break;
        mPending.pop_front();
        if (offer == EOFFER_TAKEN)
            quit = !Deliver(input);
    }
    while (!quit && SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            quit = !Offer({0, EREPLAYEVENT_KEY, RecordedKey(event.key.keysym.sym), event.type == SDL_KEYDOWN ? 1 : 0});
            break;
        case SDL_MOUSEMOTION:
            quit = !Offer({0, EREPLAYEVENT_MOUSEREL, event.motion.xrel, event.motion.yrel});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            quit = !Offer({0, EREPLAYEVENT_MOUSEBUTTON, event.button.button, event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0});
            break;
        case SDL_JOYAXISMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            quit = !DispatchPad(event);
            break;
        case SDL_ACTIVEEVENT:
            quit = !ParseActive(event.active);
            break;
        case SDL_QUIT:
            quit = true;
            break;
        default:
            break;
        }
        if (quit && !ProgramCanQuit())
            quit = false;
    }
    // A page cannot close itself, whichever input asked.
    if (quit && ProgramCanQuit())
        Quit();
}

bool CSdlApp::DispatchPad(const SDL_Event& event)
{
    std::vector<SPadChange> changes;
    mPadInput.Translate(event, &changes);
    bool go = true;
    for (const SPadChange& change : changes)
        go = Offer({0, EREPLAYEVENT_PADKEY, change.mPad, static_cast<std::int32_t>(change.mKey) * 2 + (change.mDown ? 1 : 0)}) && go;
    return go;
}

CSdlApp::EOffer CSdlApp::Admit(const SReplayEvent& input)
{
    if (mInput.Allows(input.mKind, input.mA, input.mB))
        return EOFFER_TAKEN;
    // Every fire button shoots: a press while another holds fire lets go of it first.
    const bool firePress = input.mKind == EREPLAYEVENT_PADKEY && input.mB == EPADKEY_FIRE * 2 + 1;
    if (firePress && mInput.Allows(EREPLAYEVENT_PADKEY, input.mA, EPADKEY_FIRE * 2))
    {
        SInputState afterRelease = mInput;
        afterRelease.Take(EREPLAYEVENT_PADKEY, input.mA, EPADKEY_FIRE * 2);
        if (afterRelease.Allows(input.mKind, input.mA, input.mB))
        {
            DeliverPadKey(input.mA, EPADKEY_FIRE, false);
            return EOFFER_TAKEN;
        }
    }
    SInputState nextFrame = mInput;
    nextFrame.NextFrame();
    if (nextFrame.Allows(input.mKind, input.mA, input.mB) || firePress)
        return EOFFER_LATER;
    // Letting go of the pads when none holds a key still forgets where their sources stand.
    if (input.mKind == EREPLAYEVENT_PADRELEASE)
    {
        std::vector<SPadChange> released;
        mPadInput.ReleaseAll(&released);
    }
    return EOFFER_DROPPED;
}

bool CSdlApp::Offer(const SReplayEvent& input)
{
    if (!mPending.empty())
    {
        if (mPending.size() < sMaxPending)
            mPending.push_back(input);
        return true;
    }
    switch (Admit(input))
    {
    case EOFFER_TAKEN:
        return Deliver(input);
    case EOFFER_LATER:
        mPending.push_back(input);
        return true;
    default:
        return true;
    }
}

bool CSdlApp::Deliver(const SReplayEvent& input)
{
    switch (input.mKind)
    {
    case EREPLAYEVENT_KEY:
    {
        // A recorded key this build's SDL has no key for reaches nothing.
        SDLKey key = SDLK_UNKNOWN;
        if (!PlayedKey(input.mA, &key))
            return true;
        return DeliverKey(key, input.mB != 0);
    }
    case EREPLAYEVENT_MOUSEREL:
        DeliverMouseRel(input.mA, input.mB);
        break;
    case EREPLAYEVENT_MOUSEBUTTON:
        DeliverMouseButton(input.mA, input.mB != 0);
        break;
    case EREPLAYEVENT_PADKEY:
        DeliverPadKey(input.mA, static_cast<EPadKey>(input.mB >> 1), (input.mB & 1) != 0);
        break;
    case EREPLAYEVENT_PADRELEASE:
        DeliverPadRelease();
        break;
    case EREPLAYEVENT_PADCOUNT:
        // Played back: the pads the game saw open.
        Record(EREPLAYEVENT_PADCOUNT, input.mA, 0);
        mInput.Take(EREPLAYEVENT_PADCOUNT, input.mA, 0);
        mPadCount = input.mA;
        break;
    default:
        break;
    }
    return true;
}

bool CSdlApp::SetLiveToken(const char* token)
{
    const std::string text = token != nullptr ? token : "";
    if (text.size() > SReplay::sMaxLiveToken)
        return false;
    for (char c : text)
    {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    mLiveToken = text;
    return true;
}

void CSdlApp::Record(EReplayEvent kind, std::int32_t a, std::int32_t b)
{
    mTrace.Input(mFrame, kind, a, b);
    if (mRecording != nullptr)
        mRecording->mEvents.push_back({mFrame - mRecordBase, kind, a, b});
}

// Only the keys other than Escape are answered with true whatever the handler
// says: Escape's answer (quit or not) is the frame's to act on.
bool CSdlApp::DeliverKey(SDLKey key, bool down)
{
    const std::int32_t recorded = RecordedKey(key);
    if (!mInput.Allows(EREPLAYEVENT_KEY, recorded, down ? 1 : 0))
        return true;
    Record(EREPLAYEVENT_KEY, recorded, down ? 1 : 0);
    mInput.Take(EREPLAYEVENT_KEY, recorded, down ? 1 : 0);
    const bool answer = ParseKeys(key, down);
    return key == SDLK_ESCAPE && down ? answer : true;
}

void CSdlApp::DeliverMouseRel(int dx, int dy)
{
    if (!mInput.Allows(EREPLAYEVENT_MOUSEREL, dx, dy))
        return;
    Record(EREPLAYEVENT_MOUSEREL, dx, dy);
    mInput.Take(EREPLAYEVENT_MOUSEREL, dx, dy);
    ParseMouseRel(dx, dy);
}

void CSdlApp::DeliverMouseButton(int button, bool down)
{
    if (!mInput.Allows(EREPLAYEVENT_MOUSEBUTTON, button, down ? 1 : 0))
        return;
    Record(EREPLAYEVENT_MOUSEBUTTON, button, down ? 1 : 0);
    mInput.Take(EREPLAYEVENT_MOUSEBUTTON, button, down ? 1 : 0);
    ParseMouseButton(button, down);
}

void CSdlApp::DeliverPadKey(int pad, EPadKey key, bool down)
{
    const std::int32_t b = static_cast<std::int32_t>(key) * 2 + (down ? 1 : 0);
    if (!mInput.Allows(EREPLAYEVENT_PADKEY, pad, b))
        return;
    Record(EREPLAYEVENT_PADKEY, pad, b);
    mInput.Take(EREPLAYEVENT_PADKEY, pad, b);
    ParsePadKey(pad, key, down);
}

void CSdlApp::DeliverPadRelease()
{
    if (!mInput.Allows(EREPLAYEVENT_PADRELEASE, 0, 0))
        return;
    Record(EREPLAYEVENT_PADRELEASE, 0, 0);
    mInput.Take(EREPLAYEVENT_PADRELEASE, 0, 0);
    // Only the steering keys hold anything in the game; a forced release of
    // fire, start or back is no player's press or release and is not passed on.
    std::vector<SPadChange> released;
    mPadInput.ReleaseAll(&released);
    ParsePadRelease();
}
