#pragma once

#include "shapes/CVector2.h"
#include "shapes/SShapeParams.h"

// Base of everything drawn from vertices. Objects are held by value; the destructor
// is virtual all the same, so that destroying a polyline that is really a bound is safe.
class CVectorObject
{
public:
    virtual ~CVectorObject() = default;

    // Draws the object with immediate-mode OpenGL.
    virtual void Draw() = 0;

    // out = in rotated about the params' centre, then moved by its translation; no scaling.
    static void TransformVertex(const CVector2<float>& in, CVector2<float>& out, const SShapeParams& params);

protected:
    CVectorObject() = default;
    CVectorObject(const CVectorObject&) = default;
    CVectorObject& operator=(const CVectorObject&) = default;
};
