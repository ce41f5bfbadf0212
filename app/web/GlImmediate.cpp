// GL 1.x immediate mode as the game uses it, for WebGL: C definitions that take
// the place of the browser's emulation of these calls (JavaScript). WebGL draws
// lines one pixel wide and points not at all smoothly, so lines and points
// become triangles here, at the widths the game sets, in window pixels; the
// antialiased context smooths their edges. Everything else is handed over as
// client arrays, which the browser's emulation draws with its matrices and
// textures. Display lists (which WebGL lacks) are kept here as vertex lists.
// NOTE: a list keeps only its vertices: the colour at glCallList applies, as
// the game sets its colours outside its lists.
#include <GL/gl.h>
#include <emscripten.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{

struct SVertex
{
    float mX, mY, mZ;
    float mR, mG, mB, mA;
    float mU, mV;
};

struct SBatch
{
    GLenum mMode = GL_POINTS;
    bool mTextured = false;
    std::vector<SVertex> mVertices;
};

struct SImmediate
{
    float mColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float mTex[2] = {0.0f, 0.0f};
    float mLineWidth = 1.0f;
    float mPointSize = 1.0f;
    SBatch mBatch;
    // The list being recorded (0: none) and every recorded list.
    GLuint mRecording = 0;
    GLuint mNextList = 1;
    std::map<GLuint, std::vector<SBatch>> mLists;
    // Triangles in window pixels, filled per draw.
    std::vector<SVertex> mTriangles;
};

SImmediate sGl;

// The window position of an object-space vertex under the model-view matrix m
// (the game's projection maps one unit to one pixel).
void sToWindow(const float* m, const SVertex& in, float* x, float* y)
{
    *x = m[0] * in.mX + m[4] * in.mY + m[8] * in.mZ + m[12];
    *y = m[1] * in.mX + m[5] * in.mY + m[9] * in.mZ + m[13];
}

// The colour every vertex of the batch being drawn takes (a list's), or null for their own.
const float* sListColour = nullptr;

void sPush(float x, float y, const SVertex& colour)
{
    SVertex v = colour;
    v.mX = x;
    v.mY = y;
    v.mZ = 0.0f;
    if (sListColour != nullptr)
    {
        v.mR = sListColour[0];
        v.mG = sListColour[1];
        v.mB = sListColour[2];
        v.mA = sListColour[3];
    }
    sGl.mTriangles.push_back(v);
}

// A segment as a quad width pixels wide (two triangles), each end in its vertex's colour.
void sSegment(const float* m, const SVertex& a, const SVertex& b, float width)
{
    float ax, ay, bx, by;
    sToWindow(m, a, &ax, &ay);
    sToWindow(m, b, &bx, &by);
    const float dx = bx - ax;
    const float dy = by - ay;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.0f)
        return;
    const float nx = -dy / length * width * 0.5f;
    const float ny = dx / length * width * 0.5f;
    sPush(ax + nx, ay + ny, a);
    sPush(ax - nx, ay - ny, a);
    sPush(bx + nx, by + ny, b);
    sPush(bx + nx, by + ny, b);
    sPush(ax - nx, ay - ny, a);
    sPush(bx - nx, by - ny, b);
}

// A round point size pixels across, as an octagon of six triangles.
void sPoint(const float* m, const SVertex& p, float size)
{
    static const float sCos[8] = {1.0f, 0.70710678f, 0.0f, -0.70710678f, -1.0f, -0.70710678f, 0.0f, 0.70710678f};
    float x, y;
    sToWindow(m, p, &x, &y);
    // The octagon's radius that gives it the circle's area.
    const float r = size * 0.5f * 1.0548f;
    for (int i = 1; i + 1 < 8; ++i)
    {
        sPush(x + r * sCos[0], y + r * sCos[6], p);
        sPush(x + r * sCos[i], y + r * sCos[(i + 6) % 8], p);
        sPush(x + r * sCos[i + 1], y + r * sCos[(i + 7) % 8], p);
    }
}

void sDrawArrays(GLenum mode, const std::vector<SVertex>& vertices, bool textured)
{
    if (vertices.empty())
        return;
    const GLsizei stride = sizeof(SVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, &vertices[0].mX);
    glColorPointer(4, GL_FLOAT, stride, &vertices[0].mR);
    if (textured)
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, &vertices[0].mU);
    }
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
    if (textured)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Lines and points in window pixels, drawn with the model-view matrix set aside.
void sDrawWide(const SBatch& batch)
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    sGl.mTriangles.clear();
    const std::vector<SVertex>& v = batch.mVertices;
    const std::size_t n = v.size();
    switch (batch.mMode)
    {
    case GL_POINTS:
        for (const SVertex& p : v)
            sPoint(m, p, sGl.mPointSize);
        break;
    case GL_LINES:
        for (std::size_t i = 0; i + 1 < n; i += 2)
            sSegment(m, v[i], v[i + 1], sGl.mLineWidth);
        break;
    default: // GL_LINE_STRIP and GL_LINE_LOOP
        for (std::size_t i = 0; i + 1 < n; ++i)
            sSegment(m, v[i], v[i + 1], sGl.mLineWidth);
        if (batch.mMode == GL_LINE_LOOP && n > 2)
            sSegment(m, v[n - 1], v[0], sGl.mLineWidth);
        break;
    }
    glPushMatrix();
    glLoadIdentity();
    sDrawArrays(GL_TRIANGLES, sGl.mTriangles, false);
    glPopMatrix();
}

bool sIsWide(GLenum mode)
{
    return mode == GL_POINTS || mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
}

void sDraw(const SBatch& batch)
{
    const GLenum mode = batch.mMode;
    if (sIsWide(mode))
        sDrawWide(batch);
    else
        sDrawArrays(mode, batch.mVertices, batch.mTextured);
}

void sVertex(float x, float y, float z)
{
    SVertex v{x, y, z, sGl.mColor[0], sGl.mColor[1], sGl.mColor[2], sGl.mColor[3], sGl.mTex[0], sGl.mTex[1]};
    sGl.mBatch.mVertices.push_back(v);
}

// The browser's emulation's own function of that name (JavaScript), for the calls it keeps.
EM_JS(void, sEmulatedEnable, (GLenum cap, int on), {
    if (on)
        _glEnable(cap);
    else
        _glDisable(cap);
});

} // namespace

extern "C" {

void glBegin(GLenum mode)
{
    sGl.mBatch.mMode = mode;
    sGl.mBatch.mTextured = false;
    sGl.mBatch.mVertices.clear();
}

void glEnd(void)
{
    if (sGl.mRecording != 0)
        sGl.mLists[sGl.mRecording].push_back(sGl.mBatch);
    else
        sDraw(sGl.mBatch);
}

void glVertex2f(GLfloat x, GLfloat y)
{
    sVertex(x, y, 0.0f);
}

void glVertex2fv(const GLfloat* v)
{
    sVertex(v[0], v[1], 0.0f);
}

void glVertex3fv(const GLfloat* v)
{
    sVertex(v[0], v[1], v[2]);
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    sGl.mTex[0] = s;
    sGl.mTex[1] = t;
    sGl.mBatch.mTextured = true;
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    sGl.mColor[0] = r;
    sGl.mColor[1] = g;
    sGl.mColor[2] = b;
    sGl.mColor[3] = a;
}

void glColor4fv(const GLfloat* c)
{
    glColor4f(c[0], c[1], c[2], c[3]);
}

void glLineWidth(GLfloat width)
{
    sGl.mLineWidth = width;
}

void glPointSize(GLfloat size)
{
    sGl.mPointSize = size;
}

GLuint glGenLists(GLsizei range)
{
    const GLuint first = sGl.mNextList;
    sGl.mNextList += static_cast<GLuint>(range);
    return first;
}

void glNewList(GLuint list, GLenum /*mode*/)
{
    sGl.mRecording = list;
    sGl.mLists[list].clear();
}

void glEndList(void)
{
    sGl.mRecording = 0;
}

void glCallList(GLuint list)
{
    const auto found = sGl.mLists.find(list);
    if (found == sGl.mLists.end())
        return;
    for (const SBatch& batch : found->second)
    {
        if (sIsWide(batch.mMode))
        {
            sListColour = sGl.mColor;
            sDrawWide(batch);
            sListColour = nullptr;
            continue;
        }
        SBatch coloured = batch;
        for (SVertex& v : coloured.mVertices)
        {
            v.mR = sGl.mColor[0];
            v.mG = sGl.mColor[1];
            v.mB = sGl.mColor[2];
            v.mA = sGl.mColor[3];
        }
        sDraw(coloured);
    }
}

// WebGL knows neither line nor point smoothing (the antialiased context does
// it) nor their hints: those are left out, the rest goes to the emulation.
void glEnable(GLenum cap)
{
    if (cap != GL_LINE_SMOOTH && cap != GL_POINT_SMOOTH)
        sEmulatedEnable(cap, 1);
}

void glDisable(GLenum cap)
{
    if (cap != GL_LINE_SMOOTH && cap != GL_POINT_SMOOTH)
        sEmulatedEnable(cap, 0);
}

void glHint(GLenum /*target*/, GLenum /*mode*/)
{
}

} // extern "C"
