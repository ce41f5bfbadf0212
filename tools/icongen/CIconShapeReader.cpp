/*
 * Copies one named shape out of a shape file into plain icon data, so callers hold nothing that
 * belongs to the reader's list. A CException thrown on the way ends as a false result with a text.
 */
#include "tools/icongen/CIconShapeReader.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "shapes/CShapeReader.h"
#include "shapes/CVectorShape.h"
#include "support/CException.h"

bool CIconShapeReader::Read(const char* path, const char* name, SIconShape* shape, std::string* error)
{
    std::list<CVectorShape*> shapes;
    CShapeReader reader;
    bool found = false;
    try
    {
        reader.ReadShapes(path, &shapes);
        const CVectorShape* wanted = reader.FindShape(shapes, name);
        shape->mName = wanted->mName;
        // Without this, a reused SIconShape would keep its old polylines in front of the new ones.
        shape->mPolys.clear();
        for (const CPolylineObject& poly : wanted->mPolys)
        {
            std::vector<SIconPoint>& points = shape->mPolys.emplace_back();
            for (const CVector2<float>& vertex : poly.mVertices)
            {
                // A number the file spells as infinity would stretch the icon to nothing.
                points.push_back(SIconPoint{std::isfinite(vertex.x) ? vertex.x : 0.0f,
                                            std::isfinite(vertex.y) ? vertex.y : 0.0f});
            }
        }
        for (int i = 0; i < 4; ++i)
            shape->mColor[i] = std::clamp(wanted->mColor[i], 0.0f, 1.0f);
        // Set last, so an exception anywhere above leaves the result false, even if shape is
        // already partly filled.
        found = true;
    }
    catch (const CException& e)
    {
        *error = e.mText != nullptr ? e.mText : "shape file error";
    }
    // Reached after success and after a caught CException alike, so shapes listed before a failure
    // are freed too.
    for (CVectorShape* listed : shapes)
        delete listed;
    return found;
}
