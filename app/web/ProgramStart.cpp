#include "app/ProgramStart.h"

#include <GL/gl.h>
#include <SDL.h>
#include <emscripten.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/CSdlApp.h"
#include "support/PlayerFolder.h"

namespace
{

const double sPassPeriodMs = 20.0;

struct SBrowserLoop
{
    CSdlApp* mApp = nullptr;
    double mLast = 0.0;
    double mOwed = 0.0;
    int mPadsSeen = 0;
};

SBrowserLoop sLoop;

// The page's hooks (quorix-pre.js): counts the pass and answers 1 when the page
// asks for this pass's frame.
EM_JS(int, sPassDone, (), { return Module.quorixPassDone ? Module.quorixPassDone() : 0; });
// Whether the page holds the game (a test keeping its frame).
EM_JS(int, sHeld, (), { return Module.quorixHeld ? (Module.quorixHeld() ? 1 : 0) : 0; });
EM_JS(void, sKeepFrame, (int width, int height, const unsigned char* pixels), {
    Module.quorixKeepFrame(width, height, HEAPU8.slice(pixels, pixels + width * height * 4));
});

// The canvas's own size (the page draws it at the size it is shown, at most the game's).
EM_JS(int, sDrawnWidth, (), { return GLctx.drawingBufferWidth; });
EM_JS(int, sDrawnHeight, (), { return GLctx.drawingBufferHeight; });

// The frame just drawn, before the browser shows it, rows bottom first, at the canvas's size.
void sHandOverFrame()
{
    const int width = sDrawnWidth();
    const int height = sDrawnHeight();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    sKeepFrame(width, height, pixels.data());
}

// One display frame: a pass when 20 ms are owed, at most one, and never more
// owed than one pass after it (a stall or a hidden tab is not made up for).
void sDisplayFrame(void* /*context*/)
{
    const double now = emscripten_get_now();
    if (sLoop.mLast == 0.0)
        sLoop.mOwed = sPassPeriodMs;
    else
        sLoop.mOwed += now - sLoop.mLast;
    sLoop.mLast = now;
    if (sLoop.mOwed < sPassPeriodMs || sHeld() != 0)
        return;
    sLoop.mOwed -= sPassPeriodMs;
    if (sLoop.mOwed > sPassPeriodMs)
        sLoop.mOwed = sPassPeriodMs;

    CSdlApp& app = *sLoop.mApp;
    // A browser shows a pad only once a button on it was pressed: once the first
    // frame has opened the pads, they are counted before every pass and opened
    // again when their number changed.
    const bool padsOpen = !app.mPadsToOpen;
    const int pads = padsOpen && !app.mWatching ? SDL_NumJoysticks() : sLoop.mPadsSeen;
    if (pads != sLoop.mPadsSeen)
    {
        sLoop.mPadsSeen = pads;
        app.OpenPads(nullptr);
    }
    app.EventLoop();
    app.GameLoop();
    app.PassShown();
    if (!padsOpen)
        sLoop.mPadsSeen = SDL_NumJoysticks();
    if (sPassDone() != 0)
        sHandOverFrame();
}

} // namespace

bool PrepareProgram()
{
    // One sample a pixel: the lines and points smooth their own edges (GlImmediate.cpp).
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    // No depth buffer: the game draws flat, with the depth test off, and the
    // browser would clear an unused depth buffer every frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    std::string why;
    if (MakeDefaultPlayerFolder(&why))
        return true;
    std::cout << "quorix: " << why << std::endl;
    return false;
}

// The browser's WebGL is part of the page: nothing to load ahead.
void LoadGraphicsDriverAhead()
{
}

void FinishGraphicsDriverAhead()
{
}

void RunMainLoop(CSdlApp& app)
{
    sLoop.mApp = &app;
    std::cout << "QUORIX running" << std::endl;
    // 0: on the browser's display frames; true: this call unwinds and never returns.
    emscripten_set_main_loop_arg(sDisplayFrame, nullptr, 0, true);
    __builtin_unreachable();
}

bool ProgramCanQuit()
{
    return false;
}

bool ProgramCanRunThreads()
{
    return false;
}

// The page's way to give the game a score server's token (docs/REPLAY.md): it
// goes with the game being recorded, or the next one when none runs. 1 when
// taken, 0 when it is no token (more than 64 characters, or not printable ASCII)
// or the game has not started.
// NOLINTNEXTLINE(readability-identifier-naming): the name the page calls, in C.
extern "C" EMSCRIPTEN_KEEPALIVE int quorix_set_live_token(const char* token)
{
    return sLoop.mApp != nullptr && sLoop.mApp->SetLiveToken(token) ? 1 : 0;
}
