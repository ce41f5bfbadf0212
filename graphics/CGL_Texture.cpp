/*
 * Turns picture files and raw pixel memory into OpenGL 2D textures. A file loader picks a reader
 * by file type, reads and checks the pixels, brings them to a depth OpenGL accepts and ends in
 * Upload, which swaps the texture name and records size and depth. The loader owns its readers and
 * frees them once Upload has returned, because OpenGL has its own copy of the pixels by then.
 * ReplaceTexture and SetColor later write into that texture and depend on the handle and size
 * Upload left behind. Depending on the loader, failures come back as a result value or end the
 * process.
 */
#include "graphics/CGL_Texture.h"

#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

#include "graphics/CPictureReadAhead.h"
#include "picture/CGraflib.h"
#include "support/CException.h"
#include "support/CFileIO.h"
#include "support/GlobalDebug.h"

// The reader types of the six-argument transparent loader: 7 means "no alpha picture".
static const int sNoAlphaType = 7;

static const char* const sColourMissingText = "CGL_Texture::LoadTransparentTexture Texture nicht gefunden";
static const char* const sAlphaMissingText = "Alpha-Texture not Found";
static const char* const sSizeMismatchText = "Alpha-Textur und Grafik verschieden gro?";
static const char* const sDepthText = "CGL_Texture: unsupported bit depth";

STextureParams* GetStandardParams(STextureParams* params)
{
    static STextureParams stdtp; // NOLINT(readability-identifier-naming): the shared default record's own name
    return params != nullptr ? params : &stdtp;
}

// Frees the picture's blocks and the reader itself.
static void sFreePicture(CGraflib* picture)
{
    // Null is accepted so that the loaders can clean up both pictures after a failure, even one
    // that was never created.
    if (picture == nullptr)
        return;
    picture->FreeBlocks();
    delete picture;
}

// Reads a picture and checks that it holds pixels; the PNG reader's exception counts as failure.
// The picture's GetReadError says why it failed.
static bool sReadPicture(CGraflib* picture, const char* path, SFileReadInfo* info)
{
    bool ok = false;
    try
    {
        ok = picture->Read(path, info);
    }
    catch (const CGraflibException&)
    {
        ok = false;
    }
    // A successful Read is not enough: the uploads need a pixel pointer and a size above zero in
    // both directions.
    return ok && picture->mData != nullptr && picture->mWidth > 0 && picture->mHeight > 0;
}

// The reason a picture could not be read, as the line after a fatal message.
static void sPrintReadError(const CGraflib* picture)
{
    // The text is held by reference inside the picture, so this has to run before sFreePicture.
    const std::string& why = picture->GetReadError();
    std::cout << "***** " << (why.empty() ? "the picture holds no pixels" : why) << std::endl;
}

bool CGL_Texture::LoadTexture(const char* path, STextureParams* params)
{
    char checkpoint[32];
    std::snprintf(checkpoint, sizeof checkpoint, "%s 0001", "LoadTexture");
    GlobalShowOpenGLError(checkpoint);
    GlobalDebug("CGL_Texture::LoadTexture START", 2);
    GlobalDebug(path, 10);
    STextureParams* tp = GetStandardParams(params);

    // The file may have been read ahead (while the window opened); its messages come now all the same.
    CPictureReadAhead::SRead read;
    // Take gives false for a path that was not read ahead or was already taken, and the file is
    // then read here, on the calling thread. Either way this method now owns read.mPicture and
    // must free it on each path that returns.
    if (!CPictureReadAhead::Take(path, &read))
        read = CPictureReadAhead::Read(path);
    const int type = read.mType;
    CGraflib* picture = read.mPicture;
    if (picture == nullptr)
    {
        // No reader for this type: nothing to read, so no texture is made.
        std::stringstream text;
        text << "LoadTexture" << ": Unbekanntes Grafikformat: " << path;
        GlobalShowError(text);
        return false;
    }

    if (!read.mRead)
    {
        std::cout << "***** Datei nicht gefunden: " << path << std::endl;
        sPrintReadError(picture);
        sFreePicture(picture);
        mHandle = 0;
        std::exit(1);
    }

    std::stringstream info;
    info << "Graflib->mBits=" << picture->mBits << "\nW=" << picture->mWidth << " H=" << picture->mHeight;
    GlobalDebug(info, 10);

    // UploadPicture treats every depth except 32 as three bytes per pixel, so widening has to
    // succeed before the upload. On failure the texture held before stays as it was.
    if (!picture->WidenToTrueColour(type))
    {
        std::stringstream text;
        text << "LoadTexture" << ": Unbekanntes Grafikformat: " << path;
        GlobalShowError(text);
        sFreePicture(picture);
        return false;
    }
    if (picture->mBits == 32)
        GlobalDebug("Format=GL_RGBA", 10);

    UploadPicture(picture, tp);
    std::stringstream handle;
    handle << "CGL_Texture::LoadTexture Texure handle=" << mHandle;
    GlobalDebug(handle, 10);
    sFreePicture(picture);
    return true;
}

bool CGL_Texture::LoadTexture(CGraflib* picture, STextureParams* params)
{
    // Null leaves the current texture in place. Unlike the file loaders, this overload does not
    // free the picture, which stays with the caller.
    if (picture == nullptr)
        return true;
    STextureParams* tp = GetStandardParams(params);
    // Only whole 24- and 32-bit pictures match the upload formats; anything else would be read past its end.
    if (picture->mData == nullptr || picture->mWidth <= 0 || picture->mHeight <= 0 ||
        (picture->mBits != 24 && picture->mBits != 32))
        return false;
    UploadPicture(picture, tp);
    return true;
}

void CGL_Texture::UploadPicture(const CGraflib* picture, const STextureParams* tp)
{
    // The same unsized constant serves as pixel format and as internal format. The two false flags
    // at the end of the spec mean that mNoUpload is respected and the magnification filter is set
    // first.
    const GLenum format = picture->mBits == 32 ? GL_RGBA : GL_RGB;
    Upload({picture->mData, picture->mWidth, picture->mHeight, picture->mBits, static_cast<GLint>(format), format,
            false, false},
           tp);
}

void CGL_Texture::Upload(const SUploadSpec& spec, const STextureParams* tp)
{
    // The old name is deleted before the new one is made, so a copy of mHandle kept elsewhere is
    // invalid after any load.
    DeleteTexture();
    glGenTextures(1, &mHandle);
    GlobalShowOpenGLError("LoadTexture");
    // The parameter and pixel calls below act on the bound texture, not on a handle, so binding
    // comes first. The texture is still bound when Upload returns.
    glBindTexture(GL_TEXTURE_2D, mHandle);
    GlobalShowOpenGLError("LoadTexture");
    if (spec.mIgnoreNoUpload || !tp->mNoUpload)
    {
        // Only level 0 is uploaded, so mMinFilter must be a filter without mipmaps, such as the
        // default GL_LINEAR. With a mipmap filter the texture would be incomplete and could not be
        // sampled.
        if (spec.mMinFilterFirst)
        {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tp->mMinFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tp->mMagFilter);
        }
        else
        {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tp->mMagFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tp->mMinFilter);
        }
        SetClampMode();
        SetAnisotropy();
        // Rows are tightly packed: the unpack alignment is 1 for the upload and restored after.
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // With the usual alignment of 4, OpenGL expects each row to start at a multiple of four
        // bytes. An RGB picture 5 pixels wide has rows of 15 bytes; OpenGL would step 16, shifting
        // each further row by one more byte and reading past the end of the block.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, spec.mInternalFormat, spec.mWidth, spec.mHeight, 0, spec.mFormat,
                     GL_UNSIGNED_BYTE, spec.mPixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    // Size and depth are recorded even if mNoUpload skipped the pixels, so they describe the
    // picture and do not prove that the texture has storage.
    mSizeX = spec.mWidth;
    mSizeY = spec.mHeight;
    mBits = spec.mBits;
}

void CGL_Texture::DeleteTexture()
{
    // The check makes a second call harmless. mSizeX, mSizeY and mBits keep their old values after
    // deletion; only mHandle tells whether a texture exists.
    if (mHandle == 0)
        return;
    glDeleteTextures(1, &mHandle);
    mHandle = 0;
}

CGraflib* CGL_Texture::CreateGraflibObject(const char* path, int* type)
{
    CFileIO names;
    int found = names.GuessFileFormat(path);
    CGraflib* picture = CGraflib::NewShownReader(found);
    if (picture == nullptr)
    {
        std::stringstream text;
        text << "CreateGraflibObject" << "CGL_TextureU: unbekanntes Texturformat Dateiname: " << path;
        GlobalShowError(text);
        // A caller that asked for the type gets 0 along with the null picture. The returned reader
        // belongs to the caller.
        found = 0;
    }
    if (type != nullptr)
        *type = found;
    return picture;
}

void CGL_Texture::SetClampMode()
{
    // OpenGL's default is to repeat, which makes linear filtering at a border blend in texels from
    // the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void CGL_Texture::SetAnisotropy()
{
    // NOTE: the extension is assumed; without it both calls only raise a GL error flag.
    GLfloat largest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, largest);
}

int CGL_Texture::LoadTexture(const char* path, const char* alphaPath, STextureParams* params)
{
    GlobalDebug("CGL_Texture::LoadTexture Alpha START File=", path, 10);
    STextureParams* tp = GetStandardParams(params);
    int type = 0;
    int alphaType = 0;
    CGraflib* picture = CreateGraflibObject(path, &type);
    CGraflib* alpha = alphaPath != nullptr ? CreateGraflibObject(alphaPath, &alphaType) : nullptr;
    int result = 1;
    // Each check reports failure by throwing a CException, so both pictures are freed in one place
    // below. Upload is reached only after all checks have passed, so a failed load keeps the
    // previous texture.
    try
    {
        if (picture == nullptr || !sReadPicture(picture, path, nullptr))
            throw CException(0, path);
        if (alphaPath != nullptr)
        {
            if (alpha == nullptr || !sReadPicture(alpha, alphaPath, nullptr))
                throw CException(0, alphaPath);
            if (!alpha->HasNonZeroByte())
                throw CException(1, nullptr);
            // InterleaveAlpha wants 24 + 8 bits of one size; say which side is wrong.
            if (picture->mBits != 24)
                throw CException(0, path);
            if (alpha->mBits != 8)
                throw CException(0, alphaPath);
            // UploadPicture looks at mBits again afterwards, so the depth InterleaveAlpha leaves
            // in the picture decides between RGB and RGBA.
            if (!picture->InterleaveAlpha(alpha))
                throw CException(0, sSizeMismatchText);
        }
        else if (picture->mBits != 24)
        {
            throw CException(0, path);
        }
        // Flipping after the alpha has been merged turns colour and alpha together; flipping
        // earlier would turn the colour alone.
        if (tp->mYflip)
            picture->Yflip();
        UploadPicture(picture, tp);
    }
    catch (const CException& e)
    {
        std::stringstream text;
        if (e.mText != nullptr)
            text << "***** Textur ladefehler:" << e.mText << " Num=" << e.mCode;
        else
            text << "***** Textur ladefehler Num=" << e.mCode;
        GlobalDebug(text, 10);
        if ((e.mCode == 0 && e.mText != nullptr) || e.mCode == 1)
            GlobalShowError(text);
        // Code 1 marks an alpha picture that was read but is zero throughout and becomes result 2;
        // any other code becomes 0.
        result = e.mCode == 1 ? 2 : 0;
    }
    sFreePicture(picture);
    sFreePicture(alpha);
    GlobalDebug("CGL_Texture::LoadTexture Alpha OK", 10);
    return result;
}

int CGL_Texture::LoadTransparentTexture(const char* path, STextureParams* params)
{
    STextureParams* tp = GetStandardParams(params);
    CFileIO names;
    const int type = names.GuessFileFormat(path);
    CGraflib* picture = CGraflib::NewShownReader(type);
    std::stringstream report;
    // The message is composed up front because the missing reader and the failed read both show
    // it.
    report << "LoadTransparentTexture" << "Texture not known: " << path;
    if (picture == nullptr)
    {
        // As in the main loader: no reader, no picture, no texture.
        GlobalShowError(report);
        return 0;
    }
    if (!sReadPicture(picture, path, nullptr))
    {
        GlobalShowError(report);
        sPrintReadError(picture);
        sFreePicture(picture);
        std::exit(1);
    }
    GLint internalFormat = GL_RGB;
    GLenum format = GL_RGB;
    if (picture->mBits == 32)
    {
        internalFormat = GL_RGBA;
        format = GL_RGBA;
    }
    else if (picture->mBits == 8)
    {
        // An alpha-only texture supplies coverage and no colour: in fixed-function drawing the
        // colour comes from the current colour.
        internalFormat = GL_ALPHA8;
        format = GL_ALPHA;
    }
    else if (picture->mBits != 24)
    {
        char text[512];
        std::snprintf(text, sizeof text, "Unsupported Bitformat in: %s %d", path, picture->mBits);
        GlobalShowError(text);
        sFreePicture(picture);
        std::exit(1);
    }
    // mYflip takes effect only here and in the loader with a separate alpha path; the other
    // loaders ignore it.
    if (tp->mYflip)
        picture->Yflip();
    Upload({picture->mData, picture->mWidth, picture->mHeight, picture->mBits, internalFormat, format, true, true},
           tp);
    sFreePicture(picture);
    return 1;
}

int CGL_Texture::LoadTransparentTexture(const char* path, int type, int alphaType, SFileReadInfo* info,
                                        SFileReadInfo* alphaInfo, STextureParams* params)
{
    STextureParams* tp = GetStandardParams(params);
    const bool withAlpha = alphaType != sNoAlphaType;
    // Both pointers start as null because a throw can come before either reader exists, and the
    // cleanup at the end frees both regardless.
    CGraflib* picture = nullptr;
    CGraflib* alpha = nullptr;
    int result = 1;
    try
    {
        picture = CGraflib::NewShownReader(type);
        if (picture == nullptr || !sReadPicture(picture, path, info))
            throw CException(0, sColourMissingText);
        picture->CopyBlockIfAt(info != nullptr ? info->mBuffer : nullptr);
        if (withAlpha)
        {
            alpha = CGraflib::NewShownReader(alphaType);
            if (alpha == nullptr || !sReadPicture(alpha, path, alphaInfo))
                throw CException(0, sAlphaMissingText);
            alpha->CopyBlockIfAt(alphaInfo != nullptr ? alphaInfo->mBuffer : nullptr);
            if (!alpha->HasNonZeroByte())
                throw CException(1, nullptr);
            // Size is compared before InterleaveAlpha is tried, so a mismatch gets its own message
            // and is not reported as a depth problem.
            if (alpha->mWidth != picture->mWidth || alpha->mHeight != picture->mHeight)
                throw CException(0, sSizeMismatchText);
            if (picture->mBits != 24 || alpha->mBits != 8 || !picture->InterleaveAlpha(alpha))
                throw CException(0, sDepthText);
        }
        else if (picture->mBits != 24)
        {
            throw CException(0, sDepthText);
        }
        // Halving is tried once and after the merge, so alpha shrinks with the colour. With
        // mDownScale 1024, a picture 1024 wide is halved and one 1023 wide is not.
        if (tp->mDownScale > 0 && picture->mWidth >= tp->mDownScale)
            picture->HalveInPlace();
        UploadPicture(picture, tp);
    }
    catch (const CException& e)
    {
        // An all-zero alpha picture is reported only through result 2 here, without a message,
        // whereas the loader with a separate alpha path shows one.
        if (e.mCode == 0 && e.mText != nullptr)
            GlobalShowError(e.mText);
        result = e.mCode == 1 ? 2 : 0;
    }
    sFreePicture(picture);
    sFreePicture(alpha);
    return result;
}

bool CGL_Texture::LoadShadowMap(char* path, STextureParams* params)
{
    // These are the dimensions of the texture held before this load, since Upload has not run yet.
    std::cout << "SizeX=" << mSizeX << std::endl;
    std::cout << "SizeY=" << mSizeY << std::endl;
    STextureParams* tp = GetStandardParams(params);
    int type = 0;
    CGraflib* picture = CreateGraflibObject(path, &type);
    if (picture == nullptr)
        return false;
    // One byte per pixel is what an alpha-only upload reads; other depths are refused.
    if (!sReadPicture(picture, path, nullptr) || picture->mBits != 8)
    {
        sFreePicture(picture);
        return false;
    }
    // The first flag makes this loader upload even when mNoUpload is set.
    Upload({picture->mData, picture->mWidth, picture->mHeight, 8, GL_ALPHA8, GL_ALPHA, true, false}, tp);
    sFreePicture(picture);
    return true;
}

bool CGL_Texture::SetTexture(void* pixels, int width, int height, STextureParams* params)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    // The block must hold width * height * 3 bytes without row padding, for example 30 bytes for 5
    // x 2 pixels. It is read during this call only, so the caller may release it afterwards.
    Upload({pixels, width, height, 24, GL_RGB, GL_RGB, false, false}, GetStandardParams(params));
    return true;
}

void CGL_Texture::CreateEmptyTexture(int width, int height, int bytesPerPixel, STextureParams* params)
{
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0)
        return;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // A refused size gives no result value; the caller can only notice that the handle and size
    // have not changed.
    if (width > largest || height > largest)
        return;
    STextureParams* tp = GetStandardParams(params);
    // Any size other than 3 or 4 ends up here. With 2 bytes per pixel the buffer is twice as long
    // as the alpha upload reads.
    GLenum format = GL_ALPHA;
    int bits = 8;
    if (bytesPerPixel == 3)
    {
        format = GL_RGB;
        bits = 24;
    }
    else if (bytesPerPixel == 4)
    {
        format = GL_RGBA;
        bits = 32;
    }
    // The cast comes first so that the product is formed in std::size_t: 32768 x 32768 x 4 is
    // 4294967296, which a 32-bit int cannot hold.
    const std::vector<unsigned char> zeros(static_cast<std::size_t>(width) * height * bytesPerPixel, 0);
    Upload({zeros.data(), width, height, bits, static_cast<GLint>(format), format, true, false}, tp);
}

void CGL_Texture::ReplaceTexture(CRectT<int>* rect, void* pixels)
{
    (void)rect;
    if (mHandle == 0 || pixels == nullptr)
        return;
    glBindTexture(GL_TEXTURE_2D, mHandle);
    // The block must hold mSizeX * mSizeY * 4 bytes whatever mBits says, so 64 x 32 pixels need
    // 8192. For an RGB texture OpenGL drops the fourth byte. RGBA rows are multiples of four bytes
    // and fit the default unpack alignment.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mSizeX, mSizeY, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void CGL_Texture::SetColor(CRectT<int>* rect, void* color)
{
    if (mHandle == 0 || rect == nullptr || color == nullptr)
        return;
    // Clipped to the texture: OpenGL rejects a write that leaves it.
    const int left = rect->mLeft < 0 ? 0 : rect->mLeft;
    const int top = rect->mTop < 0 ? 0 : rect->mTop;
    const int right = rect->mRight > mSizeX ? mSizeX : rect->mRight;
    const int bottom = rect->mBottom > mSizeY ? mSizeY : rect->mBottom;
    // Right and bottom are exclusive. On a texture 8 wide, left -5 and right 10 become 0 and 8; a
    // rectangle that is empty, inverted or wholly outside ends here.
    if (right <= left || bottom <= top)
        return;
    std::uint32_t value = 0;
    // Four bytes are copied in memory order, red first, so the result does not depend on the
    // machine's byte order and color needs no special alignment.
    std::memcpy(&value, color, sizeof value);
    const std::vector<std::uint32_t> fill(static_cast<std::size_t>(right - left) * (bottom - top), value);
    glBindTexture(GL_TEXTURE_2D, mHandle);
    // Texture row 0 is the picture's top row, so a rectangle counted from the upper edge starts at row top.
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE,
                    fill.data());
}

bool CGL_Texture::TestAlpha(CGraflib* picture)
{
    return picture != nullptr && picture->HasNonZeroByte();
}

unsigned char* CGL_Texture::ConvertPixelARGB32(CPixel* pixels, int bits, unsigned char* alpha, int count)
{
    // CPixel holds a single unsigned char, so the array can be passed on as plain bytes. Both
    // arrays are handed over under the ownership rules in the header, so the caller must not free
    // alpha afterwards.
    return CGraflib::JoinAlpha(reinterpret_cast<unsigned char*>(pixels), bits, alpha, count);
}
