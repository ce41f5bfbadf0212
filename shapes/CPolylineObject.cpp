/*
 * Edits the vertices in place and draws them in stored order with OpenGL immediate mode, which
 * needs a current context.
 */
#include "shapes/CPolylineObject.h"

#include <GL/gl.h>

void CPolylineObject::AddVertex(float x, float y)
{
    mVertices.emplace_back(x, y);
}

void CPolylineObject::Translate(float dx, float dy)
{
    for (CVector2<float>& v : mVertices)
    {
        v.x += dx;
        v.y += dy;
    }
}

// Scales about the origin, so order matters: x = 10 moved by 5 and then doubled gives 30, but
// doubled first gives 25.
void CPolylineObject::Scale(float factor)
{
    for (CVector2<float>& v : mVertices)
    {
        v.x *= factor;
        v.y *= factor;
    }
}

void CPolylineObject::GetMinMax(CVector2<float>* min, CVector2<float>* max) const
{
    *min = CVector2<float>(100000.0f, 100000.0f);
    *max = CVector2<float>(-100000.0f, -100000.0f);
    for (const CVector2<float>& v : mVertices)
    {
        if (min->x > v.x)
            min->x = v.x;
        if (min->y > v.y)
            min->y = v.y;
        // Not an else of the min test: a single vertex has to set both bounds.
        if (v.x > max->x)
            max->x = v.x;
        if (v.y > max->y)
            max->y = v.y;
    }
}

void CPolylineObject::Draw()
{
    glBegin(GL_LINE_STRIP);
    for (const CVector2<float>& v : mVertices)
        glVertex2f(v.x, v.y);
    glEnd();
}

void CPolylineObject::DrawPoints()
{
    glBegin(GL_POINTS);
    for (const CVector2<float>& v : mVertices)
        glVertex2f(v.x, v.y);
    glEnd();
}
