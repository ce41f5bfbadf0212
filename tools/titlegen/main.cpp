// Generates the game's two pictures, the title and the game-over picture, as RGBA PNG
// files with a transparent background: glowing vector lettering in our own stroke font.
//   titlegen <output directory>
// writes <dir>/quorix.png and <dir>/gameover.png. The output is deterministic.

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "picture/CGraflibPng.h"
#include "support/CFileIO.h"
#include "tools/titlegen/CGlowCanvas.h"
#include "tools/titlegen/CStrokeFont.h"

// One line of lettering: its text, cell unit in pixels, top edge, and look.
struct STitleLine
{
    std::string mText;
    double mScale;
    double mTop;
    SGlowStyle mStyle;
};

// A horizontal rule from x0 to x1 at y.
struct SRule
{
    double mX0;
    double mX1;
    double mY;
};

static const SGlowStyle sTitleStyle = {2.6, {0.88, 1.0, 1.0}, 7.0, 0.85, {0.15, 0.75, 1.0}};
static const SGlowStyle sPromptStyle = {1.1, {1.0, 0.95, 0.75}, 3.2, 0.7, {1.0, 0.6, 0.1}};
static const SGlowStyle sRuleStyle = {0.9, {1.0, 0.8, 1.0}, 4.0, 0.6, {0.85, 0.2, 1.0}};
static const SGlowStyle sGameOverStyle = {2.4, {1.0, 0.92, 0.85}, 7.0, 0.85, {1.0, 0.25, 0.12}};

// Paints the lines centred across the canvas, and the rules, and writes the PNG.
static bool sMakePicture(const std::string& path, int width, int height, const std::vector<STitleLine>& lines,
                         const std::vector<SRule>& rules)
{
    const CStrokeFont font;
    CGlowCanvas canvas(width, height);
    std::vector<TStroke> ruleStrokes;
    for (const SRule& rule : rules)
        ruleStrokes.push_back({{rule.mX0, rule.mY}, {rule.mX1, rule.mY}});
    if (!ruleStrokes.empty())
        canvas.PaintLayer(ruleStrokes, sRuleStyle);
    for (const STitleLine& line : lines)
    {
        const double left = 0.5 * (width - font.TextWidth(line.mText) * line.mScale);
        canvas.PaintLayer(font.Layout(line.mText, left, line.mTop, line.mScale), line.mStyle);
    }

    const std::vector<unsigned char> rgba = canvas.ToRgba();
    CGraflibPng picture;
    picture.mWidth = width;
    picture.mHeight = height;
    picture.mBits = 32;
    picture.mData = new unsigned char[rgba.size()];
    std::memcpy(picture.mData, rgba.data(), rgba.size());
    picture.Write(path.c_str(), nullptr);
    delete[] picture.mData;
    picture.mData = nullptr;
    // The PNG writer reports nothing; the file's presence is the check.
    CFileIO file;
    return file.FileType(path.c_str()) == 1;
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cout << "usage: titlegen <output directory>" << std::endl;
        return 2;
    }
    const std::string dir = argv[1];

    // Title: QUORIX 6 units tall at 17 px per unit, a rule above and below, the
    // prompt under it: the keys, then a smaller line for the gamepads.
    const std::vector<STitleLine> title = {
        {"QUORIX", 17.0, 48.0, sTitleStyle},
        {"PRESS 1 OR 2 TO START", 4.0, 218.0, sPromptStyle},
        {"OR START ON A PAD", 3.0, 254.0, sPromptStyle},
    };
    const std::vector<SRule> titleRules = {{70.0, 610.0, 24.0}, {70.0, 610.0, 184.0}};
    if (!sMakePicture(dir + "/quorix.png", 680, 296, title, titleRules))
    {
        std::cout << "***** titlegen: cannot write " << dir << "/quorix.png" << std::endl;
        return 1;
    }

    const std::vector<STitleLine> gameOver = {{"GAME OVER", 11.0, 40.0, sGameOverStyle}};
    if (!sMakePicture(dir + "/gameover.png", 660, 146, gameOver, {}))
    {
        std::cout << "***** titlegen: cannot write " << dir << "/gameover.png" << std::endl;
        return 1;
    }
    return 0;
}
