/*
 * Checks CPictureReadAhead by comparing what Take hands out after Start with a direct Read of the
 * same path. The fixture writes two small PNGs to a temporary directory, and the tests add paths
 * that cannot be read. Take's result tells whether the path was among those started, while mRead
 * tells whether its reading succeeded. The calls are static, so what was read ahead outlives a
 * test object and TearDown empties it with an empty Start. A picture that a test gets from Take or
 * Read is the test's to free.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/CPictureReadAhead.h"
#include "picture/CGraflib.h"
#include "tests/graphics/PictureFiles.h"

namespace
{

// Frees a reader and its blocks.
void sFree(CGraflib* picture)
{
    // A read may come back with no reader at all, as picture.jpg does below.
    if (picture == nullptr)
        return;
    picture->FreeBlocks();
    delete picture;
}

// A 3 x 2 RGBA picture with a different value in every byte.
std::vector<unsigned char> sPixels()
{
    std::vector<unsigned char> pixels;
    // The values run from 3 (i = 0) to 233 (i = 23), so none wraps round at 256 and repeats.
    for (int i = 0; i < 3 * 2 * 4; ++i)
        pixels.push_back(static_cast<unsigned char>(10 * i + 3));
    return pixels;
}

class CPictureReadAheadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With an empty path the names below would be plain "a.png" and "b.png", written to the
        // working directory.
        ASSERT_FALSE(mDir.mPath.empty());
        mPicture = (mDir.mPath / "a.png").string();
        mOther = (mDir.mPath / "b.png").string();
        ASSERT_TRUE(picturefiles::WritePng(mPicture, 3, 2, PNG_COLOR_TYPE_RGB_ALPHA, sPixels()));
        // Same samples as the first file, so only the path tells the two apart.
        ASSERT_TRUE(picturefiles::WritePng(mOther, 3, 2, PNG_COLOR_TYPE_RGB_ALPHA, sPixels()));
    }
    // Nothing read ahead stays behind for the next test.
    void TearDown() override { CPictureReadAhead::Start({}); }

    CTempDir mDir;
    std::string mPicture;
    std::string mOther;
};

TEST_F(CPictureReadAheadTest, GivesTheSamePictureAsReadingItOnce)
{
    CPictureReadAhead::Start({mPicture});
    CPictureReadAhead::SRead ahead;
    ASSERT_TRUE(CPictureReadAhead::Take(mPicture, &ahead));
    const CPictureReadAhead::SRead direct = CPictureReadAhead::Read(mPicture);
    ASSERT_TRUE(ahead.mRead);
    ASSERT_TRUE(direct.mRead);
    EXPECT_EQ(ahead.mType, direct.mType);
    ASSERT_EQ(ahead.mPicture->mWidth, 3);
    ASSERT_EQ(ahead.mPicture->mHeight, 2);
    ASSERT_EQ(ahead.mPicture->mBits, direct.mPicture->mBits);
    // At 32 bits a pixel this is 3 * 2 * 32 / 8 = 24 bytes, the length of sPixels().
    const std::size_t bytes = static_cast<std::size_t>(3 * 2 * ahead.mPicture->mBits / 8);
    const std::vector<unsigned char> a(ahead.mPicture->mData, ahead.mPicture->mData + bytes);
    const std::vector<unsigned char> b(direct.mPicture->mData, direct.mPicture->mData + bytes);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, sPixels());
    // Taken once: a second taker reads for itself.
    CPictureReadAhead::SRead again;
    EXPECT_FALSE(CPictureReadAhead::Take(mPicture, &again));
    sFree(ahead.mPicture);
    sFree(direct.mPicture);
}

TEST_F(CPictureReadAheadTest, FailuresComeBackAsTheLoaderWouldMeetThem)
{
    const std::string missing = (mDir.mPath / "missing.png").string();
    const std::string damaged = (mDir.mPath / "damaged.png").string();
    // The file exists but lacks the PNG signature, whereas missing.png cannot even be opened.
    picturefiles::WriteBytes(damaged, std::vector<unsigned char>(64, 'Z'));
    const std::string unknown = (mDir.mPath / "picture.jpg").string();
    CPictureReadAhead::Start({missing, damaged, unknown});
    for (const std::string& path : {missing, damaged})
    {
        CPictureReadAhead::SRead ahead;
        ASSERT_TRUE(CPictureReadAhead::Take(path, &ahead)) << path;
        const CPictureReadAhead::SRead direct = CPictureReadAhead::Read(path);
        // The error text is held by the reader, so a failed read must still deliver one, and it
        // needs freeing too.
        ASSERT_NE(ahead.mPicture, nullptr) << path;
        EXPECT_FALSE(ahead.mRead) << path;
        EXPECT_FALSE(ahead.mPicture->GetReadError().empty()) << path;
        EXPECT_EQ(ahead.mPicture->GetReadError(), direct.mPicture->GetReadError()) << path;
        sFree(ahead.mPicture);
        sFree(direct.mPicture);
    }
    CPictureReadAhead::SRead ahead;
    ASSERT_TRUE(CPictureReadAhead::Take(unknown, &ahead));
    // No reader was made for this extension, so there is no error text to compare and nothing to
    // free.
    EXPECT_EQ(ahead.mPicture, nullptr);
    EXPECT_EQ(ahead.mType, CPictureReadAhead::Read(unknown).mType);
    EXPECT_FALSE(ahead.mRead);
}

TEST_F(CPictureReadAheadTest, OnlyTheFilesOfTheLatestStartAreHandedOut)
{
    CPictureReadAhead::SRead read;
    EXPECT_FALSE(CPictureReadAhead::Take(mPicture, &read)) << "nothing was started";
    CPictureReadAhead::Start({mPicture});
    EXPECT_FALSE(CPictureReadAhead::Take(mOther, &read)) << "not among the files read ahead";
    // A new start drops what the last one read and nobody took.
    CPictureReadAhead::Start({mOther});
    EXPECT_FALSE(CPictureReadAhead::Take(mPicture, &read));
    ASSERT_TRUE(CPictureReadAhead::Take(mOther, &read));
    EXPECT_TRUE(read.mRead);
    sFree(read.mPicture);
}

} // namespace
