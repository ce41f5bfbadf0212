/*
 * Passes shape reading, SVG parsing and shape lookup to a CShapeReader made for each call; the
 * shapes themselves stay in mShapes.
 */
#include "game/CSdlQuorix.h"
#include "shapes/CShapeReader.h"

void CSdlQuorix::ReadShapes(const char* name)
{
    CShapeReader reader;
    reader.ReadShapes(name, &mShapes);
}

void CSdlQuorix::ParseSvg(std::string& path, CPolylineObject* poly, int mirror)
{
    CShapeReader reader;
    reader.ParseSvg(path, poly, mirror);
}

CVectorShape* CSdlQuorix::FindShape(const char* name)
{
    CShapeReader reader;
    return reader.FindShape(mShapes, name);
}
