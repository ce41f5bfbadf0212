// Replays without a screen: the file reader and its refusals, games recorded
// through the input handlers and verified again, an edited input caught at the
// right frame, and the bound on the replay folder.
// NOTE: the inputs' deflating is tested at the bytes: a section made by hand
// behind a good CRC, a zip bomb among them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/CSdlQuorix.h"
#include "support/CRandom.h"
#include "support/PlayerFolder.h"
#include "tests/game/GameFixture.h"

namespace
{

// One replay whose fields sit at awkward values, shared by most of the format tests here. They
// reach into it by position: the range tests take mEvents[0] as a key, mEvents[4] as a pad key and
// the last event as lying on mEndFrame, and sWithInputs counts its fields' bytes. Reordering the
// events or changing these values changes what those tests prove.
SReplay sSampleReplay()
{
    SReplay r;
    r.mVersion = "1.0";
    CGnuRandom generator(5);
    generator.Next();
    r.mRandom = generator.GetState();
    r.mWidth = 800;
    r.mHeight = 600;
    r.mScale = 0.625f;
    r.mLineWidth = 0.7f;
    // Infinity has to survive as a mouse speed, and == still compares it. A scale that is not a
    // number is refused further down.
    r.mMouseSpeed = std::numeric_limits<float>::infinity();
    r.mPadCount = 2;
    r.mPlayers = 2;
    r.mGame = 3;
    r.mStartFrame = 40;
    r.mEndFrame = 260;
    r.mEnd = EREPLAYEND_RESTART;
    r.mScore[0] = 1250;
    // Negative, so a score read back as unsigned or cut short would show.
    r.mScore[1] = -5;
    r.mFinalChecksum = 0xDEADBEEF;
    // Frames never go down along the list, and several inputs may share one frame. The values
    // reach both ends of a signed 32-bit number, and 65535 is the highest key accepted, since
    // 65536 is refused below. A pad key packs its number and state into mB as key * 2 + down, so 5
    // * 2 + 1 is key 5 pressed.
    r.mEvents = {{0, EREPLAYEVENT_KEY, SDLK_1, 1},        {0, EREPLAYEVENT_KEY, SDLK_1, 0},
                 {7, EREPLAYEVENT_MOUSEREL, -300, 70000}, {7, EREPLAYEVENT_MOUSEBUTTON, 3, 1},
                 {200, EREPLAYEVENT_PADKEY, 1, 5 * 2 + 1}, {200, EREPLAYEVENT_PADRELEASE, 0, 0},
                 {260, EREPLAYEVENT_MOUSEREL, std::numeric_limits<std::int32_t>::min(), 70000},
                 {260, EREPLAYEVENT_MOUSEREL, std::numeric_limits<std::int32_t>::max(), -1},
                 {260, EREPLAYEVENT_KEY, 65535, 0}};
    // The count is tied to mEndFrame: one checksum for each full period of 50 frames, so 260 / 50
    // gives 5. Another count is refused as damaged.
    r.mChecksums = {1, 2, 3, 4, 0xFFFFFFFFu};
    return r;
}

// Compares field by field and exactly, floats included, because the file must give back the same
// values and not near ones. A field added to SReplay has to be added here too, or its loss in the
// file would go unnoticed.
bool sSameReplay(const SReplay& a, const SReplay& b)
{
    // The sizes must agree first, as the loop indexes both lists with the one counter.
    if (a.mEvents.size() != b.mEvents.size())
        return false;
    for (std::size_t i = 0; i < a.mEvents.size(); ++i)
    {
        const SReplayEvent& x = a.mEvents[i];
        const SReplayEvent& y = b.mEvents[i];
        if (x.mFrame != y.mFrame || x.mKind != y.mKind || x.mA != y.mA || x.mB != y.mB)
            return false;
    }
    return a.mVersion == b.mVersion && a.mWidth == b.mWidth && a.mHeight == b.mHeight && a.mScale == b.mScale &&
           a.mLineWidth == b.mLineWidth && a.mMouseSpeed == b.mMouseSpeed && a.mPadCount == b.mPadCount &&
           a.mPlayers == b.mPlayers && a.mGame == b.mGame && a.mStartFrame == b.mStartFrame &&
           a.mEndFrame == b.mEndFrame && a.mEnd == b.mEnd && a.mScore[0] == b.mScore[0] &&
           a.mScore[1] == b.mScore[1] && a.mFinalChecksum == b.mFinalChecksum && a.mChecksums == b.mChecksums &&
           std::equal(std::begin(a.mRandom.mWords), std::end(a.mRandom.mWords), std::begin(b.mRandom.mWords)) &&
           a.mRandom.mFront == b.mRandom.mFront && a.mRandom.mRear == b.mRandom.mRear;
}

TEST(ReplayFile, EveryFieldAndInputKindSurvivesWritingAndReading)
{
    const SReplay written = sSampleReplay();
    const std::string bytes = written.Encode();
    SReplay read;
    std::string why;
    ASSERT_TRUE(SReplay::Decode(bytes, &read, &why)) << why;
    EXPECT_TRUE(sSameReplay(written, read));
    // Encoding what was read gives the same bytes again, which also covers whatever sSameReplay
    // does not compare.
    EXPECT_EQ(read.Encode(), bytes);
}

// Bytes of the sample with one change made after encoding (the CRC put right
// unless the change is to the CRC itself).
std::string sPatched(std::size_t at, char value)
{
    std::string bytes = sSampleReplay().Encode();
    bytes[at] = value;
    return bytes;
}

// The head is 20 bytes: 8 of magic, the format number from byte 8, the body's size at 12 and its
// CRC at 16. Each case spoils one of these or the length, and the exact reason is compared, so a
// refusal by the wrong check fails the test as well.
TEST(ReplayFile, RefusesWhatIsNotAWholeReplayOfThisFormat)
{
    const std::string good = sSampleReplay().Encode();
    struct SCase
    {
        const char* mWhat;
        std::string mBytes;
        const char* mReason;
    };
    // The CRC covers the body alone, so changing byte 8 leaves it matching and the refusal has to
    // come from the format check.
    std::string newer = good;
    newer[8] = 2;
    std::string zeroFormat = good;
    zeroFormat[8] = 0;
    // The file is at least 218 bytes long, so its middle lies past the 20-byte head: the flipped
    // bit is in the body while the stored CRC stays as it was.
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    const SCase cases[] = {
        {"empty file", "", "not a QUORIX replay"},
        {"a PNG", std::string("\x89PNG\r\n\x1a\n", 8) + good.substr(8), "not a QUORIX replay"},
        {"magic alone", good.substr(0, 8), "the replay is cut short"},
        {"head cut", good.substr(0, 15), "the replay is cut short"},
        {"body cut", good.substr(0, good.size() - 1), "the replay is cut short"},
        {"byte after its end", good + "x", "the replay is damaged: bytes after its end"},
        {"newer format", newer, "the replay has format 2; this program reads format 1 and older"},
        {"format 0", zeroFormat, "the replay has format 0; this program reads format 1 and older"},
        {"one bit flipped", flipped, "the replay is damaged: its checksum does not match"},
        {"CRC changed", sPatched(16, 'x'), "the replay is damaged: its checksum does not match"},
    };
    for (const SCase& c : cases)
    {
        SReplay read;
        std::string why;
        EXPECT_FALSE(SReplay::Decode(c.mBytes, &read, &why)) << c.mWhat;
        EXPECT_EQ(why, c.mReason) << c.mWhat;
    }
    // Cut anywhere, never accepted.
    for (std::size_t n = 0; n < good.size(); ++n)
    {
        SReplay read;
        std::string why;
        EXPECT_FALSE(SReplay::Decode(good.substr(0, n), &read, &why)) << n;
        // A refusal has to give a reason, even for the empty file at n = 0.
        EXPECT_FALSE(why.empty());
    }
}

// Values a writer could never have produced, in bytes whose CRC is right.
TEST(ReplayFile, RefusesValuesOutOfRangeBehindAGoodChecksum)
{
    struct SCase
    {
        // mBreak changes the replay before it is encoded, so Encode computes the CRC over the bad
        // value and only the range checks are left to refuse it.
        const char* mWhat;
        std::function<void(SReplay&)> mBreak;
        const char* mReason;
    };
    // Several values lie just past a limit: an input at frame 261 in a game ending at 260, key
    // 65536, pad 2, or four checksums where 260 frames need five. The generator has 31 words, so
    // position 40 points outside them, and its two positions may not be equal.
    const SCase cases[] = {
        {"generator positions", [](SReplay& r) { r.mRandom.mFront = r.mRandom.mRear; },
         "the replay is damaged: bad generator state"},
        {"generator position past its words", [](SReplay& r) { r.mRandom.mFront = 40; },
         "the replay is damaged: bad generator state"},
        {"no width", [](SReplay& r) { r.mWidth = 0; }, "the replay is damaged: bad playfield size"},
        {"huge height", [](SReplay& r) { r.mHeight = 20000; }, "the replay is damaged: bad playfield size"},
        {"scale not a number", [](SReplay& r) { r.mScale = std::nanf(""); },
         "the replay is damaged: bad display options"},
        {"three players", [](SReplay& r) { r.mPlayers = 3; }, "the replay is damaged: bad game record"},
        {"game 0", [](SReplay& r) { r.mGame = 0; }, "the replay is damaged: bad game record"},
        {"ends before it starts", [](SReplay& r) { r.mStartFrame = r.mEndFrame + 1; },
         "the replay is damaged: bad game record"},
        {"unknown end", [](SReplay& r) { r.mEnd = EREPLAYEND_COUNT; }, "the replay is damaged: bad game record"},
        {"input after the end", [](SReplay& r) { r.mEvents.back().mFrame = r.mEndFrame + 1; },
         "the replay is damaged: an input after the game's end"},
        {"pad key 7", [](SReplay& r) { r.mEvents[4].mB = 7 * 2; }, "the replay is damaged: bad pad input"},
        {"pad 2", [](SReplay& r) { r.mEvents[4].mA = 2; }, "the replay is damaged: bad pad input"},
        {"key past 65535", [](SReplay& r) { r.mEvents[0].mA = 65536; }, "the replay is damaged: bad key"},
        {"a checksum missing", [](SReplay& r) { r.mChecksums.pop_back(); },
         "the replay is damaged: bad checksum count"},
    };
    for (const SCase& c : cases)
    {
        SReplay broken = sSampleReplay();
        c.mBreak(broken);
        SReplay read;
        std::string why;
        EXPECT_FALSE(SReplay::Decode(broken.Encode(), &read, &why)) << c.mWhat;
        EXPECT_EQ(why, c.mReason) << c.mWhat;
    }
}

// Raw deflate, as the writer packs the inputs.
std::string sDeflated(const std::string& plain)
{
    z_stream stream = {};
    // Negative window bits ask zlib for raw deflate, with no header and no trailing checksum. The
    // inputs are stored that way, so a positive value here would make every packed section
    // unreadable.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream, so it comes after deflateInit2. With that much
    // room, one Z_FINISH call is enough to pack everything, and Z_STREAM_END below confirms it.
    std::string packed(deflateBound(&stream, static_cast<uLong>(plain.size())), '\0');
    // The cast is for zlib's non-const input pointer; deflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // The buffer had the worst-case size. It is cut to the bytes written, because bytes after the
    // stream would themselves make the replay damaged.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// size bytes of pads let go, deflated as runs a mebibyte at a time.
std::string sBomb(std::uint32_t size)
{
    z_stream stream = {};
    // Z_RLE looks only for runs of the previous byte, which is all this data has, so 65 MiB packs
    // quickly.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_RLE), Z_OK);
    // Byte 0x04 is a whole input by itself, a pad let go with no frames since the input before it.
    // A run of them is therefore well formed, and only its size can be the reason to refuse it.
    const std::string chunk(1u << 20, '\x04');
    std::string packed;
    char out[1 << 16];
    for (std::uint32_t done = 0; done < size; done += static_cast<std::uint32_t>(chunk.size()))
    {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        stream.avail_in = static_cast<uInt>(std::min<std::size_t>(chunk.size(), size - done));
        // Only the last chunk finishes the stream. For 65 MiB that is the 65th: done is then 64
        // MiB and done plus the chunk reaches size.
        const int flush = done + chunk.size() >= size ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves room. Stopping earlier would lose packed bytes.
        do
        {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof(out);
            deflate(&stream, flush);
            packed.append(out, sizeof(out) - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return packed;
}

// A number in 7-bit groups, lowest first, with the top bit set on each byte but the last. So 300
// becomes AC 02, 285 becomes 9D 02, and anything below 128, zero included, takes one byte.
std::string sVar(std::uint32_t v)
{
    std::string bytes;
    for (; v >= 0x80; v >>= 7)
        bytes.push_back(static_cast<char>((v & 0x7F) | 0x80));
    return bytes + static_cast<char>(v);
}

// Built by shifts, so the byte order does not depend on the machine: 0x12345678 gives 78 56 34 12.
std::string sLittleEndian(std::uint32_t v)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return bytes;
}

// The sample's file with its input section made by hand (count, inflated size,
// packed bytes and the size said of them), behind a good head and CRC.
std::string sWithInputs(std::uint32_t count, std::uint32_t plainSize, const std::string& packed, std::uint32_t packedSaid = 0)
{
    // The sample's own input section is dropped. What came before it and the checksums after it
    // are kept, and the new section is put between them.
    const SReplay sample = sSampleReplay();
    const std::string good = sample.Encode();
    // Head, version text, generator, playfield, options, game record, final checksum.
    const std::size_t fields = 20 + 1 + sample.mVersion.size() + 31 * 4 + 2 + 2 * 4 + 3 * 4 + 2 + 3 * 4 + 1 + 2 * 4 + 4;
    // One byte for the count and four for each checksum, 21 for the sample's five. Together with
    // fields, 197 for the sample, this finds both ends of the input section, so a change in the
    // file's layout has to be followed in both sums.
    const std::size_t sums = 1 + 4 * sample.mChecksums.size();
    // A packedSaid of 0 stands for the true size; another value lets the file lie about how long
    // its packed bytes are.
    const std::string body = good.substr(20, fields - 20) + sVar(count) + sVar(plainSize) +
                             sVar(packedSaid != 0 ? packedSaid : static_cast<std::uint32_t>(packed.size())) + packed +
                             good.substr(good.size() - sums);
    // Starting from zlib's initial value and taken over the finished body, so the decoder gets
    // past the checksum and judges the inputs themselves.
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), body.size()));
    // The first 12 bytes, magic and format, stay as they were. Size and CRC are written anew
    // because the body's length and content have changed.
    return good.substr(0, 12) + sLittleEndian(static_cast<std::uint32_t>(body.size())) + sLittleEndian(crc) + body;
}

// The inputs as the format describes them, packed by hand: raw deflate, no zlib wrapper.
TEST(ReplayFile, AnInputSectionPackedByHandReads)
{
    // Pads let go before frames 0 and 16, 1 and 2 bytes.
    const std::string inputs = std::string("\x04\xF4\x01", 3);
    // In an input's first byte the high four bits count the frames since the previous input, and
    // 15 means that the rest follows as a number. So 04 is a step of 0, and F4 01 is 15 + 1, frame
    // 16. The low four bits, 4 in both, make it a pad release.
    SReplay read;
    std::string why;
    ASSERT_TRUE(SReplay::Decode(sWithInputs(2, 3, sDeflated(inputs)), &read, &why)) << why;
    ASSERT_EQ(read.mEvents.size(), 2u);
    EXPECT_EQ(read.mEvents[0].mKind, EREPLAYEVENT_PADRELEASE);
    EXPECT_EQ(read.mEvents[1].mFrame, 16u);
}

TEST(ReplayFile, RefusesInputsThatDoNotInflateAsStatedAndZipBombs)
{
    // Forty one-byte inputs, so 40 inputs in 40 bytes is the consistent section. The cases below
    // change one of count, stated size or packed bytes at a time.
    const std::string releases(40, '\x04');
    const std::string packed = sDeflated(releases);
    // 65 MiB of inputs in a few kilobytes: said honestly, refused before anything is inflated.
    const std::uint32_t bombSize = 65u << 20;
    const std::string bomb = sBomb(bombSize);
    // Deflate reaches about 1032 to 1 at best, so 65 MiB needs some 66 kB, which fits under this
    // bound of 102400 bytes.
    ASSERT_LT(bomb.size(), 100u * 1024) << "a zip bomb";
    // F8 carries a step of 15 and the number after it adds 285, which puts the input at frame 300,
    // past the sample's end at 260. The 32 after that is its key, so the input is whole and only
    // its frame is wrong.
    const std::string lateKey = std::string("\xF8", 1) + sVar(300 - 15) + sVar(32);
    struct SCase
    {
        const char* mWhat;
        std::string mBytes;
        const char* mReason;
    };
    // An input takes from 1 to 16 bytes, so 41 inputs in 40 bytes and 2 inputs in 40 bytes are
    // both impossible, and the count is refused for that. In the small bomb the stated 40 bytes
    // must hold as a limit while inflating, whatever the stream goes on to produce.
    const SCase cases[] = {
        {"bomb, its size said", sWithInputs(bombSize, bombSize, bomb),
         "the replay is damaged: its inputs would inflate past 64 MiB"},
        {"bomb, a small size said", sWithInputs(40, 40, bomb),
         "the replay is damaged: its inputs do not inflate to their stated size"},
        {"fewer bytes than said", sWithInputs(40, 41, packed),
         "the replay is damaged: its inputs do not inflate to their stated size"},
        {"not deflate", sWithInputs(40, 40, std::string(20, '\xFF')),
         "the replay is damaged: its inputs do not inflate to their stated size"},
        {"bytes after the stream", sWithInputs(40, 40, packed + "x"),
         "the replay is damaged: its inputs do not inflate to their stated size"},
        {"stream cut", sWithInputs(40, 40, packed.substr(0, packed.size() - 1)),
         "the replay is damaged: its inputs do not inflate to their stated size"},
        {"more inputs than bytes", sWithInputs(41, 40, packed), "the replay is damaged: bad input count"},
        {"more than 16 bytes an input", sWithInputs(2, 40, packed), "the replay is damaged: bad input count"},
        {"an input cut inside", sWithInputs(2, 2, sDeflated("\x04\x01")),
         "the replay is damaged: its inputs are cut short"},
        {"a byte after the last input", sWithInputs(39, 40, packed),
         "the replay is damaged: bytes after its last input"},
        {"packed bytes said to run past the body", sWithInputs(40, 40, packed, 200),
         "the replay is damaged: its inputs are cut short"},
        {"an input after the game's end", sWithInputs(1, static_cast<std::uint32_t>(lateKey.size()), sDeflated(lateKey)),
         "the replay is damaged: an input after the game's end"},
    };
    for (const SCase& c : cases)
    {
        SReplay read;
        std::string why;
        EXPECT_FALSE(SReplay::Decode(c.mBytes, &read, &why)) << c.mWhat;
        EXPECT_EQ(why, c.mReason) << c.mWhat;
    }
}

// Mouse motion every frame for ten minutes, as a hand moves it (small steps
// that drift), and a shot every 6 frames: the packed inputs must keep the file
// in a few tens of kilobytes (docs/REPLAY.md gives its size).
TEST(ReplayFile, TenMinutesOfMouseMotionEveryFramePackSmall)
{
    SReplay replay = sSampleReplay();
    replay.mEvents.clear();
    replay.mEndFrame = 30000;
    // The count has to follow the new mEndFrame, 30000 / 50 = 600, or Decode would refuse the
    // replay before its size could be judged.
    replay.mChecksums.assign(replay.mEndFrame / SReplay::sChecksumPeriod, 0x12345678u);
    // A fixed seed gives the same walk in each run, so the size checked at the end does not vary.
    CGnuRandom walk(7);
    int dx = 0;
    int dy = 0;
    for (std::uint32_t f = 0; f < replay.mEndFrame; ++f)
    {
        // Each step adds from -2 to 2 to the last motion and stays within 12 either way, so
        // neighbouring motions are alike. The cast comes before the subtraction to keep the sum
        // signed.
        dx = std::clamp(dx + static_cast<int>(walk.Next() % 5) - 2, -12, 12);
        dy = std::clamp(dy + static_cast<int>(walk.Next() % 5) - 2, -12, 12);
        replay.mEvents.push_back({f, EREPLAYEVENT_MOUSEREL, dx, dy});
        // Down when f % 6 is 0 and up two frames later: 10000 key inputs beside the 30000 motions,
        // pushed in frame order.
        if (f % 6 == 0 || f % 6 == 2)
            replay.mEvents.push_back({f, EREPLAYEVENT_KEY, SDLK_DELETE, f % 6 == 0 ? 1 : 0});
    }
    const std::string bytes = replay.Encode();
    SReplay read;
    std::string why;
    ASSERT_TRUE(SReplay::Decode(bytes, &read, &why)) << why;
    EXPECT_TRUE(sSameReplay(replay, read));
    // Unpacked: 90 kB of motion, 20 kB of keys, 2.4 kB of checksums.
    EXPECT_LT(bytes.size(), 40u * 1000) << bytes.size();
}

// One scripted input, delivered before frame mFrame.
struct SInput
{
    // A list of these must be sorted by frame. Record walks it with one index and compares for
    // equality, so an input that comes too late in the list is never delivered and holds back all
    // those after it.
    std::uint32_t mFrame;
    std::function<void(CSdlQuorix&)> mDeliver;
};

SInput Key(std::uint32_t frame, SDLKey key, bool down)
{
    // Captured by value, because the call happens in Record, long after this function has
    // returned.
    return {frame, [=](CSdlQuorix& g) { g.DeliverKey(key, down); }};
}
SInput Mouse(std::uint32_t frame, int dx)
{
    return {frame, [=](CSdlQuorix& g) { g.DeliverMouseRel(dx, 3); }};
}
SInput Button(std::uint32_t frame, int button, bool down)
{
    return {frame, [=](CSdlQuorix& g) { g.DeliverMouseButton(button, down); }};
}
SInput Pad(std::uint32_t frame, int pad, EPadKey key, bool down)
{
    return {frame, [=](CSdlQuorix& g) { g.DeliverPadKey(pad, key, down); }};
}

// Games recorded as the program records them, in a player's folder, without a screen.
class CReplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder and the line width are global to the process, so they are set before each
        // test. Replays then land in the test's own directory, and a width left by another test
        // cannot change the game.
        SetPlayerFolder(mDir.mPath.string());
        gGlobalLineWidth = 1.0f;
    }
    void TearDown() override { SetPlayerFolder(""); }

    // Runs a fresh game from the generator's start through the inputs, for frames frames.
    std::unique_ptr<CSdlQuorix> Record(const std::vector<SInput>& inputs, std::uint32_t frames, int pads = 0)
    {
        // Seed, scale and size are all set before StartRecording, so each recording starts from
        // the same state and the same inputs give the same game.
        CRandom::Seed(1);
        gGlobalScale = 800.0f / 1280.0f;
        auto game = std::make_unique<CSdlQuorix>();
        game->mWidth = 800;
        game->mHeight = 600;
        game->mPadCount = pads;
        game->SetResolution(800, 600);
        game->StartRecording();
        std::size_t next = 0;
        for (std::uint32_t frame = 0; frame < frames; ++frame)
        {
            // Inputs go in before their frame runs, several for one frame in list order. The
            // loop's frame is the number the replay stores: a key let go at 33 gives mStartFrame
            // 33.
            while (next < inputs.size() && inputs[next].mFrame == frame)
                inputs[next++].mDeliver(*game);
            game->RunFrame();
        }
        // The game is handed back alive, so the replays the tests find were written during play
        // and not when the game was destroyed.
        return game;
    }

    std::vector<std::filesystem::path> Replays() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(mDir.mPath / "replays"))
            files.push_back(entry.path());
        // A directory is listed in no set order. The names begin with date and time, so sorting
        // puts older replays first; those of one second are ordered by the score's text.
        std::sort(files.begin(), files.end());
        return files;
    }

    // What -verify prints for the file, and its exit status.
    std::string Verify(const std::filesystem::path& file, int* status)
    {
        // A fresh game, so nothing from the recording can help the replay along. The status is 2
        // if the file does not load, 0 if the game agrees with it and 1 if they part.
        CSdlQuorix game;
        ::testing::internal::CaptureStdout();
        *status = game.LoadReplay(file.string().c_str()) ? game.Verify() : 2;
        return ::testing::internal::GetCapturedStdout();
    }

    SReplay Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        // The extra brackets keep this from being parsed as the declaration of a function.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SReplay replay;
        std::string why;
        // An expectation and not an assertion, since a function that returns a value cannot use
        // ASSERT. The test goes on with whatever replay holds.
        EXPECT_TRUE(SReplay::Decode(bytes, &replay, &why)) << why;
        return replay;
    }

    CGameDir mDir;
};

// A one-player game: turning by keys and mouse, thrust by the right button, shots by Delete and the left button.
std::vector<SInput> sOnePlayerGame(std::uint32_t escapeAt)
{
    std::vector<SInput> inputs = {Key(30, SDLK_1, true), Key(33, SDLK_1, false)};
    // The inputs of one round reach to f + 9 and the next round starts at f + 20, which keeps the
    // list sorted. escapeAt has to lie past the last of them: for 1510 the last round is 1500 and
    // ends at 1509.
    for (std::uint32_t f = 40; f < escapeAt; f += 20)
    {
        // Left goes down when f is a multiple of 80 and up in the next round, so it is held for 20
        // frames out of 80.
        inputs.push_back(f % 80 == 0 ? Key(f, SDLK_LEFT, true) : Key(f, SDLK_LEFT, false));
        // From -18 to 18 and changing from round to round: f = 40 gives 3 - 18 = -15. The cast
        // comes first because f is unsigned.
        inputs.push_back(Mouse(f + 3, static_cast<int>(f % 37) - 18));
        // Round 40 presses Delete at 45 and lets it go at 49; round 60 presses button 1 at 65 and
        // lets it go at 66.
        inputs.push_back(f % 60 == 0 ? Button(f + 5, 1, true) : Key(f + 5, SDLK_DELETE, true));
        inputs.push_back(Button(f + 6, f % 100 == 0 ? 3 : 1, f % 100 == 0));
        inputs.push_back(Key(f + 9, SDLK_DELETE, false));
    }
    inputs.push_back(Key(escapeAt, SDLK_ESCAPE, true));
    inputs.push_back(Key(escapeAt + 2, SDLK_ESCAPE, false));
    return inputs;
}

TEST_F(CReplayTest, AGameLeftWithEscapeVerifiesWithItsScore)
{
    // Ten frames past Escape, so its release at 1512 is delivered too and the game is seen to be
    // over.
    const auto game = Record(sOnePlayerGame(1510), 1520);
    const std::vector<std::filesystem::path> files = Replays();
    ASSERT_EQ(files.size(), 1u);
    const SReplay replay = Read(files[0]);
    EXPECT_EQ(replay.mEnd, EREPLAYEND_LEFT);
    // The game starts when 1 is let go at 33, not when it is pressed at 30, and Escape ends it on
    // the press at 1510.
    EXPECT_EQ(replay.mStartFrame, 33u);
    EXPECT_EQ(replay.mEndFrame, 1510u);
    EXPECT_EQ(replay.mPlayers, 1);
    EXPECT_GT(replay.mScore[0], 0) << "the scripted shots hit something";
    // The name is a stamp of 16 characters, such as 20200101-120000-, followed by the first
    // player's score.
    EXPECT_EQ(files[0].filename().string().substr(16), std::to_string(replay.mScore[0]) + ".qrp");
    int status = -1;
    const std::string out = Verify(files[0], &status);
    EXPECT_EQ(status, 0);
    // 1510 - 33 = 1477: the frames are counted from the game's start and not from the program's.
    EXPECT_EQ(out, "player 1: " + std::to_string(replay.mScore[0]) + ", frames: 1477, ok\n");
}

TEST_F(CReplayTest, TwoPlayersWithPadsAndARestartLeaveTwoReplaysThatBothVerify)
{
    std::vector<SInput> inputs = {Key(20, SDLK_2, true), Key(22, SDLK_2, false)};
    for (std::uint32_t f = 30; f < 900; f += 15)
    {
        inputs.push_back(Key(f, SDLK_TAB, true));
        // The same condition picks the key here and in its release at f + 8, so the key pressed is
        // the one let go.
        inputs.push_back(Key(f + 1, f % 45 == 0 ? SDLK_a : SDLK_d, true));
        inputs.push_back(Pad(f + 2, 0, EPADKEY_FIRE, true));
        // Rounds are 15 frames apart, so f % 30 alternates: left goes down at 33, up at 48, and so
        // on.
        inputs.push_back(Pad(f + 3, 1, EPADKEY_LEFT, f % 30 == 0));
        inputs.push_back(Key(f + 8, f % 45 == 0 ? SDLK_a : SDLK_d, false));
        inputs.push_back(Pad(f + 9, 0, EPADKEY_FIRE, false));
    }
    // 1 pressed during the game starts the next one, for one player, later left with the pad's back.
    inputs.push_back(Key(900, SDLK_1, true));
    inputs.push_back(Key(903, SDLK_1, false));
    inputs.push_back(Pad(1200, 0, EPADKEY_BACK, true));
    const auto game = Record(inputs, 1210, 2);
    const std::vector<std::filesystem::path> files = Replays();
    ASSERT_EQ(files.size(), 2u);
    // Both games may end within the same second, so the order of the names does not tell which
    // came first. Each file is known by how its game ended.
    std::set<int> ends;
    for (const std::filesystem::path& file : files)
    {
        const SReplay replay = Read(file);
        ends.insert(replay.mEnd);
        int status = -1;
        const std::string out = Verify(file, &status);
        EXPECT_EQ(status, 0) << out;
        if (replay.mEnd == EREPLAYEND_RESTART)
        {
            EXPECT_EQ(replay.mPlayers, 2);
            EXPECT_EQ(replay.mGame, 1u);
            // The first game runs from 22, where 2 is let go, to 903, where letting go of 1 starts
            // the next: 881 frames.
            EXPECT_EQ(out, "player 1: " + std::to_string(replay.mScore[0]) + ", player 2: " +
                               std::to_string(replay.mScore[1]) + ", frames: 881, ok\n");
        }
        else
        {
            EXPECT_EQ(replay.mGame, 2u);
            EXPECT_EQ(replay.mStartFrame, 903u);
        }
    }
    // With two files and two different ends, each end belongs to exactly one file.
    EXPECT_EQ(ends, (std::set<int>{EREPLAYEND_RESTART, EREPLAYEND_LEFT}));
}

TEST_F(CReplayTest, AnEditedInputIsCaughtAtTheFirstChecksumAfterIt)
{
    const auto game = Record(sOnePlayerGame(1510), 1520);
    const std::filesystem::path file = Replays().at(0);
    const SReplay original = Read(file);
    // The mouse moves at 43, 63 and so on, so the inputs edited are those at 123, 563 and 1003,
    // early, midway and late in the game.
    for (std::uint32_t target : {123u, 547u, 1003u})
    {
        // A new copy each time, so only one input differs from the recording.
        SReplay edited = original;
        auto it = std::find_if(edited.mEvents.begin(), edited.mEvents.end(), [&](const SReplayEvent& e) {
            return e.mKind == EREPLAYEVENT_MOUSEREL && e.mFrame >= target;
        });
        ASSERT_NE(it, edited.mEvents.end());
        it->mA += 25;
        // The first checksum after the edited frame: 123 / 50 is 2, so 150; likewise 563 gives 600
        // and 1003 gives 1050. An input on a multiple of 50 would count towards the next checksum.
        const std::uint32_t expected = (it->mFrame / SReplay::sChecksumPeriod + 1) * SReplay::sChecksumPeriod;
        const std::filesystem::path out = mDir.mPath / "edited.qrp";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Verify opens it.
        std::ofstream(out, std::ios::binary) << edited.Encode();
        int status = -1;
        EXPECT_EQ(Verify(out, &status), "parted from the recording at frame " + std::to_string(expected) + "\n");
        EXPECT_EQ(status, 1);
    }
    // A changed score with the inputs left alone is caught at the end.
    SReplay boasted = original;
    // The checksums along the way still match, so the replay runs to its last frame, 1510, before
    // the score gives it away.
    boasted.mScore[0] += 100;
    const std::filesystem::path out = mDir.mPath / "boasted.qrp";
    std::ofstream(out, std::ios::binary) << boasted.Encode();
    int status = -1;
    EXPECT_EQ(Verify(out, &status), "parted from the recording at frame 1510\n");
    EXPECT_EQ(status, 1);
}

TEST_F(CReplayTest, TheFolderKeepsTheTenBestAndTheTenLatest)
{
    const std::filesystem::path folder = mDir.mPath / "replays";
    std::filesystem::create_directory(folder);
    // 30 older games, day by day, with scores that are all different.
    std::vector<std::pair<std::string, int>> games;
    for (int day = 1; day <= 30; ++day)
    {
        // 7919 and 1000 share no factor, so 30 days give 30 different scores and the ten best are
        // never a tie. Day 1 gets 919, day 2 gets 838, and none gets the 3 of the new replay.
        const int score = (day * 7919) % 1000;
        char name[64];
        std::snprintf(name, sizeof(name), "202001%02d-120000-%d.qrp", day, score);
        games.emplace_back(name, score);
        std::ofstream(folder / name) << "x";
    }
    // Not the game's: stays whatever it is called.
    for (const char* other : {"notes.txt", "20200101-120000-5.qrp.bak", "2020-01-01.qrp"})
        std::ofstream(folder / other) << "mine";
    SReplay replay = sSampleReplay();
    // Far below the ten best, so the new replay can stay only by being among the latest.
    replay.mScore[0] = 3;
    replay.mScore[1] = 0;
    CSdlQuorix game;
    game.WriteReplay(replay);

    // A set, since a game can be both late and good. Days 22 to 30 are the latest nine, and four
    // of them, 25 to 28, are also among the ten best, so 15 of the 30 old games are expected to
    // stay.
    std::set<std::string> expected = {"notes.txt", "20200101-120000-5.qrp.bak", "2020-01-01.qrp"};
    // The new file is the latest; with it the nine latest of the old ones.
    for (std::size_t i = games.size() - 9; i < games.size(); ++i)
        expected.insert(games[i].first);
    // Sorted as a copy, because games has to stay in day order for the latest nine.
    std::vector<std::pair<std::string, int>> byScore = games;
    std::sort(byScore.begin(), byScore.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (int i = 0; i < 10; ++i)
        expected.insert(byScore[i].first);
    std::set<std::string> found;
    std::string written;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        // The new file's stamp is the time of the run, so it is recognised by its ending. The
        // length is tested first because substr throws when it starts past the end, as it would
        // for notes.txt.
        if (name.size() > 16 && name.substr(15) == "-3.qrp")
            written = name;
        else
            found.insert(name);
    }
    EXPECT_FALSE(written.empty()) << "the new replay, named by its score, is kept";
    // Equality checks both ways: nothing that should stay was removed, and nothing that should go
    // was left.
    EXPECT_EQ(found, expected);
}

} // namespace
