/*
 * Draws the game's vector shapes, units, shots and explosions into a small OpenGL window and
 * checks the pixels that come back. The window is opened once for the whole suite, while the
 * shapes are read anew for each test, so a test may change them freely. A test clears the picture,
 * draws, copies the pixels with Pixels and examines them with Lit, LitBox or At. Pixel coordinates
 * are compared directly with playfield coordinates, so one playfield unit has to cover one pixel,
 * with y growing upwards. No buffer swap takes place between drawing and reading.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

#include "app/COpenGL.h"
#include "shapes/CShapeReader.h"
#include "shapes/CVectorShape.h"
#include "support/CException.h"
#include "units/CExplosion.h"
#include "units/CVectorShot.h"
#include "units/CVectorUnit.h"

namespace
{

// The window, the viewport and the pixel indexing share this size. If they differed, pixel
// positions would no longer match playfield positions.
const int sWidth = 400;
const int sHeight = 300;

const char* const sRequired[] = {"player1", "player2", "bait",   "enemy1", "enemy2", "enemy3", "enemy4", "z0", "z1",
                                 "z2",      "z3",      "z4",     "z5",     "z6",     "z7",     "z8",     "z9"};

// A real OpenGL window in the test's X display, with the game's projection and
// the shapes of the game's own shape file.
class CShapeDrawing : public ::testing::Test
{
protected:
    // One window per process: SDL 1.2 does not reopen its X connection reliably.
    // NOTE: an X server that resets after its last client refuses connections for a
    // moment; a few retries ride that out when test programs follow each other.
    static void SetUpTestSuite()
    {
        // Waits at most about five seconds, 50 times 100 ms. If every attempt fails, the flag
        // stays false and SetUp reports it for each test.
        for (int attempt = 0; attempt < 50 && !sWindowOpen; ++attempt)
        {
            if (SDL_Init(SDL_INIT_VIDEO) == 0)
            {
                // SDL applies GL attributes when the video mode is set, so this has to come first.
                SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
                sWindowOpen = SDL_SetVideoMode(sWidth, sHeight, 0, SDL_OPENGL) != nullptr;
                if (sWindowOpen)
                    break;
            }
            // Shuts SDL down after a failed attempt so that the next SDL_Init starts afresh. The
            // break above skips this once the window is open.
            SDL_Quit();
            SDL_Delay(100);
        }
    }

    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // then finds an empty list.
        ASSERT_TRUE(sWindowOpen) << SDL_GetError();
        mView.SetViewport(sWidth, sHeight);
        // These globals outlive a single test, so they are set back before each one to keep the
        // expected sizes valid.
        gGlobalScale = 1.0f;
        gGlobalLineWidth = 1.0f;
        CShapeReader reader;
        reader.ReadShapes(QUORIX_SOURCE_DIR "/files/shapes.vsh", &mShapes);
        Clear();
    }

    void TearDown() override
    {
        // The fixture owns the shapes. Tests and the units they build only borrow the pointers and
        // must not delete them.
        for (CVectorShape* shape : mShapes)
            delete shape;
    }

    // Needed again before each further drawing within a test; otherwise Pixels would also return
    // what was drawn earlier.
    void Clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        mView.StartProjectionView();
    }

    CVectorShape* Find(const char* name)
    {
        CShapeReader reader;
        return reader.FindShape(mShapes, name);
    }

    // Copies the whole window as tightly packed RGB bytes, 400 * 300 * 3 = 360000 of them. OpenGL
    // delivers the bottom row first, so row 0 is the lowest y.
    std::vector<unsigned char> Pixels()
    {
        std::vector<unsigned char> pixels(sWidth * sHeight * 3);
        // Rows must follow each other without padding because At assumes exactly sWidth * 3 bytes
        // per row. The default alignment of 4 would pad other widths, such as 401.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, sWidth, sHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Does no range check, so callers must stay inside the window. For (200, 150) the offset is
    // (150 * 400 + 200) * 3 = 180600.
    static const unsigned char* At(const std::vector<unsigned char>& pixels, int x, int y)
    {
        return &pixels[(static_cast<std::size_t>(y) * sWidth + static_cast<std::size_t>(x)) * 3];
    }

    static bool Lit(const std::vector<unsigned char>& pixels, int x, int y)
    {
        // Positions outside the window count as dark, which lets callers probe neighbours of an
        // edge pixel.
        if (x < 0 || y < 0 || x >= sWidth || y >= sHeight)
            return false;
        const unsigned char* p = At(pixels, x, y);
        // Adds the three channels, so a pure red of 61 is lit while a grey of 20, 20, 20 is not.
        return p[0] + p[1] + p[2] > 60;
    }

    // Box of the lit pixels; false when nothing is lit.
    static bool LitBox(const std::vector<unsigned char>& pixels, int* x0, int* y0, int* x1, int* y1, int* count)
    {
        *x0 = sWidth;
        *y0 = sHeight;
        *x1 = -1;
        *y1 = -1;
        *count = 0;
        for (int y = 0; y < sHeight; ++y)
        {
            for (int x = 0; x < sWidth; ++x)
            {
                if (!Lit(pixels, x, y))
                    continue;
                // The box starts inverted, so the first lit pixel sets all four sides. Both ends
                // are inclusive: a single pixel at (7, 9) gives x0 = x1 = 7 and y0 = y1 = 9.
                ++*count;
                *x0 = std::min(*x0, x);
                *y0 = std::min(*y0, y);
                *x1 = std::max(*x1, x);
                *y1 = std::max(*y1, y);
            }
        }
        return *count > 0;
    }

    // Static because GoogleTest builds a new fixture object for each test, while the window stays
    // open across them.
    static bool sWindowOpen;
    COpenGL mView;
    std::list<CVectorShape*> mShapes;
};

bool CShapeDrawing::sWindowOpen = false;

TEST_F(CShapeDrawing, EveryRequiredShapeDrawsInsideItsBound)
{
    for (const char* name : sRequired)
    {
        SCOPED_TRACE(name);
        CVectorShape* shape = nullptr;
        ASSERT_NO_THROW(shape = Find(name));
        Clear();
        SShapeParams params;
        // The middle of the window leaves room on every side, so no part of a shape is clipped and
        // the lit box shows its full extent.
        params.mX = 200.0f;
        params.mY = 150.0f;
        shape->Draw(params);
        const std::vector<unsigned char> pixels = Pixels();
        int x0, y0, x1, y1, count;
        ASSERT_TRUE(LitBox(pixels, &x0, &y0, &x1, &y1, &count));
        EXPECT_GT(count, 20);
        // The bound now holds the drawn box in playfield coordinates.
        ASSERT_EQ(5u, shape->mBound.mTransformed.size());
        // Starts inverted so that the first point replaces both corners, whatever order the points
        // come in.
        CVector2<float> lo(1e9f, 1e9f);
        CVector2<float> hi(-1e9f, -1e9f);
        for (const CVector2<float>& p : shape->mBound.mTransformed)
        {
            lo = CVector2<float>(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = CVector2<float>(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
        // Lines and points are up to two pixels wide: allow that much on each side.
        EXPECT_NEAR(lo.x, x0, 2.5);
        EXPECT_NEAR(lo.y, y0, 2.5);
        EXPECT_NEAR(hi.x, x1, 2.5);
        EXPECT_NEAR(hi.y, y1, 2.5);
    }
}

TEST_F(CShapeDrawing, SizesFitTheirRoles)
{
    struct SSize
    {
        const char* mName;
        float mMin;
        float mMax;
    };
    // Largest extent at scale 1 on a 1280 wide field.
    const SSize sizes[] = {{"player1", 30, 50}, {"player2", 30, 50}, {"enemy1", 30, 50}, {"enemy2", 30, 50},
                           {"enemy3", 30, 50},  {"enemy4", 30, 50},  {"bait", 12, 16}};
    for (const SSize& s : sizes)
    {
        CVector2<float> lo;
        CVector2<float> hi;
        // Measures the untransformed outline, so nothing has to be drawn first.
        Find(s.mName)->mBound.GetMinMax(&lo, &hi);
        const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
        EXPECT_GE(extent, s.mMin) << s.mName;
        EXPECT_LE(extent, s.mMax) << s.mName;
    }
    // All ten digits must share the height of 24, while widths may differ as long as they stay
    // below 28. At a spacing of 32 that leaves a gap of more than 4.
    for (int d = 0; d <= 9; ++d)
    {
        CVector2<float> lo;
        CVector2<float> hi;
        const std::string name = "z" + std::to_string(d);
        Find(name.c_str())->mBound.GetMinMax(&lo, &hi);
        EXPECT_NEAR(24.0f, hi.y - lo.y, 0.01f) << name;
        // Digits 32 apart must not touch.
        EXPECT_LT(hi.x - lo.x, 28.0f) << name;
    }
}

TEST_F(CShapeDrawing, DrawingAndTransformVertexTurnTheSameWay)
{
    for (const char* name : {"player1", "enemy2", "z7"})
    {
        SCOPED_TRACE(name);
        CVectorShape* shape = Find(name);
        Clear();
        SShapeParams params;
        params.mX = 200.0f;
        params.mY = 150.0f;
        // An angle that is no multiple of 45 exposes a turn in the wrong direction. SetRotation
        // also refreshes the cached sine and cosine, which writing mRotation directly would leave
        // stale.
        params.SetRotation(37.0f);
        shape->Draw(params);
        const std::vector<unsigned char> pixels = Pixels();
        // Every vertex gets a point: each one must be lit where TransformVertex puts it.
        for (const CPolylineObject& poly : shape->mPolys)
        {
            for (const CVector2<float>& v : poly.mVertices)
            {
                CVector2<float> out;
                CVectorObject::TransformVertex(v, out, params);
                // A pixel covers the range from its index up to the next, so 187.6 belongs to
                // pixel 187. Unlike a plain cast, floor also holds for negative positions.
                const int px = static_cast<int>(std::floor(out.x));
                const int py = static_cast<int>(std::floor(out.y));
                bool lit = false;
                // Rasterisation may round a point into a neighbouring pixel, so any lit pixel in
                // the 3 by 3 block will do.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        lit = lit || Lit(pixels, px + dx, py + dy);
                EXPECT_TRUE(lit) << out.x << ", " << out.y;
            }
        }
    }
}

TEST_F(CShapeDrawing, SecondDrawReusesTheListsAndLooksTheSame)
{
    CVectorShape* shape = Find("enemy3");
    // The display lists are built by the first Draw, not when the shape is read.
    EXPECT_FALSE(shape->mListsReady);
    SShapeParams params;
    params.mX = 120.0f;
    params.mY = 100.0f;
    shape->Draw(params);
    const std::vector<unsigned char> first = Pixels();
    ASSERT_TRUE(shape->mListsReady);
    // Names the first of two consecutive lists, hence the check of lists + 1 below.
    const GLuint lists = shape->mDisplayList;
    EXPECT_TRUE(glIsList(lists));
    EXPECT_TRUE(glIsList(lists + 1));

    // Polylines changed after the first drawing do not show: the lists are kept.
    for (CPolylineObject& poly : shape->mPolys)
        poly.Translate(60.0f, 0.0f);
    Clear();
    // Rebuilt lists would show the polylines 60 units further right, and the comparison with the
    // first picture would fail.
    shape->Draw(params);
    EXPECT_EQ(lists, shape->mDisplayList);
    EXPECT_TRUE(first == Pixels());
}

TEST_F(CShapeDrawing, TwoUnitsOfOneShapeInTheirOwnColours)
{
    static const float sRed[4] = {1, 0, 0, 1};
    static const float sGreen[4] = {0, 1, 0, 1};
    CVectorUnit a;
    CVectorUnit b;
    a.mShape = Find("enemy1");
    // Both units point at one shape, so anything a drawing stores in it is shared between them.
    b.mShape = a.mShape;
    a.SetPosition(100.0f, 150.0f);
    b.SetPosition(300.0f, 150.0f);
    a.SetColorPtr(sRed, 1.0f);
    a.Draw(0);
    b.SetColorPtr(sGreen, 1.0f);
    b.Draw(0);
    const std::vector<unsigned char> pixels = Pixels();
    int redLeft = 0;
    int greenLeft = 0;
    int redRight = 0;
    int greenRight = 0;
    for (int y = 100; y < 200; ++y)
    {
        for (int x = 50; x < 350; ++x)
        {
            const unsigned char* p = At(pixels, x, y);
            // Column 200 lies midway between the two units at 100 and 300, so each half holds only
            // one of them.
            const bool left = x < 200;
            // Demands a strong channel and a weak other one, so white or dim pixels count for
            // neither colour.
            if (p[0] > 128 && p[1] < 64)
                ++(left ? redLeft : redRight);
            if (p[1] > 128 && p[0] < 64)
                ++(left ? greenLeft : greenRight);
        }
    }
    EXPECT_GT(redLeft, 20);
    EXPECT_GT(greenRight, 20);
    EXPECT_EQ(0, greenLeft);
    EXPECT_EQ(0, redRight);
    // The shared shape answers for the unit drawn last.
    EXPECT_TRUE(a.Inside(300.0f, 150.0f));
    // Inside uses the bound left by the latest Draw. Unit b moved it to x = 300, so unit a no
    // longer finds its own position.
    EXPECT_FALSE(a.Inside(100.0f, 150.0f));
}

TEST_F(CShapeDrawing, ScaleEnlargesTheDrawingButNotTheBound)
{
    CVectorShape* shape = Find("bait");
    SShapeParams params;
    params.mX = 200.0f;
    params.mY = 150.0f;
    shape->Draw(params);
    int x0, y0, x1, y1, count;
    ASSERT_TRUE(LitBox(Pixels(), &x0, &y0, &x1, &y1, &count));
    // Has to be a copy, because the second Draw writes to the same vector.
    const std::vector<CVector2<float>> bound1 = shape->mBound.mTransformed;

    Clear();
    params.mScale = 2.0f;
    shape->Draw(params);
    int sx0, sy0, sx1, sy1;
    ASSERT_TRUE(LitBox(Pixels(), &sx0, &sy0, &sx1, &sy1, &count));
    // Each side of either box may be off by a pixel or so. A box spanning 14 pixels must span
    // between 24 and 32 at double scale.
    EXPECT_NEAR(2.0 * (x1 - x0), sx1 - sx0, 4.0);
    EXPECT_NEAR(2.0 * (y1 - y0), sy1 - sy0, 4.0);
    ASSERT_EQ(bound1.size(), shape->mBound.mTransformed.size());
    for (std::size_t i = 0; i < bound1.size(); ++i)
        EXPECT_EQ(bound1[i].x, shape->mBound.mTransformed[i].x);
}

TEST_F(CShapeDrawing, ShotGlowSpinsAndRestoresItsAlpha)
{
    CVectorShot shot;
    shot.SetPosition(200.0f, 150.0f);
    shot.SetShotColor(1.0f, 0.0f, 0.0f, 0.25f);
    glEnable(GL_BLEND);
    // With this function an alpha of 0.25 lets a quarter of the colour through onto black, so a
    // full red of 255 would come out near 64.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    shot.Draw(0);
    // The stored alpha is 1 after the drawing, not the 0.25 passed above.
    EXPECT_EQ(1.0f, shot.mShotColor[3]);
    // One Draw in mode 0 turns the glow by 5 degrees, starting from 0.
    EXPECT_FLOAT_EQ(5.0f, shot.mParams.mRotation);
    const std::vector<unsigned char> pixels = Pixels();
    // A white core at the position, a reddish glow beside it, nothing 10 pixels away.
    const unsigned char* core = At(pixels, 200, 150);
    // The shot colour has no green at all, so a strong green channel can only come from the white
    // core.
    EXPECT_GT(core[1], 200);
    EXPECT_GT(At(pixels, 202, 151)[0], At(pixels, 202, 151)[1]);
    EXPECT_FALSE(Lit(pixels, 212, 150));
}

TEST_F(CShapeDrawing, ExplosionLastsEighteenDrawsAndShowsTheSeventeenthTwice)
{
    CExplosion explosion;
    explosion.Init(200.0f, 150.0f);
    std::vector<unsigned char> seventeenth;
    for (int i = 1; i <= 17; ++i)
    {
        // Clearing before every step keeps the saved picture free of the sixteen earlier ones.
        Clear();
        explosion.Draw(0);
        EXPECT_EQ(EUNITSTATUS_NONE, explosion.mStatus) << i;
        if (i == 17)
            seventeenth = Pixels();
    }
    Clear();
    explosion.Draw(0);
    // The eighteenth Draw marks the explosion for removal yet still shows the picture of the
    // seventeenth.
    EXPECT_EQ(EUNITSTATUS_REMOVE, explosion.mStatus);
    EXPECT_TRUE(seventeenth == Pixels());
    int x0, y0, x1, y1, count;
    // Two black pictures would also compare equal, so this makes sure that something was drawn.
    EXPECT_TRUE(LitBox(seventeenth, &x0, &y0, &x1, &y1, &count));

    // Any other mode draws without advancing.
    const float angle = explosion.mAngle;
    Clear();
    explosion.Draw(1);
    EXPECT_EQ(angle, explosion.mAngle);
    EXPECT_TRUE(seventeenth == Pixels());
}

} // namespace
