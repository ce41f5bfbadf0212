#include "app/CSdlApp.h"

#include <SDL_opengl.h>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/ProgramStart.h"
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
    if (!ok)
        std::cout << "SDL konnte nicht initialisiert werden: " << SDL_GetError() << std::endl;
    // NOTE: an audio driver that cannot start is reported when the game opens
    // the audio device ("***** Couldn't open audio: "), not here. Classic SDL 1.2
    // never fails its start-up for audio; the compatibility layer over SDL 2
    // would, so audio is started apart and its failure left to the device open.
    else if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        SDL_ClearError();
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
    if (ok)
        InitPads();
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
        return;
    }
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
    const SPadLayout& layout = CPadLayouts::Choose(path, name != nullptr ? name : "", buttons, axes, hats);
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

void CSdlApp::ReleasePads()
{
    std::vector<SPadChange> changes;
    mPadInput.ReleaseAll(&changes);
    PlaybackPadReleases(&changes);
    // Only the steering keys hold anything in the game; a forced release of
    // fire, start or back is no player's press or release and is not passed on.
    for (const SPadChange& change : changes)
    {
        if (change.mKey < EPADKEY_FIRE)
            ParsePadKey(change.mPad, change.mKey, change.mDown);
    }
}

void CSdlApp::PlaybackPadReleases(std::vector<SPadChange>* changes)
{
    if (mPlayback == nullptr)
        return;
    changes->clear();
    for (int pad = 0; pad < CPadInput::sPadCount; ++pad)
    {
        for (int key = 0; key < EPADKEY_FIRE; ++key)
        {
            if (mPlaybackPadHeld[pad][key])
                changes->push_back({pad, static_cast<EPadKey>(key), false});
            mPlaybackPadHeld[pad][key] = false;
        }
    }
}

void CSdlApp::ReleasePadSteering()
{
    std::vector<SPadChange> changes;
    mPadInput.ReleaseSteering(&changes);
    PlaybackPadReleases(&changes);
    for (const SPadChange& change : changes)
        ParsePadKey(change.mPad, change.mKey, change.mDown);
}

void CSdlApp::ParseActive(const SDL_ActiveEvent& active)
{
    if (active.gain == 0 && (active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0)
        DeliverPadRelease();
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
            std::exit(0);
        }
        else if (arg == "-help")
        {
            std::cout << sHelpText << std::flush;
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
    const int remaining = RemainingDelay(t0, SDL_GetTicks());
    // A playback runs the frames before its game as fast as they go.
    const bool catchingUp = mPlayback != nullptr && mFrame < mPlayback->mStartFrame;
    if (remaining > 0 && !catchingUp)
        SDL_Delay(static_cast<Uint32>(remaining));
}

void CSdlApp::Quit()
{
    FinishGame();
    SDL_Quit();
    std::exit(0);
}

void CSdlApp::EventLoop()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        // During a playback the player only watches: Escape and closing the window end it.
        if (mPlayback != nullptr)
        {
            if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
                Quit();
            continue;
        }
        switch (event.type)
        {
        case SDL_KEYDOWN:
            if (!DeliverKey(event.key.keysym.sym, true) && ProgramCanQuit())
                Quit();
            break;
        case SDL_KEYUP:
            DeliverKey(event.key.keysym.sym, false);
            break;
        case SDL_MOUSEMOTION:
            DeliverMouseRel(event.motion.xrel, event.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            DeliverMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_JOYAXISMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            DispatchPad(event);
            break;
        case SDL_ACTIVEEVENT:
            ParseActive(event.active);
            break;
        case SDL_QUIT:
            if (ProgramCanQuit())
                Quit();
            break;
        default:
            break;
        }
    }
    FeedPlayback();
}

void CSdlApp::DispatchPad(const SDL_Event& event)
{
    std::vector<SPadChange> changes;
    mPadInput.Translate(event, &changes);
    for (const SPadChange& change : changes)
        DeliverPadKey(change.mPad, change.mKey, change.mDown);
}

void CSdlApp::Record(EReplayEvent kind, std::int32_t a, std::int32_t b)
{
    mTrace.Input(mFrame, kind, a, b);
    if (mRecording != nullptr)
        mRecording->mEvents.push_back({mFrame, kind, a, b});
}

// Only the keys other than Escape are answered with true whatever the handler
// says: Escape's answer (quit or not) is the frame's to act on.
bool CSdlApp::DeliverKey(SDLKey key, bool down)
{
    Record(EREPLAYEVENT_KEY, static_cast<std::int32_t>(key), down ? 1 : 0);
    const bool answer = ParseKeys(key, down);
    return key == SDLK_ESCAPE && down ? answer : true;
}

void CSdlApp::DeliverMouseRel(int dx, int dy)
{
    Record(EREPLAYEVENT_MOUSEREL, dx, dy);
    ParseMouseRel(dx, dy);
}

void CSdlApp::DeliverMouseButton(int button, bool down)
{
    Record(EREPLAYEVENT_MOUSEBUTTON, button, down ? 1 : 0);
    ParseMouseButton(button, down);
}

void CSdlApp::DeliverPadKey(int pad, EPadKey key, bool down)
{
    Record(EREPLAYEVENT_PADKEY, pad, static_cast<std::int32_t>(key) * 2 + (down ? 1 : 0));
    if (pad >= 0 && pad < CPadInput::sPadCount && key < EPADKEY_FIRE)
        mPlaybackPadHeld[pad][key] = down;
    ParsePadKey(pad, key, down);
}

void CSdlApp::DeliverPadRelease()
{
    Record(EREPLAYEVENT_PADRELEASE, 0, 0);
    ReleasePads();
}

void CSdlApp::FeedPlayback()
{
    if (mPlayback == nullptr)
        return;
    const std::vector<SReplayEvent>& events = mPlayback->mEvents;
    while (mPlaybackNext < events.size() && events[mPlaybackNext].mFrame <= mFrame)
    {
        const SReplayEvent& event = events[mPlaybackNext++];
        switch (event.mKind)
        {
        case EREPLAYEVENT_KEY:
            DeliverKey(static_cast<SDLKey>(event.mA), event.mB != 0);
            break;
        case EREPLAYEVENT_MOUSEREL:
            DeliverMouseRel(event.mA, event.mB);
            break;
        case EREPLAYEVENT_MOUSEBUTTON:
            DeliverMouseButton(event.mA, event.mB != 0);
            break;
        case EREPLAYEVENT_PADKEY:
            DeliverPadKey(event.mA, static_cast<EPadKey>(event.mB >> 1), (event.mB & 1) != 0);
            break;
        default:
            DeliverPadRelease();
            break;
        }
    }
}
