/*
 * Checks how CGL_Texture turns PNG files, TGA files and pictures already in memory into OpenGL
 * textures. A typical test writes a small known picture into a temporary directory, loads it, and
 * compares both the object's own fields and what OpenGL reports or reads back with the values
 * worked out from the source pixels. The tests run on the CGlWindowTest fixture because GL calls
 * need a current context. Several checks query GL_TEXTURE_2D directly and so rely on a successful
 * load leaving its texture bound.
 */
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/CGL_Texture.h"
#include "picture/CGraflibPng.h"
#include "tests/graphics/GlWindow.h"
#include "tests/graphics/PictureFiles.h"

using picturefiles::Pattern;
using picturefiles::WritePng;

namespace
{
using CTextureTest = CGlWindowTest;

// One PNG to write and what must come of it. Channels describe the file and bits the texture, so
// the two need not match: a grey file has 1 channel, yet its texture has 24 bits.
struct SPngCase
{
    const char* mName;
    int mWidth;
    int mHeight;
    int mColourType; // libpng colour type of the file
    int mChannels;   // samples per pixel in the file
    int mBits;       // expected depth of the texture
};

// Expected texels (RGB or RGBA) of a loaded file: grey widens to RGB, grey+alpha to RGBA.
std::vector<unsigned char> ExpectedTexels(const SPngCase& c, const std::vector<unsigned char>& file)
{
    // Three or four samples per pixel already have the layout of the texture, so the file's bytes
    // are the expected texels.
    if (c.mChannels >= 3)
        return file;
    std::vector<unsigned char> texels;
    // Steps one pixel at a time. A grey+alpha pixel {g, a} becomes {g, g, g, a}, and a plain grey
    // pixel {g} becomes {g, g, g}.
    for (std::size_t i = 0; i < file.size(); i += c.mChannels)
    {
        texels.insert(texels.end(), {file[i], file[i], file[i]});
        if (c.mChannels == 2)
            texels.push_back(file[i + 1]);
    }
    return texels;
}

// A row of 37 RGB pixels takes 111 bytes, which OpenGL's default alignment of 4 would treat as
// 112. A loader that kept that default would skew such pictures, and the texel comparison would
// show it. The upper-case .PNG name checks that the letter case of the file type does not matter.
TEST_F(CTextureTest, PngBecomesTextureOfItsExactSizeDepthAndTexels)
{
    // Odd widths make rows whose byte length is no multiple of 4.
    const SPngCase cases[] = {
        {"rgb_odd.png", 37, 13, PNG_COLOR_TYPE_RGB, 3, 24},
        {"rgba.png", 64, 32, PNG_COLOR_TYPE_RGBA, 4, 32},
        {"rgba_odd.PNG", 3, 5, PNG_COLOR_TYPE_RGBA, 4, 32},
        {"grey.png", 5, 3, PNG_COLOR_TYPE_GRAY, 1, 24},
        {"grey_alpha.png", 7, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 2, 32},
    };
    CTempDir dir;
    for (const SPngCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::string path = dir.File(c.mName);
        const std::vector<unsigned char> pixels = Pattern(c.mWidth, c.mHeight, c.mChannels);
        ASSERT_TRUE(WritePng(path, c.mWidth, c.mHeight, c.mColourType, pixels));

        CGL_Texture texture;
        ASSERT_TRUE(texture.LoadTexture(path.c_str(), nullptr));
        // Stops here on failure, because the queries below need a real texture name.
        ASSERT_NE(texture.mHandle, 0u);
        EXPECT_EQ(BoundTexture(), static_cast<GLint>(texture.mHandle)) << "the texture stays bound";
        EXPECT_EQ(texture.mSizeX, c.mWidth);
        EXPECT_EQ(texture.mSizeY, c.mHeight);
        EXPECT_EQ(texture.mBits, c.mBits);
        // The fields above are what the loader claims. These queries ask OpenGL what was really
        // uploaded.
        EXPECT_EQ(TextureLevelValue(texture.mHandle, GL_TEXTURE_WIDTH), c.mWidth);
        EXPECT_EQ(TextureLevelValue(texture.mHandle, GL_TEXTURE_HEIGHT), c.mHeight);
        const GLint alphaSize = TextureLevelValue(texture.mHandle, GL_TEXTURE_ALPHA_SIZE);
        // Only the presence of alpha is compared, since the driver may choose how many bits it
        // stores for it.
        EXPECT_EQ(alphaSize > 0, c.mBits == 32);
        const GLenum format = c.mBits == 32 ? GL_RGBA : GL_RGB;
        // Depth divided by 8 gives the bytes per texel: 3 for RGB, 4 for RGBA.
        EXPECT_EQ(ReadTexture(texture.mHandle, format, c.mBits / 8), ExpectedTexels(c, pixels))
            << "the picture's top row must be texture row 0, tightly packed";
        texture.DeleteTexture();
        EXPECT_EQ(texture.mHandle, 0u);
    }
}

// All three TGA kinds end as 24-bit RGB textures, so one loop can check them with the same depth
// and read-back format.
TEST_F(CTextureTest, TgaBecomesTextureInPictureColours)
{
    CTempDir dir;
    // 24 bits: the file's blue, green, red become red, green, blue texels.
    const std::vector<unsigned char> rgb = Pattern(5, 3, 3);
    const std::string rgbPath = dir.File("rgb.tga");
    ASSERT_TRUE(picturefiles::WriteBytes(rgbPath, picturefiles::TgaBytes(5, 3, 24, rgb)));
    // 8-bit grey widens to RGB.
    const std::vector<unsigned char> grey = Pattern(3, 2, 1);
    const std::string greyPath = dir.File("grey.TGA");
    ASSERT_TRUE(picturefiles::WriteBytes(greyPath, picturefiles::TgaBytes(3, 2, 8, grey)));
    std::vector<unsigned char> greyTexels;
    for (unsigned char g : grey)
        greyTexels.insert(greyTexels.end(), {g, g, g});
    // 16 bits: little-endian 5-5-5 words (pure red, pure green, blue 1 of 31, white).
    std::vector<unsigned char> words(18, 0);
    // Fills in the header's 18 zeroed bytes by hand. Offsets 12 and 14 hold the low bytes of width
    // 4 and height 1, and offset 16 holds the 16 bits per pixel, which agrees with the 4 x 1 case
    // below.
    words[2] = 2;
    words[12] = 4;
    words[14] = 1;
    words[16] = 16;
    words[17] = 0x20;
    words.insert(words.end(), {0x00, 0x7C, 0xE0, 0x03, 0x01, 0x00, 0xFF, 0x7F});
    const std::string wordPath = dir.File("words.tga");
    ASSERT_TRUE(picturefiles::WriteBytes(wordPath, words));
    // Five-bit samples must stretch over the full range: 31 becomes 255, where a bare shift left
    // by 3 would stop at 248, and 1 becomes 8.
    const std::vector<unsigned char> wordTexels = {255, 0, 0, 0, 255, 0, 0, 0, 8, 255, 255, 255};

    struct SCase
    {
        std::string mPath;
        int mWidth;
        int mHeight;
        std::vector<unsigned char> mTexels;
    };
    const SCase cases[] = {{rgbPath, 5, 3, rgb}, {greyPath, 3, 2, greyTexels}, {wordPath, 4, 1, wordTexels}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mPath);
        CGL_Texture texture;
        ASSERT_TRUE(texture.LoadTexture(c.mPath.c_str(), nullptr));
        EXPECT_EQ(texture.mSizeX, c.mWidth);
        EXPECT_EQ(texture.mSizeY, c.mHeight);
        EXPECT_EQ(texture.mBits, 24);
        EXPECT_EQ(ReadTexture(texture.mHandle, GL_RGB, 3), c.mTexels);
        texture.DeleteTexture();
    }
}

// With mNoUpload the picture is still read, since its size and depth are filled in, but the
// texture name gets no storage.
TEST_F(CTextureTest, NoUploadMakesABoundNameWithSizesButNoImage)
{
    CTempDir dir;
    const std::string path = dir.File("p.png");
    ASSERT_TRUE(WritePng(path, 9, 4, PNG_COLOR_TYPE_RGBA, Pattern(9, 4, 4)));
    STextureParams params;
    params.mNoUpload = true;
    CGL_Texture texture;
    ASSERT_TRUE(texture.LoadTexture(path.c_str(), &params));
    ASSERT_NE(texture.mHandle, 0u);
    EXPECT_EQ(BoundTexture(), static_cast<GLint>(texture.mHandle));
    EXPECT_EQ(texture.mSizeX, 9);
    EXPECT_EQ(texture.mSizeY, 4);
    EXPECT_EQ(texture.mBits, 32);
    // OpenGL reports width 0 for a level that was never given an image, which tells a skipped
    // upload from a real one.
    EXPECT_EQ(TextureLevelValue(texture.mHandle, GL_TEXTURE_WIDTH), 0);
    texture.DeleteTexture();
}

TEST_F(CTextureTest, SharedSetUpAppliesFiltersClampAndAnisotropy)
{
    CTempDir dir;
    const std::string path = dir.File("p.png");
    ASSERT_TRUE(WritePng(path, 4, 4, PNG_COLOR_TYPE_RGB, Pattern(4, 4, 3)));
    STextureParams params;
    // Neither filter is OpenGL's initial value for a new texture, so finding GL_NEAREST below
    // proves that the parameters were applied.
    params.mMinFilter = GL_NEAREST;
    params.mMagFilter = GL_NEAREST;
    CGL_Texture texture;
    ASSERT_TRUE(texture.LoadTexture(path.c_str(), &params));
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    GLfloat largest = 0.0f;
    GLfloat set = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &set);
    // Guards the next comparison. If the driver did not know anisotropy, both values would stay 0
    // and compare equal without proving anything.
    EXPECT_GT(largest, 1.0f);
    EXPECT_EQ(set, largest);
    GLint alignment = 0;
    // 4 is OpenGL's initial unpack alignment. Later uploads elsewhere may count on it, so the
    // loader must not leave its own setting behind.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the unpack alignment is restored after the upload";
    texture.DeleteTexture();
}

// Each file loader given a name whose type has no reader: no texture, nothing bound, mHandle 0.
TEST_F(CTextureTest, FileTypeWithoutReaderCreatesNoTexture)
{
    CTempDir dir;
    // A perfectly good PNG under a name that says otherwise: the loaders must not read it.
    const std::string path = dir.File("picture.bmp");
    ASSERT_TRUE(WritePng(path, 4, 4, PNG_COLOR_TYPE_RGB, Pattern(4, 4, 3)));
    const std::string good = dir.File("good.png");
    ASSERT_TRUE(WritePng(good, 4, 4, PNG_COLOR_TYPE_RGB, Pattern(4, 4, 3)));

    // Gives loaders with different parameters and return types one signature: the first path is
    // the file to refuse, the second a good PNG. Only the alpha-side case uses the second, as its
    // colour picture, so that the refusal can come from the alpha file alone.
    struct SLoaderCase
    {
        const char* mName;
        int (*mLoad)(CGL_Texture*, const char*, const char*);
    };
    const SLoaderCase loaders[] = {
        {"LoadTexture", [](CGL_Texture* t, const char* p, const char*) { return t->LoadTexture(p, nullptr) ? 1 : 0; }},
        {"LoadTexture colour+alpha",
         [](CGL_Texture* t, const char* p, const char*) { return t->LoadTexture(p, nullptr, nullptr); }},
        {"LoadTexture alpha side",
         [](CGL_Texture* t, const char* p, const char* g) { return t->LoadTexture(g, p, nullptr); }},
        {"LoadTransparentTexture", [](CGL_Texture* t, const char* p, const char*) {
             return t->LoadTransparentTexture(p, nullptr);
         }},
    };
    GLuint sentinel = 0;
    glGenTextures(1, &sentinel);
    for (const SLoaderCase& loader : loaders)
    {
        SCOPED_TRACE(loader.mName);
        // Bound afresh for each loader, so that a texture created and bound along the way would
        // show as a changed binding, even if its name were deleted from the object.
        glBindTexture(GL_TEXTURE_2D, sentinel);
        CGL_Texture texture;
        EXPECT_EQ(loader.mLoad(&texture, path.c_str(), good.c_str()), 0);
        EXPECT_EQ(texture.mHandle, 0u);
        EXPECT_EQ(BoundTexture(), static_cast<GLint>(sentinel)) << "no texture may have been created and bound";
    }
    glDeleteTextures(1, &sentinel);
}

TEST_F(CTextureTest, PictureInMemoryUploadsOnlyMatchingDepths)
{
    CGraflibPng picture;
    std::vector<unsigned char> pixels = Pattern(5, 3, 3);
    // The picture only borrows the vector's memory, so the vector must outlive its use and must
    // not be resized meanwhile.
    picture.mData = pixels.data();
    picture.mWidth = 5;
    picture.mHeight = 3;
    picture.mBits = 24;
    CGL_Texture texture;
    ASSERT_TRUE(texture.LoadTexture(&picture, nullptr));
    EXPECT_EQ(texture.mBits, 24);
    EXPECT_EQ(ReadTexture(texture.mHandle, GL_RGB, 3), pixels);
    texture.DeleteTexture();

    // An 8-bit block read as RGB would be read three times past its end.
    picture.mBits = 8;
    EXPECT_FALSE(texture.LoadTexture(&picture, nullptr));
    EXPECT_EQ(texture.mHandle, 0u);
    // The cast selects the picture overload, as a bare nullptr would fit the file name overload
    // too. A null picture counts as success but creates no texture, so a true result alone does
    // not promise a handle.
    EXPECT_TRUE(texture.LoadTexture(static_cast<CGraflib*>(nullptr), nullptr));
    EXPECT_EQ(texture.mHandle, 0u);
    // Drops the borrowed pointer before the picture is destroyed, because the vector owns those
    // bytes.
    picture.mData = nullptr;
}
} // namespace
