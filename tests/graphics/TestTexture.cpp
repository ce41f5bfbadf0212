#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/CGL_Texture.h"
#include "picture/CGraflibPng.h"
#include "picture/CGraflibTga.h"
#include "tests/graphics/PictureFiles.h"

using picturefiles::WriteBytes;

namespace
{
TEST(TextureParams, NullMeansOneSharedDefaultRecord)
{
    STextureParams* first = GetStandardParams(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetStandardParams(nullptr), first);
    EXPECT_EQ(first->mMinFilter, GL_LINEAR);
    EXPECT_EQ(first->mMagFilter, GL_LINEAR);
    EXPECT_FALSE(first->mNoUpload);
    EXPECT_FALSE(first->mYflip);
    EXPECT_EQ(first->mDownScale, 0);

    STextureParams own;
    own.mMinFilter = GL_NEAREST;
    own.mDownScale = 512;
    EXPECT_EQ(GetStandardParams(&own), &own);
    EXPECT_EQ(own.mMinFilter, GL_NEAREST);
    EXPECT_EQ(own.mDownScale, 512);
}

TEST(TextureReaders, FactoryPicksTheReaderByExtension)
{
    struct SCase
    {
        const char* mPath;
        int mType;
    };
    const SCase cases[] = {
        {"files/quorix.png", 3}, {"A.PNG", 3}, {"x/y.Tga", 4}, {"pic.jpg", 0}, {"png", 0}, {"noext", 0},
    };
    for (const SCase& c : cases)
    {
        CGL_Texture texture;
        int type = -1;
        CGraflib* reader = texture.CreateGraflibObject(c.mPath, &type);
        EXPECT_EQ(type, c.mType) << c.mPath;
        EXPECT_EQ(reader != nullptr, c.mType != 0) << c.mPath;
        if (c.mType == 3)
        {
            EXPECT_NE(dynamic_cast<CGraflibPng*>(reader), nullptr) << c.mPath;
        }
        if (c.mType == 4)
        {
            EXPECT_NE(dynamic_cast<CGraflibTga*>(reader), nullptr) << c.mPath;
        }
        if (reader != nullptr)
        {
            EXPECT_EQ(reader->mData, nullptr);
            EXPECT_EQ(reader->mWidth, 0);
            EXPECT_EQ(reader->mBits, 0);
        }
        delete reader;
    }
    CGL_Texture texture;
    CGraflib* reader = texture.CreateGraflibObject("no/type/pointer.tga", nullptr);
    EXPECT_NE(reader, nullptr);
    delete reader;
}

TEST(TextureAlpha, TestAlphaFindsAnyNonZeroByte)
{
    struct SCase
    {
        std::vector<unsigned char> mBytes;
        int mWidth;
        int mHeight;
        bool mExpected;
    };
    const SCase cases[] = {
        {{0, 0, 0, 0, 0, 0}, 3, 2, false},
        {{0, 0, 0, 0, 0, 1}, 3, 2, true}, // the very last byte counts
        {{9, 0, 0, 0, 0, 0}, 3, 2, true},
        {{0, 0, 0, 0, 0, 7}, 5, 1, false}, // bytes beyond width x height are not looked at
    };
    for (const SCase& c : cases)
    {
        CGraflibPng picture;
        std::vector<unsigned char> bytes = c.mBytes;
        picture.mData = bytes.data();
        picture.mWidth = c.mWidth;
        picture.mHeight = c.mHeight;
        picture.mBits = 8;
        EXPECT_EQ(CGL_Texture().TestAlpha(&picture), c.mExpected);
        picture.mData = nullptr;
    }
}

TEST(TextureAlpha, ConvertPixelJoinsAlphaByDepth)
{
    CGL_Texture texture;
    // 24 bits: a new block with the three bytes reversed, then alpha; the source block is freed.
    unsigned char* rgb = new unsigned char[6]{1, 2, 3, 4, 5, 6};
    unsigned char* alpha = new unsigned char[2]{200, 201};
    unsigned char* joined = texture.ConvertPixelARGB32(reinterpret_cast<CPixel*>(rgb), 24, alpha, 2);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(joined, joined + 8), (std::vector<unsigned char>{3, 2, 1, 200, 6, 5, 4, 201}));
    delete[] joined;

    // 32 bits: alpha goes into the fourth byte in place; nothing new is returned.
    unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    alpha = new unsigned char[2]{90, 91};
    EXPECT_EQ(texture.ConvertPixelARGB32(reinterpret_cast<CPixel*>(rgba), 32, alpha, 2), nullptr);
    EXPECT_EQ(std::vector<unsigned char>(rgba, rgba + 8), (std::vector<unsigned char>{1, 2, 3, 90, 5, 6, 7, 91}));
}

TEST(TextureDelete, DeleteWithoutTextureDoesNothing)
{
    CGL_Texture texture;
    texture.DeleteTexture(); // no context: any GL call here would crash
    EXPECT_EQ(texture.mHandle, 0u);
}

// Regular-expression text that matches text literally; a line may end with
// CR LF, as text written to standard output does on Windows.
std::string Literal(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
        {
            out += "\r?\n"; // an optional carriage return, then the newline
            continue;
        }
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// The message naming a picture that cannot be loaded, then what follows it. The
// folder part matches any folder: on Windows a death test reruns the test in a
// new process, whose temporary folder has another name.
std::string NotFoundPattern(const std::string& path, const std::string& after = "")
{
    const std::string name = std::filesystem::path(path).filename().u8string();
    const std::string separatorAndName = path.substr(path.size() - name.size() - 1);
    return Literal("***** Datei nicht gefunden: ") + ".*" + Literal(separatorAndName + after);
}

// The main loader needs its file; these end the process with status 1 before any
// OpenGL call, so they run without a display. Standard output goes to standard error
// so that the death test sees the message.
TEST(TextureDeathTest, UnreadablePictureEndsTheProgramWithItsName)
{
    CTempDir dir;
    const std::string garbage = dir.File("garbage.png");
    ASSERT_TRUE(WriteBytes(garbage, std::vector<unsigned char>(64, 0x5A)));
    const std::string truncated = dir.File("truncated.tga");
    ASSERT_TRUE(WriteBytes(truncated, std::vector<unsigned char>{0, 0, 2}));
    const std::string paths[] = {dir.File("gameover.png"), garbage, dir.File("missing.tga"), truncated};
    for (const std::string& path : paths)
    {
        const std::string pattern = NotFoundPattern(path);
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                CGL_Texture texture;
                texture.LoadTexture(path.c_str(), nullptr);
            },
            testing::ExitedWithCode(1), pattern);
    }
}

// After the fixed message, a line of its own tells what the reader found wrong.
TEST(TextureDeathTest, UnreadablePictureSaysWhyOnTheNextLine)
{
    CTempDir dir;
    struct SReasonCase
    {
        const char* mName;
        std::vector<unsigned char> mBytes; // empty: no such file
        std::string mReason;
    };
    const SReasonCase cases[] = {
        {"missing.png", {}, std::strerror(ENOENT)},
        {"corrupt.png", std::vector<unsigned char>(64, 0x5A),
         "PNG: not a PNG file (its first 8 bytes are not the PNG signature)"},
        {"truncated.png", {137, 'P', 'N', 'G', '\r', '\n', 26, '\n', 0, 0, 0, 13, 'I', 'H'},
         "PNG: the file ends inside its header (14 bytes)"},
        {"missing.tga", {}, std::strerror(ENOENT)},
        {"truncated.tga", {0, 0, 2}, "TGA: 3 bytes cannot hold the 18-byte header"},
        {"corrupt.tga", {0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20, 1, 2, 3},
         "TGA: image type 7 is not one of 1, 2, 3, 9, 10, 11"},
    };
    for (const SReasonCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::string path = dir.File(c.mName);
        if (!c.mBytes.empty())
        {
            ASSERT_TRUE(WriteBytes(path, c.mBytes));
        }
        const std::string pattern = NotFoundPattern(path, "\n***** " + c.mReason + "\n");
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                CGL_Texture texture;
                texture.LoadTexture(path.c_str(), nullptr);
            },
            testing::ExitedWithCode(1), pattern);
        // The transparent loader ends the same way and gives the same reason.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                CGL_Texture texture;
                texture.LoadTransparentTexture(path.c_str(), nullptr);
            },
            testing::ExitedWithCode(1), Literal("***** " + c.mReason + "\n"));
    }
}

TEST(TextureDeathTest, UnreadableTransparentPictureEndsTheProgram)
{
    CTempDir dir;
    const std::string missing = dir.File("missing.png");
    EXPECT_EXIT(
        {
            CGL_Texture texture;
            texture.LoadTransparentTexture(missing.c_str(), nullptr);
        },
        testing::ExitedWithCode(1), "");
}
} // namespace
