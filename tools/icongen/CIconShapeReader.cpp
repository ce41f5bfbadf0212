#include "tools/icongen/CIconShapeReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "support/CStringTool.h"

// NOTE: a shape file is small hand-written text; these caps only keep a broken
// or hostile file from exhausting memory in the build.
static const std::size_t sMaxVertices = 1000000;
static const std::size_t sMaxDepth = 1000;

static float sNumber(const std::vector<std::string>& fields, std::size_t index)
{
    if (index >= fields.size())
        return 0.0f;
    const float value = CStringTool().StringTo<float>(fields[index]);
    return std::isfinite(value) ? value : 0.0f;
}

bool CIconShapeReader::ReadFile(const char* path)
{
    // Lines as the game reads them: carriage returns dropped wherever they are,
    // and only lines ended by a newline count.
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return false;
    std::string line;
    char byte = 0;
    while (file.get(byte))
    {
        if (byte == '\r')
            continue;
        if (byte == '\n')
        {
            ParseLine(line);
            line.clear();
        }
        else
            line.push_back(byte);
    }
    return true;
}

void CIconShapeReader::ParseLine(const std::string& line)
{
    std::vector<std::string> fields;
    CStringTool().SplitString(line, &fields, '\t');
    if (fields.empty())
        return;
    const std::string& keyword = fields[0];
    const EIconReadMode mode = mModes.back();

    if (keyword == "OBJECT")
    {
        if (fields.size() < 2 || mModes.size() >= sMaxDepth)
            return;
        SIconShape shape;
        shape.mName = fields[1];
        mShapes.push_back(shape);
        mCurrent = static_cast<long>(mShapes.size()) - 1;
        mModes.push_back(EICONREADMODE_OBJECT);
        mMirror = 0;
    }
    else if (keyword == "POLY")
    {
        if (mModes.size() >= sMaxDepth)
            return;
        mPolyBuffer.clear();
        mModes.push_back(EICONREADMODE_POLY);
    }
    else if (keyword == "BOUND")
    {
        // The game takes a shape's bound from its box; bound vertices are dropped.
        if (mModes.size() >= sMaxDepth)
            return;
        mModes.push_back(EICONREADMODE_BOUND);
    }
    else if (keyword == "COLOR")
    {
        if (fields.size() < 5)
            return;
        for (int i = 0; i < 4; ++i)
            mColor[i] = std::clamp(sNumber(fields, static_cast<std::size_t>(i) + 1), 0.0f, 1.0f);
    }
    else if (keyword == "SVG")
    {
        if (fields.size() >= 2)
            AppendSvg(fields[1]);
    }
    else if (keyword == "MIRRORX")
        mMirror = 1;
    else if (keyword == "MIRRORY")
        mMirror = 2;
    else if (keyword == "VERT")
    {
        if (fields.size() < 3 || mode != EICONREADMODE_POLY || mPolyBuffer.size() >= sMaxVertices)
            return;
        mPolyBuffer.push_back(SIconPoint{sNumber(fields, 1), sNumber(fields, 2)});
    }
    else if (keyword == "END")
        End();
    // SCALE, ORIGIN and ROTATION do not change the outline's look once it is fitted
    // into the icon; every other first field is a comment.
}

void CIconShapeReader::AppendSvg(const std::string& path)
{
    CStringTool tool;
    std::vector<std::string> pieces;
    tool.SplitString(path, &pieces, 'L');
    for (const std::string& piece : pieces)
    {
        std::vector<std::string> pair;
        tool.SplitString(piece, &pair, ',');
        if (pair.size() != 2 || mPolyBuffer.size() >= sMaxVertices)
            continue;
        SIconPoint point{sNumber(pair, 0), sNumber(pair, 1)};
        if ((mMirror & 2) != 0)
            point.mY = -point.mY;
        if ((mMirror & 1) != 0)
            point.mX = -point.mX;
        mPolyBuffer.push_back(point);
    }
}

void CIconShapeReader::End()
{
    // An END with no open block has nothing to close.
    if (mModes.size() < 2)
        return;
    const EIconReadMode mode = mModes.back();
    if (mode == EICONREADMODE_POLY && mCurrent >= 0)
        mShapes[static_cast<std::size_t>(mCurrent)].mPolys.push_back(mPolyBuffer);
    else if (mode == EICONREADMODE_OBJECT && mCurrent >= 0)
    {
        const std::size_t index = static_cast<std::size_t>(mCurrent);
        std::copy(mColor, mColor + 4, mShapes[index].mColor);
        if (std::find(mListed.begin(), mListed.end(), index) == mListed.end())
            mListed.push_back(index);
    }
    mModes.pop_back();
}

const SIconShape* CIconShapeReader::Find(const std::string& name) const
{
    for (std::size_t index : mListed)
    {
        if (mShapes[index].mName == name)
            return &mShapes[index];
    }
    return nullptr;
}

std::size_t CIconShapeReader::GetShapeCount() const
{
    return mListed.size();
}
