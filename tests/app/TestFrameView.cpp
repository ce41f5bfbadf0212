#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <array>
#include <cstdlib>
#include <string>

#include "tests/common/CaseName.h"
#include "app/CSdlApp.h"
#include "pads/CPadMapping.h"

// Last: Xlib defines macros (Bool, Status, None) that nothing above may see.
#include <X11/Xlib.h>

namespace
{
// A frame whose InitGame notes that it ran; everything else is the real frame.
class CProbeApp : public CSdlApp
{
public:
    void InitGame() override { mInitGameCalls++; }
    void SetResolution(int w, int h) override
    {
        mResolutionW = w;
        mResolutionH = h;
    }
    int mInitGameCalls = 0;
    int mResolutionW = 0;
    int mResolutionH = 0;
};

class CFrameView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gGlobalScale = 1.0f;
        ASSERT_TRUE(mApp.Init()) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }

    void OpenWindow(int w, int h)
    {
        mApp.mFullScreen = false;
        mApp.mWidth = w;
        mApp.mHeight = h;
        ASSERT_TRUE(mApp.InitScreen()) << SDL_GetError();
    }

    std::array<unsigned char, 3> PixelAt(int x, int y)
    {
        // The context's own read buffer is the one drawn into (see GlWindow.h).
        std::array<unsigned char, 3> rgb{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    CProbeApp mApp;
};

TEST_F(CFrameView, PointsLandOnTheCornerPixels)
{
    OpenWindow(800, 600);
    EXPECT_EQ(mApp.mInitGameCalls, 1);
    EXPECT_EQ(mApp.mResolutionW, 800);
    EXPECT_EQ(mApp.mResolutionH, 600);

    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2], 0.0f) << "clear colour must be black";
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);

    glClear(GL_COLOR_BUFFER_BIT);
    mApp.mOpenGL.StartProjectionView();
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_POINTS);
    glVertex2f(0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex2f(799.0f, 599.0f);
    glEnd();
    glFinish();

    EXPECT_EQ(PixelAt(0, 0), (std::array<unsigned char, 3>{255, 0, 0}));
    EXPECT_EQ(PixelAt(799, 599), (std::array<unsigned char, 3>{0, 255, 0}));
    EXPECT_EQ(PixelAt(400, 300), (std::array<unsigned char, 3>{0, 0, 0}));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// Full screen takes the first mode SDL lists. Classic SDL 1.2 lists the
// screen's own size alone, the compatibility layer over SDL 2 the screen's size
// followed by smaller standard modes: either way the game fills the screen.
TEST_F(CFrameView, FullScreenTakesTheScreenSize)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display";
    const int screenW = DisplayWidth(display, DefaultScreen(display));
    const int screenH = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);

    int w = 0;
    int h = 0;
    ASSERT_TRUE(mApp.GetVideoModes(&w, &h, 0));
    EXPECT_EQ(w, screenW);
    EXPECT_EQ(h, screenH);
    for (int index = 1; mApp.GetVideoModes(&w, &h, index); ++index)
    {
        EXPECT_LE(w, screenW) << "mode " << index;
        EXPECT_LE(h, screenH) << "mode " << index;
    }
}

struct SScaleCase
{
    int mWidth;
    int mHeight;
    float mOptionScale;
    float mExpected;
};

class CFrameScale : public CFrameView, public ::testing::WithParamInterface<SScaleCase>
{
};

TEST_P(CFrameScale, NarrowWindowsScaleDownWideOnesKeepTheOption)
{
    const SScaleCase c = GetParam();
    gGlobalScale = c.mOptionScale;
    OpenWindow(c.mWidth, c.mHeight);
    EXPECT_FLOAT_EQ(gGlobalScale, c.mExpected);
}

INSTANTIATE_TEST_SUITE_P(Widths, CFrameScale,
                         ::testing::Values(SScaleCase{1024, 768, 2.0f, 0.8f}, SScaleCase{800, 600, 1.0f, 0.625f},
                                           SScaleCase{1280, 1024, 1.0f, 1.0f}, SScaleCase{1280, 1024, 0.5f, 0.5f}),
                         [](const auto& info) {
                             return CaseName(info.index, info.param.mWidth, info.param.mHeight, info.param.mOptionScale, info.param.mExpected);
                         });

// The 1440 x 900 case needs a screen wider than Xvfb's 1280 only in full screen;
// as a window it fits the 1280 x 1024 server's pixmap, so it is checked here too.
TEST_F(CFrameView, WideWindowKeepsTheOptionScale)
{
    gGlobalScale = 2.0f;
    OpenWindow(1440, 900);
    EXPECT_FLOAT_EQ(gGlobalScale, 2.0f);
}

// SDL's joystick start waits until the first frame is on the screen; a watched
// replay plays with its own pad count and opens none. Each opening reads the
// pad variable, and this one has an entry it names as ignored: one line.
TEST_F(CFrameView, ThePadsOpenOnceAfterTheFirstFrameShownAndNeverForAWatchedReplay)
{
    for (const bool watching : {false, true})
    {
        SCOPED_TRACE(watching ? "watching a replay" : "playing");
        SDL_Quit();
        setenv(CPadMapping::sVariable, "fire=x", 1);
        CProbeApp app;
        ASSERT_TRUE(app.Init()) << SDL_GetError();
        app.mWidth = 640;
        app.mHeight = 480;
        ASSERT_TRUE(app.InitScreen()) << SDL_GetError();
        app.mWatching = watching;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << "the pads were opened before the first frame";
        std::string passes[2];
        for (std::string& out : passes)
        {
            testing::internal::CaptureStdout();
            app.PacedPass();
            out = testing::internal::GetCapturedStdout();
        }
        const std::string ignored = "QUORIX_PAD: ignoring \"fire=x\"";
        EXPECT_EQ(passes[0].find(ignored) == 0, !watching) << passes[0];
        EXPECT_EQ(passes[1], "") << "the pads were opened again";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK) != 0, !watching);
        unsetenv(CPadMapping::sVariable);
    }
}
// An input that comes while the first frame is drawn is still there for the
// next pass once the pads have opened.
class CInputWhileDrawing : public CProbeApp
{
public:
    void GameLoop() override
    {
        SDL_Event input{};
        input.type = SDL_USEREVENT;
        input.user.code = 27;
        SDL_PushEvent(&input);
    }
};

TEST_F(CFrameView, OpeningThePadsKeepsTheInputsWaiting)
{
    SDL_Quit();
    CInputWhileDrawing app;
    ASSERT_TRUE(app.Init()) << SDL_GetError();
    app.mWidth = 640;
    app.mHeight = 480;
    ASSERT_TRUE(app.InitScreen()) << SDL_GetError();
    app.PacedPass();
    ASSERT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << "the first pass opened no pads";
    bool kept = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        kept = kept || (event.type == SDL_USEREVENT && event.user.code == 27);
    EXPECT_TRUE(kept) << "the input pushed while the frame was drawn is gone";
}
} // namespace
