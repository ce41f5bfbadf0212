/*
 * Turns an SReplay into bytes and back. Encode writes the game record, the deflated inputs and the
 * checksums into a body, then puts a head with the body's length and CRC in front. Decode checks
 * the head first and then reads the body in the order Encode wrote it, so a change of field, width
 * or order on one side needs the same change on the other. Decode fills a local replay and hands
 * it over only when every check has passed; a refused file leaves *replay untouched and a reason
 * in *why.
 */
#include "support/CReplayFile.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <zlib.h>

// The layout is described in docs/REPLAY.md; every number is little-endian.
static const char sMagic[8] = {'Q', 'X', 'R', 'E', 'P', 'L', 'A', 'Y'};
// The magic, format version, body length and body CRC, 20 bytes in all.
static const std::size_t sHeadSize = 8 + 4 + 4 + 4;
static const std::size_t sMaxVersionText = 32;
static const int sMaxSide = 16384;
static const int sMaxKey = 65535;
// Bit 3 of an input's first byte, just above the three bits of its kind and below the four of its
// gap.
static const std::uint32_t sDownFlag = 8;
// Gaps from 0 to 14 frames fit in an input's first byte; 15 says a number follows.
static const std::uint32_t sLongGap = 15;
// An input takes 1 to 16 bytes before deflating: its first byte, a gap of up
// to 5 and two signed numbers of up to 5 each.
static const std::uint64_t sMaxInputBytes = 16;
// NOTE: the inputs inflate to at most 64 MiB, what the loader takes of a whole
// file: a small file can never make the reader hold more than a large one could.
static const std::uint32_t sMaxInflated = 64u << 20;

// CRC-32 (zlib's), over the body.
static std::uint32_t sCrc32(const unsigned char* data, std::size_t size)
{
    // The inner call with Z_NULL gives zlib's starting value. crc32_z takes a size_t length, so
    // the size needs no narrowing.
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, Z_NULL, 0), data, size));
}

namespace
{
class CWriter
{
public:
    // Keeps only the low 8 bits, so callers must pass values that fit a byte where nothing may be
    // lost.
    void U8(std::uint32_t v) { mBytes.push_back(static_cast<char>(v & 0xFF)); }
    void U32(std::uint32_t v)
    {
        // Shifting puts the low byte first whatever the machine's own byte order is.
        for (int i = 0; i < 4; ++i)
            U8(v >> (8 * i));
    }
    void F32(float f)
    {
        std::uint32_t v = 0;
        // Copies the bit pattern, so a float comes back exactly, infinity included.
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Var(std::uint32_t v)
    {
        // Seven bits a byte, lowest first, with the top bit saying that more follow: 300 is
        // written as AC 02 in hex.
        while (v >= 0x80)
        {
            U8((v & 0x7F) | 0x80);
            v >>= 7;
        }
        U8(v);
    }
    // Folds the sign into the lowest bit so that small changes either way stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3, and -64 to 63 take one byte.
    void Signed(std::int32_t v) { Var((static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31)); }
    std::string mBytes;
};

// Reads from a byte range; after the first read past its end or bad value
// every read gives 0 and mOk stays false.
class CReader
{
public:
    CReader(const unsigned char* data, std::size_t size) : mData(data), mSize(size) {}
    std::uint32_t U8()
    {
        if (mPos >= mSize)
        {
            // Nothing sets mOk back to true, so a caller can read many fields and test it once
            // afterwards.
            mOk = false;
            return 0;
        }
        return mData[mPos++];
    }
    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= U8() << (8 * i);
        return v;
    }
    float F32()
    {
        const std::uint32_t v = U32();
        float f = 0.0f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    std::uint32_t Var()
    {
        std::uint32_t v = 0;
        // Five bytes of seven bits cover 32 bits; the fifth may hold only the top four. The bytes
        // 80 00 are refused as a longer way to write 0.
        for (int shift = 0; shift < 35; shift += 7)
        {
            const std::uint32_t byte = U8();
            // One encoding per value: no bits past 32, no empty last byte.
            if ((shift == 28 && byte > 0x0F) || (shift > 0 && byte == 0))
                mOk = false;
            v |= (byte & 0x7F) << shift;
            if ((byte & 0x80) == 0 || !mOk)
                return mOk ? v : 0;
        }
        mOk = false;
        return 0;
    }
    std::int32_t Signed()
    {
        const std::uint32_t v = Var();
        // Undoes the writer's folding: 3 is 1 with all bits flipped, which is -2.
        return static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1)));
    }
    bool AtEnd() const { return mPos == mSize; }
    const unsigned char* Here() const { return mData + mPos; }
    // Passes over n bytes the caller has read by Here().
    void Skip(std::size_t n) { mPos += n < Left() ? n : Left(); }
    // Cannot wrap: U8 stops at mSize and Skip is held to what is left, so mPos does not pass it.
    std::size_t Left() const { return mSize - mPos; }
    bool mOk = true;

private:
    const unsigned char* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};
} // namespace

// A mouse motion is kept as its change from the one before, modulo 2^32 so
// that every pair of numbers has one change and back.
static std::int32_t sChange(std::int32_t from, std::int32_t to)
{
    // Subtracted as unsigned numbers because signed overflow is undefined. sApply with the same
    // from gives to back.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

static std::int32_t sApply(std::int32_t from, std::int32_t change)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(from) + static_cast<std::uint32_t>(change));
}

// Raw deflate (no zlib wrapper: the body's CRC already guards the bytes).
static std::string sDeflate(const std::string& plain)
{
    // The zeroed allocator fields make zlib use its own memory functions.
    z_stream stream = {};
    // zlib's default level: ten minutes of mouse motion pack in about 14 ms when
    // the game ends; the best level takes four times that for 3 % less.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    // deflateBound gives the most the packed data can take, so the single deflate call below has
    // room to finish. The spare bytes are cut off afterwards.
    std::string packed(deflateBound(&stream, static_cast<uLong>(plain.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? packed : std::string();
}

// Inflates exactly size bytes from packed into *plain; false when the stream
// is bad, gives more or fewer bytes, or does not end with the packed bytes.
static bool sInflate(const unsigned char* packed, std::size_t packedSize, std::uint32_t size, std::vector<unsigned char>* plain)
{
    z_stream stream = {};
    // The negative window size means raw deflate and must match the one in sDeflate.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    // One byte more than promised: a stream that fills it says more than it should.
    plain->assign(static_cast<std::size_t>(size) + 1, 0);
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = static_cast<uInt>(packedSize);
    stream.next_out = plain->data();
    stream.avail_out = static_cast<uInt>(plain->size());
    const int status = inflate(&stream, Z_FINISH);
    // For a stated size of 100 the buffer has 101 bytes: a longer stream fills the last one and
    // total_out is no longer 100, a shorter one stops below it. Input left over means extra bytes
    // behind the stream.
    const bool whole = status == Z_STREAM_END && stream.total_out == size && stream.avail_in == 0;
    inflateEnd(&stream);
    plain->resize(size);
    return whole;
}

std::string SReplay::Encode() const
{
    CWriter body;
    // Cut to the length Decode accepts; a longer text would make the whole replay unreadable.
    const std::string version = mVersion.substr(0, sMaxVersionText);
    body.U8(static_cast<std::uint32_t>(version.size()));
    for (char c : version)
        body.U8(static_cast<unsigned char>(c));
    // The ring words and both positions go together, since Decode hands them to
    // CGnuRandom::SetState as one state.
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
    body.U32(mStartFrame);
    body.U32(mEndFrame);
    body.U8(static_cast<std::uint32_t>(mEnd));
    body.U32(static_cast<std::uint32_t>(mScore[0]));
    body.U32(static_cast<std::uint32_t>(mScore[1]));
    body.U32(mFinalChecksum);
    // Inputs go into a writer of their own because they are deflated as one block and their plain
    // size is stored before them.
    CWriter inputs;
    std::uint32_t frame = 0;
    // Both sides must start from 0, 0, or every motion after the first would be off as well.
    std::int32_t motion[2] = {0, 0};
    // Events must be in order of frame, since only the gap from the one before is kept. Several on
    // one frame are fine and have gap 0.
    for (const SReplayEvent& event : mEvents)
    {
        // Most inputs follow the last within 15 frames: the gap shares the kind's byte.
        const std::uint32_t delta = event.mFrame - frame;
        frame = event.mFrame;
        const std::uint32_t gap = (delta < sLongGap ? delta : sLongGap) << 4;
        bool down = event.mB != 0;
        // A pad key's mB holds the down state in its lowest bit and the key number above it.
        if (event.mKind == EREPLAYEVENT_PADKEY)
            down = (event.mB & 1) != 0;
        // An unknown kind is written as a pad release, which carries no data, so the stream stays
        // readable.
        const int kind = event.mKind >= 0 && event.mKind < EREPLAYEVENT_COUNT ? event.mKind : EREPLAYEVENT_PADRELEASE;
        // Decode refuses the down flag on these two kinds, so it is cleared whatever mB holds.
        if (kind == EREPLAYEVENT_MOUSEREL || kind == EREPLAYEVENT_PADRELEASE)
            down = false;
        // Gap in the top four bits, down flag in bit 3, kind in the low three: a gap of 2 with the
        // key down adds 28 hex to the kind.
        inputs.U8(gap | static_cast<std::uint32_t>(kind) | (down ? sDownFlag : 0));
        // A gap of 14 needs no number, 15 is followed by 0 and 20 by 5.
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
            // Motions of 10 and then 12 are stored as 10 and 2. The motion kept for the next
            // change is the full value, not the change.
            inputs.Signed(sChange(motion[1], event.mB));
            motion[0] = event.mA;
            motion[1] = event.mB;
            break;
        case EREPLAYEVENT_MOUSEBUTTON:
            inputs.U8(static_cast<std::uint32_t>(event.mA));
            break;
        case EREPLAYEVENT_PADKEY:
            inputs.U8(static_cast<std::uint32_t>(event.mA));
            // The lowest bit already went into the down flag, so only the key number is written.
            inputs.U8(static_cast<std::uint32_t>(event.mB >> 1));
            break;
        default:
            break;
        }
    }
    const std::string packed = sDeflate(inputs.mBytes);
    // The three counts come before the packed bytes so that Decode can check them before it takes
    // any memory for the inputs.
    body.Var(static_cast<std::uint32_t>(mEvents.size()));
    body.Var(static_cast<std::uint32_t>(inputs.mBytes.size()));
    body.Var(static_cast<std::uint32_t>(packed.size()));
    body.mBytes += packed;
    body.Var(static_cast<std::uint32_t>(mChecksums.size()));
    for (std::uint32_t sum : mChecksums)
        body.U32(sum);

    // The head is built last because it needs the finished body's length and CRC.
    CWriter file;
    for (char c : sMagic)
        file.U8(static_cast<unsigned char>(c));
    file.U32(sFormatVersion);
    file.U32(static_cast<std::uint32_t>(body.mBytes.size()));
    file.U32(sCrc32(reinterpret_cast<const unsigned char*>(body.mBytes.data()), body.mBytes.size()));
    return file.mBytes + body.mBytes;
}

// Returns false so that a check can set the reason and leave Decode in one statement; why must not
// be null.
static bool sFail(std::string* why, const std::string& text)
{
    *why = text;
    return false;
}

bool SReplay::Decode(const std::string& bytes, SReplay* replay, std::string* why)
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The size is tested first so that the comparison stays inside the bytes. Less than a whole
    // magic counts as no replay, a magic with an incomplete head as one cut short.
    if (bytes.size() < sizeof(sMagic) || std::memcmp(data, sMagic, sizeof(sMagic)) != 0)
        return sFail(why, "not a QUORIX replay");
    if (bytes.size() < sHeadSize)
        return sFail(why, "the replay is cut short");
    CReader head(data + sizeof(sMagic), sHeadSize - sizeof(sMagic));
    const std::uint32_t format = head.U32();
    const std::uint32_t length = head.U32();
    const std::uint32_t crc = head.U32();
    // Tested before the length and CRC, so a replay of a newer format gets this message instead of
    // being called damaged.
    if (format == 0 || format > sFormatVersion)
        return sFail(why, "the replay has format " + std::to_string(format) + "; this program reads format " +
                              std::to_string(sFormatVersion) + " and older");
    // The subtraction cannot wrap, since fewer than sHeadSize bytes were refused above.
    if (bytes.size() - sHeadSize < length)
        return sFail(why, "the replay is cut short");
    if (bytes.size() - sHeadSize > length)
        return sFail(why, "the replay is damaged: bytes after its end");
    const unsigned char* body = data + sHeadSize;
    if (sCrc32(body, length) != crc)
        return sFail(why, "the replay is damaged: its checksum does not match");

    // The checksum only proves the bytes are as written: every value is still checked.
    CReader in(body, length);
    // Filled here and moved to *replay at the very end, so no return in between leaves the caller
    // half a replay.
    SReplay r;
    const std::uint32_t versionSize = in.U8();
    if (versionSize > sMaxVersionText || versionSize > in.Left())
        return sFail(why, "the replay is damaged: bad version text");
    for (std::uint32_t i = 0; i < versionSize; ++i)
        r.mVersion.push_back(static_cast<char>(in.U8()));
    for (std::uint32_t& word : r.mRandom.mWords)
        word = in.U32();
    r.mRandom.mFront = static_cast<int>(in.U8());
    r.mRandom.mRear = static_cast<int>(in.U8());
    // A throwaway generator does the check, so the rule for valid positions stays in CGnuRandom
    // and the running game's generator is not touched.
    if (!CGnuRandom().SetState(r.mRandom))
        return sFail(why, "the replay is damaged: bad generator state");
    r.mWidth = static_cast<std::int32_t>(in.U32());
    r.mHeight = static_cast<std::int32_t>(in.U32());
    r.mScale = in.F32();
    r.mLineWidth = in.F32();
    r.mMouseSpeed = in.F32();
    r.mPadCount = static_cast<std::int32_t>(in.U8());
    r.mPlayers = static_cast<std::int32_t>(in.U8());
    r.mGame = in.U32();
    r.mStartFrame = in.U32();
    r.mEndFrame = in.U32();
    r.mEnd = static_cast<std::int32_t>(in.U8());
    r.mScore[0] = static_cast<std::int32_t>(in.U32());
    r.mScore[1] = static_cast<std::int32_t>(in.U32());
    r.mFinalChecksum = in.U32();
    // One test covers every field above, because the reader remembers a read past the end.
    if (!in.mOk)
        return sFail(why, "the replay is damaged: its header is cut short");
    // The sizes were read as unsigned numbers; one too large for an int32 turns negative and fails
    // the lower bound.
    if (r.mWidth < 1 || r.mWidth > sMaxSide || r.mHeight < 1 || r.mHeight > sMaxSide)
        return sFail(why, "the replay is damaged: bad playfield size");
    // The mouse divisor may be anything the option allows, infinity too (-mousespeed 0).
    if (!std::isfinite(r.mScale) || !std::isfinite(r.mLineWidth) || std::isnan(r.mMouseSpeed))
        return sFail(why, "the replay is damaged: bad display options");
    // The pad count and the end kind come from single bytes and cannot be negative, so only their
    // upper limits are tested.
    if (r.mPadCount > 2 || r.mPlayers < 1 || r.mPlayers > 2 || r.mGame < 1 || r.mEnd >= EREPLAYEND_COUNT ||
        r.mStartFrame > r.mEndFrame)
        return sFail(why, "the replay is damaged: bad game record");

    const std::uint32_t events = in.Var();
    const std::uint32_t plainSize = in.Var();
    const std::uint32_t packedSize = in.Var();
    if (!in.mOk)
        return sFail(why, "the replay is damaged: its inputs are cut short");
    // Checked before anything is inflated or held: each input takes 1 to 16 bytes.
    if (events > plainSize || plainSize > sMaxInputBytes * events)
        return sFail(why, "the replay is damaged: bad input count");
    if (plainSize > sMaxInflated)
        return sFail(why, "the replay is damaged: its inputs would inflate past 64 MiB");
    // Must come before sInflate, which reads packedSize bytes without knowing where the body ends.
    if (packedSize > in.Left())
        return sFail(why, "the replay is damaged: its inputs are cut short");
    std::vector<unsigned char> plain;
    if (!sInflate(in.Here(), packedSize, plainSize, &plain))
        return sFail(why, "the replay is damaged: its inputs do not inflate to their stated size");
    // sInflate read the bytes through Here(), which does not move the reader on.
    in.Skip(packedSize);
    CReader inputs(plain.data(), plain.size());
    r.mEvents.reserve(events);
    std::uint32_t frame = 0;
    std::int32_t motion[2] = {0, 0};
    // A failed read ends the loop, so a short stream is not padded with made-up inputs; the test
    // after the loop then refuses the replay.
    for (std::uint32_t i = 0; i < events && inputs.mOk; ++i)
    {
        SReplayEvent event;
        const std::uint32_t kind = inputs.U8();
        std::uint32_t delta = kind >> 4;
        if (delta == sLongGap)
        {
            const std::uint32_t more = inputs.Var();
            // Keeps the addition below from wrapping past 32 bits to a small gap.
            if (more > 0xFFFFFFFFu - sLongGap)
                return sFail(why, "the replay is damaged: an input after the game's end");
            delta += more;
        }
        // frame stays at or below mEndFrame on each pass, so the subtraction cannot wrap. An input
        // on the end frame itself is allowed.
        if (delta > r.mEndFrame - frame)
            return sFail(why, "the replay is damaged: an input after the game's end");
        frame += delta;
        event.mFrame = frame;
        const bool down = (kind & sDownFlag) != 0;
        event.mKind = static_cast<int>(kind & 7);
        switch (event.mKind)
        {
        case EREPLAYEVENT_KEY:
        {
            const std::uint32_t key = inputs.Var();
            if (key > static_cast<std::uint32_t>(sMaxKey))
                return sFail(why, "the replay is damaged: bad key");
            event.mA = static_cast<std::int32_t>(key);
            event.mB = down ? 1 : 0;
        }
            break;
        case EREPLAYEVENT_MOUSEREL:
            if (down)
                return sFail(why, "the replay is damaged: bad input kind");
            // The changes must be read in the order they were written, mA's before mB's.
            event.mA = sApply(motion[0], inputs.Signed());
            event.mB = sApply(motion[1], inputs.Signed());
            motion[0] = event.mA;
            motion[1] = event.mB;
            break;
        case EREPLAYEVENT_MOUSEBUTTON:
            event.mA = static_cast<std::int32_t>(inputs.U8());
            event.mB = down ? 1 : 0;
            break;
        case EREPLAYEVENT_PADKEY:
            event.mA = static_cast<std::int32_t>(inputs.U8());
            event.mB = static_cast<std::int32_t>(inputs.U8());
            if (event.mA > 1 || event.mB > 6)
                return sFail(why, "the replay is damaged: bad pad input");
            // Puts the down state back in the lowest bit: key 3 held down gives 7, and the highest
            // key, 6, gives 13.
            event.mB = event.mB * 2 + (down ? 1 : 0);
            break;
        case EREPLAYEVENT_PADRELEASE:
            if (down)
                return sFail(why, "the replay is damaged: bad input kind");
            break;
        default:
            return sFail(why, "the replay is damaged: bad input kind");
        }
        r.mEvents.push_back(event);
    }
    // Tested before the leftover bytes, so a truncated input gets the message that fits it.
    if (!inputs.mOk)
        return sFail(why, "the replay is damaged: its inputs are cut short");
    if (!inputs.AtEnd())
        return sFail(why, "the replay is damaged: bytes after its last input");
    const std::uint32_t sums = in.Var();
    if (!in.mOk)
        return sFail(why, "the replay is damaged: bad checksum count");
    // The end frame fixes the count, one checksum for each full period, so a game shorter than one
    // period has none. The second test makes sure four bytes for each are there before memory is
    // reserved.
    if (sums != r.mEndFrame / sChecksumPeriod || sums > in.Left() / 4)
        return sFail(why, "the replay is damaged: bad checksum count");
    r.mChecksums.reserve(sums);
    for (std::uint32_t i = 0; i < sums; ++i)
        r.mChecksums.push_back(in.U32());
    // The body must end with the last checksum, so extra bytes are refused even when the CRC
    // covers them.
    if (!in.mOk || !in.AtEnd())
        return sFail(why, "the replay is damaged: bad checksum list");
    *replay = std::move(r);
    return true;
}
