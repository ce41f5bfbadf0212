/*
 * Checks path splitting, wildcard search and folder making in CFileIO, and the files written by
 * the global trace log. The path tests mostly compare literal inputs with literal results; those
 * that need a disk build a CTempDir first. The log tests share a fixture that makes its temporary
 * folder the working directory, because the log opens its files by relative name. The log's state
 * is global and outlives a test, so they call GlobalDebugInit before expecting output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "support/CFileIO.h"
#include "support/GlobalDebug.h"
#include "tests/common/TempDir.h"

namespace
{
// Takes over the text: it must come from new[] and must not be null or be used afterwards, since
// it is copied and then released with delete[].
std::string takeString(char* text)
{
    std::string result(text);
    delete[] text;
    return result;
}

TEST(Paths, NamePartsAndExtensions)
{
    CFileIO io;
    EXPECT_EQ(takeString(io.ExtractPath("files/sounds/schuss2.wav")), "files/sounds/");
    // Without a separator the whole name comes back, not an empty path.
    EXPECT_EQ(takeString(io.ExtractPath("hiscore.txt")), "hiscore.txt");
    EXPECT_EQ(takeString(io.ExtractPath("a/b\\c")), "a/b\\");
    EXPECT_EQ(takeString(io.ExtractFilename("files/shapes.vsh")), "shapes.vsh");
    EXPECT_EQ(takeString(io.ExtractFilename("a\\b.png")), "b.png");
    EXPECT_EQ(io.StripExtension("files/quorix.png"), "files/quorix");
    EXPECT_EQ(io.StripExtension("hiscore"), "hiscore");
    // The only dot is at index 0, so cutting from it leaves nothing, although it belongs to the
    // folder part.
    EXPECT_EQ(io.StripExtension("./hiscore"), "");
    EXPECT_EQ(takeString(io.ReplaceApp("files/gameover.png", ".tga")), "files/gameover.tga");
    // 604 characters with the extension, so the result has to be sized from the input rather than
    // fit a small fixed buffer.
    const std::string longName(600, 'n');
    EXPECT_EQ(takeString(io.ReplaceApp((longName + ".png").c_str(), ".tga")), longName + ".tga");
}

TEST(Paths, GuessFileFormatByExtension)
{
    // Only the end of the name counts, in either case: ".png" has no name before the extension,
    // and in "dir.png/file" the dot belongs to a folder.
    const std::pair<std::string, int> cases[] = {
        {"title.png", EFILETYPE_PNG}, {"TITLE.PNG", EFILETYPE_PNG}, {"a/b.Png", EFILETYPE_PNG},
        {"x.tga", EFILETYPE_TGA},     {".png", EFILETYPE_NONE},     {"picture.jpeg", EFILETYPE_NONE},
        {"a.jpg", EFILETYPE_JPG},     {"a.tif", EFILETYPE_TIF},     {"a.raw", EFILETYPE_RAW},
        {"a.gif", EFILETYPE_GIF},     {"dir.png/file", EFILETYPE_NONE},
        {std::string(400, 'x') + ".tga", EFILETYPE_TGA}};
    CFileIO io;
    for (const auto& c : cases)
        EXPECT_EQ(io.GuessFileFormat(c.first.c_str()), c.second) << c.first;
}

TEST(Paths, CaseInsensitiveCompare)
{
    CFileIO io;
    // True means equal, unlike strcmp, and two nulls do not count as equal.
    EXPECT_TRUE(io.Strcmpx(".png", ".PNG"));
    EXPECT_FALSE(io.Strcmpx(".png", nullptr));
    EXPECT_FALSE(io.Strcmpx(nullptr, nullptr));
    EXPECT_FALSE(io.Strcmpx(".png", ".pn"));
}

TEST(Paths, Fill0PadsAndNeverOverflows)
{
    CFileIO io;
    char buffer[32];
    EXPECT_STREQ(io.Fill0(buffer, 7, 3), "007");
    EXPECT_STREQ(io.Fill0(buffer, 1234, 3), "1234");
    // Zeros go in front of the sign: "-5" has two characters, so a width of 4 adds two zeros.
    EXPECT_STREQ(io.Fill0(buffer, -5, 4), "00-5");
    EXPECT_STREQ(io.Fill0(42, 5), "00042");
    // This overload takes no buffer; 40 digits and the terminator would not fit the 32 bytes
    // above.
    EXPECT_EQ(std::string(io.Fill0(1, 40)), std::string(39, '0') + "1");
    EXPECT_EQ(io.Fill0str(9, 2), "09");
}

TEST(Paths, ResolveWildCardMatchesSuffixWithoutCase)
{
    CTempDir dir;
    dir.Write("1_y.wav", "");
    dir.Write("2_y.WAV", "");
    dir.Write("hiscore.txt", "");
    CFileIO io;
    for (const char* wildcard : {"*.WAV", ".wav"})
    {
        // Starts at -1 so that a count left unwritten shows up.
        int count = -1;
        char** list = io.ResolveWildCard(dir.mPath.u8string().c_str(), wildcard, &count);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(count, 2);
        std::vector<std::string> names;
        // The list ends with a null pointer, so it can be walked without the count.
        for (char** entry = list; *entry != nullptr; ++entry)
            names.emplace_back(*entry);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"1_y.wav", "2_y.WAV"}));
        io.DeleteStringList(list);

        // The old entry must be gone: a search that appended would give 3 names.
        std::vector<std::string> vectorNames = {"stale"};
        EXPECT_TRUE(io.ResolveWildCard(dir.mPath.u8string().c_str(), wildcard, &vectorNames));
        EXPECT_EQ(vectorNames.size(), 2u);
    }
    int count = -1;
    EXPECT_EQ(io.ResolveWildCard(dir.File("missing").c_str(), "*.wav", &count), nullptr);
    EXPECT_EQ(count, 0);
    std::vector<std::string> names;
    EXPECT_FALSE(io.ResolveWildCard(dir.File("missing").c_str(), "*.wav", &names));
    io.DeleteStringList(nullptr);
}

// The result is true for a new folder, an existing one and a path whose parents are missing, so it
// does not tell whether a folder was made.
TEST(Paths, CreateDirAlwaysSucceeds)
{
    CTempDir dir;
    CFileIO io;
    EXPECT_TRUE(io.CreateDir(dir.File("new")));
    EXPECT_EQ(io.FileType(dir.File("new").c_str()), 2);
    EXPECT_TRUE(io.CreateDir(dir.File("new")));
    EXPECT_TRUE(io.CreateDir(dir.File("missing/parent/child")));
}

class CTraceLog : public ::testing::Test
{
protected:
    // True makes this folder the working directory, where the tests look for debug0.txt and
    // debug1.txt.
    CTempDir mDir{true};
};

TEST_F(CTraceLog, OnlyLevelZeroReachesTheFile)
{
    GlobalDebug("early", 0);
    EXPECT_FALSE(std::filesystem::exists("debug0.txt")) << "before init there is no file name";

    GlobalDebugInit();
    // Levels 2 and 10 are dropped, and init alone makes no file either: the file first appears
    // with an entry of level 0.
    GlobalDebug("abc", 2);
    GlobalDebug("abc", 10);
    GlobalDebug1("abc", 10);
    EXPECT_FALSE(std::filesystem::exists("debug0.txt"));
    EXPECT_FALSE(std::filesystem::exists("debug1.txt"));

    GlobalDebug("abc", 0);
    GlobalDebug("x", "y", 0);
    std::stringstream stream;
    stream << " W=" << 640;
    std::string consumed;
    // Moves the stream's read position to its end; the log must still write the whole text,
    // leading space included.
    stream >> consumed;
    GlobalDebug(stream, 0);
    EXPECT_EQ(CTempDir::Read("debug0.txt"), "abc\nxy\n W=640\n");

    GlobalDebug1("x", "y", 0);
    GlobalDebug1(stream, 0);
    EXPECT_EQ(CTempDir::Read("debug1.txt"), "xy\n W=640\n");

    // A second init keeps the old content, and new entries go after it.
    GlobalDebugInit();
    GlobalDebug("again", 0);
    EXPECT_EQ(CTempDir::Read("debug0.txt"), "abc\nxy\n W=640\nagain\n") << "the log is never truncated";
}

TEST_F(CTraceLog, NullTextsStopTheEntry)
{
    GlobalDebugInit();
    // The text before the null is written but its line end is not, so the next full entry
    // continues the same line: "first" and "second" give "firstsecond".
    GlobalDebug("first", nullptr, 0);
    GlobalDebug(nullptr, 0);
    GlobalDebug("second", 0);
    EXPECT_EQ(CTempDir::Read("debug0.txt"), "firstsecond\n");
}

TEST_F(CTraceLog, EmptyKeepsContentAndHooksStaySilent)
{
    GlobalDebugInit();
    GlobalDebugEmpty();
    EXPECT_TRUE(std::filesystem::exists("debug0.txt"));
    EXPECT_EQ(CTempDir::Read("debug0.txt"), "");
    GlobalDebug("kept", 0);
    // Despite its name the call only makes sure the file exists; "kept" survives it.
    GlobalDebugEmpty();
    EXPECT_EQ(CTempDir::Read("debug0.txt"), "kept\n");

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    GlobalShowError("boom");
    std::stringstream text;
    text << "boom";
    GlobalShowError(text);
    GlobalShowOpenGLError("here");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    GlobalSetInitStage(EINITSTAGE_GAME);
    EXPECT_EQ(GlobalGetInitStage(), EINITSTAGE_GAME);
}
} // namespace
