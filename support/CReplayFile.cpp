/*
 * Keeps a recorded game as a compact byte string and turns such a string back into a game,
 * refusing one that is damaged or that holds inputs a player could not give. Encode writes a fixed
 * head, then a body of plain fields, one deflated block with the start data and the inputs, and
 * the checksums; Decode reads the same fields in the same order, so a change to one needs its
 * mirror in the other. SInputState follows what is held while inputs go by: Allows judges an
 * input, Take then records it, and NextFrame comes between frames. Keepable tests a game against
 * limits that Decode also applies and is meant to run before Encode, which checks nothing.
 */
#include "support/CReplayFile.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "support/CByteCoder.h"

// The layout is described in docs/REPLAY.md; every number is little-endian.
static const char sMagic[8] = {'Q', 'X', 'R', 'E', 'P', 'L', 'A', 'Y'};
// The magic, then the format number, the body's length and the body's CRC-32, 20 bytes in all. The
// CRC does not cover these head bytes.
static const std::size_t sHeadSize = 8 + 4 + 4 + 4;
// Encode cuts the version text to this length and Decode refuses a longer one. It has to stay
// below 256 because the length is written as one byte.
static const std::size_t sMaxVersionText = 32;
static const int sMaxSide = 16384;
// The largest key number. It fits the 16 bits that a held key takes in the body and matches the
// 0xFFFF masks used when indexing the key tables.
static const int sMaxKey = 65535;
static const int sMaxButton = 255;
// More keys than a keyboard reports at once, more buttons than a mouse has.
static const std::size_t sMaxHeldKeys = 64;
// SDL gives mouse motion as 16-bit numbers.
static const std::int32_t sMaxMotion = 32767;
// The display options the game plays within: a scale or line width of at most
// 100 either way, a mouse divisor (100 / -mousespeed) of at least 1/1000 either
// way or infinite; beyond them the game's sums leave the float range.
static const float sMaxScale = 100.0f;
static const float sMinMouseDivisor = 0.001f;
static const std::size_t sMaxHeldButtons = 16;
// Bit 3 of an input's first byte. Bits 0 to 2 hold the kind and bits 4 to 7 the gap, so kind 1
// going down 2 frames after the last input is 0x20 + 8 + 1 = 0x29.
static const std::uint32_t sDownFlag = 8;
// Gaps from 0 to 14 frames fit in an input's first byte; 15 says a number follows.
static const std::uint32_t sLongGap = 15;
// An input takes 1 to 16 bytes before deflating: its first byte, a gap of up
// to 5 and two signed numbers of up to 5 each.
static const std::uint64_t sMaxBytesPerInput = 16;

// The one message of format 1: its maths was the C library's, so this program
// would play another game from it.
static const char* const sFormatOneText =
    "the replay has format 1, recorded with the C library's maths, which this program no longer uses; QUORIX 1.0 "
    "plays it";

// CRC-32 (zlib's), over the body.
static std::uint32_t sCrc32(const unsigned char* data, std::size_t size)
{
    // The inner call with a null pointer gives zlib's starting value. The _z form takes a size_t
    // length, so a big body is not cut to 32 bits.
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, Z_NULL, 0), data, size));
}

// An input's identity for "at most once down a frame".
static std::uint32_t sDownId(int kind, std::uint32_t value)
{
    // Keys, buttons and pad bits all stay below 2^20, so the kind in the upper bits keeps equal
    // numbers of different kinds apart.
    return (static_cast<std::uint32_t>(kind) << 20) | value;
}

// A plain search is enough: the list is emptied at each new frame and Allows caps the inputs of a
// frame.
static bool sDownThisFrame(const std::vector<std::uint32_t>& downs, std::uint32_t id)
{
    for (std::uint32_t d : downs)
    {
        if (d == id)
            return true;
    }
    return false;
}

// Tells whether the input can follow from the present state, without changing it. A caller that
// accepts the input passes the same values to Take, otherwise the next answer rests on an old
// state.
bool SInputState::Allows(int kind, std::int32_t a, std::int32_t b) const
{
    if (mThisFrame >= sMaxPerFrame)
        return false;
    // A pad key packs two things in b: the virtual key above, and down or up in the lowest bit, so
    // b = 7 is key 3 going down and b = 6 is key 3 going up. For keys and buttons any nonzero b is
    // down.
    const bool down = kind == EREPLAYEVENT_PADKEY ? (b & 1) != 0 : b != 0;
    switch (kind)
    {
    case EREPLAYEVENT_KEY:
        if (a < 0 || a > sMaxKey)
            return false;
        // A key may go down when it is up or its held mark is stale, and only once a frame: down,
        // up, down within one frame is refused at the second down. It may go up only while it is
        // marked held.
        return down ? (!mKeys[static_cast<std::size_t>(a)] || mStaleKeys[static_cast<std::size_t>(a)]) &&
                          !sDownThisFrame(mDownThisFrame, sDownId(kind, static_cast<std::uint32_t>(a)))
                    : mKeys[static_cast<std::size_t>(a)];
    case EREPLAYEVENT_MOUSEBUTTON:
        if (a < 0 || a > sMaxButton)
            return false;
        return down ? (!mButtons[static_cast<std::size_t>(a)] || mStaleButtons[static_cast<std::size_t>(a)]) &&
                          !sDownThisFrame(mDownThisFrame, sDownId(kind, static_cast<std::uint32_t>(a)))
                    : mButtons[static_cast<std::size_t>(a)];
    case EREPLAYEVENT_PADKEY:
    {
        // The range is checked before the bit number is formed, as a key number too high for pad 0
        // would otherwise land on a bit of pad 1.
        if (a < 0 || a > 1 || (b >> 1) < 0 || (b >> 1) >= sPadKeys)
            return false;
        // Both pads share one word: pad 0 has the lowest sPadKeys bits and pad 1 the next
        // sPadKeys. There is no stale mark for pad keys, since a release really clears their bits.
        const std::uint32_t bit = static_cast<std::uint32_t>(a * sPadKeys + (b >> 1));
        const bool held = (mPads >> bit & 1) != 0;
        return down ? !held && !sDownThisFrame(mDownThisFrame, sDownId(kind, bit)) : held;
    }
    case EREPLAYEVENT_MOUSEREL:
        // The signed 16-bit range, -32768 to 32767 on each axis.
        return a >= -sMaxMotion - 1 && a <= sMaxMotion && b >= -sMaxMotion - 1 && b <= sMaxMotion;
    case EREPLAYEVENT_PADRELEASE:
        return AnyHeld();
    case EREPLAYEVENT_PADCOUNT:
        // The count has to change: a repeat of the present count is refused as an input that says
        // nothing.
        return a >= 0 && a <= 2 && a != mPadCount;
    default:
        return false;
    }
}

// Records an input that Allows has accepted. The masks on the indexes only keep them within the
// tables; they do not refuse a bad number, which would change another key's entry instead.
void SInputState::Take(int kind, std::int32_t a, std::int32_t b)
{
    ++mThisFrame;
    const bool down = kind == EREPLAYEVENT_PADKEY ? (b & 1) != 0 : b != 0;
    switch (kind)
    {
    case EREPLAYEVENT_KEY:
        mKeys[static_cast<std::size_t>(a) & 0xFFFF] = down;
        // A real down or up settles what the key is doing, so the doubt left by an earlier release
        // of everything ends here.
        mStaleKeys[static_cast<std::size_t>(a) & 0xFFFF] = false;
        if (down)
            mDownThisFrame.push_back(sDownId(kind, static_cast<std::uint32_t>(a)));
        break;
    case EREPLAYEVENT_MOUSEBUTTON:
        mButtons[static_cast<std::size_t>(a) & 0xFF] = down;
        mStaleButtons[static_cast<std::size_t>(a) & 0xFF] = false;
        if (down)
            mDownThisFrame.push_back(sDownId(kind, static_cast<std::uint32_t>(a)));
        break;
    case EREPLAYEVENT_PADKEY:
    {
        // The mask keeps the shift below the word's 32 bits, where a larger shift would be
        // undefined.
        const std::uint32_t bit = static_cast<std::uint32_t>(a * sPadKeys + (b >> 1)) & 31;
        mPads = down ? mPads | 1u << bit : mPads & ~(1u << bit);
        if (down)
            mDownThisFrame.push_back(sDownId(kind, bit));
    }
        break;
    case EREPLAYEVENT_PADRELEASE:
        // Pads are let go at once, but keys and buttons stay marked as held and become stale as
        // well. From then on both a down and an up are accepted for them, until one of the two
        // arrives.
        mPads = 0;
        mStaleKeys = mKeys;
        mStaleButtons = mButtons;
        break;
    case EREPLAYEVENT_PADCOUNT:
        mPadCount = a;
        break;
    default:
        break;
    }
}

// Forgets only what counts within one frame. Held keys, buttons and pads carry over, so a single
// call is enough however many frames have passed.
void SInputState::NextFrame()
{
    mThisFrame = 0;
    mDownThisFrame.clear();
}

// Lets go of pad keys without an input being counted, so mThisFrame and the list of downs stay as
// they are. Keys and buttons are not touched.
void SInputState::ReleasePads(bool steeringOnly)
{
    if (!steeringOnly)
    {
        mPads = 0;
        return;
    }
    // Steering is virtual keys 0 to 3 of each pad.
    for (int pad = 0; pad < 2; ++pad)
        mPads &= ~(0xFu << (pad * sPadKeys));
}

// The state from which the first input is judged. Without the held lists, letting go of a key that
// was pressed before the game began would be refused as an up without a down.
SInputState SReplay::HeldAtStart() const
{
    SInputState state;
    for (std::uint32_t key : mHeldKeys)
        state.mKeys[key & 0xFFFF] = true;
    for (std::uint32_t button : mHeldButtons)
        state.mButtons[button & 0xFF] = true;
    state.mPads = mHeldPads;
    state.mPadCount = mPadCount;
    return state;
}

// A mouse motion is kept as its change from the one before, modulo 2^32 so
// that every pair of numbers has one change and back.
static std::int32_t sChange(std::int32_t from, std::int32_t to)
{
    // The subtraction is done unsigned because signed overflow is undefined. From 5 to -3 the
    // change is -8, and sApply(5, -8) gives -3 back.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

static std::int32_t sApply(std::int32_t from, std::int32_t change)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(from) + static_cast<std::uint32_t>(change));
}

// Raw deflate (no zlib wrapper: the body's CRC already guards the bytes).
static std::string sDeflate(const std::string& plain)
{
    z_stream stream = {};
    // zlib's default level: ten minutes of mouse motion pack in about 14 ms when
    // the game ends; the best level takes four times that for 3 % less.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    // deflateBound gives the most the packed data can take, so one deflate call with Z_FINISH can
    // finish without a loop for more room.
    std::string packed(deflateBound(&stream, static_cast<uLong>(plain.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&stream, Z_FINISH);
    // The length has to be taken before deflateEnd, while the stream's count still stands.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    // An empty result means failure and cannot be mistaken for data, since even no input deflates
    // to at least one byte.
    return status == Z_STREAM_END ? packed : std::string();
}

// Inflates exactly size bytes from packed into *plain; false when the stream
// is bad, gives more or fewer bytes, or does not end with the packed bytes.
static bool sInflate(const unsigned char* packed, std::size_t packedSize, std::uint32_t size, std::string* plain)
{
    z_stream stream = {};
    // The negative window size asks for raw deflate and has to match sDeflate; with a positive one
    // zlib would look for a header that is not there.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    // One byte more than promised: a stream that fills it says more than it should.
    plain->assign(static_cast<std::size_t>(size) + 1, '\0');
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = static_cast<uInt>(packedSize);
    stream.next_out = reinterpret_cast<Bytef*>(&(*plain)[0]);
    stream.avail_out = static_cast<uInt>(plain->size());
    const int status = inflate(&stream, Z_FINISH);
    // Three things must hold: the stream reached its own end, it gave exactly size bytes, and no
    // packed bytes are left over. If 100 bytes are promised, a stream of 101 fits the buffer but
    // fails on total_out.
    const bool whole = status == Z_STREAM_END && stream.total_out == size && stream.avail_in == 0;
    inflateEnd(&stream);
    plain->resize(size);
    return whole;
}

// The tests are written so that NaN fails them, as each comparison with NaN is false. An infinite
// divisor passes, an infinite scale or line width does not.
static bool sPlayableOptions(float scale, float lineWidth, float mouseDivisor)
{
    return std::fabs(scale) <= sMaxScale && std::fabs(lineWidth) <= sMaxScale &&
           std::fabs(mouseDivisor) >= sMinMouseDivisor;
}

static bool sPrintable(const std::string& text)
{
    for (char c : text)
    {
        // Bytes from 0x80 up are refused whether char is signed or not: they are either negative,
        // so below 0x20, or above 0x7E.
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

// Packs the inputs in the form sDecodeInputs reads. The events have to be in order of frame,
// because the gap is an unsigned difference and would wrap to a huge number for a step back.
static std::string sEncodeInputs(const std::vector<SReplayEvent>& events)
{
    CByteWriter inputs;
    std::uint32_t frame = 0;
    std::int32_t motion[2] = {0, 0};
    for (const SReplayEvent& event : events)
    {
        // Most inputs follow the last within 15 frames: the gap shares the kind's byte.
        const std::uint32_t delta = event.mFrame - frame;
        frame = event.mFrame;
        // A gap of 14 is stored as 14 with nothing after it. A gap of 20 is stored as 15, followed
        // by the number 20 - 15 = 5; a gap of exactly 15 is followed by 0.
        const std::uint32_t gap = (delta < sLongGap ? delta : sLongGap) << 4;
        // An unknown kind is written as a pad release, so that it cannot spill into the flag and
        // gap bits of the byte.
        const int kind = event.mKind >= 0 && event.mKind < EREPLAYEVENT_COUNT ? event.mKind : EREPLAYEVENT_PADRELEASE;
        bool down = kind == EREPLAYEVENT_PADKEY ? (event.mB & 1) != 0 : event.mB != 0;
        // These kinds have no down or up, and the decoder refuses the flag on them. Without this
        // step a motion with a nonzero mB would carry it.
        if (kind == EREPLAYEVENT_MOUSEREL || kind == EREPLAYEVENT_PADRELEASE || kind == EREPLAYEVENT_PADCOUNT)
            down = false;
        inputs.U8(gap | static_cast<std::uint32_t>(kind) | (down ? sDownFlag : 0));
        if (delta >= sLongGap)
            inputs.Var(delta - sLongGap);
        switch (kind)
        {
        case EREPLAYEVENT_KEY:
            inputs.Var(static_cast<std::uint32_t>(event.mA));
            break;
        case EREPLAYEVENT_MOUSEREL:
            // A hand's motion changes little from frame to frame: the change packs tighter.
            inputs.Signed(sChange(motion[0], event.mA));
            inputs.Signed(sChange(motion[1], event.mB));
            motion[0] = event.mA;
            motion[1] = event.mB;
            break;
        case EREPLAYEVENT_MOUSEBUTTON:
        case EREPLAYEVENT_PADCOUNT:
            inputs.U8(static_cast<std::uint32_t>(event.mA));
            break;
        case EREPLAYEVENT_PADKEY:
            inputs.U8(static_cast<std::uint32_t>(event.mA));
            // The down bit already sits in the first byte, so only the virtual key is written: mB
            // = 7 becomes the flag and a 3, which the decoder joins again as 3 * 2 + 1.
            inputs.U8(static_cast<std::uint32_t>(event.mB >> 1));
            break;
        default:
            break;
        }
    }
    return inputs.mBytes;
}

// Sets *why only when it answers false, to the first reason that applies. The inputs are encoded
// in full here just to learn their size, and again in Encode, so this is not a cheap call.
bool SReplay::Keepable(std::string* why) const
{
    if (mEndFrame > sMaxFrames)
        *why = "the game ran past an hour";
    else if (mStart.size() > sMaxStartBytes)
        *why = "the game's start is too big";
    else if (sEncodeInputs(mEvents).size() > sMaxInputBytes)
        *why = "the game's inputs are too many";
    else if (mLiveToken.size() > sMaxLiveToken || !sPrintable(mLiveToken))
        *why = "bad live token";
    else if (!sPlayableOptions(mScale, mLineWidth, mMouseSpeed))
        *why = "its display options are out of range";
    else if (mHeldKeys.size() > sMaxHeldKeys || mHeldButtons.size() > sMaxHeldButtons)
        *why = "too many keys held at its start";
    else
        return true;
    return false;
}

// The counts of held keys and buttons are written as single bytes and no limit is tested here, so
// the game should have passed Keepable first. The held lists must already be in strictly rising
// order, or Decode refuses the result.
std::string SReplay::Encode() const
{
    CByteWriter body;
    const std::string version = mVersion.substr(0, sMaxVersionText);
    body.U8(static_cast<std::uint32_t>(version.size()));
    body.mBytes += version;
    const std::string token = mLiveToken.substr(0, sMaxLiveToken);
    body.U8(static_cast<std::uint32_t>(token.size()));
    body.mBytes += token;
    for (std::uint32_t word : mRandom.mWords)
        body.U32(word);
    body.U8(static_cast<std::uint32_t>(mRandom.mFront));
    body.U8(static_cast<std::uint32_t>(mRandom.mRear));
    body.U32(static_cast<std::uint32_t>(mWidth));
    body.U32(static_cast<std::uint32_t>(mHeight));
    body.F32(mScale);
    body.F32(mLineWidth);
    body.F32(mMouseSpeed);
    body.U8(static_cast<std::uint32_t>(mPadCount));
    body.U8(static_cast<std::uint32_t>(mPlayers));
    body.U32(mGame);
    body.U32(mEndFrame);
    body.U8(static_cast<std::uint32_t>(mEnd));
    body.U32(static_cast<std::uint32_t>(mScore[0]));
    body.U32(static_cast<std::uint32_t>(mScore[1]));
    body.U32(mFinalChecksum);
    body.U8(static_cast<std::uint32_t>(mHeldKeys.size()));
    for (std::uint32_t key : mHeldKeys)
        body.U16(key);
    body.U8(static_cast<std::uint32_t>(mHeldButtons.size()));
    for (std::uint32_t button : mHeldButtons)
        body.U8(button);
    body.U16(mHeldPads);
    const std::string inputs = sEncodeInputs(mEvents);
    // Start data and inputs share one deflate stream with no mark between them; the reader parts
    // them again by the start's size.
    const std::string packed = sDeflate(mStart + inputs);
    // The four sizes stand before the packed bytes so that a reader can test them before it sets
    // memory aside or inflates anything.
    body.Var(static_cast<std::uint32_t>(mEvents.size()));
    body.Var(static_cast<std::uint32_t>(mStart.size()));
    body.Var(static_cast<std::uint32_t>(inputs.size()));
    body.Var(static_cast<std::uint32_t>(packed.size()));
    body.mBytes += packed;
    body.Var(static_cast<std::uint32_t>(mChecksums.size()));
    for (std::uint32_t sum : mChecksums)
        body.U32(sum);

    CByteWriter file;
    file.mBytes.append(sMagic, sizeof(sMagic));
    file.U32(sFormatVersion);
    file.U32(static_cast<std::uint32_t>(body.mBytes.size()));
    file.U32(sCrc32(reinterpret_cast<const unsigned char*>(body.mBytes.data()), body.mBytes.size()));
    return file.mBytes + body.mBytes;
}

// Lets a failing check store its reason and return false in one statement.
static bool sFail(std::string* why, const std::string& text)
{
    *why = text;
    return false;
}

// Reads count inputs from in into *events, each checked against the input
// state the game is in (which it updates) and the game's last frame.
static bool sDecodeInputs(CByteReader& in, std::uint32_t count, std::uint32_t endFrame, SInputState* state,
                          std::vector<SReplayEvent>* events, std::string* why)
{
    std::uint32_t frame = 0;
    std::int32_t motion[2] = {0, 0};
    // A failed read ends the loop, and the reason is given once after it. This also keeps a large
    // count from running on over data that has ended.
    for (std::uint32_t i = 0; i < count && in.mOk; ++i)
    {
        SReplayEvent event;
        const std::uint32_t kind = in.U8();
        std::uint32_t delta = kind >> 4;
        if (delta == sLongGap)
        {
            const std::uint32_t more = in.Var();
            // Keeps the addition below from wrapping, which would turn a huge gap into a small one
            // that passes the next test.
            if (more > 0xFFFFFFFFu - sLongGap)
                return sFail(why, "the replay is damaged: an input after the game's end");
            delta += more;
        }
        // The subtraction cannot wrap, as frame has not passed endFrame so far. With the end at
        // 100 and the last input at 90, a gap of 10 is accepted and one of 11 refused.
        if (delta > endFrame - frame)
            return sFail(why, "the replay is damaged: an input after the game's end");
        // Has to come before the input is judged, or the downs and the count of the earlier frame
        // would still speak against it.
        if (delta != 0)
            state->NextFrame();
        frame += delta;
        event.mFrame = frame;
        const bool down = (kind & sDownFlag) != 0;
        event.mKind = static_cast<int>(kind & 7);
        switch (event.mKind)
        {
        case EREPLAYEVENT_KEY:
        {
            const std::uint32_t key = in.Var();
            // Compared while still unsigned: after the cast a very large number could be negative
            // and pass as small.
            if (key > static_cast<std::uint32_t>(sMaxKey))
                return sFail(why, "the replay is damaged: bad key");
            event.mA = static_cast<std::int32_t>(key);
            event.mB = down ? 1 : 0;
        }
            break;
        case EREPLAYEVENT_MOUSEREL:
            // A flag without meaning is refused rather than ignored, so that one input has one
            // encoding.
            if (down)
                return sFail(why, "the replay is damaged: bad input kind");
            event.mA = sApply(motion[0], in.Signed());
            event.mB = sApply(motion[1], in.Signed());
            motion[0] = event.mA;
            motion[1] = event.mB;
            break;
        case EREPLAYEVENT_MOUSEBUTTON:
            event.mA = static_cast<std::int32_t>(in.U8());
            event.mB = down ? 1 : 0;
            break;
        case EREPLAYEVENT_PADKEY:
            event.mA = static_cast<std::int32_t>(in.U8());
            event.mB = static_cast<std::int32_t>(in.U8());
            if (event.mA > 1 || event.mB >= SInputState::sPadKeys)
                return sFail(why, "the replay is damaged: bad pad input");
            event.mB = event.mB * 2 + (down ? 1 : 0);
            break;
        case EREPLAYEVENT_PADRELEASE:
            if (down)
                return sFail(why, "the replay is damaged: bad input kind");
            break;
        case EREPLAYEVENT_PADCOUNT:
            if (down)
                return sFail(why, "the replay is damaged: bad input kind");
            event.mA = static_cast<std::int32_t>(in.U8());
            break;
        default:
            return sFail(why, "the replay is damaged: bad input kind");
        }
        // Failed reads give zeros, which could look like a real input, so nothing read past the
        // end may reach the state or the list.
        if (!in.mOk)
            break;
        // Allows would refuse this input too; testing the cap first gives it a message of its own.
        if (state->mThisFrame >= SInputState::sMaxPerFrame)
            return sFail(why, "the replay is damaged: more than " + std::to_string(SInputState::sMaxPerFrame) +
                                  " inputs in frame " + std::to_string(frame));
        // Allows also does range checks that are not made above, such as those for motion and the
        // pad count, so Take must not run before it.
        if (!state->Allows(event.mKind, event.mA, event.mB))
            return sFail(why, "the replay is damaged: an input no player can give, in frame " + std::to_string(frame));
        state->Take(event.mKind, event.mA, event.mB);
        events->push_back(event);
    }
    if (!in.mOk)
        return sFail(why, "the replay is damaged: its inputs are cut short");
    if (!in.AtEnd())
        return sFail(why, "the replay is damaged: bytes after its last input");
    return true;
}

// Everything is read into a local record that is moved to *replay only at the very end, so a
// failure leaves the caller's replay as it was. *why is set only on failure.
bool SReplay::Decode(const std::string& bytes, SReplay* replay, std::string* why)
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < sizeof(sMagic) || std::memcmp(data, sMagic, sizeof(sMagic)) != 0)
        return sFail(why, "not a QUORIX replay");
    if (bytes.size() < sHeadSize)
        return sFail(why, "the replay is cut short");
    // All 12 bytes are known to be there, so these three reads cannot fail and need no look at
    // mOk.
    CByteReader head(data + sizeof(sMagic), sHeadSize - sizeof(sMagic));
    const std::uint32_t format = head.U32();
    const std::uint32_t length = head.U32();
    const std::uint32_t crc = head.U32();
    if (format == 1)
        return sFail(why, sFormatOneText);
    if (format != sFormatVersion)
        return sFail(why, "the replay has format " + std::to_string(format) + "; this program reads format " +
                              std::to_string(sFormatVersion));
    // The size is known to be at least sHeadSize, so the subtraction does not wrap. Too few and
    // too many bytes get different messages.
    if (bytes.size() - sHeadSize < length)
        return sFail(why, "the replay is cut short");
    if (bytes.size() - sHeadSize > length)
        return sFail(why, "the replay is damaged: bytes after its end");
    const unsigned char* body = data + sHeadSize;
    if (sCrc32(body, length) != crc)
        return sFail(why, "the replay is damaged: its checksum does not match");

    // The checksum only proves the bytes are as written: every value is still checked.
    CByteReader in(body, length);
    SReplay r;
    const std::uint32_t versionSize = in.U8();
    // The length is held against the bytes left before Here() is used, as assign copies from the
    // raw pointer without the reader's own end check.
    if (versionSize > sMaxVersionText || versionSize > in.Left())
        return sFail(why, "the replay is damaged: bad version text");
    r.mVersion.assign(reinterpret_cast<const char*>(in.Here()), versionSize);
    in.Skip(versionSize);
    const std::uint32_t tokenSize = in.U8();
    if (tokenSize > sMaxLiveToken || tokenSize > in.Left())
        return sFail(why, "the replay is damaged: bad live token");
    r.mLiveToken.assign(reinterpret_cast<const char*>(in.Here()), tokenSize);
    in.Skip(tokenSize);
    if (!sPrintable(r.mLiveToken))
        return sFail(why, "the replay is damaged: bad live token");
    for (std::uint32_t& word : r.mRandom.mWords)
        word = in.U32();
    r.mRandom.mFront = static_cast<int>(in.U8());
    r.mRandom.mRear = static_cast<int>(in.U8());
    // SetState does the checking: a throwaway generator tries the two positions and is then
    // dropped, so the game's running generator is not disturbed.
    if (!CGnuRandom().SetState(r.mRandom))
        return sFail(why, "the replay is damaged: bad generator state");
    r.mWidth = in.I32();
    r.mHeight = in.I32();
    r.mScale = in.F32();
    r.mLineWidth = in.F32();
    r.mMouseSpeed = in.F32();
    r.mPadCount = static_cast<std::int32_t>(in.U8());
    r.mPlayers = static_cast<std::int32_t>(in.U8());
    r.mGame = in.U32();
    r.mEndFrame = in.U32();
    r.mEnd = static_cast<std::int32_t>(in.U8());
    r.mScore[0] = in.I32();
    r.mScore[1] = in.I32();
    r.mFinalChecksum = in.U32();
    // One test covers the fixed fields above, because mOk stays false after a failed read. It
    // comes before the range checks, so that a short body is not reported as a bad value.
    if (!in.mOk)
        return sFail(why, "the replay is damaged: its header is cut short");
    if (r.mWidth < 1 || r.mWidth > sMaxSide || r.mHeight < 1 || r.mHeight > sMaxSide)
        return sFail(why, "the replay is damaged: bad playfield size");
    // The mouse divisor may be anything the option allows, infinity too (-mousespeed 0).
    if (!sPlayableOptions(r.mScale, r.mLineWidth, r.mMouseSpeed))
        return sFail(why, "the replay is damaged: bad display options");
    // Pad count, players and end come from single bytes and cannot be negative, so for the pad
    // count and the end only the upper limit is tested.
    if (r.mPadCount > 2 || r.mPlayers < 1 || r.mPlayers > 2 || r.mGame < 1 || r.mEnd >= EREPLAYEND_COUNT)
        return sFail(why, "the replay is damaged: bad game record");
    if (r.mEndFrame > sMaxFrames)
        return sFail(why, "the replay is damaged: a game of more than " + std::to_string(sMaxFrames) + " frames");

    const std::uint32_t heldKeys = in.U8();
    if (heldKeys > sMaxHeldKeys)
        return sFail(why, "the replay is damaged: bad held input");
    for (std::uint32_t i = 0; i < heldKeys && in.mOk; ++i)
        r.mHeldKeys.push_back(in.U16());
    const std::uint32_t heldButtons = in.U8();
    if (heldButtons > sMaxHeldButtons)
        return sFail(why, "the replay is damaged: bad held input");
    for (std::uint32_t i = 0; i < heldButtons && in.mOk; ++i)
        r.mHeldButtons.push_back(in.U8());
    r.mHeldPads = in.U16();
    if (!in.mOk)
        return sFail(why, "the replay is damaged: its header is cut short");
    // Each held once, in rising order: one encoding per state.
    for (const std::vector<std::uint32_t>* held : {&r.mHeldKeys, &r.mHeldButtons})
    {
        for (std::size_t i = 1; i < held->size(); ++i)
        {
            if ((*held)[i] <= (*held)[i - 1])
                return sFail(why, "the replay is damaged: bad held input");
        }
    }
    // Bits above the two pads' keys belong to no key. They would stay held for good, since no pad
    // input can name them.
    if (r.mHeldPads >> (2 * SInputState::sPadKeys) != 0)
        return sFail(why, "the replay is damaged: bad held input");

    // The number of inputs and their unpacked size bound each other: 10 inputs must take 10 to 160
    // bytes. The product is formed in 64 bits, so a huge count cannot wrap past the test.
    const std::uint32_t events = in.Var();
    const std::uint32_t startSize = in.Var();
    const std::uint32_t plainSize = in.Var();
    const std::uint32_t packedSize = in.Var();
    if (!in.mOk)
        return sFail(why, "the replay is damaged: its inputs are cut short");
    // Checked before anything is inflated or held: each input takes 1 to 16 bytes.
    if (events > plainSize || plainSize > sMaxBytesPerInput * events)
        return sFail(why, "the replay is damaged: bad input count");
    // The caps come before sInflate, which sets aside room for the stated size whatever the stream
    // really holds.
    if (startSize > sMaxStartBytes || plainSize > sMaxInputBytes)
        return sFail(why, "the replay is damaged: its start and inputs would take more than their caps");
    if (packedSize > in.Left())
        return sFail(why, "the replay is damaged: its inputs are cut short");
    std::string plain;
    if (!sInflate(in.Here(), packedSize, startSize + plainSize, &plain))
        return sFail(why, "the replay is damaged: its inputs do not inflate to their stated size");
    in.Skip(packedSize);
    r.mStart = plain.substr(0, startSize);
    // The reader sees only the inputs' part of the block, so AtEnd in sDecodeInputs tells whether
    // the stated count used up exactly those bytes.
    CByteReader inputs(reinterpret_cast<const unsigned char*>(plain.data()) + startSize, plainSize);
    SInputState state = r.HeldAtStart();
    if (!sDecodeInputs(inputs, events, r.mEndFrame, &state, &r.mEvents, why))
        return false;
    const std::uint32_t sums = in.Var();
    if (!in.mOk)
        return sFail(why, "the replay is damaged: bad checksum count");
    // There is one sum for each full sChecksumPeriod frames, and none for a game shorter than
    // that. Dividing the bytes left by 4 avoids the overflow that sums * 4 could have, and bounds
    // the reserve below.
    if (sums != r.mEndFrame / sChecksumPeriod || sums > in.Left() / 4)
        return sFail(why, "the replay is damaged: bad checksum count");
    r.mChecksums.reserve(sums);
    for (std::uint32_t i = 0; i < sums; ++i)
        r.mChecksums.push_back(in.U32());
    // The sums are the last part of the body, so bytes left over here mean that the counts and the
    // data do not agree.
    if (!in.mOk || !in.AtEnd())
        return sFail(why, "the replay is damaged: bad checksum list");
    *replay = std::move(r);
    return true;
}
