// shape_contact_sheet <shape file> <out.png>
// Draws every shape of a shape file in its own cell: three times enlarged with its
// hit bound in grey, once at game size in the cell's corner, with its name and its
// bound's size in pixels. A last row shows the digits z0..z9 (if present) 32 px
// apart at game size, as the score shows them. Needs an X display (Xvfb will do).
#include <SDL.h>
#include <SDL_opengl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <list>
#include <string>
#include <vector>

#include "app/COpenGL.h"
#include "picture/CGraflibPng.h"
#include "picture/PnglibInterface.h"
#include "shapes/CShapeReader.h"
#include "shapes/CVectorShape.h"
#include "support/CException.h"

static const int sColumns = 6;
static const int sCell = 200;
static const float sZoom = 3.0f;
static const int sLabelHeight = 24;
static const int sDigitRow = 90;
static const int sMaxHeight = 1000;

// A 3 x 5 pixel font for labels, top row first.
struct SGlyph
{
    char mChar;
    const char* mRows[5];
};

static const SGlyph sGlyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}},
    {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}},
    {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}},
    {'9', {"###", "#.#", "###", "..#", "##."}},
    {'_', {"...", "...", "...", "...", "###"}},
    {'-', {"...", "...", "###", "...", "..."}},
    {'.', {"...", "...", "...", "...", ".#."}},
    {' ', {"...", "...", "...", "...", "..."}},
};

// Draws text with its lower left corner at (x, y), each font pixel px wide.
static void sDrawText(const std::string& text, float x, float y, float px)
{
    glBegin(GL_QUADS);
    for (char raw : text)
    {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        // Unknown characters show as a filled box.
        static const SGlyph sUnknown = {'?', {"###", "###", "###", "###", "###"}};
        const SGlyph* found = &sUnknown;
        for (const SGlyph& glyph : sGlyphs)
        {
            if (glyph.mChar == c)
                found = &glyph;
        }
        for (int i = 0; i < 15; ++i)
        {
            if (found->mRows[i / 3][i % 3] != '#')
                continue;
            const float gx = x + static_cast<float>(i % 3) * px;
            const float gy = y + static_cast<float>(4 - i / 3) * px;
            glVertex2f(gx, gy);
            glVertex2f(gx + px, gy);
            glVertex2f(gx + px, gy + px);
            glVertex2f(gx, gy + px);
        }
        x += 4.0f * px;
    }
    glEnd();
}

// Writes the window's back buffer (bottom-up RGB rows) as an 8-bit RGB PNG.
static bool sWritePng(const char* name, int w, int h, std::vector<unsigned char>* pixels)
{
    CGraflibPng picture;
    picture.mWidth = w;
    picture.mHeight = h;
    picture.mBits = 24;
    picture.mData = pixels->data();
    // GL rows run bottom-up, PNG rows top-down; the writer takes blue, green, red.
    picture.Yflip();
    picture.SwapRedBlue();
    const bool written = write_png(name, w, h, picture.mData) == 1;
    picture.mData = nullptr;
    return written;
}

static std::string sBoundText(const CVectorShape& shape)
{
    CVector2<float> lo;
    CVector2<float> hi;
    shape.mBound.GetMinMax(&lo, &hi);
    char text[64];
    std::snprintf(text, sizeof(text), "%.0fX%.0f", static_cast<double>(hi.x - lo.x), static_cast<double>(hi.y - lo.y));
    return text;
}

static void sDrawCell(CVectorShape* shape, int column, int row, int sheetHeight)
{
    static const float sLabel[4] = {0.85f, 0.85f, 0.85f, 1.0f};
    static const float sBoundGrey[4] = {0.45f, 0.45f, 0.45f, 1.0f};
    const float left = static_cast<float>(column * sCell);
    const float top = static_cast<float>(sheetHeight - row * sCell);
    const float cx = left + sCell * 0.5f;
    const float cy = top - sLabelHeight - (sCell - sLabelHeight) * 0.5f;

    // The cell frame.
    glColor4f(0.18f, 0.18f, 0.22f, 1.0f);
    glLineWidth(1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(left + 0.5f, top - 0.5f);
    glVertex2f(left + sCell - 0.5f, top - 0.5f);
    glVertex2f(left + sCell - 0.5f, top - sCell + 0.5f);
    glVertex2f(left + 0.5f, top - sCell + 0.5f);
    glEnd();

    glColor4fv(sLabel);
    sDrawText(shape->mName + " " + sBoundText(*shape), left + 6.0f, top - 18.0f, 2.0f);

    // Enlarged: the whole modelview is scaled, so the bound scales with the drawing.
    SShapeParams params;
    glPushMatrix();
    glTranslatef(cx, cy, 0.0f);
    glScalef(sZoom, sZoom, 1.0f);
    shape->Draw(params);
    glColor4fv(sBoundGrey);
    glLineWidth(1.0f);
    shape->mBound.DrawBounds(params);
    glPopMatrix();

    // Game size, in the lower right corner of the cell.
    SShapeParams small;
    small.mX = left + sCell - 30.0f;
    small.mY = top - sCell + 30.0f;
    shape->Draw(small);
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cout << "usage: shape_contact_sheet <shape file> <out.png>" << std::endl;
        return 2;
    }
    std::list<CVectorShape*> shapes;
    CShapeReader reader;
    try
    {
        reader.ReadShapes(argv[1], &shapes);
    }
    catch (const CException& e)
    {
        std::cout << "***** " << (e.mText != nullptr ? e.mText : "shape file error") << std::endl;
        return 1;
    }
    if (shapes.empty())
    {
        std::cout << "no shapes in " << argv[1] << std::endl;
        return 1;
    }

    const int count = static_cast<int>(shapes.size());
    const int rows = (count + sColumns - 1) / sColumns;
    const int width = sColumns * sCell;
    const int height = rows * sCell + sDigitRow;
    if (height > sMaxHeight)
    {
        std::cout << "too many shapes for one sheet: " << count << std::endl;
        return 1;
    }

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::cout << "SDL_Init failed: " << SDL_GetError() << std::endl;
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(width, height, 0, SDL_OPENGL) == nullptr)
    {
        std::cout << "no OpenGL window: " << SDL_GetError() << std::endl;
        SDL_Quit();
        return 1;
    }
    COpenGL view;
    view.SetViewport(width, height);
    glClearColor(0.04f, 0.04f, 0.06f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    view.StartProjectionView();
    glDisable(GL_CULL_FACE);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    int index = 0;
    for (CVectorShape* shape : shapes)
    {
        sDrawCell(shape, index % sColumns, index / sColumns, height);
        ++index;
    }

    // The digits as the score draws them: 32 px apart at game size.
    float x = 40.0f;
    for (int d = 0; d <= 9; ++d)
    {
        const std::string name = "z" + std::to_string(d);
        try
        {
            CVectorShape* digit = reader.FindShape(shapes, name.c_str());
            SShapeParams params;
            params.mX = x;
            params.mY = sDigitRow * 0.5f;
            digit->Draw(params);
        }
        catch (const CException&)
        {
            // A sheet of a file without digits simply has no digit row.
        }
        x += 32.0f;
    }

    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const bool written = sWritePng(argv[2], width, height, &pixels);
    SDL_Quit();
    for (CVectorShape* shape : shapes)
        delete shape;
    if (!written)
    {
        std::cout << "cannot write " << argv[2] << std::endl;
        return 1;
    }
    std::cout << "wrote " << count << " shapes to " << argv[2] << std::endl;
    return 0;
}
