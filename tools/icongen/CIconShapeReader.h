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

// Reads the game's vector shape file with the game's own rules (tab-separated
// keyword lines, nested OBJECT/POLY/BOUND blocks), so an icon drawn from it shows
// what the game shows. Malformed lines are skipped; nothing here throws.
class CIconShapeReader
{
public:
    // Reads every newline-ended line of the file; false if it cannot be opened.
    bool ReadFile(const char* path);
    // Acts on one line (without its line end) as the reader of the game does.
    void ParseLine(const std::string& line);
    // The first shape with exactly this name whose OBJECT block has ended, or null.
    const SIconShape* Find(const std::string& name) const;
    // Number of shapes whose OBJECT block has ended.
    std::size_t GetShapeCount() const;

private:
    enum EIconReadMode
    {
        EICONREADMODE_NONE = 0,
        EICONREADMODE_POLY = 1,
        EICONREADMODE_BOUND = 2,
        EICONREADMODE_OBJECT = 3
    };

    void AppendSvg(const std::string& path);
    void End();

    std::vector<SIconShape> mShapes;
    // Indices into mShapes in the order the objects ended.
    std::vector<std::size_t> mListed;
    std::vector<EIconReadMode> mModes{EICONREADMODE_NONE};
    // Index of the shape of the latest OBJECT line; it stays current after its END.
    long mCurrent = -1;
    std::vector<SIconPoint> mPolyBuffer;
    int mMirror = 0;
    float mColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
