#pragma once

#include <vector>

#include "shapes/CPolylineObject.h"

// The hit-test outline of a shape: mVertices in shape coordinates, mTransformed
// in playfield coordinates as left by the last CreateBounds.
class CBoundingObject : public CPolylineObject
{
public:
    // Rebuilds mTransformed from mVertices with params.
    void CreateBounds(const SShapeParams& params);
    // Crossing-number test of (x, y) against the transformed outline taken as an open chain.
    bool Inside(float x, float y) const;
    // How many of other's transformed points lie inside this transformed outline.
    int Inside(const CBoundingObject& other) const;
    // CreateBounds, then a line strip through the transformed outline (a drawing aid).
    void DrawBounds(const SShapeParams& params);

    std::vector<CVector2<float>> mTransformed;
};
