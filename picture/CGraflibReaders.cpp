// The reader factory of the picture library: one place that knows every file format's class.
#include "picture/CGraflib.h"
#include "picture/CGraflibPng.h"
#include "picture/CGraflibTga.h"
#include "support/CFileIO.h"

CGraflib* CGraflib::NewReader(int fileType)
{
    if (fileType == EFILETYPE_PNG)
        return new CGraflibPng();
    if (fileType == EFILETYPE_TGA)
        return new CGraflibTga();
    return nullptr;
}

CGraflib* CGraflib::NewShownReader(int fileType)
{
    if (fileType == EFILETYPE_PNG)
        return new CGraflibPng(EPNGPIXELS_SHOWN);
    return NewReader(fileType);
}
