// The game's whole state as bytes: what a replay starts its game from. Written
// as the game starts, read (trusting no byte) before a replay plays.
#include <cmath>
#include <vector>

#include "game/CSdlQuorix.h"
#include "support/CByteCoder.h"
#include "units/CBaitUnit.h"
#include "units/CEnemyUnit.h"
#include "units/CExplosion.h"
#include "units/CVectorShot.h"

namespace
{
// Counts no game reaches: enemies come some forty a wave, bait ten, a shot
// leaves the field within a second or so, a debris cloud burns out in four.
const std::uint32_t sMaxUnits = 4096;
const std::uint32_t sMaxBaits = 10;
const std::uint32_t sMaxClouds = 1024;
const std::uint32_t sMaxRays = 64;
const std::uint32_t sMaxParticles = 255 * 5;
const std::uint32_t sMaxScraps = 20 * 5;
// Every float of a state lies well within these (the field is at most 16384
// pixels a side, enemies wait on an ellipse 1.5 times its size, nothing moves
// faster than a shot), every counter within the last: bounded so, nothing the
// game computes from them in an hour of frames leaves the ranges it converts.
const float sMaxPosition = 1.0e5f;
const float sMaxAngle = 1.0e4f;
const float sMaxSpeed = 1.0e3f;
const float sMaxFloat = 1.0e4f;
const std::int32_t sMaxInt = 100000000;

// Lays out a state as a bare run of values with no names or tags, so the order of calls in
// SaveState is the format. CStateReader has to read the same kinds of value in the same order; a
// field added to one side alone shifts everything behind it.
class CStateWriter : public CByteWriter
{
public:
    explicit CStateWriter(const std::list<CVectorShape*>& shapes) : mShapes(shapes.begin(), shapes.end()) {}
    // 0 for none, else its place in the shape file from 1.
    void Shape(const CVectorShape* shape)
    {
        // Stays 0 for a null pointer and equally for a shape that is not in the list. The third
        // shape is written as 3.
        std::uint32_t index = 0;
        for (std::size_t i = 0; i < mShapes.size(); ++i)
        {
            if (mShapes[i] == shape)
                index = static_cast<std::uint32_t>(i + 1);
        }
        Var(index);
    }
    // Negative numbers travel as their unsigned counterpart: -1 goes out as 4294967295.
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void Vec(const CVector2<float>& v)
    {
        F32(v.x);
        F32(v.y);
    }
    // The part common to every kind of unit. CStateReader::Unit mirrors it field by field, and
    // what is special to a kind follows after it.
    void Unit(const CVectorUnit& unit)
    {
        Shape(unit.mShape);
        const SShapeParams& p = unit.mParams;
        for (float f : {p.mX, p.mY, p.mCenterX, p.mCenterY, p.mRotation, p.mSin, p.mCos, p.mScale})
            F32(f);
        I32(unit.mStatus);
        I32(unit.mSavedStatus);
        Vec(unit.mVelocity);
        F32(unit.mSpeed);
    }
    std::vector<const CVectorShape*> mShapes;
};

// Failure is sticky: a value out of range clears mOk, but reading goes on and the bad value is
// still returned. Callers therefore test mOk before they allocate or loop by what they read, and
// RestoreState gives its verdict at the end.
class CStateReader : public CByteReader
{
public:
    CStateReader(const std::string& bytes, const std::list<CVectorShape*>& shapes)
        : CByteReader(bytes), mShapes(shapes.begin(), shapes.end())
    {
    }
    // A float within limit either side of 0 (a NaN is not).
    float Float(float limit = sMaxFloat)
    {
        // The test is negated on purpose. Every comparison with a NaN is false, so asking for f >
        // limit would let one through.
        const float f = F32();
        if (!(std::fabs(f) <= limit))
            mOk = false;
        return f;
    }
    std::int32_t Int(std::int32_t low = -sMaxInt, std::int32_t high = sMaxInt)
    {
        const std::int32_t v = I32();
        if (v < low || v > high)
            mOk = false;
        return v;
    }
    CVector2<float> Vec(float limit)
    {
        // Read in a statement of its own because C++ does not fix the order in which arguments are
        // evaluated; with both reads inside the call, x and y could change places.
        const float x = Float(limit);
        return CVector2<float>(x, Float(limit));
    }
    // A count of at most max.
    std::uint32_t Count(std::uint32_t max)
    {
        const std::uint32_t n = Var();
        if (n > max)
            mOk = false;
        // Gives 0 after this or any earlier failure, so an allocation or loop sized by it does
        // nothing on damaged bytes. With a max of 4096, a count of 5000 clears mOk and comes back
        // as 0.
        return mOk ? n : 0;
    }
    CVectorShape* Shape()
    {
        const std::uint32_t index = Var();
        // Places start at 1, so an index equal to the size is still good: of three shapes, 3 names
        // the last one and 4 is refused.
        if (index > mShapes.size())
        {
            mOk = false;
            return nullptr;
        }
        return index == 0 ? nullptr : mShapes[index - 1];
    }
    // Enemies and bait are refused without a shape; players, shots and explosions may come with
    // none.
    void Unit(CVectorUnit* unit, bool needsShape)
    {
        unit->mShape = Shape();
        if (needsShape && unit->mShape == nullptr)
            mOk = false;
        SShapeParams& p = unit->mParams;
        for (float* f : {&p.mX, &p.mY, &p.mCenterX, &p.mCenterY})
            *f = Float(sMaxPosition);
        p.mRotation = Float(sMaxAngle);
        // Sine and cosine are stored beside the rotation rather than worked out from it again,
        // each within 1 either side of 0.
        p.mSin = Float(1.0f);
        p.mCos = Float(1.0f);
        p.mScale = Float(sMaxSpeed);
        unit->mStatus = Int(EUNITSTATUS_NONE, EUNITSTATUS_PLAYER_ACTIVE);
        unit->mSavedStatus = Int(EUNITSTATUS_NONE, EUNITSTATUS_PLAYER_ACTIVE);
        unit->mVelocity = Vec(sMaxSpeed);
        unit->mSpeed = Float(sMaxSpeed);
    }
    std::vector<CVectorShape*> mShapes;
};

// 0 for none, else the unit's place in the list from 1.
std::uint32_t sPlace(const CSdlQuorix::TUnitList& list, const CVectorUnit* unit)
{
    // The unit is only compared, never followed, so a pointer to one that has left the list does
    // no harm here: it is written as 0, like none.
    std::uint32_t place = 1;
    for (const CVectorUnit* u : list)
    {
        if (u == unit)
            return place;
        ++place;
    }
    return 0;
}

CVectorUnit* sAt(const CSdlQuorix::TUnitList& list, std::uint32_t place)
{
    for (CVectorUnit* u : list)
    {
        // The reverse of sPlace. Place 2 drops to 1 at the first unit and to 0 at the second,
        // which is returned. Place 0 wraps round to 4294967295 and so matches nothing, giving
        // null, as does a place past the end.
        if (--place == 0)
            return u;
    }
    return nullptr;
}
} // namespace

std::string CSdlQuorix::SaveState() const
{
    CStateWriter out(mShapes);
    // Has to stay the first byte: RestoreState looks at it before it makes its reader, to learn
    // whether shapes must be loaded. Shapes loaded and flash set give 1 + 4 = 5.
    out.U8((mShapesLoaded ? 1u : 0u) | (mStartWaiting ? 2u : 0u) | (mFlash ? 4u : 0u));
    out.U8(static_cast<std::uint32_t>(mGameState));
    for (int v : {mScore[0], mScore[1], mLevel, mGameOverCount, mLevelDelay, mGamePlayers})
        out.I32(v);
    out.F32(mLevelZoom);
    out.F32(mContext.mEnemySpeed);
    out.U8(static_cast<std::uint32_t>(mContext.mPlayerCount));
    // Pointers mean nothing in another run, so the shooter is kept as its place in mEnemies.
    out.Var(sPlace(mEnemies, mContext.mShooter));
    out.I32(mContext.mShotPause);
    out.I32(mContext.mBaitLost);
    for (const auto& ship : mHolders)
    {
        for (unsigned holders : ship)
            out.U8(holders);
    }
    for (const CPlayerUnit& player : mPlayers)
    {
        out.Unit(player);
        out.I32(player.mRespawnCount);
        out.U8((player.mTurnLeft ? 1u : 0u) | (player.mTurnRight ? 2u : 0u) | (player.mThrust ? 4u : 0u) |
               (player.mReverse ? 8u : 0u));
        out.F32(player.mTurnSpeed);
    }
    out.Var(static_cast<std::uint32_t>(mEnemies.size()));
    for (const CVectorUnit* unit : mEnemies)
    {
        // The cast is unchecked. It holds as long as each list contains a single kind of unit,
        // which is how RestoreState fills them.
        const CEnemyUnit& enemy = *static_cast<const CEnemyUnit*>(unit);
        out.U8(static_cast<std::uint32_t>(enemy.mType));
        out.Unit(enemy);
        // NOTE: mTarget is only ever set, never read: it is not kept.
        out.Vec(enemy.mTargetPos);
        // Names a bait that is written only further on, so the reader has to hold on to the number
        // until the baits exist.
        out.Var(sPlace(mBaits, enemy.mBait));
        for (int v : {enemy.mSpeedMode, enemy.mStateCount, enemy.mFrameCount, enemy.mFramePeriod, enemy.mPlayerTarget})
            out.I32(v);
        for (float f : {enemy.mTurnFactor, enemy.mSpeedFactor, enemy.mSavedTurnFactor})
            out.F32(f);
    }
    out.Var(static_cast<std::uint32_t>(mBaits.size()));
    for (const CVectorUnit* unit : mBaits)
    {
        const CBaitUnit& bait = *static_cast<const CBaitUnit*>(unit);
        out.Unit(bait);
        out.F32(bait.mPhase);
        out.F32(bait.mPhaseStep);
    }
    // Both lists share one layout and nothing marks which is which; the reader goes through them
    // in this same order.
    for (const TUnitList* list : {&mShots, &mEnemyShots})
    {
        out.Var(static_cast<std::uint32_t>(list->size()));
        for (const CVectorUnit* unit : *list)
        {
            const CVectorShot& shot = *static_cast<const CVectorShot*>(unit);
            out.Unit(shot);
            out.I32(shot.mOwner);
            for (float f : shot.mShotColor)
                out.F32(f);
        }
    }
    out.Var(static_cast<std::uint32_t>(mExplosions.size()));
    for (const CVectorUnit* unit : mExplosions)
    {
        const CExplosion& explosion = *static_cast<const CExplosion*>(unit);
        out.Unit(explosion);
        out.F32(explosion.mAngle);
        out.Var(static_cast<std::uint32_t>(explosion.mRayCount));
        for (int i = 0; i < explosion.mRayCount; ++i)
            out.Vec(explosion.mRays[i]);
        out.Var(static_cast<std::uint32_t>(explosion.mPoints.size()));
        for (const CVector2<float>& p : explosion.mPoints)
            out.Vec(p);
    }
    // A burnt-out particle is never drawn or moved again: only the living are kept.
    out.Var(static_cast<std::uint32_t>(mDebris.size()));
    for (const CDebrisUnit* cloud : mDebris)
    {
        for (float f : cloud->mColor)
            out.F32(f);
        // The count goes before the particles, so the living are counted in a pass of their own.
        // Of 100 particles with 40 alive, 40 are written, and the restored cloud has just those
        // 40, in the same order.
        std::uint32_t living = 0;
        for (int i = 0; i < cloud->mDebrisCount; ++i)
            living += cloud->mDebris[i].mLife > 0 ? 1 : 0;
        out.Var(living);
        for (int i = 0; i < cloud->mDebrisCount; ++i)
        {
            const CDebris& p = cloud->mDebris[i];
            if (p.mLife <= 0)
                continue;
            // Two vectors of 8 bytes and a life of 4 make the 20 bytes the reader reckons with for
            // each particle. A field added here changes that number too.
            out.Vec(p.mPos);
            out.Vec(p.mVel);
            out.I32(p.mLife);
        }
        living = 0;
        for (int i = 0; i < cloud->mScrapCount; ++i)
            living += cloud->mScrap[i].mLife > 0 ? 1 : 0;
        out.Var(living);
        for (int i = 0; i < cloud->mScrapCount; ++i)
        {
            const CScrap& t = cloud->mScrap[i];
            if (t.mLife <= 0)
                continue;
            // Three corners of 8 bytes, two vectors of 8 and three values of 4 make 24 + 16 + 12 =
            // 52 bytes, the size the reader checks scrap counts against. The colour is left out,
            // as the reader takes it from the cloud.
            for (const CVector2<float>& corner : t.mCorner)
                out.Vec(corner);
            out.Vec(t.mPos);
            out.Vec(t.mVel);
            out.I32(t.mLife);
            out.F32(t.mAngle);
            out.F32(t.mSpin);
        }
    }
    return out.mBytes;
}

// Overwrites the game as it reads, so after a false return the state is a mixture and must not be
// played. Only then is why written, and it must not be null.
bool CSdlQuorix::RestoreState(const std::string& bytes, std::string* why)
{
    // Shapes first: units name theirs by their place in the shape file.
    const std::uint32_t flags = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
    // An empty string counts as flags 0 and loads nothing.
    if ((flags & 1) != 0)
        LoadShapes();
    for (TUnitList* list : {&mEnemies, &mBaits, &mShots, &mEnemyShots, &mExplosions})
        ClearList(*list);
    for (CDebrisUnit* cloud : mDebris)
        delete cloud;
    mDebris.clear();

    // Made only now because the reader copies the list of shapes when it is constructed; made
    // before LoadShapes, it would miss those just loaded.
    CStateReader in(bytes, mShapes);
    // The value is already in flags; this only steps past it. Three bits are in use, so anything
    // above 7 is refused.
    in.U8();
    if (flags > 7)
        in.mOk = false;
    mShapesLoaded = (flags & 1) != 0;
    mStartWaiting = (flags & 2) != 0;
    mFlash = (flags & 4) != 0;
    mGameState = static_cast<int>(in.U8());
    if (mGameState > EGAME_PLAY)
        in.mOk = false;
    mScore[0] = in.Int();
    mScore[1] = in.Int();
    mLevel = in.Int(0);
    mGameOverCount = in.Int();
    mLevelDelay = in.Int();
    mGamePlayers = in.Int(0, 2);
    mLevelZoom = in.Float(sMaxSpeed);
    mContext.mEnemySpeed = in.Float(sMaxSpeed);
    mContext.mPlayerCount = static_cast<int>(in.U8());
    if (mContext.mPlayerCount > 2)
        in.mOk = false;
    const std::uint32_t shooter = in.Var();
    mContext.mShotPause = in.Int();
    mContext.mBaitLost = in.Int();
    for (auto& ship : mHolders)
    {
        for (unsigned& holders : ship)
        {
            holders = in.U8();
            if (holders > (EHOLDER_KEY | EHOLDER_MOUSE | EHOLDER_PAD))
                in.mOk = false;
        }
    }
    for (CPlayerUnit& player : mPlayers)
    {
        // The recorded shape place is read to keep in step with the bytes, and range-checked, but
        // the player then gets back the shape it had before.
        CVectorShape* const shape = player.mShape;
        in.Unit(&player, false);
        player.mShape = shape;
        player.mRespawnCount = in.Int();
        const std::uint32_t keys = in.U8();
        if (keys > 15)
            in.mOk = false;
        player.mTurnLeft = (keys & 1) != 0;
        player.mTurnRight = (keys & 2) != 0;
        player.mThrust = (keys & 4) != 0;
        player.mReverse = (keys & 8) != 0;
        player.mTurnSpeed = in.Float(sMaxSpeed);
    }
    // Before the shapes are read no unit exists.
    const std::uint32_t limit = mShapesLoaded ? 1 : 0;
    // One bait place for each enemy, in list order, kept until the baits have been read.
    std::vector<std::uint32_t> baitOf;
    // Without shapes the limit is 0, which makes the highest allowed count 0: a state that
    // promises even one enemy is then refused.
    const std::uint32_t enemies = in.Count(sMaxUnits * limit);
    for (std::uint32_t i = 0; i < enemies && in.mOk; ++i)
    {
        const std::uint32_t type = in.U8();
        // Checked before the cast, so the constructor is never given a type outside the
        // enumeration.
        if (type > EENEMYTYPE_RUNNER)
        {
            in.mOk = false;
            break;
        }
        CEnemyUnit* enemy = new CEnemyUnit(static_cast<EEnemyType>(type));
        // Listed before its fields are read, so a unit whose bytes turn out bad still belongs to
        // the list and is not leaked. The loop then stops at the first bad one.
        mEnemies.push_back(enemy);
        in.Unit(enemy, true);
        enemy->mTargetPos = in.Vec(sMaxPosition);
        baitOf.push_back(in.Var());
        enemy->mSpeedMode = in.Int(0, 2);
        enemy->mStateCount = in.Int();
        enemy->mFrameCount = in.Int();
        enemy->mFramePeriod = in.Int();
        enemy->mPlayerTarget = in.Int(-1, 1);
        enemy->mTurnFactor = in.Float(sMaxSpeed);
        enemy->mSpeedFactor = in.Float(sMaxSpeed);
        enemy->mSavedTurnFactor = in.Float(sMaxSpeed);
    }
    const std::uint32_t baits = in.Count(sMaxBaits * limit);
    for (std::uint32_t i = 0; i < baits && in.mOk; ++i)
    {
        CBaitUnit* bait = new CBaitUnit();
        mBaits.push_back(bait);
        in.Unit(bait, true);
        bait->mPhase = in.Float(sMaxAngle);
        bait->mPhaseStep = in.Float(sMaxAngle);
    }
    for (TUnitList* list : {&mShots, &mEnemyShots})
    {
        const std::uint32_t shots = in.Count(sMaxUnits * limit);
        for (std::uint32_t i = 0; i < shots && in.mOk; ++i)
        {
            CVectorShot* shot = new CVectorShot();
            list->push_back(shot);
            in.Unit(shot, false);
            shot->mOwner = in.Int(0, 1);
            for (float& f : shot->mShotColor)
                f = in.Float();
        }
    }
    const std::uint32_t explosions = in.Count(sMaxUnits * limit);
    for (std::uint32_t i = 0; i < explosions && in.mOk; ++i)
    {
        CExplosion* explosion = new CExplosion();
        mExplosions.push_back(explosion);
        in.Unit(explosion, false);
        explosion->mAngle = in.Float(sMaxAngle);
        // A refused count arrives as 0, and an array of no elements is valid. The loop over the
        // rays does not test mOk, but it ends after 64 turns at most.
        const std::uint32_t rays = in.Count(sMaxRays);
        explosion->mRays = new CVector2<float>[rays];
        explosion->mRayCount = static_cast<int>(rays);
        for (std::uint32_t r = 0; r < rays; ++r)
            explosion->mRays[r] = in.Vec(sMaxPosition);
        const std::uint32_t points = in.Count(sMaxRays);
        for (std::uint32_t p = 0; p < points && in.mOk; ++p)
            explosion->mPoints.push_back(in.Vec(sMaxPosition));
    }
    const std::uint32_t clouds = in.Count(sMaxClouds * limit);
    for (std::uint32_t i = 0; i < clouds && in.mOk; ++i)
    {
        CDebrisUnit* cloud = new CDebrisUnit();
        mDebris.push_back(cloud);
        for (float& f : cloud->mColor)
            f = in.Float();
        // Each particle takes 20 bytes, each scrap 52: a count the bytes cannot hold is refused before it is made.
        const std::uint32_t particles = in.Count(sMaxParticles);
        // With 100 bytes left, 5 particles can be there and a count of 6 is refused. The loop
        // below does not stop on failure, so this has to be settled first.
        if (particles > in.Left() / 20)
            in.mOk = false;
        // The cloud is already in mDebris; leaving here keeps its count and array as the
        // constructor set them.
        if (!in.mOk)
            break;
        cloud->mDebrisCount = static_cast<int>(particles);
        cloud->mDebris = new CDebris[particles];
        for (std::uint32_t p = 0; p < particles; ++p)
        {
            CDebris& d = cloud->mDebris[p];
            d.mPos = in.Vec(sMaxPosition);
            d.mVel = in.Vec(sMaxSpeed);
            // A life of 0 is refused, since SaveState writes the living only.
            d.mLife = in.Int(1, 255);
        }
        const std::uint32_t scraps = in.Count(sMaxScraps);
        if (scraps > in.Left() / 52)
            in.mOk = false;
        if (!in.mOk)
            break;
        cloud->mScrapCount = static_cast<int>(scraps);
        cloud->mScrap = new CScrap[scraps];
        for (std::uint32_t s = 0; s < scraps; ++s)
        {
            CScrap& t = cloud->mScrap[s];
            for (CVector2<float>& corner : t.mCorner)
                corner = in.Vec(sMaxSpeed);
            t.mPos = in.Vec(sMaxPosition);
            t.mVel = in.Vec(sMaxSpeed);
            t.mLife = in.Int(1, 255);
            t.mAngle = in.Float(sMaxPosition);
            t.mSpin = in.Float(sMaxSpeed);
            t.mColor = cloud->mColor;
        }
    }
    // References last, once every unit they may name exists.
    if (shooter > mEnemies.size())
        in.mOk = false;
    // Reached after a failed read as well, because failures leave the loops but not the method. A
    // place beyond the list gives null, so no pointer to a deleted enemy stays behind.
    mContext.mShooter = sAt(mEnemies, shooter);
    std::size_t e = 0;
    for (CVectorUnit* unit : mEnemies)
    {
        // Enemies and places were added in the same turns of the loop, so they pair up in order:
        // with places 0 and 2 the first enemy has no bait and the second has the second bait.
        const std::uint32_t place = e < baitOf.size() ? baitOf[e++] : 0;
        if (place > mBaits.size())
            in.mOk = false;
        static_cast<CEnemyUnit*>(unit)->mBait = sAt(mBaits, place);
    }
    // Bytes left over are refused as well: SaveState writes nothing after the last cloud, so a
    // remainder means the two sides did not agree on the layout.
    if (!in.mOk || !in.AtEnd())
    {
        *why = "the replay is damaged: bad start state";
        return false;
    }
    return true;
}
