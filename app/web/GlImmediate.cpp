// GL 1.x immediate mode as the game uses it, for WebGL: C definitions that take
// the place of the browser's emulation of these calls (JavaScript). WebGL draws
// lines one pixel wide and points not at all smoothly, so here each line becomes
// one quad and each point one triangle, at the widths the game sets, drawn by a
// small shader of our own that smooths their edges: a fragment's coverage falls
// from the shape's to nothing across one canvas pixel centred on the true edge
// (its distance from the line's middle or the point's centre, in canvas pixels),
// so a shape's light is its width. The canvas has no multisampling: a software
// rasteriser spends four times the work on four samples a pixel, and a point
// costs it one triangle this way, where a fan with a ring of coverage took 24.
// The triangles of consecutive lines and points are drawn together in one call,
// flushed before anything that could change how they are drawn (a capability,
// the blend function, a texture, a clear, any other draw) and at the buffer swap.
// Everything else is handed over as client arrays, which the browser's emulation
// draws with its matrices and textures. The canvas may hold fewer pixels than
// the game's window (the page draws it at the size it is shown, index.html):
// the viewport is scaled to the canvas, and the lines' and points' widths and
// edges are kept in the canvas's own pixels. Display lists (which WebGL lacks) are
// kept here as vertex lists.
// NOTE: a list keeps only its vertices: the colour at glCallList applies, as
// the game sets its colours outside its lists.
// NOTE: the batched triangles are drawn with the projection in force at the flush;
// the game sets it only at the start of a frame, after its clear.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <emscripten.h>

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

// How a line's or point's coverage falls off: full inside, to nothing across one
// canvas pixel centred on its true edge.
struct SFalloff
{
    float mEdge;     // canvas pixels from the middle where coverage ends
    float mFall;     // per canvas pixel
    float mCoverage; // inside: 1, or the width of a shape under one pixel wide
};

// A corner of the smoothed triangles, as the shader reads it (sDrawSmooth).
struct SSmoothVertex
{
    float mX, mY;           // window pixels
    float mR, mG, mB, mA;   // the vertex's colour
    float mLocalX, mLocalY; // from the line's middle or the point's centre, in canvas pixels
    SFalloff mFalloff;      // its shape's
};
static_assert(sizeof(SSmoothVertex) == 11 * sizeof(float), "the shader reads 11 floats a vertex");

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
    // Smoothed triangles in window pixels waiting to be drawn in one call.
    std::vector<SSmoothVertex> mTriangles;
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

// The falloff of a shape drawn canvas pixels wide.
SFalloff sFalloff(float drawn)
{
    const float half = drawn * 0.5f;
    const float inner = half > 0.5f ? half - 0.5f : 0.0f;
    const float edge = half + 0.5f;
    return {edge, 1.0f / (edge - inner), drawn < 1.0f ? drawn : 1.0f};
}

// A corner of a triangle: a window position, its place in the shape, the vertex whose colour it takes.
struct SCorner
{
    float mX, mY;
    float mLocalX, mLocalY;
    const SVertex* mColour;
};

void sPush(const SCorner& corner, const SFalloff& falloff)
{
    const float* colour = sListColour != nullptr ? sListColour : &corner.mColour->mR;
    sGl.mTriangles.push_back(
        {corner.mX, corner.mY, colour[0], colour[1], colour[2], colour[3], corner.mLocalX, corner.mLocalY, falloff});
}

// A triangle, turned counter-clockwise on the screen (the game's projection has
// y up) whatever the order of its corners: the front face, which face culling
// keeps. One without area is left out.
void sTriangle(const SCorner& a, const SCorner& b, const SCorner& c, const SFalloff& falloff)
{
    const float turn = (b.mX - a.mX) * (c.mY - a.mY) - (b.mY - a.mY) * (c.mX - a.mX);
    if (turn == 0.0f)
        return;
    sPush(a, falloff);
    sPush(turn > 0.0f ? b : c, falloff);
    sPush(turn > 0.0f ? c : b, falloff);
}

// A segment width window pixels wide, each end in its vertex's colour: one quad
// reaching to where the coverage ends on either side.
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
    const SFalloff falloff = sFalloff(width * sGl.mDrawnScale);
    const float edge = falloff.mEdge;
    const float nx = -dy / length * edge / sGl.mDrawnScale;
    const float ny = dx / length * edge / sGl.mDrawnScale;
    const SCorner aLeft = {ax + nx, ay + ny, 0.0f, edge, &a};
    const SCorner aRight = {ax - nx, ay - ny, 0.0f, -edge, &a};
    const SCorner bLeft = {bx + nx, by + ny, 0.0f, edge, &b};
    const SCorner bRight = {bx - nx, by - ny, 0.0f, -edge, &b};
    sTriangle(aLeft, aRight, bLeft, falloff);
    sTriangle(bLeft, aRight, bRight, falloff);
}

// A round point size window pixels across: one triangle around the circle where
// its coverage ends (its corners twice that far from the centre). A software
// rasteriser spends more on each triangle than on the few pixels a point adds.
void sPoint(const float* m, const SVertex& p, float size)
{
    float x, y;
    sToWindow(m, p, &x, &y);
    const SFalloff falloff = sFalloff(size * sGl.mDrawnScale);
    const float edge = falloff.mEdge;
    const float toWindow = 1.0f / sGl.mDrawnScale;
    const float across = 1.7320508f * edge; // sqrt(3): half a side of the triangle
    const SCorner top = {x, y + 2.0f * edge * toWindow, 0.0f, 2.0f * edge, &p};
    const SCorner lowerLeft = {x - across * toWindow, y - edge * toWindow, -across, -edge, &p};
    const SCorner lowerRight = {x + across * toWindow, y - edge * toWindow, across, -edge, &p};
    sTriangle(lowerLeft, lowerRight, top, falloff);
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

// Draws count smoothed triangles' corners (SSmoothVertex, window pixels) with
// the projection given, by the shader made on the context's first call. The
// emulation leaves no program, array buffer or vertex array of its own behind
// after each of its draws (no GL_UNSAFE_OPTS, cmake/Web.cmake); this leaves none
// either. A shader the browser refuses is said on the console, and nothing drawn.
EM_JS(void, sDrawSmooth, (const float* vertices, int count, const float* projection), {
    var gl = GLctx;
    var smooth = gl.quorixSmooth;
    if (!smooth) {
        var shader = function(type, text) {
            var made = gl.createShader(type);
            gl.shaderSource(made, text);
            gl.compileShader(made);
            return made;
        };
        var program = gl.createProgram();
        gl.attachShader(program, shader(gl.VERTEX_SHADER,
            "attribute vec2 aPosition; attribute vec4 aColour; attribute vec2 aLocal; attribute vec3 aFalloff;" +
            "uniform mat4 uProjection; varying vec4 vColour; varying vec2 vLocal; varying vec3 vFalloff;" +
            "void main() { vColour = clamp(aColour, 0.0, 1.0); vLocal = aLocal; vFalloff = aFalloff;" +
            " gl_Position = uProjection * vec4(aPosition, 0.0, 1.0); }"));
        gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
            "precision mediump float; varying vec4 vColour; varying vec2 vLocal; varying vec3 vFalloff;" +
            "void main() { float inside = clamp((vFalloff.x - length(vLocal)) * vFalloff.y, 0.0, 1.0);" +
            " gl_FragColor = vec4(vColour.rgb, vColour.a * inside * vFalloff.z); }"));
        ["aPosition", "aColour", "aLocal", "aFalloff"].forEach(function(name, index) {
            gl.bindAttribLocation(program, index, name);
        });
        gl.linkProgram(program);
        smooth = gl.quorixSmooth = {
            program: gl.getProgramParameter(program, gl.LINK_STATUS) ? program : null,
            projection: gl.getUniformLocation(program, "uProjection"),
            buffer: gl.createBuffer()
        };
        if (!smooth.program)
            console.error("quorix: the lines' shader: " + gl.getProgramInfoLog(program));
    }
    if (!smooth.program)
        return;
    var floats = 11;
    var data = HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * floats);
    gl.useProgram(smooth.program);
    gl.uniformMatrix4fv(smooth.projection, false, HEAPF32.subarray(projection >> 2, (projection >> 2) + 16));
    gl.bindBuffer(gl.ARRAY_BUFFER, smooth.buffer);
    // New storage for every draw: overwriting what an earlier draw of the frame
    // still reads would make the renderer wait for it or copy it.
    gl.bufferData(gl.ARRAY_BUFFER, data, gl.STREAM_DRAW);
    var stride = floats * 4;
    [[2, 0], [4, 2], [2, 6], [3, 8]].forEach(function(attribute, index) {
        gl.enableVertexAttribArray(index);
        gl.vertexAttribPointer(index, attribute[0], gl.FLOAT, false, stride, attribute[1] * 4);
    });
    gl.drawArrays(gl.TRIANGLES, 0, count);
    for (var index = 0; index < 4; index++)
        gl.disableVertexAttribArray(index);
    gl.bindBuffer(gl.ARRAY_BUFFER, null);
    gl.useProgram(null);
});

// Draws the waiting smoothed triangles (in window pixels) in one call.
void sFlush()
{
    if (sGl.mTriangles.empty())
        return;
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    sDrawSmooth(&sGl.mTriangles[0].mX, static_cast<int>(sGl.mTriangles.size()), projection);
    sGl.mTriangles.clear();
}

// Lines and points as smoothed triangles in window pixels, added to those waiting.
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
