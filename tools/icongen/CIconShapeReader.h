#pragma once

#include <string>
#include <vector>

// A point of a shape in the shape file's own units (x right, y up).
struct SIconPoint
{
    float mX = 0.0f;
    float mY = 0.0f;
};

// One shape of the shape file as the game draws it: its polylines and line colour.
struct SIconShape
{
    std::string mName;
    std::vector<std::vector<SIconPoint>> mPolys;
    float mColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// Takes one shape out of a shape file through the game's own reader (shapes/CShapeReader),
// so an icon shows what the game shows and a file the game refuses is refused here too.
class CIconShapeReader
{
public:
    // The shape named name: its polylines as the game reads them (centred on their box)
    // and its colour clamped to 0..1. false with *error set when the file cannot be
    // opened, is malformed (the error names file and line) or has no such shape.
    bool Read(const char* path, const char* name, SIconShape* shape, std::string* error);
};
