#include "support/CReplayFile.h"

#include <cmath>
#include <cstring>

// The layout is described in docs/REPLAY.md; every number is little-endian.
static const char sMagic[8] = {'Q', 'X', 'R', 'E', 'P', 'L', 'A', 'Y'};
static const std::size_t sHeadSize = 8 + 4 + 4 + 4;
static const std::size_t sMaxVersionText = 32;
static const int sMaxSide = 16384;
static const int sMaxKey = 65535;
static const std::uint32_t sDownFlag = 8;
// Gaps from 0 to 14 frames fit in an input's first byte; 15 says a number follows.
static const std::uint32_t sLongGap = 15;

// CRC-32 (the zlib polynomial), over the body.
static std::uint32_t sCrc32(const unsigned char* data, std::size_t size)
{
    static std::uint32_t sTable[256];
    static bool sReady = false;
    if (!sReady)
    {
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            sTable[i] = c;
        }
        sReady = true;
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = sTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

namespace
{
class CWriter
{
public:
    void U8(std::uint32_t v) { mBytes.push_back(static_cast<char>(v & 0xFF)); }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            U8(v >> (8 * i));
    }
    void F32(float f)
    {
        std::uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Var(std::uint32_t v)
    {
        while (v >= 0x80)
        {
            U8((v & 0x7F) | 0x80);
            v >>= 7;
        }
        U8(v);
    }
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
        return static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1)));
    }
    bool AtEnd() const { return mPos == mSize; }
    std::size_t Left() const { return mSize - mPos; }
    bool mOk = true;

private:
    const unsigned char* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};
} // namespace

std::string SReplay::Encode() const
{
    CWriter body;
    const std::string version = mVersion.substr(0, sMaxVersionText);
    body.U8(static_cast<std::uint32_t>(version.size()));
    for (char c : version)
        body.U8(static_cast<unsigned char>(c));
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
    body.Var(static_cast<std::uint32_t>(mEvents.size()));
    std::uint32_t frame = 0;
    for (const SReplayEvent& event : mEvents)
    {
        // Most inputs follow the last within 15 frames: the gap shares the kind's byte.
        const std::uint32_t delta = event.mFrame - frame;
        frame = event.mFrame;
        const std::uint32_t gap = (delta < sLongGap ? delta : sLongGap) << 4;
        bool down = event.mB != 0;
        if (event.mKind == EREPLAYEVENT_PADKEY)
            down = (event.mB & 1) != 0;
        const int kind = event.mKind >= 0 && event.mKind < EREPLAYEVENT_COUNT ? event.mKind : EREPLAYEVENT_PADRELEASE;
        if (kind == EREPLAYEVENT_MOUSEREL || kind == EREPLAYEVENT_PADRELEASE)
            down = false;
        body.U8(gap | static_cast<std::uint32_t>(kind) | (down ? sDownFlag : 0));
        if (delta >= sLongGap)
            body.Var(delta - sLongGap);
        switch (kind)
        {
        case EREPLAYEVENT_KEY:
            body.Var(static_cast<std::uint32_t>(event.mA));
            break;
        case EREPLAYEVENT_MOUSEREL:
            body.Signed(event.mA);
            body.Signed(event.mB);
            break;
        case EREPLAYEVENT_MOUSEBUTTON:
            body.U8(static_cast<std::uint32_t>(event.mA));
            break;
        case EREPLAYEVENT_PADKEY:
            body.U8(static_cast<std::uint32_t>(event.mA));
            body.U8(static_cast<std::uint32_t>(event.mB >> 1));
            break;
        default:
            break;
        }
    }
    body.Var(static_cast<std::uint32_t>(mChecksums.size()));
    for (std::uint32_t sum : mChecksums)
        body.U32(sum);

    CWriter file;
    for (char c : sMagic)
        file.U8(static_cast<unsigned char>(c));
    file.U32(sFormatVersion);
    file.U32(static_cast<std::uint32_t>(body.mBytes.size()));
    file.U32(sCrc32(reinterpret_cast<const unsigned char*>(body.mBytes.data()), body.mBytes.size()));
    return file.mBytes + body.mBytes;
}

static bool sFail(std::string* why, const std::string& text)
{
    *why = text;
    return false;
}

bool SReplay::Decode(const std::string& bytes, SReplay* replay, std::string* why)
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < sizeof(sMagic) || std::memcmp(data, sMagic, sizeof(sMagic)) != 0)
        return sFail(why, "not a QUORIX replay");
    if (bytes.size() < sHeadSize)
        return sFail(why, "the replay is cut short");
    CReader head(data + sizeof(sMagic), sHeadSize - sizeof(sMagic));
    const std::uint32_t format = head.U32();
    const std::uint32_t length = head.U32();
    const std::uint32_t crc = head.U32();
    if (format == 0 || format > sFormatVersion)
        return sFail(why, "the replay has format " + std::to_string(format) + "; this program reads format " +
                              std::to_string(sFormatVersion) + " and older");
    if (bytes.size() - sHeadSize < length)
        return sFail(why, "the replay is cut short");
    if (bytes.size() - sHeadSize > length)
        return sFail(why, "the replay is damaged: bytes after its end");
    const unsigned char* body = data + sHeadSize;
    if (sCrc32(body, length) != crc)
        return sFail(why, "the replay is damaged: its checksum does not match");

    // The checksum only proves the bytes are as written: every value is still checked.
    CReader in(body, length);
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
    if (!in.mOk)
        return sFail(why, "the replay is damaged: its header is cut short");
    if (r.mWidth < 1 || r.mWidth > sMaxSide || r.mHeight < 1 || r.mHeight > sMaxSide)
        return sFail(why, "the replay is damaged: bad playfield size");
    // The mouse divisor may be anything the option allows, infinity too (-mousespeed 0).
    if (!std::isfinite(r.mScale) || !std::isfinite(r.mLineWidth) || std::isnan(r.mMouseSpeed))
        return sFail(why, "the replay is damaged: bad display options");
    if (r.mPadCount > 2 || r.mPlayers < 1 || r.mPlayers > 2 || r.mGame < 1 || r.mEnd >= EREPLAYEND_COUNT ||
        r.mStartFrame > r.mEndFrame)
        return sFail(why, "the replay is damaged: bad game record");

    const std::uint32_t events = in.Var();
    // Each event takes at least one byte: no count can promise more than is there.
    if (!in.mOk || events > in.Left())
        return sFail(why, "the replay is damaged: bad event count");
    r.mEvents.reserve(events);
    std::uint32_t frame = 0;
    for (std::uint32_t i = 0; i < events && in.mOk; ++i)
    {
        SReplayEvent event;
        const std::uint32_t kind = in.U8();
        std::uint32_t delta = kind >> 4;
        if (delta == sLongGap)
        {
            const std::uint32_t more = in.Var();
            if (more > 0xFFFFFFFFu - sLongGap)
                return sFail(why, "the replay is damaged: an input after the game's end");
            delta += more;
        }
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
            const std::uint32_t key = in.Var();
            if (key > static_cast<std::uint32_t>(sMaxKey))
                return sFail(why, "the replay is damaged: bad key");
            event.mA = static_cast<std::int32_t>(key);
            event.mB = down ? 1 : 0;
        }
            break;
        case EREPLAYEVENT_MOUSEREL:
            if (down)
                return sFail(why, "the replay is damaged: bad input kind");
            event.mA = in.Signed();
            event.mB = in.Signed();
            break;
        case EREPLAYEVENT_MOUSEBUTTON:
            event.mA = static_cast<std::int32_t>(in.U8());
            event.mB = down ? 1 : 0;
            break;
        case EREPLAYEVENT_PADKEY:
            event.mA = static_cast<std::int32_t>(in.U8());
            event.mB = static_cast<std::int32_t>(in.U8());
            if (event.mA > 1 || event.mB > 6)
                return sFail(why, "the replay is damaged: bad pad input");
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
    const std::uint32_t sums = in.Var();
    if (!in.mOk)
        return sFail(why, "the replay is damaged: its inputs are cut short");
    if (sums != r.mEndFrame / sChecksumPeriod || sums > in.Left() / 4)
        return sFail(why, "the replay is damaged: bad checksum count");
    r.mChecksums.reserve(sums);
    for (std::uint32_t i = 0; i < sums; ++i)
        r.mChecksums.push_back(in.U32());
    if (!in.mOk || !in.AtEnd())
        return sFail(why, "the replay is damaged: bad checksum list");
    *replay = std::move(r);
    return true;
}
