#pragma once

// What the game itself holds while it runs, and the check that a long run
// keeps it flat. The process heap is no measure of that: the GL driver's
// buffers follow the scene on screen and move the heap by megabytes.

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "game/CSdlQuorix.h"
#include "tests/game/CountedNew.h"

// NOTE: the demonstration's own bytes move within about 1.2 KB with the scene.
static constexpr std::size_t sFlatAllowanceBytes = 4096;

// Display list and texture names alive in the current GL context among the
// first 4096 (the driver hands each kind out from 1 upward), less the two lists of
// each shape that has been drawn: shapes make theirs when first drawn, which
// may be late in a run, and keep them for good.
inline int GlNamesBeyondShapes(const CSdlQuorix& game)
{
    int count = 0;
    for (GLuint name = 1; name <= 4096; ++name)
        count += (glIsList(name) == GL_TRUE ? 1 : 0) + (glIsTexture(name) == GL_TRUE ? 1 : 0);
    for (const CVectorShape* shape : game.mShapes)
        count -= shape->mDisplayList != 0 ? 2 : 0;
    return count;
}

// Whether what the game holds stays flat over a run of a known number of frames.
// Bytes held through operator new are sampled every frame: the least held in the
// last quarter of the run may exceed the least held in its first quarter by at
// most sFlatAllowanceBytes. A leak of L bytes a frame lifts the later floor by at
// least L times half the run, while the scene moves neither floor. GL display
// lists and textures, which the game holds inside the driver, are counted at the
// first and the last frame and must not grow. Sampling allocates nothing.
// NOTE: a quarter of the soak holds a whole demonstration cycle, so both floors
// are taken at its lightest scene; a short run needs a leak above the allowance
// spread over half the run.
class CFlatnessCheck
{
public:
    explicit CFlatnessCheck(int frames) : mFrames(frames) {}

    // Takes frame's sample, frames counted from 0; the game's GL context must be current.
    void Sample(int frame, const CSdlQuorix& game)
    {
        const std::size_t bytes = CountedNewBytes();
        mLeast = std::min(mLeast, bytes);
        mMost = std::max(mMost, bytes);
        if (frame < mFrames / 4)
            mFirstFloor = std::min(mFirstFloor, bytes);
        if (frame >= mFrames - mFrames / 4)
            mLastFloor = std::min(mLastFloor, bytes);
        if (frame == 0)
            mFirstGlNames = GlNamesBeyondShapes(game);
        if (frame == mFrames - 1)
            mLastGlNames = GlNamesBeyondShapes(game);
    }

    // True once every frame was sampled and neither measure grew.
    bool IsFlat() const
    {
        return mFrames >= 4 && mLastFloor != SIZE_MAX && mLastFloor <= mFirstFloor + sFlatAllowanceBytes &&
               mLastGlNames <= mFirstGlNames;
    }

    // The measures, for a failure message or the test's output.
    std::string Report() const
    {
        std::ostringstream text;
        text << "game bytes " << mLeast << " to " << mMost << ", floor " << mFirstFloor << " in the first quarter, "
             << mLastFloor << " in the last (allowance " << sFlatAllowanceBytes << "); GL names beyond the shapes' "
             << mFirstGlNames << " at the start, " << mLastGlNames << " at the end";
        return text.str();
    }

    int mFrames;
    std::size_t mLeast = SIZE_MAX;
    std::size_t mMost = 0;
    std::size_t mFirstFloor = SIZE_MAX;
    std::size_t mLastFloor = SIZE_MAX;
    int mFirstGlNames = 0;
    int mLastGlNames = 0;
};
