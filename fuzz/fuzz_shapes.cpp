// Feeds arbitrary bytes to the shape file reader (through a real temporary file, as
// the game reads it) and to the SVG path parser.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <unistd.h>

#include "shapes/CShapeReader.h"
#include "support/CException.h"

static std::string sFileName;
static volatile float sSink;

// The input goes to an unlinked temporary file (memory-backed when possible) that the
// reader opens through /proc, so nothing is left behind however the fuzzer ends.
static bool sWriteInput(const uint8_t* data, size_t size)
{
    static int sFd = -1;
    if (sFd < 0)
    {
        char shm[] = "/dev/shm/fuzz_shapes_XXXXXX";
        char tmp[] = "/tmp/fuzz_shapes_XXXXXX";
        char* pattern = shm;
        sFd = mkstemp(shm);
        if (sFd < 0)
        {
            pattern = tmp;
            sFd = mkstemp(tmp);
        }
        if (sFd < 0)
            return false;
        unlink(pattern);
        sFileName = "/proc/self/fd/" + std::to_string(sFd);
    }
    if (ftruncate(sFd, 0) != 0)
        return false;
    return size == 0 || pwrite(sFd, data, size, 0) == static_cast<ssize_t>(size);
}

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
    CShapeReader reader;
    std::list<CVectorShape*> shapes;
    if (sWriteInput(data, size))
    {
        try
        {
            reader.ReadShapes(sFileName.c_str(), &shapes);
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
    }
    sSink = sSink + sSum(shapes);
    for (CVectorShape* shape : shapes)
        delete shape;

    CPolylineObject poly;
    reader.ParseSvg(std::string(reinterpret_cast<const char*>(data), size), &poly, size % 4);
    for (const CVector2<float>& v : poly.mVertices)
        sSink = sSink + v.x * v.y;
    return 0;
}
