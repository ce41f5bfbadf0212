/*
 * Hit tests run on a placed copy of the outline, so CreateBounds must be called again after
 * mVertices or the params change; both Inside tests read only mTransformed.
 */
#include "shapes/CBoundingObject.h"

#include <GL/gl.h>
#include <algorithm>

void CBoundingObject::CreateBounds(const SShapeParams& params)
{
    mTransformed.clear();
    for (const CVector2<float>& v : mVertices)
    {
        CVector2<float> out;
        TransformVertex(v, out, params);
        mTransformed.push_back(out);
    }
}

bool CBoundingObject::Inside(float x, float y) const
{
    // The outline is an open chain: only a repeated first point closes it.
    int count = 0;
    for (std::size_t i = 0; i + 1 < mTransformed.size(); ++i)
    {
        const float x0 = mTransformed[i].x;
        const float y0 = mTransformed[i].y;
        const float x1 = mTransformed[i + 1].x;
        const float y1 = mTransformed[i + 1].y;
        // A vertical edge has no slope, and computing one would divide by zero.
        if (x1 - x0 == 0.0f)
            continue;
        // Half-open x range: the left end counts, the right end does not.
        if (x < std::min(x0, x1) || !(x < std::max(x0, x1)))
            continue;
        const float m = (y1 - y0) / (x1 - x0);
        // With the outline (0,0), (2,0), (2,2), (0,2), (0,0), the point (1,1) is above one edge,
        // so inside; (1,3) is above two, so outside.
        if (y > m * x + (y0 - m * x0))
            ++count;
    }
    return (count & 1) != 0;
}

int CBoundingObject::Inside(const CBoundingObject& other) const
{
    int count = 0;
    // A closing point that repeats the first is counted twice.
    for (const CVector2<float>& p : other.mTransformed)
    {
        if (Inside(p.x, p.y))
            ++count;
    }
    return count;
}

void CBoundingObject::DrawBounds(const SShapeParams& params)
{
    CreateBounds(params);
    glBegin(GL_LINE_STRIP);
    for (const CVector2<float>& v : mTransformed)
        glVertex2f(v.x, v.y);
    glEnd();
}
