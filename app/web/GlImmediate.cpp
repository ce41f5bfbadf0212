// GL 1.x immediate mode as the game uses it, for WebGL: C definitions that take
// the place of the browser's emulation of these calls (JavaScript). WebGL draws
// lines one pixel wide and points not at all smoothly, so lines and points
// become triangles here, at the widths the game sets, in window pixels, with
// their own smooth edges: the vertex alpha ramps from the shape's coverage to 0
// across one pixel at each side (the canvas has no multisampling: a software
// rasteriser spends four times the work on four samples a pixel). The triangles
// of consecutive lines and points are drawn together in one call, flushed before
// anything that could change how they are drawn (a capability, the blend
// function, a texture, a clear, any other draw) and at the buffer swap.
// Everything else is handed over as client arrays, which the browser's emulation
// draws with its matrices and textures. The canvas may hold fewer pixels than
// the game's window (the page draws it at the size it is shown, index.html):
// the viewport is scaled to the canvas, and the lines' and points' widths and
// edges are kept in the canvas's own pixels. Display lists (which WebGL lacks) are
// kept here as vertex lists.
// NOTE: a list keeps only its vertices: the colour at glCallList applies, as
// the game sets its colours outside its lists.
// NOTE: the batched triangles are drawn with the projection in force at the
// flush; the game sets it only at the start of a frame, after its clear.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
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
    // Triangles in window pixels waiting to be drawn in one call.
    std::vector<SVertex> mTriangles;
    // The canvas's pixels per window pixel (1: the canvas is the game's size).
    float mDrawnScale = 1.0f;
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

// A corner of a triangle: a window position, the vertex whose colour it takes, its coverage.
struct SCorner
{
    float mX, mY;
    const SVertex* mColour;
    float mCoverage;
};

void sPush(const SCorner& corner)
{
    SVertex v = *corner.mColour;
    v.mX = corner.mX;
    v.mY = corner.mY;
    v.mZ = 0.0f;
    if (sListColour != nullptr)
    {
        v.mR = sListColour[0];
        v.mG = sListColour[1];
        v.mB = sListColour[2];
        v.mA = sListColour[3];
    }
    v.mA *= corner.mCoverage;
    sGl.mTriangles.push_back(v);
}

// A triangle, turned counter-clockwise on the screen (the game's projection has
// y up) whatever the order of its corners: the front face, which face culling
// keeps. One without area is left out.
void sTriangle(const SCorner& a, const SCorner& b, const SCorner& c)
{
    const float turn = (b.mX - a.mX) * (c.mY - a.mY) - (b.mY - a.mY) * (c.mX - a.mX);
    if (turn == 0.0f)
        return;
    sPush(a);
    sPush(turn > 0.0f ? b : c);
    sPush(turn > 0.0f ? c : b);
}

// The quad between two parallel edges along a segment a-b, each at its offset
// (in units of the unit normal n) and coverage.
void sBand(float ax, float ay, float bx, float by, float nx, float ny, const SVertex& a, const SVertex& b,
           float inner, float innerCoverage, float outer, float outerCoverage)
{
    const SCorner ai = {ax + nx * inner, ay + ny * inner, &a, innerCoverage};
    const SCorner ao = {ax + nx * outer, ay + ny * outer, &a, outerCoverage};
    const SCorner bi = {bx + nx * inner, by + ny * inner, &b, innerCoverage};
    const SCorner bo = {bx + nx * outer, by + ny * outer, &b, outerCoverage};
    sTriangle(ai, ao, bi);
    sTriangle(bi, ao, bo);
}

// A segment width window pixels wide, each end in its vertex's colour: a core at
// full coverage (a line under one canvas pixel wide covers that share of its
// pixels), and a ramp of one canvas pixel to nothing on either side, centred on
// the line's true edge.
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
    const float nx = -dy / length;
    const float ny = dx / length;
    const float pixel = 1.0f / sGl.mDrawnScale;
    const float drawn = width * sGl.mDrawnScale;
    const float core = drawn > 1.0f ? (drawn * 0.5f - 0.5f) * pixel : 0.0f;
    const float edge = (drawn * 0.5f + 0.5f) * pixel;
    const float coverage = drawn < 1.0f ? drawn : 1.0f;
    if (core > 0.0f)
        sBand(ax, ay, bx, by, nx, ny, a, b, -core, coverage, core, coverage);
    sBand(ax, ay, bx, by, nx, ny, a, b, core, coverage, edge, 0.0f);
    sBand(ax, ay, bx, by, nx, ny, a, b, -core, coverage, -edge, 0.0f);
}

// A round point size window pixels across: an octagon at full coverage inside a
// ring of one canvas pixel that ramps to nothing, centred on the point's true edge.
void sPoint(const float* m, const SVertex& p, float size)
{
    static const float sCos[8] = {1.0f, 0.70710678f, 0.0f, -0.70710678f, -1.0f, -0.70710678f, 0.0f, 0.70710678f};
    float x, y;
    sToWindow(m, p, &x, &y);
    // Octagon radii that give it the circle's area.
    const float area = 1.0548f;
    const float pixel = 1.0f / sGl.mDrawnScale;
    const float drawn = size * sGl.mDrawnScale;
    const float radius = drawn * 0.5f;
    const float core = (radius > 0.5f ? radius - 0.5f : 0.0f) * area * pixel;
    const float edge = (radius + 0.5f) * area * pixel;
    const float coverage = drawn < 1.0f ? drawn : 1.0f;
    const SCorner centre = {x, y, &p, coverage};
    for (int i = 0; i < 8; ++i)
    {
        const int j = (i + 1) % 8;
        const float ci = sCos[i], si = sCos[(i + 6) % 8];
        const float cj = sCos[j], sj = sCos[(j + 6) % 8];
        const SCorner coreI = {x + core * ci, y + core * si, &p, coverage};
        const SCorner coreJ = {x + core * cj, y + core * sj, &p, coverage};
        const SCorner edgeI = {x + edge * ci, y + edge * si, &p, 0.0f};
        const SCorner edgeJ = {x + edge * cj, y + edge * sj, &p, 0.0f};
        sTriangle(centre, coreI, coreJ);
        sTriangle(coreI, edgeI, coreJ);
        sTriangle(coreJ, edgeI, edgeJ);
    }
}

void sDrawArrays(GLenum mode, const SVertex* vertices, std::size_t count, bool textured)
{
    if (count == 0)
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
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    if (textured)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The most vertices one draw hands the emulation (1.7 MiB of them): it copies
// them into buffers of at most 2 MiB (emscripten's GL_MAX_TEMP_BUFFER_SIZE) and
// fails past that. A whole number of triangles.
const std::size_t sMostVerticesPerDraw = 3 * 16384;

// Draws the waiting triangles (in window pixels, with the model-view matrix set
// aside): in one call, or in as few as the emulation's buffers allow (an
// explosion's thousands of points).
void sFlush()
{
    if (sGl.mTriangles.empty())
        return;
    glPushMatrix();
    glLoadIdentity();
    const std::vector<SVertex>& all = sGl.mTriangles;
    for (std::size_t first = 0; first < all.size(); first += sMostVerticesPerDraw)
        sDrawArrays(GL_TRIANGLES, &all[first], std::min(all.size() - first, sMostVerticesPerDraw), false);
    glPopMatrix();
    sGl.mTriangles.clear();
}

// Lines and points as triangles in window pixels, added to those waiting.
void sDrawWide(const SBatch& batch)
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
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
    {
        sFlush();
        sDrawArrays(mode, batch.mVertices.data(), batch.mVertices.size(), batch.mTextured);
    }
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
// What the browser's own glBindTexture, glBlendFunc, glClear and glTexParameterf do (the emulation keeps
// no state of them).
EM_JS(void, sWebGlBindTexture, (GLenum target, GLuint texture), { GLctx.bindTexture(target, GL.textures[texture]); });
EM_JS(void, sWebGlBlendFunc, (GLenum source, GLenum destination), { GLctx.blendFunc(source, destination); });
EM_JS(void, sWebGlClear, (GLbitfield mask), { GLctx.clear(mask); });
EM_JS(void, sWebGlTexParameterf, (GLenum target, GLenum name, GLfloat value),
      { GLctx.texParameterf(target, name, value); });
EM_JS(void, sWebGlViewport, (GLint x, GLint y, GLsizei width, GLsizei height),
      { GLctx.viewport(x, y, width, height); });
// The canvas's pixels per pixel of the game's window (SDL's screen), across and down.
EM_JS(double, sDrawnScaleX, (), {
    var screen = SDL.screen && SDL.surfaces[SDL.screen];
    return screen && screen.width > 0 ? GLctx.drawingBufferWidth / screen.width : 1;
});
EM_JS(double, sDrawnScaleY, (), {
    var screen = SDL.screen && SDL.surfaces[SDL.screen];
    return screen && screen.height > 0 ? GLctx.drawingBufferHeight / screen.height : 1;
});
// What the browser's own SDL_GL_SwapBuffers does.
EM_JS(void, sSwapBuffers, (), {
    if (Browser.doSwapBuffers)
        Browser.doSwapBuffers();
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

// WebGL knows neither line nor point smoothing (the triangles' edges do it)
// nor their hints: those are left out, the rest goes to the emulation.
void glEnable(GLenum cap)
{
    if (cap == GL_LINE_SMOOTH || cap == GL_POINT_SMOOTH)
        return;
    sFlush();
    sEmulatedEnable(cap, 1);
}

void glDisable(GLenum cap)
{
    if (cap == GL_LINE_SMOOTH || cap == GL_POINT_SMOOTH)
        return;
    sFlush();
    sEmulatedEnable(cap, 0);
}

void glBindTexture(GLenum target, GLuint texture)
{
    sFlush();
    sWebGlBindTexture(target, texture);
}

void glBlendFunc(GLenum source, GLenum destination)
{
    sFlush();
    sWebGlBlendFunc(source, destination);
}

void glClear(GLbitfield mask)
{
    sFlush();
    sWebGlClear(mask);
}

// The game's viewport, in its window's pixels, on the canvas as large as it is.
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    sFlush();
    double across = sDrawnScaleX();
    double down = sDrawnScaleY();
    if (across <= 0.0 || down <= 0.0)
        across = down = 1.0;
    sGl.mDrawnScale = static_cast<float>(across);
    sWebGlViewport(static_cast<GLint>(std::lround(x * across)), static_cast<GLint>(std::lround(y * down)),
                   static_cast<GLsizei>(std::lround(width * across)), static_cast<GLsizei>(std::lround(height * down)));
}

// The end of a frame: what waits is drawn before the browser shows it.
void SDL_GL_SwapBuffers(void)
{
    sFlush();
    sSwapBuffers();
}

// The game's pictures are drawn at one scale across and down, where anisotropic
// filtering takes the one sample that plain filtering takes, but the software
// renderer's anisotropic path costs it several milliseconds a pass: its setting
// is left out, every other parameter goes to WebGL.
void glTexParameterf(GLenum target, GLenum name, GLfloat value)
{
    if (name != GL_TEXTURE_MAX_ANISOTROPY_EXT)
        sWebGlTexParameterf(target, name, value);
}

void glHint(GLenum /*target*/, GLenum /*mode*/)
{
}

} // extern "C"
