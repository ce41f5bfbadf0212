/*
 * Builds a shape from polylines, centres it and draws it from two display lists, one for lines and
 * one for points. The lists are compiled at the first Draw and nothing here rebuilds them, so
 * polylines must be added, centred and scaled before that. Each Draw ends by transforming the
 * bound, which both Inside tests then read.
 */
#include "shapes/CVectorShape.h"

#include "app/COpenGL.h"

CVectorShape::CVectorShape()
    : mColorPtr(mColor), mPointAlpha(1.0f), mColor{1.0f, 1.0f, 1.0f, 1.0f}, mDisplayList(0), mListsReady(false)
{
}

void CVectorShape::SetName(const std::string& name)
{
    mName = name;
}

void CVectorShape::AddPoly(const CPolylineObject& poly)
{
    mPolys.push_back(poly);
}

void CVectorShape::CenterShape()
{
    // The start values lie outside the expected coordinates, so the first polyline's box replaces
    // them.
    float minX = 100000.0f;
    float minY = 100000.0f;
    float maxX = -100000.0f;
    float maxY = -100000.0f;
    for (const CPolylineObject& poly : mPolys)
    {
        CVector2<float> lo;
        CVector2<float> hi;
        poly.GetMinMax(&lo, &hi);
        minX = lo.x < minX ? lo.x : minX;
        minY = lo.y < minY ? lo.y : minY;
        maxX = hi.x > maxX ? hi.x : maxX;
        maxY = hi.y > maxY ? hi.y : maxY;
    }
    if (!mPolys.empty())
    {
        // A joint box from x 10 to 30 gives cx 20; the polylines move by -20 and the box becomes
        // -10 to 10.
        const float cx = (minX + maxX) * 0.5f;
        const float cy = (minY + maxY) * 0.5f;
        for (CPolylineObject& poly : mPolys)
            poly.Translate(-cx, -cy);
        minX -= cx;
        maxX -= cx;
        minY -= cy;
        maxY -= cy;
    }
    mBound.mVertices.clear();
    mBound.AddVertex(minX, minY);
    mBound.AddVertex(maxX, minY);
    mBound.AddVertex(maxX, maxY);
    mBound.AddVertex(minX, maxY);
    // Repeats the first corner to close the outline.
    mBound.AddVertex(minX, minY);
}

void CVectorShape::Scale(float factor)
{
    for (CPolylineObject& poly : mPolys)
        poly.Scale(factor);
    mBound.Scale(factor);
}

void CVectorShape::SetColor(float r, float g, float b, float a)
{
    mColor[0] = r;
    mColor[1] = g;
    mColor[2] = b;
    mColor[3] = a;
}

void CVectorShape::SetBound(const CBoundingObject& bound)
{
    mBound.mVertices = bound.mVertices;
    mBound.mTransformed = bound.mTransformed;
}

void CVectorShape::Draw(const SShapeParams& params)
{
    glPushMatrix();
    // OpenGL applies these calls to a vertex in reverse: rotation about the shape's origin, then
    // scale, then translation.
    glTranslatef(params.mX, params.mY, 0.0f);
    glScalef(params.mScale, params.mScale, 1.0f);
    glRotatef(params.mRotation, 0.0f, 0.0f, 1.0f);
    glLineWidth(1.6f * gGlobalLineWidth);
    glColor4fv(mColorPtr);
    glPointSize(2.0f * gGlobalLineWidth);
    // The colours stay outside the lists, so one pair of lists serves every colour.
    if (!mListsReady)
    {
        mDisplayList = glGenLists(2);
        glNewList(mDisplayList, GL_COMPILE);
        for (CPolylineObject& poly : mPolys)
            poly.Draw();
        glEndList();
        glNewList(mDisplayList + 1, GL_COMPILE);
        for (CPolylineObject& poly : mPolys)
            poly.DrawPoints();
        glEndList();
        mListsReady = true;
    }
    glCallList(mDisplayList);
    // Points take the line colour's red, green and blue but their own alpha.
    glColor4f(mColorPtr[0], mColorPtr[1], mColorPtr[2], mPointAlpha);
    glCallList(mDisplayList + 1);
    glPopMatrix();
    mBound.CreateBounds(params);
}

void CVectorShape::DrawPoints(const SShapeParams& /*params*/)
{
}

bool CVectorShape::Inside(float x, float y) const
{
    return mBound.Inside(x, y);
}

bool CVectorShape::Inside(const CVectorShape& other) const
{
    // Not symmetric: if other encloses this bound with no point inside it, the result is false.
    return mBound.Inside(other.mBound) > 0;
}
