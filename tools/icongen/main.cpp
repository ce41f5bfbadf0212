// Draws the game's application icon from its own shape file.
//   icongen <shape file> <object> <output.png> <size>
//   icongen <shape file> <object> <output.svg> [size]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/icongen/CIconCanvas.h"
#include "tools/icongen/CIconPainter.h"
#include "tools/icongen/CIconShapeReader.h"

static const int sMaxIconSize = 1024;
static const int sDefaultSvgSize = 128;

static bool sEndsWith(const std::string& text, const std::string& tail)
{
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

static int sUsage()
{
    std::cerr << "usage: icongen <shape file> <object> <output.png> <size>\n"
                 "       icongen <shape file> <object> <output.svg> [size]\n";
    return 2;
}

int main(int argc, char** argv)
{
    // argc counts the program name, so this admits three or four arguments.
    if (argc < 4 || argc > 5)
        return sUsage();
    const std::string shapeFile = argv[1];
    const std::string object = argv[2];
    const std::string output = argv[3];
    // The comparison is case-sensitive: "icon.SVG" matches neither ending and gets the usage text.
    const bool svg = sEndsWith(output, ".svg");
    if (!svg && !sEndsWith(output, ".png"))
        return sUsage();

    int size = sDefaultSvgSize;
    if (argc == 5)
    {
        char* end = nullptr;
        const long value = std::strtol(argv[4], &end, 10);
        // Each test catches a different input: no digits leaves end at the start, "64px" stops at
        // the 'p', and a number too large for long comes back as LONG_MAX, which exceeds the
        // limit.
        if (end == argv[4] || *end != '\0' || value < 1 || value > sMaxIconSize)
        {
            std::cerr << "icongen: size must be a whole number from 1 to " << sMaxIconSize << '\n';
            return 2;
        }
        size = static_cast<int>(value);
    }
    else if (!svg)
        return sUsage();

    SIconShape shape;
    std::string error;
    if (!CIconShapeReader().Read(shapeFile.c_str(), object.c_str(), &shape, &error))
    {
        std::cerr << "icongen: " << shapeFile << ": " << error << '\n';
        return 1;
    }
    // A shape can be found and still hold no polylines, or only empty ones; both stop here with
    // exit code 1, before a painter is built.
    bool hasVertex = false;
    for (const auto& poly : shape.mPolys)
        hasVertex = hasVertex || !poly.empty();
    if (!hasVertex)
    {
        std::cerr << "icongen: object " << object << " in " << shapeFile << " has no lines to draw\n";
        return 1;
    }

    const CIconPainter painter(shape);
    if (svg)
    {
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << painter.MakeSvg(size);
        // Closing flushes buffered bytes, so the test below sees late write errors as well as a
        // failed open.
        out.close();
        if (!out)
        {
            // Removes whatever part was written, so that a failed run leaves no broken picture
            // behind.
            std::remove(output.c_str());
            std::cerr << "icongen: cannot write " << output << '\n';
            return 1;
        }
        return 0;
    }
    CIconCanvas canvas(size, size);
    painter.Paint(&canvas);
    if (!canvas.WritePng(output, &error))
    {
        std::remove(output.c_str());
        std::cerr << "icongen: cannot write " << output << ": " << error << '\n';
        return 1;
    }
    return 0;
}
