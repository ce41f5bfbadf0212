#pragma once

#include <GL/gl.h>

#include "graphics/CRectT.h"

class CGraflib;
struct SFileReadInfo;

// Options for creating a texture; a null pointer anywhere means the defaults.
struct STextureParams
{
    GLint mMinFilter = GL_LINEAR; // GL_TEXTURE_MIN_FILTER
    GLint mMagFilter = GL_LINEAR; // GL_TEXTURE_MAG_FILTER
    bool mNoUpload = false;       // create and bind a name only: no parameters, no pixels
    bool mYflip = false;          // turn the picture upside down first (only where a loader says so)
    int mDownScale = 0;           // width at or above which the six-argument transparent loader halves; 0 never
};

// params itself, or (for null) one shared default record that callers must not change.
STextureParams* GetStandardParams(STextureParams* params);

// One byte of a pixel array whose pixel size is given separately (3 or 4 bytes).
// NOTE: arrays of it are byte blocks allocated with new unsigned char[].
class CPixel
{
public:
    unsigned char mByte;
};

// One OpenGL 2D texture made from a picture file or memory: its name, size and depth.
// The picture's top row becomes texture row t = 0. Every loader that makes a texture
// gives the name it held before back to OpenGL first; otherwise names go back only
// through DeleteTexture. Every loader needs a current OpenGL context. The pixels are
// prepared by the picture library; all loaders hand them to one upload routine.
// Files are read as they are shown: a PNG's palette and transparency chunk are applied,
// so a file recompressed to another colour type gives the same texels.
class CGL_Texture // NOLINT(readability-identifier-naming): the texture class's established name
{
public:
    // Loads a PNG or TGA file as an RGB or RGBA texture (8- and 16-bit pictures widened).
    // An unreadable file ends the process with status 1 after "***** Datei nicht gefunden: "
    // and the path, and a second line "***** " with the reader's reason; a file type
    // without a reader, or a depth that cannot be widened, is reported and gives false.
    bool LoadTexture(const char* path, STextureParams* params);
    // Uploads a picture already in memory (24 bits as RGB, 32 as RGBA); null does nothing and gives true.
    bool LoadTexture(CGraflib* picture, STextureParams* params);
    // Gives the texture name back to OpenGL (if any) and sets mHandle to 0.
    void DeleteTexture();
    // A new, empty reader for the file's type (PNG or TGA), or null; *type gets the type number.
    CGraflib* CreateGraflibObject(const char* path, int* type);
    // GL_CLAMP_TO_EDGE in s and t on the bound texture.
    void SetClampMode();
    // The largest anisotropic filtering the implementation offers, on the bound texture.
    void SetAnisotropy();

    // Colour picture plus an optional 8-bit alpha picture: 1 loaded, 0 unreadable, 2 alpha all zero.
    int LoadTexture(const char* path, const char* alphaPath, STextureParams* params);
    // One picture of 8 (alpha-only), 24 or 32 bits as it is: 1 loaded, 0 type without reader.
    // An unreadable file or another depth ends the process (status 1) after a message; for
    // an unreadable file a line "***** " with the reader's reason follows on standard output.
    int LoadTransparentTexture(const char* path, STextureParams* params);
    // Colour (type 3 PNG / 4 TGA) and alpha (type 3 / 4, or 7 for none) pictures read from
    // path at the given file positions; optionally halved. 1 loaded, 0 error, 2 alpha all zero.
    int LoadTransparentTexture(const char* path, int type, int alphaType, SFileReadInfo* info,
                               SFileReadInfo* alphaInfo, STextureParams* params);
    // An 8-bit picture as an alpha-only texture (GL_ALPHA8); false without reader or pixels.
    bool LoadShadowMap(char* path, STextureParams* params);
    // Uploads raw 24-bit RGB memory of width x height pixels; false for null pixels.
    bool SetTexture(void* pixels, int width, int height, STextureParams* params);
    // A zero-filled texture: RGB for 3 bytes per pixel, RGBA for 4, alpha-only otherwise.
    void CreateEmptyTexture(int width, int height, int bytesPerPixel, STextureParams* params);
    // Overwrites the whole texture with mSizeX x mSizeY RGBA pixels; rect is not consulted.
    void ReplaceTexture(CRectT<int>* rect, void* pixels);
    // Fills a rectangle (top and bottom counted from the picture's upper edge) with one RGBA value.
    void SetColor(CRectT<int>* rect, void* color);
    // True when any of the picture's mWidth x mHeight bytes is not 0.
    bool TestAlpha(CGraflib* picture);
    // Joins count pixels and count alpha bytes: for 24 bits a new RGBA block (source bytes
    // reversed) is returned and the source freed; otherwise alpha is written into the
    // 4-byte source pixels in place and null is returned. The alpha array is freed.
    unsigned char* ConvertPixelARGB32(CPixel* pixels, int bits, unsigned char* alpha, int count);

    GLuint mHandle = 0; // OpenGL texture name; 0 means no texture
    int mSizeX = 0;     // width of the uploaded picture in pixels
    int mSizeY = 0;     // height of the uploaded picture in pixels
    int mBits = 0;      // 24 RGB, 32 RGBA, 8 alpha-only

private:
    // What a loader hands to Upload.
    struct SUploadSpec
    {
        const void* mPixels;   // tightly packed rows, top row first
        int mWidth;
        int mHeight;
        int mBits;             // recorded as the texture's depth
        GLint mInternalFormat;
        GLenum mFormat;
        bool mIgnoreNoUpload;  // the loaders that always set up and upload
        bool mMinFilterFirst;  // the one-picture transparent loader sets the filters in this order
    };

    // The one upload: gives the held name back, creates and binds a new one; unless
    // mNoUpload (or with mIgnoreNoUpload) sets filters, clamping and anisotropy and uploads
    // level 0; records size and depth. The pixels stay the caller's.
    void Upload(const SUploadSpec& spec, const STextureParams* tp);
    // Upload of a whole picture of 24 bits (RGB) or 32 bits (RGBA).
    void UploadPicture(const CGraflib* picture, const STextureParams* tp);
};
