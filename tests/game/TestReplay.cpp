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

#include "game/CReplayFolder.h"
#include "game/CSdlQuorix.h"
#include "support/CRandom.h"
#include "support/PlayerFolder.h"
#include "tests/game/GameFixture.h"

namespace
{

// A replay with a distinct value in nearly each field, so that two fields swapped or dropped in
// the file show up. It must also be a replay that Decode accepts: the refusal tests below change
// one thing in it and expect that change to be the reason given. Some of them name events by index
// (0 is a key, 5 a pad key, the last a release at the end frame), so keep those places when adding
// events.
SReplay sSampleReplay()
{
    SReplay r;
    r.mVersion = "1.0";
    r.mLiveToken = "live-7f3a ~!";
    CGnuRandom generator(5);
    // One draw moves the generator off its seeded state, so the positions and words stored are
    // those of a generator in use.
    generator.Next();
    r.mRandom = generator.GetState();
    r.mWidth = 800;
    r.mHeight = 600;
    r.mScale = 0.625f;
    r.mLineWidth = 0.7f;
    // Infinity is a divisor the reader takes, unlike NaN, and it still equals itself when the two
    // replays are compared.
    r.mMouseSpeed = std::numeric_limits<float>::infinity();
    r.mPadCount = 2;
    r.mPlayers = 2;
    r.mGame = 3;
    r.mEndFrame = 260;
    r.mEnd = EREPLAYEND_RESTART;
    r.mScore[0] = 1250;
    r.mScore[1] = -5;
    r.mFinalChecksum = 0xDEADBEEF;
    // Held from before the game: a key released at its end, a button, pad 0's thrust.
    r.mHeldKeys = {SDLK_UP, 65535};
    r.mHeldButtons = {3};
    r.mHeldPads = 1u << EPADKEY_THRUST;
    // The length is given because the text has a zero byte inside: 2 bytes, "state", the zero and
    // "bytes" make 13. Without it the string would end at the zero.
    r.mStart = std::string("\x01\x02state\0bytes", 13);
    // Events stand in frame order and obey the reader's rules on what a player can do: button 3
    // and key 65535 are let go because they were held at the start, and the pad count of 1 differs
    // from the 2 the game began with. A pad key packs as key * 2 + down, so 5 * 2 + 1 is key 5
    // pressed. The motions carry both ends of the 16-bit range, and frame 260, the end frame
    // itself, may still have inputs.
    r.mEvents = {{0, EREPLAYEVENT_KEY, SDLK_1, 1},        {0, EREPLAYEVENT_KEY, SDLK_1, 0},
                 {7, EREPLAYEVENT_MOUSEREL, -300, 7000}, {7, EREPLAYEVENT_MOUSEBUTTON, 3, 0},
                 {7, EREPLAYEVENT_MOUSEBUTTON, 1, 1},      {200, EREPLAYEVENT_PADKEY, 1, 5 * 2 + 1},
                 {200, EREPLAYEVENT_PADRELEASE, 0, 0},    {201, EREPLAYEVENT_PADCOUNT, 1, 0},
                 {260, EREPLAYEVENT_MOUSEREL, -32768, 32767},
                 {260, EREPLAYEVENT_MOUSEREL, 32767, -1},
                 {260, EREPLAYEVENT_KEY, 65535, 0}};
    // The reader wants mEndFrame / sChecksumPeriod checksums, so this count goes with the 260
    // frames above. The last has its top bit set, which a signed step in the writing or reading
    // would spoil.
    r.mChecksums = {1, 2, 3, 4, 0xFFFFFFFFu};
    return r;
}

// Compares field by field. The floats can use == because a NaN, which would differ from itself, is
// refused in an accepted replay. A field added to SReplay needs adding here too.
bool sSameReplay(const SReplay& a, const SReplay& b)
{
    // Equal lengths first: the loop below indexes b by a's size.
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
           a.mPlayers == b.mPlayers && a.mGame == b.mGame && a.mLiveToken == b.mLiveToken &&
           a.mHeldKeys == b.mHeldKeys && a.mHeldButtons == b.mHeldButtons && a.mHeldPads == b.mHeldPads &&
           a.mStart == b.mStart && a.mEndFrame == b.mEndFrame && a.mEnd == b.mEnd && a.mScore[0] == b.mScore[0] &&
           a.mScore[1] == b.mScore[1] && a.mFinalChecksum == b.mFinalChecksum && a.mChecksums == b.mChecksums &&
           std::equal(std::begin(a.mRandom.mWords), std::end(a.mRandom.mWords), std::begin(b.mRandom.mWords)) &&
           a.mRandom.mFront == b.mRandom.mFront && a.mRandom.mRear == b.mRandom.mRear;
}

// Encoding what was read must give the same bytes again. That also catches a stored field which
// sSameReplay does not compare, and an encoding that depends on more than the fields.
TEST(ReplayFile, EveryFieldAndInputKindSurvivesWritingAndReading)
{
    const SReplay written = sSampleReplay();
    const std::string bytes = written.Encode();
    SReplay read;
    std::string why;
    ASSERT_TRUE(SReplay::Decode(bytes, &read, &why)) << why;
    EXPECT_TRUE(sSameReplay(written, read));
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

TEST(ReplayFile, RefusesWhatIsNotAWholeReplayOfThisFormat)
{
    const std::string good = sSampleReplay().Encode();
    // The file starts with a 20-byte head: 8 bytes of magic, then the format, the body's size and
    // the body's CRC, 4 bytes each, low byte first. The cases below aim at those places: byte 8 is
    // the format's low byte and byte 16 the first of the CRC.
    struct SCase
    {
        const char* mWhat;
        std::string mBytes;
        const char* mReason;
    };
    std::string newer = good;
    newer[8] = 3;
    std::string formatOne = good;
    formatOne[8] = 1;
    std::string zeroFormat = good;
    zeroFormat[8] = 0;
    std::string flipped = good;
    // The middle of the file lies in the body, well past the head, so the size still fits and only
    // the CRC can notice.
    flipped[good.size() / 2] ^= 0x10;
    // The expected reasons also fix the order of the checks. A wrong format is named as such, and
    // a byte too few or too many is reported by the size in the head, before the checksum is
    // compared.
    const SCase cases[] = {
        {"empty file", "", "not a QUORIX replay"},
        {"a PNG", std::string("\x89PNG\r\n\x1a\n", 8) + good.substr(8), "not a QUORIX replay"},
        {"magic alone", good.substr(0, 8), "the replay is cut short"},
        {"head cut", good.substr(0, 15), "the replay is cut short"},
        {"body cut", good.substr(0, good.size() - 1), "the replay is cut short"},
        {"byte after its end", good + "x", "the replay is damaged: bytes after its end"},
        {"newer format", newer, "the replay has format 3; this program reads format 2"},
        {"format 0", zeroFormat, "the replay has format 0; this program reads format 2"},
        {"format 1", formatOne,
         "the replay has format 1, recorded with the C library's maths, which this program no longer uses; QUORIX "
         "1.0 plays it"},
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
        // The reason is not fixed here, as it depends on where the cut falls: with no more than 7
        // bytes even the magic is incomplete.
        SReplay read;
        std::string why;
        EXPECT_FALSE(SReplay::Decode(good.substr(0, n), &read, &why)) << n;
        EXPECT_FALSE(why.empty());
    }
}

// Values a writer could never have produced, in bytes whose CRC is right.
TEST(ReplayFile, RefusesValuesOutOfRangeBehindAGoodChecksum)
{
    // Each case breaks the sample before it is encoded, so Encode computes the CRC over the bad
    // value. This relies on Encode writing what it is given without checking it.
    struct SCase
    {
        const char* mWhat;
        std::function<void(SReplay&)> mBreak;
        const char* mReason;
    };
    // The limits sit close to the values tried: 100.5 for a scale capped at 100, and 65536 for a
    // key that has to fit in 16 bits. A pad has the keys 0 to 6, so two pads fill bits 0 to 13 of
    // mHeldPads, and bit 14 is the first beyond them.
    const SCase cases[] = {
        {"generator positions", [](SReplay& r) { r.mRandom.mFront = r.mRandom.mRear; },
         "the replay is damaged: bad generator state"},
        {"generator position past its words", [](SReplay& r) { r.mRandom.mFront = 40; },
         "the replay is damaged: bad generator state"},
        {"no width", [](SReplay& r) { r.mWidth = 0; }, "the replay is damaged: bad playfield size"},
        {"huge height", [](SReplay& r) { r.mHeight = 20000; }, "the replay is damaged: bad playfield size"},
        {"scale not a number", [](SReplay& r) { r.mScale = std::nanf(""); },
         "the replay is damaged: bad display options"},
        {"scale past 100", [](SReplay& r) { r.mScale = 100.5f; }, "the replay is damaged: bad display options"},
        {"line width infinite", [](SReplay& r) { r.mLineWidth = std::numeric_limits<float>::infinity(); },
         "the replay is damaged: bad display options"},
        {"mouse divisor below 1/1000", [](SReplay& r) { r.mMouseSpeed = -0.0005f; },
         "the replay is damaged: bad display options"},
        {"mouse divisor not a number", [](SReplay& r) { r.mMouseSpeed = std::nanf(""); },
         "the replay is damaged: bad display options"},
        {"three players", [](SReplay& r) { r.mPlayers = 3; }, "the replay is damaged: bad game record"},
        {"game 0", [](SReplay& r) { r.mGame = 0; }, "the replay is damaged: bad game record"},
        {"a game past the frame cap", [](SReplay& r) {
             // One frame more than allowed.
             r.mEndFrame = SReplay::sMaxFrames + 1;
             // The checksum count is made to fit the new length, so that the frame cap is the one
             // rule broken.
             r.mChecksums.assign(r.mEndFrame / SReplay::sChecksumPeriod, 0);
         },
         "the replay is damaged: a game of more than 180000 frames"},
        {"live token with a line break", [](SReplay& r) { r.mLiveToken = "abc\n"; },
         "the replay is damaged: bad live token"},
        {"held keys out of order", [](SReplay& r) { std::swap(r.mHeldKeys[0], r.mHeldKeys[1]); },
         "the replay is damaged: bad held input"},
        {"a key held twice", [](SReplay& r) { r.mHeldKeys = {SDLK_UP, SDLK_UP, 65535}; },
         "the replay is damaged: bad held input"},
        {"a pad key past pad 1", [](SReplay& r) { r.mHeldPads = 1u << 14; }, "the replay is damaged: bad held input"},
        {"unknown end", [](SReplay& r) { r.mEnd = EREPLAYEND_COUNT; }, "the replay is damaged: bad game record"},
        {"input after the end", [](SReplay& r) { r.mEvents.back().mFrame = r.mEndFrame + 1; },
         "the replay is damaged: an input after the game's end"},
        {"pad key 7", [](SReplay& r) { r.mEvents[5].mB = 7 * 2; }, "the replay is damaged: bad pad input"},
        {"pad 2", [](SReplay& r) { r.mEvents[5].mA = 2; }, "the replay is damaged: bad pad input"},
        {"key past 65535", [](SReplay& r) { r.mEvents[0].mA = 65536; }, "the replay is damaged: bad key"},
        {"a checksum missing", [](SReplay& r) { r.mChecksums.pop_back(); },
         "the replay is damaged: bad checksum count"},
    };
    for (const SCase& c : cases)
    {
        // A new sample for each case, so that one breakage does not carry over to the next.
        SReplay broken = sSampleReplay();
        c.mBreak(broken);
        SReplay read;
        std::string why;
        EXPECT_FALSE(SReplay::Decode(broken.Encode(), &read, &why)) << c.mWhat;
        EXPECT_EQ(why, c.mReason) << c.mWhat;
    }
}

// The sample with inputs added at their frames, after those already there.
SReplay sWithEvents(const std::vector<SReplayEvent>& added)
{
    // The result stays in frame order, which the file format needs, since it stores the gap from
    // one input to the next. Within a frame, added inputs come last and in the order given: a
    // press of button 3 added in frame 7 follows the release the sample has there.
    SReplay r = sSampleReplay();
    for (const SReplayEvent& event : added)
    {
        // Searched again for each input, because inserting into the vector invalidates earlier
        // iterators.
        auto at = std::upper_bound(r.mEvents.begin(), r.mEvents.end(), event,
                                   [](const SReplayEvent& a, const SReplayEvent& b) { return a.mFrame < b.mFrame; });
        r.mEvents.insert(at, event);
    }
    return r;
}

// Motions are the inputs used to fill a frame: they have no up or down state, so many of them in
// one frame break no rule but the limit on their number.
std::vector<SReplayEvent> sMotions(std::uint32_t frame, int count)
{
    return std::vector<SReplayEvent>(static_cast<std::size_t>(count), {frame, EREPLAYEVENT_MOUSEREL, 1, 1});
}

// What no player's input gives is refused, and what one does gives is read: the
// sample holds Up, key 65535, button 3 and pad 0's thrust at its start.
TEST(ReplayFile, RefusesInputsNoPlayerCanGive)
{
    struct SCase
    {
        const char* mWhat;
        std::vector<SReplayEvent> mAdded;
        const char* mReason; // null: read
    };
    const char* const never = "the replay is damaged: an input no player can give, in frame ";
    // These strings are named so that they outlive the table, which keeps only the pointers from
    // c_str().
    const std::string inFrame8 = std::string(never) + "8";
    const std::string inFrame0 = std::string(never) + "0";
    const std::string inFrame7 = std::string(never) + "7";
    const std::string inFrame201 = std::string(never) + "201";
    // The frame in the reason is that of the first input which cannot be. Key 1 already goes down
    // and up in frame 0 of the sample, so one more press there is its second in the frame, while
    // the same press in frame 1 is fine. Letting the pads go is accepted while a key or button is
    // down, so the case with nothing held first releases key 65535, Up and button 1, and is
    // refused in frame 202. After the pads are let go in frame 200, a key still held may be
    // pressed once more, not twice.
    const SCase cases[] = {
        {"a press of a key held since the start", {{8, EREPLAYEVENT_KEY, SDLK_UP, 1}}, inFrame8.c_str()},
        {"a release of a key that is up", {{8, EREPLAYEVENT_KEY, SDLK_a, 0}}, inFrame8.c_str()},
        {"the release of a key held since the start", {{8, EREPLAYEVENT_KEY, SDLK_UP, 0}}, nullptr},
        {"a key down twice in one frame", {{0, EREPLAYEVENT_KEY, SDLK_1, 1}}, inFrame0.c_str()},
        {"a key down again the next frame", {{1, EREPLAYEVENT_KEY, SDLK_1, 1}, {2, EREPLAYEVENT_KEY, SDLK_1, 0}},
         nullptr},
        {"a press of a button held since the start", {{7, EREPLAYEVENT_MOUSEBUTTON, 3, 1}}, nullptr},
        {"a button down twice in one frame", {{7, EREPLAYEVENT_MOUSEBUTTON, 1, 0}, {7, EREPLAYEVENT_MOUSEBUTTON, 1, 1}},
         inFrame7.c_str()},
        {"a press of a pad key held since the start", {{8, EREPLAYEVENT_PADKEY, 0, EPADKEY_THRUST * 2 + 1}},
         inFrame8.c_str()},
        {"a release of a pad key that is up", {{8, EREPLAYEVENT_PADKEY, 1, EPADKEY_FIRE * 2}}, inFrame8.c_str()},
        {"pads let go with nothing held", {{200, EREPLAYEVENT_PADRELEASE, 0, 0}, {200, EREPLAYEVENT_KEY, 65535, 1},
                                          {201, EREPLAYEVENT_KEY, 65535, 0}, {201, EREPLAYEVENT_KEY, SDLK_UP, 0},
                                          {201, EREPLAYEVENT_MOUSEBUTTON, 1, 0}, {202, EREPLAYEVENT_PADRELEASE, 0, 0}},
         "the replay is damaged: an input no player can give, in frame 202"},
        {"a key held as the focus went pressed again once", {{201, EREPLAYEVENT_KEY, SDLK_UP, 1}}, nullptr},
        {"a key held as the focus went pressed twice",
         {{201, EREPLAYEVENT_KEY, SDLK_UP, 1}, {202, EREPLAYEVENT_KEY, SDLK_UP, 1}},
         "the replay is damaged: an input no player can give, in frame 202"},
        {"the pads counted as they stand", {{201, EREPLAYEVENT_PADCOUNT, 1, 0}}, inFrame201.c_str()},
        {"three pads counted", {{202, EREPLAYEVENT_PADCOUNT, 3, 0}}, "the replay is damaged: an input no player can give, in frame 202"},
        {"64 inputs in one frame", sMotions(100, 64), nullptr},
        {"mouse motion past 16 bits", {{9, EREPLAYEVENT_MOUSEREL, 32768, 0}},
         "the replay is damaged: an input no player can give, in frame 9"},
        {"mouse motion below 16 bits", {{9, EREPLAYEVENT_MOUSEREL, 0, -32769}},
         "the replay is damaged: an input no player can give, in frame 9"},
        {"65 inputs in one frame", sMotions(100, 65), "the replay is damaged: more than 64 inputs in frame 100"},
    };
    for (const SCase& c : cases)
    {
        SReplay read;
        std::string why;
        // The changed sample goes through Encode, so its CRC is right and the inputs alone decide.
        const bool ok = SReplay::Decode(sWithEvents(c.mAdded).Encode(), &read, &why);
        if (c.mReason == nullptr)
            EXPECT_TRUE(ok) << c.mWhat << ": " << why;
        else
        {
            EXPECT_FALSE(ok) << c.mWhat;
            EXPECT_EQ(why, c.mReason) << c.mWhat;
        }
    }
}

// Raw deflate, as the writer packs the inputs.
std::string sDeflated(const std::string& plain)
{
    // A zeroed stream makes zlib use its own allocator. The negative window size asks for raw
    // deflate, with no zlib header before it and no checksum after it.
    z_stream stream = {};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives room for the worst case, so one call with Z_FINISH completes the stream
    // and has to return Z_STREAM_END.
    std::string packed(deflateBound(&stream, static_cast<uLong>(plain.size())), '\0');
    // zlib's next_in is not const in its default build, but deflate only reads from it, so the
    // cast does not change the text.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cut to what was really written. The spare zero bytes would otherwise count as bytes after
    // the stream, which the reader refuses.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// size bytes of pads let go, deflated as runs a mebibyte at a time.
std::string sBomb(std::uint32_t size)
{
    // Z_RLE looks only for runs of one byte, which suits this input and keeps packing tens of
    // mebibytes quick.
    z_stream stream = {};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_RLE), Z_OK);
    // The same mebibyte is fed again and again, so the plain bytes are never held in memory as a
    // whole.
    const std::string chunk(1u << 20, '\x04');
    std::string packed;
    char out[1 << 16];
    for (std::uint32_t done = 0; done < size; done += static_cast<std::uint32_t>(chunk.size()))
    {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        stream.avail_in = static_cast<uInt>(std::min<std::size_t>(chunk.size(), size - done));
        // The last chunk ends the stream. With 65 MiB that is the 65th, when done is 64 MiB.
        const int flush = done + chunk.size() >= size ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may have more to give, so it is called again until
        // some room is left. Moving to the next chunk sooner would drop input not yet taken.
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

// A number as the format writes it: 7 bits a byte, the lowest first, with the top bit set while
// more bytes follow. 285 is 2 * 128 + 29, so it becomes 0x9D (29 with the top bit) and 0x02. Zero
// still takes one byte.
std::string sVar(std::uint32_t v)
{
    std::string bytes;
    for (; v >= 0x80; v >>= 7)
        bytes.push_back(static_cast<char>((v & 0x7F) | 0x80));
    return bytes + static_cast<char>(v);
}

// The fixed four bytes used in the head, low byte first whatever the machine's own order.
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
    // The hand-made section replaces the one between the sample's fixed fields and its checksums.
    // A packedSaid of 0 means the true size of packed; another value states a false one.
    const SReplay sample = sSampleReplay();
    const std::string good = sample.Encode();
    // Head, version text, live token, generator, playfield, options, game record,
    // final checksum, what is held at the start.
    const std::size_t fields = 20 + 1 + sample.mVersion.size() + 1 + sample.mLiveToken.size() + 31 * 4 + 2 + 2 * 4 +
                               3 * 4 + 2 + 2 * 4 + 1 + 2 * 4 + 4 + 1 + 2 * sample.mHeldKeys.size() + 1 +
                               sample.mHeldButtons.size() + 2;
    // One byte for the count, then four for each checksum: 21 bytes for the sample's five. The
    // sizes here and above take one byte for each length or count, which holds while those stay
    // below 128. With the sample's version of 3 letters, token of 12, two held keys and one
    // button, fields comes to 215. Any change to the format's order or sizes must be followed
    // here, or the cut falls inside a field.
    const std::size_t sums = 1 + 4 * sample.mChecksums.size();
    // No start state: the reader leaves its bytes to the game.
    const std::string body = good.substr(20, fields - 20) + sVar(count) + sVar(0) + sVar(plainSize) +
                             sVar(packedSaid != 0 ? packedSaid : static_cast<std::uint32_t>(packed.size())) + packed +
                             good.substr(good.size() - sums);
    // crc32_z with a null buffer gives the starting value. The CRC covers the body alone, so the
    // head can be put together after it.
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), body.size()));
    // Magic and format, the first 12 bytes, are kept from the sample; the body's size and CRC are
    // new.
    return good.substr(0, 12) + sLittleEndian(static_cast<std::uint32_t>(body.size())) + sLittleEndian(crc) + body;
}

// The inputs as the format describes them, packed by hand: raw deflate, no zlib wrapper.
TEST(ReplayFile, AnInputSectionPackedByHandReads)
{
    // Space pressed before frame 0 (kind 0, down, then the key), let go before frame 16 (a long gap: 15, then 1).
    const std::string inputs = std::string("\x08\x20\xF0\x01\x20", 5);
    SReplay read;
    std::string why;
    ASSERT_TRUE(SReplay::Decode(sWithInputs(2, 5, sDeflated(inputs)), &read, &why)) << why;
    // The first byte of an input holds the kind in its low 3 bits, down in bit 3 and the frames
    // since the last input in its high 4. There 15 means that a number follows to be added: 0xF0
    // then 1 is a gap of 15 + 1 = 16, a key, up. The sizes must be exact: 2 inputs in 5 bytes.
    ASSERT_EQ(read.mEvents.size(), 2u);
    EXPECT_EQ(read.mEvents[0].mKind, EREPLAYEVENT_KEY);
    EXPECT_EQ(read.mEvents[0].mA, 32);
    EXPECT_EQ(read.mEvents[0].mB, 1);
    EXPECT_EQ(read.mEvents[1].mFrame, 16u);
    EXPECT_EQ(read.mEvents[1].mB, 0);
}

TEST(ReplayFile, RefusesInputsThatDoNotInflateAsStatedAndZipBombs)
{
    // Twelve mouse motions of no change, 3 bytes each.
    std::string motions;
    // 0x01 is kind 1 in the same frame, and the two zeros are the motion in x and y. The twelve
    // make 36 bytes, the count and size which the cases below state truly or falsely.
    for (int i = 0; i < 12; ++i)
        motions += std::string("\x01\x00\x00", 3);
    const std::string packed = sDeflated(motions);
    // 65 MiB of inputs in a few kilobytes: said honestly, refused before anything is inflated.
    const std::uint32_t bombSize = 65u << 20;
    const std::string bomb = sBomb(bombSize);
    ASSERT_LT(bomb.size(), 100u * 1024) << "a zip bomb";
    // A key press whose gap is 15 + 285 = 300 frames, past the sample's end at 260. Taking 15 off
    // here matches the reader adding it.
    const std::string lateKey = std::string("\xF8", 1) + sVar(300 - 15) + sVar(32);
    struct SCase
    {
        const char* mWhat;
        std::string mBytes;
        const char* mReason;
    };
    // Several checks stand in a row, so a case has to pass the earlier ones to reach its own. A
    // count may be neither above the plain size nor below a sixteenth of it: 37 inputs in 36 bytes
    // are too many, and 2 are too few because 2 * 16 is 32. The bomb's count, a third of its size,
    // lies between, so its size is what refuses it. Stating 11 inputs reads 33 of the 36 bytes and
    // leaves 3 over, and a motion of 2 bytes lacks its y.
    const SCase cases[] = {
        {"bomb, its size said", sWithInputs(bombSize / 3, bombSize, bomb),
         "the replay is damaged: its start and inputs would take more than their caps"},
        {"33.5 M presses of Delete, said honestly", sWithInputs(33554432u, 67108864u, packed),
         "the replay is damaged: its start and inputs would take more than their caps"},
        {"a million presses of Delete in frame 0",
         sWithInputs(1u << 20, 2u << 20, sDeflated([] {
             // Each round is Delete down and up in frame 0: two inputs of 2 bytes, so 2^19 rounds
             // give the 2^20 inputs and 2^21 bytes stated. The sizes pass and the stream inflates;
             // the third input, a second press in the same frame, is refused.
             std::string presses;
             for (int i = 0; i < (1 << 19); ++i)
                 presses += std::string("\x08\x7F\x00\x7F", 4);
             return presses;
         }())),
         "the replay is damaged: an input no player can give, in frame 0"},
        {"bomb, a small size said", sWithInputs(12, 36, bomb),
         "the replay is damaged: its inputs do not inflate to their stated size"},
        {"fewer bytes than said", sWithInputs(12, 37, packed),
         "the replay is damaged: its inputs do not inflate to their stated size"},
        {"not deflate", sWithInputs(12, 36, std::string(20, '\xFF')),
         "the replay is damaged: its inputs do not inflate to their stated size"},
        {"bytes after the stream", sWithInputs(12, 36, packed + "x"),
         "the replay is damaged: its inputs do not inflate to their stated size"},
        {"stream cut", sWithInputs(12, 36, packed.substr(0, packed.size() - 1)),
         "the replay is damaged: its inputs do not inflate to their stated size"},
        {"more inputs than bytes", sWithInputs(37, 36, packed), "the replay is damaged: bad input count"},
        {"more than 16 bytes an input", sWithInputs(2, 36, packed), "the replay is damaged: bad input count"},
        {"an input cut inside", sWithInputs(1, 2, sDeflated(std::string("\x01\x00", 2))),
         "the replay is damaged: its inputs are cut short"},
        {"a byte after the last input", sWithInputs(11, 36, packed),
         "the replay is damaged: bytes after its last input"},
        {"packed bytes said to run past the body", sWithInputs(12, 36, packed, 200),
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
    // The sample's fields are kept, and its inputs, length and checksums replaced. The frames and
    // checksum count must change together, or the reader refuses the count.
    SReplay replay = sSampleReplay();
    replay.mEvents.clear();
    replay.mEndFrame = 30000;
    replay.mChecksums.assign(replay.mEndFrame / SReplay::sChecksumPeriod, 0x12345678u);
    CGnuRandom walk(7);
    int dx = 0;
    int dy = 0;
    for (std::uint32_t f = 0; f < replay.mEndFrame; ++f)
    {
        // Each step changes the speed by -2 to 2 and the clamp keeps it within 12, so that
        // neighbouring motions resemble each other, as a hand's do. Unrelated random values would
        // pack far worse and test something else. The fixed seed keeps the packed size the same
        // from run to run.
        dx = std::clamp(dx + static_cast<int>(walk.Next() % 5) - 2, -12, 12);
        dy = std::clamp(dy + static_cast<int>(walk.Next() % 5) - 2, -12, 12);
        replay.mEvents.push_back({f, EREPLAYEVENT_MOUSEREL, dx, dy});
        // Delete goes down at frames 0, 6, 12 and up two frames later, so a press always finds the
        // key up, as the reader demands. These are 10000 key inputs besides the 30000 motions.
        if (f % 6 == 0 || f % 6 == 2)
            replay.mEvents.push_back({f, EREPLAYEVENT_KEY, SDLK_DELETE, f % 6 == 0 ? 1 : 0});
    }
    const std::string bytes = replay.Encode();
    SReplay read;
    std::string why;
    // The size is worth checking only if the small file still reads back whole.
    ASSERT_TRUE(SReplay::Decode(bytes, &read, &why)) << why;
    EXPECT_TRUE(sSameReplay(replay, read));
    // Unpacked: 90 kB of motion, 20 kB of keys, 2.4 kB of checksums.
    EXPECT_LT(bytes.size(), 40u * 1000) << bytes.size();
}

// One scripted input, delivered before frame mFrame.
struct SInput
{
    std::uint32_t mFrame;
    std::function<void(CSdlQuorix&)> mDeliver;
};

// These helpers make a script readable as a list. They capture by value because the function is
// called later, from Record, when the arguments are gone.
SInput Key(std::uint32_t frame, SDLKey key, bool down)
{
    return {frame, [=](CSdlQuorix& g) { g.DeliverKey(key, down); }};
}
SInput Mouse(std::uint32_t frame, int dx)
{
    // The y motion is a constant 3; the scripts vary x alone.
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
        // The folder and the line width are shared by the whole process. Both are set before each
        // test, so that a value left by another test cannot change a recording.
        SetPlayerFolder(mDir.mPath.string());
        gGlobalLineWidth = 1.0f;
    }
    void TearDown() override { SetPlayerFolder(""); }

    // Runs a fresh game from the generator's start through the inputs, for frames frames.
    std::unique_ptr<CSdlQuorix> Record(const std::vector<SInput>& inputs, std::uint32_t frames, int pads = 0)
    {
        // The seed and the scale are process-wide too. Setting them before the game is built makes
        // two recordings of one script the same, whatever ran before. 800 / 1280 is 0.625.
        CRandom::Seed(1);
        gGlobalScale = 800.0f / 1280.0f;
        auto game = std::make_unique<CSdlQuorix>();
        game->mWidth = 800;
        game->mHeight = 600;
        game->mPadCount = pads;
        game->SetResolution(800, 600);
        // Recording starts once the size and pads are set, and before the first input, so that a
        // replay holds the conditions its game was played under.
        game->StartRecording();
        // The inputs must be sorted by frame. One that comes after a later frame's never matches
        // the counter, and it holds back the rest of the list. Inputs at or past frames are not
        // delivered.
        std::size_t next = 0;
        for (std::uint32_t frame = 0; frame < frames; ++frame)
        {
            // Inputs go in before their frame runs, so one at frame 33 acts on frame 33. The frame
            // counts in the tests are differences of these numbers.
            while (next < inputs.size() && inputs[next].mFrame == frame)
                inputs[next++].mDeliver(*game);
            game->RunFrame();
        }
        return game;
    }

    // Throws if no game has ended, since the folder "replays" is then not there; gtest counts that
    // as a failure. Tests that look at the folder more than once rely on the sorting, as a
    // directory lists its files in no fixed order.
    std::vector<std::filesystem::path> Replays() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(mDir.mPath / "replays"))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    // What -verify prints for the file, and its exit status.
    std::string Verify(const std::filesystem::path& file, int* status)
    {
        // A new game for each file, so that nothing of the recording one helps the check. The
        // status is 2 when the file cannot be loaded, otherwise what Verify returns: 0 for a
        // match, 1 for a game that parts from its recording.
        CSdlQuorix game;
        ::testing::internal::CaptureStdout();
        *status = game.LoadReplay(file.string().c_str()) ? game.Verify() : 2;
        return ::testing::internal::GetCapturedStdout();
    }

    SReplay Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SReplay replay;
        std::string why;
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. After a failure the replay is returned as Decode left it.
        EXPECT_TRUE(SReplay::Decode(bytes, &replay, &why)) << why;
        return replay;
    }

    CGameDir mDir;
};

// A one-player game: turning by keys and mouse, thrust by the right button, shots by Delete and the left button.
std::vector<SInput> sOnePlayerGame(std::uint32_t escapeAt)
{
    std::vector<SInput> inputs = {Key(30, SDLK_1, true), Key(33, SDLK_1, false)};
    // Each round's inputs lie at f, f + 3, f + 5, f + 6 and f + 9, so the list stays sorted.
    // escapeAt has to lie past the last of them: with 1510 the last round starts at 1500 and ends
    // at 1509. At 1505 the Escape would stand behind frame 1509 in the list, and Record would
    // never deliver it.
    for (std::uint32_t f = 40; f < escapeAt; f += 20)
    {
        // Left goes down at 80, 160, 240 and up at the rounds between, also when it is already up.
        // The reader refuses such a release, so the recording may not store it.
        inputs.push_back(f % 80 == 0 ? Key(f, SDLK_LEFT, true) : Key(f, SDLK_LEFT, false));
        // f % 37 - 18 gives -18 to 18, so the ship turns both ways.
        inputs.push_back(Mouse(f + 3, static_cast<int>(f % 37) - 18));
        inputs.push_back(f % 60 == 0 ? Button(f + 5, 1, true) : Key(f + 5, SDLK_DELETE, true));
        // On multiples of 100 thrust is pressed, at frame 106 first, and the script never lets it
        // go. In the other rounds the left button is released, whether or not this round pressed
        // it.
        inputs.push_back(Button(f + 6, f % 100 == 0 ? 3 : 1, f % 100 == 0));
        inputs.push_back(Key(f + 9, SDLK_DELETE, false));
    }
    inputs.push_back(Key(escapeAt, SDLK_ESCAPE, true));
    inputs.push_back(Key(escapeAt + 2, SDLK_ESCAPE, false));
    return inputs;
}

TEST_F(CReplayTest, AGameLeftWithEscapeVerifiesWithItsScore)
{
    const auto game = Record(sOnePlayerGame(1510), 1520);
    const std::vector<std::filesystem::path> files = Replays();
    ASSERT_EQ(files.size(), 1u);
    const SReplay replay = Read(files[0]);
    EXPECT_EQ(replay.mEnd, EREPLAYEND_LEFT);
    // The game began as 1 was let go, before frame 33.
    EXPECT_EQ(replay.mEndFrame, 1510u - 33u);
    EXPECT_EQ(replay.mPlayers, 1);
    EXPECT_GT(replay.mScore[0], 0) << "the scripted shots hit something";
    // The name begins with date and time, as in 8 digits, a dash, 6 digits and a dash: 16
    // characters. The score follows.
    EXPECT_EQ(files[0].filename().string().substr(16), std::to_string(replay.mScore[0]) + ".qrp");
    int status = -1;
    const std::string out = Verify(files[0], &status);
    EXPECT_EQ(status, 0);
    const std::string score = std::to_string(replay.mScore[0]);
    // The verdict line is meant for programs: the number of players, both scores (0 for the absent
    // second), the frames and how the game ended. 1510 - 33 is 1477.
    EXPECT_EQ(out, "player 1: " + score + ", frames: 1477, ok\nverdict ok 1 " + score + " 0 1477 left\n");
}

TEST_F(CReplayTest, TwoPlayersWithPadsAndARestartLeaveTwoReplaysThatBothVerify)
{
    std::vector<SInput> inputs = {Key(20, SDLK_2, true), Key(22, SDLK_2, false)};
    for (std::uint32_t f = 30; f < 900; f += 15)
    {
        // Tab is pressed each round and never let go, so its later presses find it down, and the
        // recording has to leave them out to be readable. The ship turns with a on multiples of
        // 45, otherwise with d, and the release at f + 8 names the same key.
        inputs.push_back(Key(f, SDLK_TAB, true));
        inputs.push_back(Key(f + 1, f % 45 == 0 ? SDLK_a : SDLK_d, true));
        inputs.push_back(Pad(f + 2, 0, EPADKEY_FIRE, true));
        // Pad 1's key alternates by round: down at f = 30, up at 45, down at 60.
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
    // A set, because the order of the files says nothing here: both games may end in the same
    // second, and then the scores in the names decide the sorting. Each replay is told apart by
    // its end.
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
            const std::string scores[2] = {std::to_string(replay.mScore[0]), std::to_string(replay.mScore[1])};
            // The first game runs from 2 let go before frame 22 to 1 let go before frame 903, so
            // 903 - 22 = 881. The press of 1 at frame 900 does not end it yet.
            EXPECT_EQ(out, "player 1: " + scores[0] + ", player 2: " + scores[1] + ", frames: 881, ok\nverdict ok 2 " +
                               scores[0] + " " + scores[1] + " 881 restart\n");
        }
        else
        {
            EXPECT_EQ(replay.mGame, 2u);
            // From 1 let go before frame 903 to the back pressed before frame 1200.
            EXPECT_EQ(replay.mEndFrame, 1200u - 903u);
        }
    }
    EXPECT_EQ(ends, (std::set<int>{EREPLAYEND_RESTART, EREPLAYEND_LEFT}));
}

TEST_F(CReplayTest, AnEditedInputIsCaughtAtTheFirstChecksumAfterIt)
{
    const auto game = Record(sOnePlayerGame(1510), 1520);
    const std::filesystem::path file = Replays().at(0);
    const SReplay original = Read(file);
    for (std::uint32_t target : {123u, 547u, 1003u})
    {
        SReplay edited = original;
        // The edit starts from the first motion at or after the target, as motions come only once
        // in 20 frames.
        auto it = std::find_if(edited.mEvents.begin(), edited.mEvents.end(), [&](const SReplayEvent& e) {
            return e.mKind == EREPLAYEVENT_MOUSEREL && e.mFrame >= target;
        });
        ASSERT_NE(it, edited.mEvents.end());
        // Scripted motions lie between -18 and 18, so the sum stays within 16 bits and Decode
        // still accepts the file. The difference must come out in the playing, not in the reading.
        it->mA += 25;
        // The first checksum past the input's frame. With a period of 50, say, an input in frame
        // 123 gives (2 + 1) * 50 = 150. One in frame 100 gives 150 as well, since the checksum at
        // 100 is taken before that input acts.
        const std::uint32_t expected = (it->mFrame / SReplay::sChecksumPeriod + 1) * SReplay::sChecksumPeriod;
        const std::filesystem::path out = mDir.mPath / "edited.qrp";
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before Verify opens it.
        std::ofstream(out, std::ios::binary) << edited.Encode();
        int status = -1;
        EXPECT_EQ(Verify(out, &status), "parted from the recording at frame " + std::to_string(expected) +
                                            "\nverdict parted " + std::to_string(expected) + "\n");
        EXPECT_EQ(status, 1);
    }
    // A changed score with the inputs left alone is caught at the end.
    SReplay boasted = original;
    // No checksum along the way covers the stored score, so the game plays through and the
    // mismatch shows at its last frame, 1477.
    boasted.mScore[0] += 100;
    const std::filesystem::path out = mDir.mPath / "boasted.qrp";
    std::ofstream(out, std::ios::binary) << boasted.Encode();
    int status = -1;
    EXPECT_EQ(Verify(out, &status), "parted from the recording at frame 1477\nverdict parted 1477\n");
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
        // 7919 and 1000 share no factor, so 30 days give 30 different scores, out of step with the
        // dates: 919, 838, 757 and so on. None is 3, the new replay's score, which day 37 would be
        // the first to reach.
        const int score = (day * 7919) % 1000;
        char name[64];
        std::snprintf(name, sizeof(name), "202001%02d-120000-%d.qrp", day, score);
        games.emplace_back(name, score);
        // The content is no replay: the folder ranks old files by their names alone.
        std::ofstream(folder / name) << "x";
    }
    // Not the game's: stays whatever it is called.
    for (const char* other : {"notes.txt", "20200101-120000-5.qrp.bak", "2020-01-01.qrp"})
        std::ofstream(folder / other) << "mine";
    // With 3 the new game is not among the ten best, so it stays only as one of the latest.
    SReplay replay = sSampleReplay();
    replay.mScore[0] = 3;
    replay.mScore[1] = 0;
    CReplayFolder::Keep(replay);

    std::set<std::string> expected = {"notes.txt", "20200101-120000-5.qrp.bak", "2020-01-01.qrp"};
    // The new file is the latest; with it the nine latest of the old ones.
    for (std::size_t i = games.size() - 9; i < games.size(); ++i)
        expected.insert(games[i].first);
    std::vector<std::pair<std::string, int>> byScore = games;
    std::sort(byScore.begin(), byScore.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (int i = 0; i < 10; ++i)
        expected.insert(byScore[i].first);
    std::set<std::string> found;
    std::string written;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        // The new name holds the current time and cannot be written down here, so it is known by
        // what follows its 15 characters of date and time. The length is tested first because
        // substr throws when it starts past the end, as it would for "2020-01-01.qrp".
        if (name.size() > 16 && name.substr(15) == "-3.qrp")
            written = name;
        else
            found.insert(name);
    }
    EXPECT_FALSE(written.empty()) << "the new replay, named by its score, is kept";
    EXPECT_EQ(found, expected);
}

} // namespace

namespace
{

// Every way a game ends leaves a replay that ends there and verifies: the last
// bait carried off, Escape, a pad's back, 1 or 2 for the next game, the window closed.
TEST_F(CReplayTest, EveryEndingVerifies)
{
    struct SCase
    {
        const char* mWhat;
        std::vector<SInput> mInputs;
        std::uint32_t mFrames;
        int mPads;
        bool mClose; // the window closed after the frames
        int mEnd;    // of the first game
        const char* mVerdictEnd;
    };
    // The game begins as 1 is let go, before frame 5; each case goes on from there.
    const std::vector<SInput> start = {Key(3, SDLK_1, true), Key(5, SDLK_1, false)};
    // Takes a copy of start each time, so the cases do not add to one another's inputs.
    auto with = [&](std::vector<SInput> more) {
        std::vector<SInput> inputs = start;
        inputs.insert(inputs.end(), more.begin(), more.end());
        return inputs;
    };
    // The first case gives no input after the start and allows 12000 frames for the baits to be
    // lost. The others end at a scripted frame and run a few frames more, except the window's
    // case, which is still playing when its frames are over.
    const SCase cases[] = {
        {"the last bait carried off", start, 12000, 0, false, EREPLAYEND_OVER, "over"},
        {"Escape", with({Key(300, SDLK_ESCAPE, true)}), 310, 0, false, EREPLAYEND_LEFT, "left"},
        {"a pad's back", with({Pad(300, 0, EPADKEY_BACK, true)}), 310, 1, false, EREPLAYEND_LEFT, "left"},
        {"1 for the next game", with({Key(300, SDLK_1, true), Key(301, SDLK_1, false)}), 310, 0, false,
         EREPLAYEND_RESTART, "restart"},
        {"2 for the next game", with({Key(300, SDLK_2, true), Key(302, SDLK_2, false)}), 310, 0, false,
         EREPLAYEND_RESTART, "restart"},
        {"the window closed", with({Key(200, SDLK_LEFT, true)}), 299, 0, true, EREPLAYEND_CLOSED, "closed"},
    };
    for (const SCase& c : cases)
    {
        // Removes the files of the case before, which would otherwise be found and counted as this
        // one's.
        std::filesystem::remove_all(mDir.mPath / "replays");
        auto game = Record(c.mInputs, c.mFrames, c.mPads);
        // Here no input ends the game; FinishGame does, after the last frame.
        if (c.mClose)
            game->FinishGame();
        const std::vector<std::filesystem::path> files = Replays();
        ASSERT_FALSE(files.empty()) << c.mWhat;
        bool found = false;
        for (const std::filesystem::path& file : files)
        {
            const SReplay replay = Read(file);
            int status = -1;
            const std::string out = Verify(file, &status);
            EXPECT_EQ(status, 0) << c.mWhat << ": " << out;
            // A file with another end may lie beside the one looked for, from the game started
            // after it. It has been verified above and is passed over.
            if (replay.mEnd != c.mEnd)
                continue;
            found = true;
            // The end is the last word of the verdict line, so the space before it and the line
            // break after it pin down a whole word.
            EXPECT_NE(out.find(std::string(" ") + c.mVerdictEnd + "\n"), std::string::npos) << c.mWhat << ": " << out;
            if (c.mClose)
            {
                // Frames 5 to 298 were run, which is 294.
                EXPECT_EQ(replay.mEndFrame, 299u - 5u) << "the frames run since 1 was let go before frame 5";
            }
        }
        EXPECT_TRUE(found) << c.mWhat;
    }
}

// A game started after a long demonstration holds the demonstration's state,
// not its frames: the file and the verification follow the game alone.
TEST_F(CReplayTest, AGameStartedAfterALongDemonstrationHoldsOnlyItsGame)
{
    // Some 5000 frames of demonstration come first. 2 let go before frame 5002 starts the game and
    // Escape before frame 5300 ends it: 298 frames.
    const std::vector<SInput> late = {Key(5000, SDLK_2, true), Key(5002, SDLK_2, false),
                                      Key(5100, SDLK_DELETE, true), Key(5101, SDLK_DELETE, false),
                                      Key(5300, SDLK_ESCAPE, true)};
    const auto game = Record(late, 5310);
    const std::vector<std::filesystem::path> files = Replays();
    ASSERT_EQ(files.size(), 1u);
    const SReplay replay = Read(files[0]);
    EXPECT_EQ(replay.mEndFrame, 5300u - 5002u);
    // Delete down, Delete up and Escape. The release of 2 that began the game is not among them.
    EXPECT_EQ(replay.mEvents.size(), 3u) << "only the game's own inputs";
    EXPECT_FALSE(replay.mStart.empty());
    int status = -1;
    const std::string out = Verify(files[0], &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("frames: 298, ok"), std::string::npos) << out;
}

// Restored from its bytes, a state plays on as the original does: the same
// bytes after every frame, for a game amid shots, explosions and debris.
TEST_F(CReplayTest, ARestoredStatePlaysOnAsTheOriginal)
{
    // Two ships spin and fire until a hit has left debris about.
    const auto original = Record({Key(10, SDLK_2, true), Key(12, SDLK_2, false)}, 20);
    // Runs until debris exists, since that is the state worth copying; the limit keeps a game that
    // never gets there from looping forever, and the ASSERT below then reports it.
    for (int f = 0; f < 20000 && original->mDebris.empty(); ++f)
    {
        // A cycle of four frames: Delete down, Delete up, Tab down, Tab up. Both ships thus fire
        // in turn.
        original->DeliverKey(f % 4 < 2 ? SDLK_DELETE : SDLK_TAB, f % 2 == 0);
        original->DeliverMouseRel(15, 0);
        original->RunFrame();
    }
    ASSERT_FALSE(original->mDebris.empty());
    EXPECT_FALSE(original->mShots.empty());
    const std::string state = original->SaveState();
    CSdlQuorix copy;
    copy.SetResolution(800, 600);
    std::string why;
    ASSERT_TRUE(copy.RestoreState(state, &why)) << why;
    EXPECT_EQ(copy.SaveState(), state);
    // The generator belongs to the process, not to a game, and is taken while both games stand at
    // the same point.
    const CGnuRandom::SState generator = CRandom::GetState();
    for (CSdlQuorix* game : {original.get(), &copy})
    {
        // Put back before each game runs its 300 frames. Otherwise the second would draw on from
        // where the first stopped and part from it at once.
        CRandom::SetState(generator);
        for (int f = 0; f < 300; ++f)
            game->RunFrame();
    }
    EXPECT_EQ(copy.SaveState(), original->SaveState());
    EXPECT_EQ(copy.StateChecksum(), original->StateChecksum());
}

// A state cut anywhere, or with a value the game never holds, is refused, never half taken.
TEST_F(CReplayTest, ADamagedStartStateIsRefused)
{
    const auto game = Record({Key(10, SDLK_1, true), Key(12, SDLK_1, false), Key(200, SDLK_DELETE, true)}, 260);
    const std::string state = game->SaveState();
    // Starts at 0, so an empty state is refused as well. The reason is the same wherever the cut
    // falls.
    for (std::size_t n = 0; n < state.size(); ++n)
    {
        CSdlQuorix copy;
        copy.SetResolution(800, 600);
        std::string why;
        EXPECT_FALSE(copy.RestoreState(state.substr(0, n), &why)) << n;
        EXPECT_EQ(why, "the replay is damaged: bad start state") << n;
    }
    // One copy takes all the refused states in turn and then the good one, which shows that a
    // refusal leaves the game able to restore.
    CSdlQuorix copy;
    copy.SetResolution(800, 600);
    std::string why;
    EXPECT_FALSE(copy.RestoreState(state + "x", &why));
    std::string flags = state;
    // The length stays right in these cases, so it is the value that must be refused: 8 in byte 0,
    // then 3 in byte 1.
    flags[0] = 8;
    EXPECT_FALSE(copy.RestoreState(flags, &why));
    std::string gameState = state;
    gameState[1] = 3;
    EXPECT_FALSE(copy.RestoreState(gameState, &why));
    // The level (bytes 10 to 13) as -1 would index the wave table before its start.
    std::string level = state;
    level[13] = '\xFF';
    level[12] = '\xFF';
    level[11] = '\xFF';
    level[10] = '\xFF';
    EXPECT_FALSE(copy.RestoreState(level, &why));
    EXPECT_TRUE(copy.RestoreState(state, &why)) << why;
}

// The live token goes with the game it was set for, the next has none.
TEST_F(CReplayTest, TheLiveTokenGoesWithOneGame)
{
    // The limit is 64 characters, tried on both sides. '~' is the last printable ASCII character,
    // while a line break would not pass the reader's check of the token either.
    CSdlQuorix probe;
    EXPECT_FALSE(probe.SetLiveToken(std::string(65, 'x').c_str()));
    EXPECT_FALSE(probe.SetLiveToken("line\nbreak"));
    EXPECT_TRUE(probe.SetLiveToken(std::string(64, '~').c_str()));
    std::vector<SInput> inputs = {Key(3, SDLK_1, true), Key(5, SDLK_1, false),
                                  {100, [](CSdlQuorix& g) { EXPECT_TRUE(g.SetLiveToken("table-42 ok")); }},
                                  Key(150, SDLK_1, true), Key(152, SDLK_1, false), Key(300, SDLK_ESCAPE, true)};
    const auto game = Record(inputs, 310);
    std::set<std::string> tokens;
    for (const std::filesystem::path& file : Replays())
        tokens.insert(Read(file).mLiveToken);
    EXPECT_EQ(tokens, (std::set<std::string>{"table-42 ok", ""}));
}

// Of equal scores the older game is the better: it got there first.
TEST_F(CReplayTest, TheFolderKeepsTheOlderOfEqualScores)
{
    const std::filesystem::path folder = mDir.mPath / "replays";
    std::filesystem::create_directory(folder);
    std::vector<std::string> names;
    // 28 files here and two earlier ones below make 30, with one score for all, so that age alone
    // decides.
    for (int day = 1; day <= 28; ++day)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "202002%02d-120000-500.qrp", day);
        names.emplace_back(name);
        std::ofstream(folder / name) << "x";
    }
    // Two in one second: the second named -2 is the later.
    std::ofstream(folder / "20200101-120000-500.qrp") << "x";
    std::ofstream(folder / "20200101-120000-500-2.qrp") << "x";
    // The list stays in order of time. Sorting the names as text would put "-500-2.qrp" before
    // "-500.qrp", because a dash sorts before a dot, so the folder has to read the number at the
    // end.
    names.insert(names.begin(), {"20200101-120000-500.qrp", "20200101-120000-500-2.qrp"});
    // Called directly, without a new replay, so the thirty files are judged among themselves.
    CReplayFolder::Bound(folder.string());
    // The ten best are the ten oldest, the two of one second and days 1 to 8. The ten latest are
    // days 19 to 28, so days 9 to 18 go.
    std::set<std::string> expected(names.begin(), names.begin() + 10);
    expected.insert(names.end() - 10, names.end());
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
}

} // namespace

namespace
{

// Pads the page opens or loses during a game are recorded as the game saw them:
// the count goes into the replay, and playing it back sets it as it was.
TEST_F(CReplayTest, PadsOpenedDuringAGameAreRecorded)
{
    // The game is told of 2 pads before it starts. OpenPads then counts the machine's own, and the
    // test expects none, so the count falls from 2 to 0 during the game.
    std::vector<SInput> inputs = {Key(3, SDLK_1, true), Key(5, SDLK_1, false),
                                  {100, [](CSdlQuorix& g) { g.OpenPads("the page lost its pads"); }},
                                  Key(200, SDLK_ESCAPE, true)};
    ::testing::internal::CaptureStdout();
    const auto game = Record(inputs, 210, 2);
    ::testing::internal::GetCapturedStdout();
    const std::vector<std::filesystem::path> files = Replays();
    ASSERT_EQ(files.size(), 1u);
    const SReplay replay = Read(files[0]);
    // The head keeps the count from the start of the game; the change stands among the inputs.
    EXPECT_EQ(replay.mPadCount, 2);
    const auto counted = std::find_if(replay.mEvents.begin(), replay.mEvents.end(),
                                      [](const SReplayEvent& e) { return e.mKind == EREPLAYEVENT_PADCOUNT; });
    ASSERT_NE(counted, replay.mEvents.end());
    EXPECT_EQ(counted->mA, 0);
    // Event frames count from the game's start, before frame 5, so frame 100 is stored as 95.
    EXPECT_EQ(counted->mFrame, 100u - 5u);
    // The fixture's Verify is not used because its game is gone when it returns, and the pad count
    // after the playback is what is checked here.
    CSdlQuorix player;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(player.LoadReplay(files[0].string().c_str()));
    EXPECT_EQ(player.Verify(), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(player.mPadCount, 0) << "the playback saw the pads go";
}

} // namespace
