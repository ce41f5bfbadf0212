#pragma once

#include <vector>

#include "shapes/CVectorObject.h"

// An open line strip through its vertices in order.
class CPolylineObject : public CVectorObject
{
public:
    // Appends (x, y).
    void AddVertex(float x, float y);
    // Adds (dx, dy) to every vertex.
    void Translate(float dx, float dy);
    // Multiplies every coordinate by factor.
    void Scale(float factor);
    // The vertices' bounding box; with no vertices min stays (100000, 100000), max (-100000, -100000).
    void GetMinMax(CVector2<float>* min, CVector2<float>* max) const;
    // One GL_LINE_STRIP through the vertices.
    void Draw() override;
    // The same vertices as GL_POINTS.
    void DrawPoints();

    std::vector<CVector2<float>> mVertices;
};
