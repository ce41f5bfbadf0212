#pragma once

#include <list>
#include <string>

#include "shapes/CPolylineObject.h"
#include "shapes/CVectorShape.h"

// The kind of block the shape file reader is in.
enum EReadMode
{
    EREADMODE_NONE = 0,
    EREADMODE_POLY = 1,
    EREADMODE_BOUND = 2,
    EREADMODE_OBJECT = 3
};

// Reads shape files (tab-separated OBJECT/POLY/VERT/SVG/... lines) into a shape
// list. The game's ReadShapes, ParseSvg and FindShape use it; it needs no game
// object, so tests and the fuzzer drive it directly.
class CShapeReader
{
public:
    // Error codes of the CException records thrown here.
    static const int sCodeShapeNotFound = 0;
    static const int sCodeFileNotFound = 1;
    static const int sCodeMalformed = 2;

    // Appends the file's finished shapes to shapes (which then owns them); throws
    // CException: code 1 when the file cannot be opened, code 2 naming the file and
    // line when the file is malformed (shapes finished before that line stay listed).
    void ReadShapes(const char* name, std::list<CVectorShape*>* shapes);
    // Appends the vertices of an "x,y L x,y ..." path to poly; mirror 1 negates x, 2 negates y.
    void ParseSvg(const std::string& path, CPolylineObject* poly, int mirror);
    // The first shape named name exactly; throws CException code 0 "Shape not found:<name>".
    CVectorShape* FindShape(const std::list<CVectorShape*>& shapes, const char* name);
};
