#include "shapes/CShapeReader.h"

#include <memory>
#include <sstream>
#include <vector>

#include "app/COpenGL.h"
#include "support/CException.h"
#include "support/CFileIO.h"
#include "support/CStringTool.h"

// NOTE: CException carries a bare pointer, so composed texts live here until the
// next error is composed (the reader runs on the main thread only).
static std::string sErrorText;

static const char* sStoreText(const std::string& text)
{
    sErrorText = text;
    return sErrorText.c_str();
}

// Fields each keyword needs, the keyword included.
struct SKeyword
{
    const char* mName;
    std::size_t mFields;
};

static const SKeyword sKeywords[] = {
    {"OBJECT", 2}, {"ORIGIN", 3}, {"POLY", 1},    {"BOUND", 1},   {"SCALE", 2},   {"ROTATION", 1},
    {"COLOR", 5},  {"SVG", 2},    {"MIRRORX", 1}, {"MIRRORY", 1}, {"VERT", 3},    {"END", 1},
};

// The state of one ReadShapes call.
class CReadState
{
public:
    CReadState(const char* fileName, std::list<CVectorShape*>* shapes) : mFileName(fileName), mShapes(shapes) {}

    [[noreturn]] void Fail(int line, const std::string& what) const
    {
        std::ostringstream text;
        text << "Shapefile " << mFileName << " line " << line << ": " << what;
        throw CException(CShapeReader::sCodeMalformed, sStoreText(text.str()));
    }

    std::string mFileName;
    std::list<CVectorShape*>* mShapes;
    std::vector<EReadMode> mModes{EREADMODE_NONE};
    // The shape of the latest OBJECT line; after its END it stays current but is owned by the list.
    CVectorShape* mCurrent = nullptr;
    // Owns the current shape until its OBJECT block ends; an unfinished one is freed.
    std::unique_ptr<CVectorShape> mPending;
    CPolylineObject mPoly;
    CBoundingObject mBound;
    float mScale = 1.0f;
    int mMirror = 0;
    // A file that never sets a colour draws its shapes white.
    float mColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

void CShapeReader::ReadShapes(const char* name, std::list<CVectorShape*>* shapes)
{
    CFileIO file;
    if (name == nullptr || !file.OpenFileRead(name, std::ios::in | std::ios::binary))
        throw CException(sCodeFileNotFound, "Shapefile not found");

    CReadState state(name, shapes);
    CStringTool tool;
    std::string line;
    std::vector<std::string> fields;
    int lineNumber = 0;
    try
    {
        while (file.ReadLine(&line))
        {
            ++lineNumber;
            fields.clear();
            tool.SplitString(line, &fields, '\t');
            const std::string& keyword = fields[0];
            const SKeyword* known = nullptr;
            for (const SKeyword& k : sKeywords)
            {
                if (keyword == k.mName)
                    known = &k;
            }
            if (known == nullptr)
                continue; // empty lines and comments of any form
            if (fields.size() < known->mFields)
                state.Fail(lineNumber, keyword + " needs " + std::to_string(known->mFields - 1) + " field(s)");

            const EReadMode mode = state.mModes.back();
            if (keyword == "OBJECT")
            {
                // Nested objects would list one shape twice; the format has no use for them.
                if (mode != EREADMODE_NONE)
                    state.Fail(lineNumber, "OBJECT inside an open block");
                state.mPending = std::make_unique<CVectorShape>();
                state.mCurrent = state.mPending.get();
                state.mCurrent->SetName(fields[1]);
                state.mModes.push_back(EREADMODE_OBJECT);
                state.mScale = 1.0f;
                state.mMirror = 0;
            }
            else if (keyword == "ORIGIN")
            {
                if (state.mCurrent == nullptr)
                    state.Fail(lineNumber, "ORIGIN before any OBJECT");
                // Read and dropped: the shape is centred on its box when it ends.
                tool.StringTo<float>(fields[1]);
                tool.StringTo<float>(fields[2]);
            }
            else if (keyword == "POLY")
            {
                if (state.mCurrent == nullptr)
                    state.Fail(lineNumber, "POLY before any OBJECT");
                state.mPoly.mVertices.clear();
                state.mModes.push_back(EREADMODE_POLY);
            }
            else if (keyword == "BOUND")
            {
                state.mBound.mVertices.clear();
                state.mModes.push_back(EREADMODE_BOUND);
            }
            else if (keyword == "SCALE")
            {
                state.mScale = tool.StringTo<float>(fields[1]);
            }
            else if (keyword == "COLOR")
            {
                for (int i = 0; i < 4; ++i)
                    state.mColor[i] = tool.StringTo<float>(fields[static_cast<std::size_t>(i) + 1]);
            }
            else if (keyword == "SVG")
            {
                ParseSvg(fields[1], &state.mPoly, state.mMirror);
            }
            else if (keyword == "MIRRORX")
            {
                state.mMirror = 1;
            }
            else if (keyword == "MIRRORY")
            {
                state.mMirror = 2;
            }
            else if (keyword == "VERT")
            {
                const float x = tool.StringTo<float>(fields[1]);
                const float y = tool.StringTo<float>(fields[2]);
                if (mode == EREADMODE_POLY)
                    state.mPoly.AddVertex(x, y);
                else if (mode == EREADMODE_BOUND)
                    state.mBound.AddVertex(x, y);
            }
            else if (keyword == "END")
            {
                if (state.mModes.size() < 2)
                    state.Fail(lineNumber, "END without an open block");
                if (mode == EREADMODE_POLY)
                {
                    // POLY is only accepted with a current shape, so there is one here.
                    state.mCurrent->AddPoly(state.mPoly);
                }
                else if (mode == EREADMODE_OBJECT)
                {
                    CVectorShape* shape = state.mPending.release();
                    shape->CenterShape();
                    shape->Scale(state.mScale * gGlobalScale);
                    shape->SetColor(state.mColor[0], state.mColor[1], state.mColor[2], state.mColor[3]);
                    shapes->push_back(shape);
                }
                state.mModes.pop_back();
            }
            // ROTATION is accepted and ignored.
        }
    }
    catch (...)
    {
        file.CloseFile();
        throw;
    }
    file.CloseFile();
}

void CShapeReader::ParseSvg(const std::string& path, CPolylineObject* poly, int mirror)
{
    CStringTool tool;
    std::vector<std::string> pieces;
    tool.SplitString(path, &pieces, 'L');
    std::vector<std::string> pair;
    for (const std::string& piece : pieces)
    {
        pair.clear();
        if (tool.SplitString(piece, &pair, ',') != 2)
            continue;
        float x = tool.StringTo<float>(pair[0]);
        float y = tool.StringTo<float>(pair[1]);
        if ((mirror & 2) != 0)
            y = -y;
        if ((mirror & 1) != 0)
            x = -x;
        poly->AddVertex(x, y);
    }
}

CVectorShape* CShapeReader::FindShape(const std::list<CVectorShape*>& shapes, const char* name)
{
    const std::string wanted = name == nullptr ? std::string() : std::string(name);
    for (CVectorShape* shape : shapes)
    {
        if (shape->mName == wanted)
            return shape;
    }
    throw CException(sCodeShapeNotFound, sStoreText("Shape not found:" + wanted));
}
