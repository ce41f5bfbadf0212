// Feeds arbitrary bytes to the shape file reader (through a file opened by name,
// as the game reads it, on a memory-backed file system) and to the SVG path parser.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "fuzz/CFuzzFile.h"
#include "shapes/CShapeReader.h"
#include "support/CException.h"

// Runs each input through CShapeReader twice, as a whole shape file and as bare path text.
// Everything that comes out is summed into this volatile, so the reads cannot be optimised away.
// The sums are never compared; only a crash or a sanitizer report counts.
static volatile float sSink;

static float sSum(const std::list<CVectorShape*>& shapes)
{
    float sum = 0.0f;
    for (const CVectorShape* shape : shapes)
    {
        for (const CPolylineObject& poly : shape->mPolys)
        {
            for (const CVector2<float>& v : poly.mVertices)
                sum += v.x + v.y;
        }
        for (const CVector2<float>& v : shape->mBound.mVertices)
            sum += v.x - v.y;
        sum += shape->mColor[0] + static_cast<float>(shape->mName.size());
    }
    return sum;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFuzzFile sInput("shapes");
    CShapeReader reader;
    // Declared outside the try, so shapes stored before an exception are still summed and deleted.
    std::list<CVectorShape*> shapes;
    sInput.Write(data, size);
    try
    {
        reader.ReadShapes(sInput.Name(), &shapes);
    }
    catch (const CException& e)
    {
        sSink = sSink + static_cast<float>(e.mCode) + (e.mText != nullptr ? static_cast<float>(e.mText[0]) : 0.0f);
    }
    try
    {
        sSink = sSink + static_cast<float>(reader.FindShape(shapes, "player1")->mPolys.size());
    }
    catch (const CException& e)
    {
        sSink = sSink + static_cast<float>(e.mCode);
    }
    sSink = sSink + sSum(shapes);
    // The list holds plain pointers, so the shapes are freed here, after their last use.
    for (CVectorShape* shape : shapes)
        delete shape;

    CPolylineObject poly;
    // The input's length picks the last argument, 0 to 3: 10 bytes give 2.
    reader.ParseSvg(std::string(reinterpret_cast<const char*>(data), size), &poly, size % 4);
    for (const CVector2<float>& v : poly.mVertices)
        sSink = sSink + v.x * v.y;
    return 0;
}
