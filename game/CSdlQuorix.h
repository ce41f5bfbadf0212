#pragma once

#include <list>
#include <string>

#include "app/CSdlApp.h"
#include "shapes/CPolylineObject.h"
#include "shapes/CVectorShape.h"

// The game object. For now a thin frame that clears the screen every frame.
class CSdlQuorix : public CSdlApp
{
public:
    void GameLoop() override;

    // Appends the shapes of a shape file to mShapes; throws CException (code 1 when
    // the file cannot be opened, code 2 naming file and line when it is malformed).
    void ReadShapes(const char* name);
    // Appends the vertices of an "x,y L x,y ..." path to poly; mirror 1 negates x, 2 negates y.
    void ParseSvg(std::string& path, CPolylineObject* poly, int mirror);
    // The first shape named name exactly; throws CException code 0 "Shape not found:<name>".
    CVectorShape* FindShape(const char* name);

    // Every shape read from the shape file, in the order the file finished them; owned, never freed.
    std::list<CVectorShape*> mShapes;
};
