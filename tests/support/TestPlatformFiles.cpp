#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "support/CFileIO.h"
#include "support/GlobalDebug.h"
#include "support/PlatformFiles.h"
#include "support/PlayerFolder.h"
#include "tests/common/TempDir.h"

namespace
{
namespace fs = std::filesystem;

// "José" and "Grüße ä.txt" in UTF-8, as the game passes names around.
const std::string sFolderName = "Jos\xC3\xA9";
const std::string sFileName = "Gr\xC3\xBC\xC3\x9F"
                              "e \xC3\xA4.txt";
// The same names built from UTF-16, so a wrong conversion on the way to the
// system cannot hide behind the same wrong conversion on the way back.
const fs::path sFolderPath(u"Jos\u00e9");
const fs::path sFilePath(u"Gr\u00fc\u00dfe \u00e4.txt");

// The whole content of a file named by a path (any characters), empty if missing.
std::string readPath(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string utf8Name(const CTempDir& dir, const std::string& name)
{
    return dir.mPath.u8string() + "/" + name;
}

// Entry names of a folder without "." and "..", sorted.
std::vector<std::string> listed(const std::string& folder)
{
    std::vector<std::string> names;
    EXPECT_TRUE(ListFolder(folder.c_str(), &names)) << folder;
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& name) { return name == "." || name == ".."; }),
                names.end());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readUtf8File(const std::string& name)
{
    std::FILE* file = OpenFileUtf8(name.c_str(), "rb");
    if (file == nullptr)
        return "<missing>";
    std::string content;
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, n);
    std::fclose(file);
    return content;
}

TEST(PlatformFiles, NamesBeyondAsciiReachTheSystemAsTheirCharacters)
{
    CTempDir dir;
    ASSERT_FALSE(dir.mPath.empty());
    const std::string folder = utf8Name(dir, sFolderName);
    const std::string file = folder + "/" + sFileName;

    ASSERT_TRUE(MakeFolder(folder.c_str()));
    EXPECT_TRUE(fs::is_directory(dir.mPath / sFolderPath));
    ASSERT_TRUE(ReplaceFileContent(file.c_str(), "1234\n"));
    EXPECT_TRUE(fs::is_regular_file(dir.mPath / sFolderPath / sFilePath));
    EXPECT_EQ(readPath(dir.mPath / sFolderPath / sFilePath), "1234\n");

    EXPECT_EQ(GetPathKind(folder.c_str()), EPATHKIND_FOLDER);
    EXPECT_EQ(GetPathKind(file.c_str()), EPATHKIND_FILE);
    EXPECT_EQ(readUtf8File(file), "1234\n");
    EXPECT_EQ(listed(folder), std::vector<std::string>{sFileName});

    // The file object and the picture readers open through the same names.
    CFileIO io;
    int size = 0;
    char* block = io.ReadFile(file.c_str(), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, static_cast<std::size_t>(size)), "1234\n");
    delete[] block;
    EXPECT_EQ(io.FileType(folder.c_str()), 2);
    EXPECT_TRUE(io.FileExists(file.c_str()));
    std::vector<std::string> matches;
    EXPECT_TRUE(io.ResolveWildCard(folder.c_str(), "*.TXT", &matches));
    EXPECT_EQ(matches, std::vector<std::string>{sFileName});
    const std::string written = folder + "/w " + sFileName;
    EXPECT_TRUE(io.WriteFile(written.c_str(), "abc", 3));
    EXPECT_EQ(readPath(dir.mPath / sFolderPath / fs::path(u"w Gr\u00fc\u00dfe \u00e4.txt")), "abc");
}

TEST(PlatformFiles, PathKindsAndFolderMaking)
{
    CTempDir dir;
    const std::string file = dir.Write("plain.txt", "x");
    const std::string folder = utf8Name(dir, "sub");
    const std::string missing = utf8Name(dir, "missing");
    ASSERT_TRUE(MakeFolder(folder.c_str()));

    const std::pair<std::string, EPathKind> cases[] = {
        {file, EPATHKIND_FILE}, {folder, EPATHKIND_FOLDER}, {missing, EPATHKIND_MISSING},
        {missing + "/deeper", EPATHKIND_MISSING}, {"", EPATHKIND_MISSING}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPathKind(c.first.c_str()), c.second) << '"' << c.first << '"';

    EXPECT_TRUE(MakeFolder(folder.c_str())) << "an existing folder is fine";
    EXPECT_FALSE(MakeFolder(file.c_str())) << "a file of that name is not a folder";
    EXPECT_EQ(CTempDir::Read(file), "x");
    EXPECT_FALSE(MakeFolder((missing + "/deeper").c_str())) << "only one level is made";
    EXPECT_EQ(GetPathKind(missing.c_str()), EPATHKIND_MISSING);
}

TEST(PlatformFiles, ListFolderGivesEveryEntryOnce)
{
    CTempDir dir;
    EXPECT_EQ(listed(dir.mPath.u8string()), std::vector<std::string>{});
    std::vector<std::string> raw;
    ASSERT_TRUE(ListFolder(dir.mPath.u8string().c_str(), &raw));
    EXPECT_EQ(std::set<std::string>(raw.begin(), raw.end()), (std::set<std::string>{".", ".."}));

    dir.Write("b.png", "");
    dir.Write("A.PNG", "");
    ASSERT_TRUE(MakeFolder(utf8Name(dir, "c.dir").c_str()));
    EXPECT_EQ(listed(dir.mPath.u8string()), (std::vector<std::string>{"A.PNG", "b.png", "c.dir"}));
    // A trailing separator names the same folder.
    EXPECT_EQ(listed(dir.mPath.u8string() + "/"), (std::vector<std::string>{"A.PNG", "b.png", "c.dir"}));

    std::vector<std::string> none;
    EXPECT_FALSE(ListFolder(utf8Name(dir, "missing").c_str(), &none));
    EXPECT_FALSE(ListFolder(utf8Name(dir, "b.png").c_str(), &none)) << "a file is not a folder";
    // No name, or one that is not UTF-8, names no folder (not the working one).
    for (const char* bad : {"", "\xff", "\xc0\xaf", "caf\xe9"})
        EXPECT_FALSE(ListFolder(bad, &none)) << "\"" << bad << "\"";
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none.empty());
}

TEST(PlatformFiles, ReplaceFileContentReplacesWholeOrNotAtAll)
{
    struct SCase
    {
        const char* mName;
        const char* mOld; // null: no file before
        std::string mNew;
    };
    const SCase cases[] = {
        {"new file", nullptr, "7\n"},
        {"longer old file is replaced, not overwritten in place", "1234567890\n", "7\n"},
        {"shorter old file", "7\n", "1234567890\n"},
        {"large content", "7\n", std::string(3u << 20, 'q')},
    };
    for (const SCase& c : cases)
    {
        CTempDir dir;
        const std::string name = utf8Name(dir, "hiscore.txt");
        if (c.mOld != nullptr)
            dir.Write("hiscore.txt", c.mOld);
        EXPECT_TRUE(ReplaceFileContent(name.c_str(), c.mNew)) << c.mName;
        EXPECT_EQ(CTempDir::Read(dir.File("hiscore.txt")) == c.mNew, true) << c.mName;
        EXPECT_EQ(listed(dir.mPath.u8string()), std::vector<std::string>{"hiscore.txt"})
            << c.mName << ": no helper file is left";
    }
}

TEST(PlatformFiles, FailedReplaceLeavesTheOldAndNoHelperFile)
{
    CTempDir dir;
    // The name is taken by a folder: the move fails after the helper file was written.
    const std::string blocked = utf8Name(dir, "blocked");
    ASSERT_TRUE(MakeFolder(blocked.c_str()));
    dir.Write("blocked/inside.txt", "kept");
    EXPECT_FALSE(ReplaceFileContent(blocked.c_str(), "5\n"));
    EXPECT_EQ(GetPathKind(blocked.c_str()), EPATHKIND_FOLDER);
    EXPECT_EQ(CTempDir::Read(dir.File("blocked/inside.txt")), "kept");
    EXPECT_EQ(listed(dir.mPath.u8string()), std::vector<std::string>{"blocked"});

    // No folder to write in: nothing is made anywhere.
    EXPECT_FALSE(ReplaceFileContent(utf8Name(dir, "missing/hiscore.txt").c_str(), "5\n"));
    EXPECT_EQ(listed(dir.mPath.u8string()), std::vector<std::string>{"blocked"});
}

// A reader that looks at the file while it is replaced again and again sees
// the old content or the new one, never an empty, partial or missing file.
TEST(PlatformFiles, ReaderNeverSeesAnEmptyOrMissingFileDuringReplaces)
{
    CTempDir dir;
    const std::string name = utf8Name(dir, "hiscore.txt");
    const std::string contents[2] = {"111\n", std::string(5000, '2') + "\n"};
    ASSERT_TRUE(ReplaceFileContent(name.c_str(), contents[0]));

    std::atomic<bool> writing{true};
    std::atomic<int> reads{0};
    std::atomic<int> refused{0};
    std::atomic<int> bad{0};
    std::string badContent;
    std::thread reader([&] {
        while (writing.load())
        {
            errno = 0;
            std::FILE* file = OpenFileUtf8(name.c_str(), "rb");
            // NOTE: Windows refuses to open a file in the instant it is replaced
            // (access denied, not "no such file"): the reader tries again, as a game would.
            if (file == nullptr && errno != ENOENT)
            {
                ++refused;
                continue;
            }
            std::string got = "<missing>";
            if (file != nullptr)
            {
                got.clear();
                char buffer[4096];
                std::size_t n = 0;
                while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                    got.append(buffer, n);
                std::fclose(file);
            }
            if (got != contents[0] && got != contents[1] && bad++ == 0)
                badContent = got.substr(0, 40);
            ++reads;
            // NOTE: a reader that never lets go would hold off every replace on
            // Windows; a player's other program looks at the file now and then.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int lastWritten = 0;
    int replaced = 0;
    for (int i = 1; i <= 400; ++i)
    {
        // NOTE: on Windows a replace may be refused while the reader holds the
        // file open; the old content then stays, which is what the game needs.
        if (ReplaceFileContent(name.c_str(), contents[i % 2]))
        {
            lastWritten = i % 2;
            ++replaced;
        }
    }
    writing = false;
    reader.join();

    EXPECT_EQ(bad.load(), 0) << "first unexpected content: \"" << badContent << "\" (" << reads.load()
                             << " reads, " << refused.load() << " refused opens, " << replaced << " replaces)";
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(replaced, 400) << "a reader holding the file only delays a replace";
    EXPECT_EQ(CTempDir::Read(dir.File("hiscore.txt")), contents[lastWritten]);
    EXPECT_EQ(listed(dir.mPath.u8string()), std::vector<std::string>{"hiscore.txt"});
}

TEST(PlayerFolder, PlayerFilesJoinTheChosenFolder)
{
    const std::string before = GetPlayerFolder();
    const std::pair<std::string, std::string> cases[] = {
        {"", "hiscore.txt"},
        {"C:\\Users\\Jos\xC3\xA9\\AppData\\Roaming\\QUORIX", "C:\\Users\\Jos\xC3\xA9\\AppData\\Roaming\\QUORIX/hiscore.txt"},
        {"players/", "players/hiscore.txt"},
        {"players\\", "players\\hiscore.txt"},
    };
    for (const auto& c : cases)
    {
        SetPlayerFolder(c.first);
        EXPECT_EQ(PlayerFile("hiscore.txt"), c.second) << c.first;
    }
    SetPlayerFolder(before);
}

TEST(PlayerFolder, TraceLogGoesToThePlayersFolder)
{
    CTempDir dir(true);
    const std::string folder = utf8Name(dir, sFolderName);
    ASSERT_TRUE(MakeFolder(folder.c_str()));
    const std::string before = GetPlayerFolder();
    SetPlayerFolder(folder);
    GlobalDebugInit();
    GlobalDebug("trace line", 0);
    GlobalDebug1("second log", 0);
    SetPlayerFolder(before);
    // NOTE: the log is left naming files in this test's folder, which goes away
    // with it: a later test that has not initialised the log finds no file
    // name in the working directory, as in a fresh process.

    EXPECT_EQ(readPath(dir.mPath / sFolderPath / "debug0.txt"), "trace line\n");
    EXPECT_EQ(readPath(dir.mPath / sFolderPath / "debug1.txt"), "second log\n");
    EXPECT_FALSE(fs::exists(dir.mPath / "debug0.txt")) << "nothing lands in the working directory";
}

TEST(PlayerFolder, DefaultFolderIsThePlatformsOwn)
{
    const std::string before = GetPlayerFolder();
    std::string why;
    ASSERT_TRUE(MakeDefaultPlayerFolder(&why)) << why;
    const std::string chosen = GetPlayerFolder();
    SetPlayerFolder(before);
#ifdef _WIN32
    // %APPDATA%\QUORIX, made when missing.
    EXPECT_EQ(GetPathKind(chosen.c_str()), EPATHKIND_FOLDER) << chosen;
    ASSERT_GE(chosen.size(), 7u);
    EXPECT_EQ(chosen.substr(chosen.size() - 7), "\\QUORIX");
#else
    // The launcher has started the game in the player's own folder.
    EXPECT_EQ(chosen, "");
#endif
}
} // namespace
