// The real program played through real X input in a private Xvfb: the title,
// a game with a kill, the shot sound in the captured audio, Escape twice, a
// game played to its end and the high score shown at the next start.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "picture/CGraflibPng.h"
#include "tests/common/TempDir.h"

namespace
{

const int sWidth = 800;
const int sHeight = 600;
const float sScale = 800.0f / 1280.0f;

// Progress on standard error, so a stuck step shows where it stuck.
void Step(const char* text)
{
    std::fprintf(stderr, "[e2e] %s\n", text);
}

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A screenshot of the game's window, decoded from xwd's output.
struct SShot
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint32_t> mRgb; // 0xRRGGBB, top row first

    std::uint32_t At(int x, int y) const { return mRgb[static_cast<std::size_t>(y) * mWidth + x]; }
    static int R(std::uint32_t c) { return (c >> 16) & 255; }
    static int G(std::uint32_t c) { return (c >> 8) & 255; }
    static int B(std::uint32_t c) { return c & 255; }
    // Pixels in the box (window coordinates, y downward) that the predicate accepts.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(std::uint32_t)>& accept) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += accept(At(x, y)) ? 1 : 0;
        return n;
    }
    std::vector<std::uint32_t> Crop(int x0, int y0, int x1, int y1) const
    {
        std::vector<std::uint32_t> out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                out.push_back(At(x, y));
        return out;
    }
};

std::uint32_t BigEndian32(const unsigned char* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Decodes a 24/32-bit ZPixmap XWD file; an empty shot when it is anything else.
SShot ReadXwd(const std::string& bytes)
{
    SShot shot;
    const unsigned char* d = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 100)
        return shot;
    std::uint32_t h[25];
    for (int i = 0; i < 25; ++i)
        h[i] = BigEndian32(d + 4 * i);
    const std::uint32_t headerSize = h[0], format = h[2], width = h[4], height = h[5], byteOrder = h[7];
    const std::uint32_t bitsPerPixel = h[11], bytesPerLine = h[12], redMask = h[14], greenMask = h[15],
                        blueMask = h[16], colours = h[19];
    const std::size_t start = static_cast<std::size_t>(headerSize) + 12u * colours;
    // Depth-24 screens come as 32 or as packed 24 bits a pixel (rows may be padded).
    const std::uint32_t bytesPerPixel = bitsPerPixel / 8;
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 || width > 10000 ||
        height > 10000 || bytesPerLine < bytesPerPixel * width ||
        start + static_cast<std::size_t>(bytesPerLine) * height > bytes.size())
        return shot;
    auto shiftOf = [](std::uint32_t mask) {
        int s = 0;
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    shot.mWidth = static_cast<int>(width);
    shot.mHeight = static_cast<int>(height);
    shot.mRgb.resize(static_cast<std::size_t>(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const unsigned char* p = d + start + static_cast<std::size_t>(y) * bytesPerLine + bytesPerPixel * x;
            std::uint32_t v = 0;
            for (std::uint32_t i = 0; i < bytesPerPixel; ++i)
                v |= static_cast<std::uint32_t>(p[byteOrder == 0 ? i : bytesPerPixel - 1 - i]) << (8 * i);
            const std::uint32_t r = (v & redMask) >> shiftOf(redMask);
            const std::uint32_t g = (v & greenMask) >> shiftOf(greenMask);
            const std::uint32_t b = (v & blueMask) >> shiftOf(blueMask);
            shot.mRgb[static_cast<std::size_t>(y) * width + x] = (r << 16) | (g << 8) | b;
        }
    }
    return shot;
}

// A private X server for this test alone: screenshots and input meet no other window.
class CXServer
{
public:
    CXServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        mPid = fork();
        if (mPid == 0)
        {
            close(fds[0]);
            // Only the display number goes back; the server's own output stays out of the test's.
            if (FILE* null = std::fopen("/dev/null", "w"))
            {
                dup2(fileno(null), 1);
                dup2(fileno(null), 2);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        // Xvfb writes the display number and a newline once it listens.
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            mDisplay = ":" + number;
    }
    ~CXServer()
    {
        if (mPid > 0)
        {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    CXServer(const CXServer&) = delete;
    CXServer& operator=(const CXServer&) = delete;

    // Runs a command on this display, bounded in time; its exit status.
    int Run(const std::string& command, int seconds = 10) const
    {
        const std::string line = "DISPLAY=" + mDisplay + " timeout -s KILL " + std::to_string(seconds) + " " + command;
        return std::system(line.c_str());
    }
    // Output of a command on this display.
    std::string Output(const std::string& command, int seconds = 10) const
    {
        const std::string line = "DISPLAY=" + mDisplay + " timeout -s KILL " + std::to_string(seconds) + " " + command;
        std::string out;
        if (FILE* pipe = popen(line.c_str(), "r"))
        {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe) != nullptr)
                out += buffer;
            pclose(pipe);
        }
        return out;
    }
    // The game's window alone, wherever it was placed (classic SDL 1.2 puts it
    // in the screen's corner, the compatibility layer over SDL 2 in its middle);
    // an empty shot while there is no such window.
    SShot Screenshot(const std::string& path) const
    {
        std::remove(path.c_str());
        Run("xwd -name QUORIX -silent -out " + path);
        return ReadXwd(CTempDir::Read(path));
    }

    pid_t mPid = -1;
    std::string mDisplay;
};

// The game binary started like a player starts it, in a directory of its own
// that holds the game's files, with audio going to a file.
class CGameRun
{
public:
    CGameRun(const CXServer& x, const std::string& dir) : mX(x), mDir(dir)
    {
        mPid = fork();
        if (mPid == 0)
        {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            setenv("DISPLAY", x.mDisplay.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", (dir + "/audio.raw").c_str(), 1);
            setenv("SDL_DISKAUDIODELAY", "23", 1);
            // Its trace on standard output: each key is sent once the last was taken.
            setenv("QUORIX_TRACE", "1", 1);
            FILE* out = std::freopen((dir + "/stdout.txt").c_str(), "w", stdout);
            (void)out;
            const std::string binary = std::string(QUORIX_BINARY_DIR) + "/quorix";
            // A sanitizer build hands the game (only the game) its preloads.
            const char* preload = std::getenv("QUORIX_GAME_PRELOAD");
            const std::string preloadSetting = std::string("LD_PRELOAD=") + (preload != nullptr ? preload : "");
            execlp("timeout", "timeout", "-s", "KILL", "400", "env", preloadSetting.c_str(), binary.c_str(),
                   "-w800x600", static_cast<char*>(nullptr));
            _exit(127);
        }
        // xdotool gives up when a window vanishes mid-search (BadWindow, as
        // SDL's passing windows do): it is asked again until the game's shows.
        for (int i = 0; i < 150 && mWindow.empty(); ++i)
        {
            mWindow = x.Output("xdotool search --onlyvisible --name '^QUORIX$' 2>/dev/null", 5);
            if (mWindow.find('\n') != std::string::npos)
                mWindow = mWindow.substr(0, mWindow.find('\n'));
            while (!mWindow.empty() && mWindow.back() == ' ')
                mWindow.pop_back();
            if (mWindow.empty())
                Sleep(200);
        }
        // XTEST keys reach the window only while the pointer is inside it.
        if (!mWindow.empty())
            x.Run("xdotool mousemove --window " + mWindow + " 400 300");
    }
    ~CGameRun()
    {
        if (mPid > 0 && !mEnded)
        {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    CGameRun(const CGameRun&) = delete;
    CGameRun& operator=(const CGameRun&) = delete;

    void Key(const std::string& key) const { mX.Run("xdotool key " + key); }
    // The game's trace lines "trace: frame N <input>" for this input so far.
    int Taken(const std::string& input) const
    {
        std::istringstream lines(CTempDir::Read(mDir + "/stdout.txt"));
        const std::string end = " " + input;
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            n += line.rfind("trace: frame ", 0) == 0 && line.size() > end.size() &&
                         line.compare(line.size() - end.size(), end.size(), end) == 0
                     ? 1
                     : 0;
        return n;
    }
    // Runs the xdotool action and waits until the game has taken each input
    // named (one more trace line each); false when it has not within a minute.
    bool Send(const std::string& action, const std::vector<std::string>& inputs) const
    {
        std::vector<int> before;
        for (const std::string& input : inputs)
            before.push_back(Taken(input));
        mX.Run("xdotool " + action);
        for (int i = 0; i < 1200; ++i)
        {
            bool all = true;
            for (std::size_t k = 0; k < inputs.size(); ++k)
                all = all && Taken(inputs[k]) > before[k];
            if (all)
                return true;
            Sleep(50);
        }
        return false;
    }
    // A key (X name, SDL number) pressed and let go, both taken by the game.
    bool Tap(const std::string& key, int code) const
    {
        const std::string input = "key " + std::to_string(code);
        return Send("key " + key, {input + " down", input + " up"});
    }
    bool KeyDown(const std::string& key, int code) const
    {
        return Send("keydown " + key, {"key " + std::to_string(code) + " down"});
    }
    bool KeyUp(const std::string& key, int code) const
    {
        return Send("keyup " + key, {"key " + std::to_string(code) + " up"});
    }
    // Exit status once the process ends within the time, else -1.
    int Wait(int seconds)
    {
        for (int i = 0; i < seconds * 10; ++i)
        {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid)
            {
                mEnded = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            Sleep(100);
        }
        return -1;
    }

    const CXServer& mX;
    std::string mDir;
    pid_t mPid = -1;
    std::string mWindow;
    bool mEnded = false;
};

// A picture from files/ as it looks over black (0xRRGGBB) and whether a pixel
// shows at all (alpha above 0).
struct SPicture
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint32_t> mRgb;
    std::vector<bool> mOpaque;
};

SPicture LoadPicture(const std::string& path)
{
    SPicture picture;
    CGraflibPng png;
    try
    {
        png.Read(path.c_str(), nullptr);
    }
    catch (...)
    {
        return picture;
    }
    const int bytes = png.mBits / 8;
    if (png.mData == nullptr || (bytes != 3 && bytes != 4))
    {
        delete[] png.mData;
        return picture;
    }
    picture.mWidth = png.mWidth;
    picture.mHeight = png.mHeight;
    for (int i = 0; i < png.mWidth * png.mHeight; ++i)
    {
        const unsigned char* p = png.mData + static_cast<std::size_t>(i) * bytes;
        const unsigned alpha = bytes == 3 ? 255u : p[3];
        auto over = [alpha](unsigned char c) { return static_cast<std::uint32_t>((c * alpha + 127) / 255); };
        picture.mRgb.push_back((over(p[0]) << 16) | (over(p[1]) << 8) | over(p[2]));
        picture.mOpaque.push_back(alpha > 0);
    }
    delete[] png.mData;
    delete[] png.mPalette;
    return picture;
}

// Share of the picture's opaque pixels that the screenshot shows at the
// picture's place when it is centred in the 800 x 600 window at (0, 0),
// moved by (dx, dy).
double MatchAt(const SShot& shot, const SPicture& picture, int dx, int dy)
{
    if (shot.mWidth < sWidth || shot.mHeight < sHeight || picture.mWidth == 0)
        return 0.0;
    const int left = sWidth / 2 - picture.mWidth / 2 + dx;
    const int top = sHeight / 2 - picture.mHeight / 2 + dy;
    int tested = 0;
    int equal = 0;
    for (int y = 0; y < picture.mHeight; y += 3)
    {
        for (int x = 0; x < picture.mWidth; x += 3)
        {
            const int sx = left + x;
            const int sy = top + y;
            const std::size_t i = static_cast<std::size_t>(y) * picture.mWidth + x;
            if (!picture.mOpaque[i] || sx < 0 || sy < 0 || sx >= sWidth || sy >= sHeight)
                continue;
            const std::uint32_t a = shot.At(sx, sy);
            const std::uint32_t b = picture.mRgb[i];
            ++tested;
            equal += std::abs(SShot::R(a) - SShot::R(b)) <= 24 && std::abs(SShot::G(a) - SShot::G(b)) <= 24 &&
                             std::abs(SShot::B(a) - SShot::B(b)) <= 24
                         ? 1
                         : 0;
        }
    }
    return tested > 0 ? static_cast<double>(equal) / tested : 0.0;
}

// How well the picture matches centred, and that it matches worse two pixels off
// centre in any direction (so a picture drawn elsewhere does not pass).
double CentredMatch(const SShot& shot, const SPicture& picture)
{
    const double centred = MatchAt(shot, picture, 0, 0);
    double offCentre = 0.0;
    for (const auto& d : {std::make_pair(2, 0), std::make_pair(-2, 0), std::make_pair(0, 2), std::make_pair(0, -2)})
        offCentre = std::max(offCentre, MatchAt(shot, picture, d.first, d.second));
    return centred - offCentre > 0.2 ? centred : 0.0;
}

// The high score under the title: reddish digit pixels just above the bottom edge.
bool Reddish(std::uint32_t c)
{
    return SShot::R(c) > 60 && SShot::R(c) > SShot::G(c) + 40 && SShot::R(c) > SShot::B(c) + 40;
}

// Horizontal extent (first and last column) of the high-score digits.
std::pair<int, int> HighScoreColumns(const SShot& shot)
{
    int first = sWidth;
    int last = -1;
    for (int x = 0; x < sWidth; ++x)
    {
        for (int y = sHeight - 60; y < sHeight; ++y)
        {
            if (Reddish(shot.At(x, y)))
            {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// Little-endian 16-bit samples of a raw capture from a byte offset on.
std::vector<Sint16> Samples(const std::string& bytes, std::size_t from = 0)
{
    std::vector<Sint16> out;
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<Sint16>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
}

class CPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mX.mDisplay.empty()) << "Xvfb did not start";
        std::filesystem::create_directory_symlink(std::filesystem::path(QUORIX_SOURCE_DIR) / "files",
                                                  mDir.mPath / "files");
        mTitle = LoadPicture(std::string(QUORIX_SOURCE_DIR) + "/files/quorix.png");
        mGameOver = LoadPicture(std::string(QUORIX_SOURCE_DIR) + "/files/gameover.png");
        ASSERT_GT(mTitle.mWidth, 0);
        ASSERT_GT(mGameOver.mWidth, 0);
    }
    std::string Path(const std::string& name) const { return mDir.File(name); }

    // Takes screenshots until the check holds or the time runs out.
    bool WaitFor(const std::function<bool(const SShot&)>& check, int seconds, SShot* last = nullptr)
    {
        for (int i = 0; i < seconds * 2; ++i)
        {
            SShot shot = mX.Screenshot(Path("wait.xwd"));
            const bool ok = shot.mWidth >= sWidth && check(shot);
            if (last != nullptr)
                *last = shot;
            if (ok)
                return true;
            Sleep(500);
        }
        return false;
    }

    // Waits until the captured audio holds at least bytes; false after seconds.
    bool WaitForAudio(std::size_t bytes, int seconds) const
    {
        for (int i = 0; i < seconds * 20; ++i)
        {
            std::error_code error;
            const auto size = std::filesystem::file_size(Path("audio.raw"), error);
            if (!error && size >= bytes)
                return true;
            Sleep(50);
        }
        return false;
    }

    CXServer mX;
    CTempDir mDir;
    SPicture mTitle;
    SPicture mGameOver;
};

TEST_F(CPlayerTest, PlaysAGameAndKeepsTheHighScore)
{
    auto titleShown = [&](const SShot& s) { return CentredMatch(s, mTitle) > 0.7; };
    auto gameOverShown = [&](const SShot& s) { return CentredMatch(s, mGameOver) > 0.7; };
    std::pair<int, int> zeroColumns;
    {
        CGameRun run(mX, mDir.mPath.string());
        ASSERT_FALSE(run.mWindow.empty()) << "no window named QUORIX";
        SShot shot;
        ASSERT_TRUE(WaitFor(titleShown, 20, &shot)) << "title picture not centred, match "
                                                    << CentredMatch(shot, mTitle);
        // Without hiscore.txt the title shows a single 0, centred at 400 + 16 g.
        zeroColumns = HighScoreColumns(shot);
        ASSERT_GE(zeroColumns.second, zeroColumns.first) << "no high score under the title";
        EXPECT_NEAR((zeroColumns.first + zeroColumns.second) / 2.0, 400 + 16 * sScale, 6.0);
        EXPECT_LT(zeroColumns.second - zeroColumns.first, 20);

        Step("title shown");
        // The title is silent; a click fires from the first ship all the same and
        // sounds. The capture is awaited by its length: half a second of the
        // title's silence, then a second and a half from the shot on.
        const std::size_t second = 44100 * 4;
        ASSERT_TRUE(WaitForAudio(second / 2, 60)) << "no audio captured";
        const std::size_t silentBytes = CTempDir::Read(Path("audio.raw")).size();
        ASSERT_TRUE(run.Tap("Delete", SDLK_DELETE)) << "the game did not take Delete";
        ASSERT_TRUE(WaitForAudio(silentBytes + second * 3 / 2, 60)) << "the capture stopped after the shot";
        const std::string audio = CTempDir::Read(Path("audio.raw"));
        const std::vector<Sint16> captured = Samples(audio);
        std::size_t onset = 0;
        while (onset < captured.size() && captured[onset] == 0)
            ++onset;
        ASSERT_LT(onset, captured.size()) << "the shot is not heard";
        EXPECT_GE(onset * 2, silentBytes - 8192) << "sound before the shot";
        SDL_AudioSpec spec;
        Uint8* wav = nullptr;
        Uint32 wavBytes = 0;
        ASSERT_NE(SDL_LoadWAV((std::string(QUORIX_SOURCE_DIR) + "/files/sounds/schuss2.wav").c_str(), &spec, &wav,
                              &wavBytes),
                  nullptr);
        std::vector<Sint16> shotWav(reinterpret_cast<Sint16*>(wav), reinterpret_cast<Sint16*>(wav) + wavBytes / 2);
        SDL_FreeWAV(wav);
        std::size_t wavOnset = 0;
        while (wavOnset < shotWav.size() && shotWav[wavOnset] == 0)
            ++wavOnset;
        // The capture from its first sound on is the sample at the effect volume 0.3.
        const std::size_t n = std::min<std::size_t>({captured.size() - onset, shotWav.size() - wavOnset, 44100});
        double best = 0.0;
        double gain = 0.0;
        for (int shift = -64; shift <= 64; shift += 2)
        {
            double dot = 0, aa = 0, bb = 0;
            for (std::size_t i = 64; i + 64 < n; ++i)
            {
                const double a = captured[onset + i];
                const double b = shotWav[wavOnset + i + shift];
                dot += a * b;
                aa += a * a;
                bb += b * b;
            }
            const double correlation = aa > 0 && bb > 0 ? dot / std::sqrt(aa * bb) : 0.0;
            if (correlation > best)
            {
                best = correlation;
                gain = dot / bb;
            }
        }
        EXPECT_GT(best, 0.95) << "the captured sound is not the shot";
        EXPECT_NEAR(gain, 0.3, 0.03);

        Step("shot heard");
        // Start a one-player game.
        ASSERT_TRUE(run.Tap("1", SDLK_1)) << "the game did not take 1";
        SShot play;
        // The first ship (green) at its start point (600, 300), the bait (not black) around the centre.
        auto greenShip = [](std::uint32_t c) { return SShot::G(c) > 120 && SShot::G(c) > SShot::R(c) + 60; };
        auto lit = [](std::uint32_t c) { return SShot::R(c) + SShot::G(c) + SShot::B(c) > 150; };
        WaitFor(
            [&](const SShot& s) {
                return CentredMatch(s, mTitle) < 0.5 && s.Count(570, 270, 630, 330, greenShip) > 10 &&
                       s.Count(340, 240, 460, 360, lit) > 50;
            },
            30, &play);
        ASSERT_LT(CentredMatch(play, mTitle), 0.5) << "the title stays after 1";
        EXPECT_GT(play.Count(570, 270, 630, 330, greenShip), 10) << "no ship at its start point";
        EXPECT_GT(play.Count(340, 240, 460, 360, lit), 50) << "no bait in the middle";
        // The score digits (dark green, half transparent) of "0" in the bottom right corner.
        auto scoreDigits = [](const SShot& s) {
            std::vector<bool> mask;
            for (std::uint32_t c : s.Crop(560, 540, 720, 600))
                mask.push_back(SShot::G(c) > 30 && SShot::R(c) < 20 && SShot::B(c) < 20);
            return mask;
        };
        const std::vector<bool> scoreZero = scoreDigits(play);
        ASSERT_GT(std::count(scoreZero.begin(), scoreZero.end(), true), 5) << "no score shown";

        Step("game started");
        // Turn and fire until an enemy falls: the score digits change.
        ASSERT_TRUE(run.KeyDown("Left", SDLK_LEFT));
        bool scored = false;
        for (int burst = 0; burst < 60 && !scored; ++burst)
        {
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(run.Tap("Delete", SDLK_DELETE)) << "the game did not take Delete";
            scored = scoreDigits(mX.Screenshot(Path("score.xwd"))) != scoreZero;
        }
        ASSERT_TRUE(run.KeyUp("Left", SDLK_LEFT));
        EXPECT_TRUE(scored) << "no enemy was shot in time";

        Step("kill phase over");
        // Escape leaves the game for the title; a second Escape ends the program normally.
        ASSERT_TRUE(run.Tap("Escape", SDLK_ESCAPE)) << "the game did not take Escape";
        EXPECT_TRUE(WaitFor(titleShown, 10)) << "Escape did not return to the title";
        run.Key("Escape");
        EXPECT_EQ(run.Wait(60), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("hiscore.txt"))) << "a left game writes no high score";

    int written = -1;
    {
        CGameRun run(mX, mDir.mPath.string());
        ASSERT_TRUE(WaitFor(titleShown, 20));
        Step("second run: title");
        // A game left alone: the enemies carry off all bait, the wave bonus is its score.
        ASSERT_TRUE(run.Tap("1", SDLK_1)) << "the game did not take 1";
        SShot shot;
        ASSERT_TRUE(WaitFor(gameOverShown, 240, &shot)) << "the game did not end";
        std::ifstream file(Path("hiscore.txt"));
        ASSERT_TRUE(file >> written) << "no high score written at game over";
        EXPECT_GT(written, 0);
        EXPECT_EQ(CTempDir::Read(Path("hiscore.txt")), std::to_string(written) + "\n");
        Step("game over seen");
        // After the game-over picture the title comes back by itself.
        EXPECT_TRUE(WaitFor(titleShown, 15));
        run.Key("Escape");
        EXPECT_EQ(run.Wait(60), 0);
    }

    {
        CGameRun run(mX, mDir.mPath.string());
        SShot shot;
        ASSERT_TRUE(WaitFor(titleShown, 20, &shot));
        const std::pair<int, int> columns = HighScoreColumns(shot);
        const int digits = static_cast<int>(std::to_string(written).size());
        // Digits 32 g apart, centred on 400 + 16 g (c - 1) ... the outer ones' middles.
        const double middle = (columns.first + columns.second) / 2.0;
        EXPECT_NEAR(middle, 400 + 16 * sScale, 6.0) << "high score not centred";
        EXPECT_NEAR(columns.second - columns.first, (zeroColumns.second - zeroColumns.first) + (digits - 1) * 32 * sScale,
                    6.0)
            << "high score " << written << " not shown with " << digits << " digits";
        run.Key("Escape");
        EXPECT_EQ(run.Wait(60), 0);
    }
}

// The program with something missing at start: a message and a failure status.
struct SStartFailure
{
    const char* mWhat;
    const char* mMissingFile;  // left out of files/ (null: none)
    const char* mRenamedShape; // renamed in the shape file (null: none)
    const char* mAudioDriver;
    const char* mMessage;      // the line printed on standard output
    const char* mDamagedFile = nullptr; // replaced in files/ by mDamage (null: none)
    std::string mDamage;                // "half": the real file's first half
    std::string mReason;                // the line after the message (empty: not looked at)
};

TEST(CStartFailureTest, FatalStartProblemsEndWithAMessageAndAFailureStatus)
{
    CXServer x;
    ASSERT_FALSE(x.mDisplay.empty()) << "Xvfb did not start";
    const SStartFailure cases[] = {
        {"no audio device", nullptr, nullptr, "nosuchdriver", "***** Couldn't open audio: ", nullptr, "", ""},
        {"no game-over picture", "gameover.png", nullptr, "dummy", "***** Datei nicht gefunden: files/gameover.png",
         nullptr, "", std::strerror(ENOENT)},
        {"no title picture", "quorix.png", nullptr, "dummy", "***** Datei nicht gefunden: files/quorix.png", nullptr, "",
         std::strerror(ENOENT)},
        {"a corrupt title picture", nullptr, nullptr, "dummy", "***** Datei nicht gefunden: files/quorix.png",
         "quorix.png", std::string(64, 'Z'), "PNG: not a PNG file (its first 8 bytes are not the PNG signature)"},
        {"a truncated game-over picture", nullptr, nullptr, "dummy", "***** Datei nicht gefunden: files/gameover.png",
         "gameover.png", "half", "PNG: the file ends early (libpng: Read Error)"},
        {"no shape file", "shapes.vsh", nullptr, "dummy", "***** Shapefile not found", nullptr, "", ""},
        {"a digit missing", nullptr, "z7", "dummy", "***** Shape not found:z7", nullptr, "", ""},
        {"a later enemy missing", nullptr, "enemy3", "dummy", "***** Shape not found:enemy3", nullptr, "", ""},
        {"nothing missing", nullptr, nullptr, "dummy", nullptr, nullptr, "", ""},
    };
    const std::filesystem::path source = std::filesystem::path(QUORIX_SOURCE_DIR) / "files";
    for (const SStartFailure& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        CTempDir dir;
        std::filesystem::create_directory(dir.mPath / "files");
        for (const auto& entry : std::filesystem::directory_iterator(source))
        {
            const std::string name = entry.path().filename().string();
            if (c.mMissingFile != nullptr && name == c.mMissingFile)
                continue;
            if (c.mDamagedFile != nullptr && name == c.mDamagedFile)
            {
                const std::string whole = CTempDir::Read(entry.path().string());
                dir.Write("files/" + name, c.mDamage == "half" ? whole.substr(0, whole.size() / 2) : c.mDamage);
                continue;
            }
            if (name == "shapes.vsh" && c.mRenamedShape != nullptr)
            {
                std::string text = CTempDir::Read(entry.path().string());
                const std::string object = std::string("OBJECT\t") + c.mRenamedShape + "\n";
                const std::size_t at = text.find(object);
                ASSERT_NE(at, std::string::npos);
                text.replace(at, object.size(), std::string("OBJECT\t") + c.mRenamedShape + "_renamed\n");
                dir.Write("files/shapes.vsh", text);
                continue;
            }
            std::filesystem::create_symlink(entry.path(), dir.mPath / "files" / name);
        }
        // A normal start runs until Escape on the title ends it.
        const char* preload = std::getenv("QUORIX_GAME_PRELOAD");
        const std::string command = "cd " + dir.mPath.string() + " && LD_PRELOAD=" + (preload != nullptr ? preload : "") +
                                    " QUORIX_TRACE=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=" + c.mAudioDriver + " " + QUORIX_BINARY_DIR +
                                    "/quorix -w800x600 >out.txt 2>err.txt";
        // Escape once the game's loop runs (its trace says so; the run's bound
        // ends a wait that never sees it).
        const std::string escapeWhenMapped =
            "until grep -q '^trace: running' " + dir.File("out.txt") + " 2>/dev/null; do sleep 0.1; done; "
            "xdotool mousemove 400 300 key Escape";
        const std::string line =
            c.mMessage != nullptr ? command : "(" + command + ") & " + escapeWhenMapped + "; wait \\$!";
        const int status = x.Run("sh -c \"" + line + "\"", 30);
        ASSERT_TRUE(WIFEXITED(status));
        const std::string out = CTempDir::Read(dir.File("out.txt")) + CTempDir::Read(dir.File("err.txt"));
        if (c.mMessage == nullptr)
        {
            EXPECT_EQ(WEXITSTATUS(status), 0) << out;
            EXPECT_EQ(out.find("*****"), std::string::npos) << out;
        }
        else
        {
            EXPECT_EQ(WEXITSTATUS(status), 1) << out;
            EXPECT_NE(out.find(std::string(c.mMessage)), std::string::npos) << out;
            if (!c.mReason.empty())
            {
                EXPECT_NE(out.find(std::string(c.mMessage) + "\n***** " + c.mReason + "\n"), std::string::npos) << out;
            }
        }
    }
}

} // namespace
