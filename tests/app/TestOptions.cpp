/*
 * Checks how CSdlApp turns command-line text into its own fields and the globals gGlobalScale and
 * gGlobalLineWidth, and how long a frame still has to wait. Options go in either as an argument
 * vector or as one blank-separated string. The globals outlive each CSdlApp, so a test that
 * compares one sets it beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/CSdlApp.h"

namespace
{
struct SOptionCase
{
    const char* mName;
    std::vector<std::string> mArgs;
    bool mFullScreen;
    int mWidth;
    int mHeight;
    float mScale;
    float mLineWidth;
    float mMouseSpeed;
};

// The command line is evaluated without SDL: ParseArgVec only writes fields and globals.
TEST(Options, EachOptionSetsItsField)
{
    // The mouse speeds fit 100 divided by the given value: 20 gives 5 and -10 gives -10. In "value
    // examined as option" the text after -scale reads as 0 and is still taken as a window size.
    const SOptionCase cases[] = {
        {"none", {}, true, 0, 0, 1.0f, 1.0f, 10.0f},
        {"later window wins", {"-w800x600", "-w1440x900"}, false, 1440, 900, 1.0f, 1.0f, 10.0f},
        {"1024", {"-w1024x768"}, false, 1024, 768, 1.0f, 1.0f, 10.0f},
        {"1280", {"-w1280x1024"}, false, 1280, 1024, 1.0f, 1.0f, 10.0f},
        {"scale2 then linewidth", {"-scale2", "-linewidth", "2"}, true, 0, 0, 0.5f, 2.0f, 10.0f},
        {"linewidth with junk", {"-linewidth", "1.5abc"}, true, 0, 0, 1.0f, 1.5f, 10.0f},
        {"scale", {"-scale", "0.75"}, true, 0, 0, 0.75f, 1.0f, 10.0f},
        {"mousespeed 20", {"-mousespeed", "20"}, true, 0, 0, 1.0f, 1.0f, 5.0f},
        {"mousespeed -10", {"-mousespeed", "-10"}, true, 0, 0, 1.0f, 1.0f, -10.0f},
        {"capital W ignored", {"-W800x600"}, true, 0, 0, 1.0f, 1.0f, 10.0f},
        {"value examined as option", {"-scale", "-w800x600"}, false, 800, 600, 0.0f, 1.0f, 10.0f},
        {"value option last", {"-w800x600", "-scale"}, false, 800, 600, 1.0f, 1.0f, 10.0f},
        {"unknown ignored", {"--fast", "x"}, true, 0, 0, 1.0f, 1.0f, 10.0f},
    };
    for (const SOptionCase& c : cases)
    {
        gGlobalScale = 1.0f;
        gGlobalLineWidth = 1.0f;
        CSdlApp app;
        // The vector borrows pointers into the strings of cases, which live until the test ends.
        std::vector<char*> argv = {const_cast<char*>("quorix")};
        for (const std::string& arg : c.mArgs)
            argv.push_back(const_cast<char*>(arg.c_str()));
        app.ParseArgs(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(app.mFullScreen, c.mFullScreen) << c.mName;
        EXPECT_EQ(app.mWidth, c.mWidth) << c.mName;
        EXPECT_EQ(app.mHeight, c.mHeight) << c.mName;
        EXPECT_FLOAT_EQ(gGlobalScale, c.mScale) << c.mName;
        EXPECT_FLOAT_EQ(gGlobalLineWidth, c.mLineWidth) << c.mName;
        EXPECT_FLOAT_EQ(app.mMouseSpeed, c.mMouseSpeed) << c.mName;
    }
}

TEST(Options, WinArgsSplitAtBlanks)
{
    gGlobalLineWidth = 1.0f;
    CSdlApp app;
    app.ParseWinArgs("-w1024x768 -linewidth 3");
    EXPECT_FALSE(app.mFullScreen);
    EXPECT_EQ(app.mWidth, 1024);
    EXPECT_FLOAT_EQ(gGlobalLineWidth, 3.0f);
}

// "fast" has no number to read, and a divisor of 0 makes the speed infinite.
TEST(Options, NonNumericMouseSpeedStopsTurning)
{
    CSdlApp app;
    app.ParseWinArgs("-mousespeed fast");
    EXPECT_TRUE(std::isinf(app.mMouseSpeed));
}

// EXPECT_EXIT runs its statement in a child process, so the exit does not end the test run.
TEST(Options, HelpAndVersionEndTheProcess)
{
    CSdlApp app;
    EXPECT_EXIT(app.ParseWinArgs("-w800x600 -version"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(app.ParseWinArgs("-help -version"), ::testing::ExitedWithCode(0), "");
}

TEST(Frame, PacingSleepsForTheRestOfTwentyMilliseconds)
{
    // The last two rows cross the 32-bit wrap of the tick counter: from 0xfffffff0 to 3 is 19 ms
    // in unsigned arithmetic, which leaves 1 of the 20. A frame that is already late gets 0, not a
    // negative delay.
    const struct
    {
        Uint32 mStart;
        Uint32 mNow;
        int mDelay;
    } cases[] = {{1000, 1005, 15}, {1000, 1025, 0}, {1000, 1020, 0}, {1000, 1000, 20}, {0xfffffff0u, 0xfffffff5u, 15},
                 {0xfffffff0u, 3, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CSdlApp::RemainingDelay(c.mStart, c.mNow), c.mDelay) << c.mStart << " " << c.mNow;
}
} // namespace
