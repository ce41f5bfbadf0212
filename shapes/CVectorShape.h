#pragma once

#include <GL/gl.h>
#include <string>
#include <vector>

#include "shapes/CBoundingObject.h"
#include "shapes/CPolylineObject.h"
#include "shapes/SShapeParams.h"

// A named shape shared by every unit that looks alike: visible polylines, a bound
// for hit tests and a colour. Drawing leaves the bound transformed for the unit just
// drawn, so a unit's hit tests must follow its own drawing.
class CVectorShape
{
public:
    CVectorShape();
    // mColorPtr points into the object itself: copies would share the original's colour.
    CVectorShape(const CVectorShape&) = delete;
    CVectorShape& operator=(const CVectorShape&) = delete;

    // Sets the name FindShape looks for.
    void SetName(const std::string& name);
    // Appends a copy of poly.
    void AddPoly(const CPolylineObject& poly);
    // Moves the polylines onto the middle of their joint box and makes the bound that box.
    void CenterShape();
    // Scales every polyline and the bound by factor.
    void Scale(float factor);
    // Writes the shape's own colour (not mColorPtr).
    void SetColor(float r, float g, float b, float a);
    // Replaces the bound's vertices and transformed vertices with copies of bound's.
    void SetBound(const CBoundingObject& bound);
    // Draws with params (lists built at the first call) and transforms the bound with params.
    void Draw(const SShapeParams& params);
    // Draws nothing: the vertex points are part of Draw.
    void DrawPoints(const SShapeParams& params);
    // (x, y) lies inside the bound as last transformed.
    bool Inside(float x, float y) const;
    // At least one of other's transformed bound points lies inside this transformed bound.
    bool Inside(const CVectorShape& other) const;

    std::string mName;
    const float* mColorPtr;
    float mPointAlpha;
    CBoundingObject mBound;
    std::vector<CPolylineObject> mPolys;
    float mColor[4];
    GLuint mDisplayList;
    bool mListsReady;
};
