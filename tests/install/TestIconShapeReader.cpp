#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/icongen/CIconShapeReader.h"

using SPolys = std::vector<std::vector<std::pair<float, float>>>;

static SPolys PolysOf(const SIconShape& shape)
{
    SPolys polys;
    for (const auto& poly : shape.mPolys)
    {
        polys.emplace_back();
        for (const SIconPoint& point : poly)
            polys.back().emplace_back(point.mX, point.mY);
    }
    return polys;
}

static CIconShapeReader ReadLines(const std::vector<std::string>& lines)
{
    CIconShapeReader reader;
    for (const std::string& line : lines)
        reader.ParseLine(line);
    return reader;
}

struct SGeometryCase
{
    const char* mWhat;
    std::vector<std::string> mLines;
    const char* mName;
    SPolys mPolys;
};

TEST(IconShapeReader, GeometryFollowsTheGameRules)
{
    const SGeometryCase cases[] = {
        {"vertices in a POLY block",
         {"OBJECT\tship", "POLY", "VERT\t0\t-20", "VERT\t15\t10", "END", "END"},
         "ship",
         {{{0.0f, -20.0f}, {15.0f, 10.0f}}}},
        {"MIRRORX negates x of later SVG vertices only",
         {"OBJECT\tship", "MIRRORX", "POLY", "SVG\t10,5 L 20,5", "VERT\t3\t4", "END", "END"},
         "ship",
         {{{-10.0f, 5.0f}, {-20.0f, 5.0f}, {3.0f, 4.0f}}}},
        {"MIRRORY replaces MIRRORX",
         {"OBJECT\tship", "MIRRORX", "MIRRORY", "POLY", "SVG\t10,5 L 20,5", "END", "END"},
         "ship",
         {{{10.0f, -5.0f}, {20.0f, -5.0f}}}},
        {"the mirror ends with the next OBJECT line",
         {"OBJECT\tfirst", "MIRRORX", "END", "OBJECT\tship", "POLY", "SVG\t10,5", "END", "END"},
         "ship",
         {{{10.0f, 5.0f}}}},
        {"a leading command letter reads as 0",
         {"OBJECT\tship", "POLY", "SVG\tM 5,5 L 10,0", "END", "END"},
         "ship",
         {{{0.0f, 5.0f}, {10.0f, 0.0f}}}},
        {"a piece with three comma fields is skipped",
         {"OBJECT\tship", "POLY", "SVG\t0,0 10,0 L 5,5", "END", "END"},
         "ship",
         {{{5.0f, 5.0f}}}},
        {"BOUND vertices do not draw",
         {"OBJECT\tship", "BOUND", "VERT\t-9\t-9", "VERT\t9\t9", "END", "POLY", "VERT\t1\t2", "END", "END"},
         "ship",
         {{{1.0f, 2.0f}}}},
        {"lines with something before the keyword are comments",
         {"OBJECT\tship", "POLY", " VERT\t7\t7", "\tVERT\t8\t8", "VERT\t1\t1", "# VERT\t9\t9", "", "END", "END"},
         "ship",
         {{{1.0f, 1.0f}}}},
        {"a POLY after the object's END still joins that shape",
         {"OBJECT\tship", "POLY", "VERT\t1\t1", "END", "END", "POLY", "VERT\t2\t2", "END"},
         "ship",
         {{{1.0f, 1.0f}}, {{2.0f, 2.0f}}}},
        {"numbers read their leading part; text reads as 0",
         {"OBJECT\tship", "POLY", "VERT\t1.5abc\tx", "END", "END"},
         "ship",
         {{{1.5f, 0.0f}}}},
        {"short and stray lines are skipped without harm",
         {"END", "POLY", "VERT\t4", "END", "OBJECT", "OBJECT\tship", "POLY", "VERT\t1\t1", "END", "END", "END", "END"},
         "ship",
         {{{1.0f, 1.0f}}}},
    };
    for (const SGeometryCase& c : cases)
    {
        const CIconShapeReader reader = ReadLines(c.mLines);
        const SIconShape* shape = reader.Find(c.mName);
        ASSERT_NE(shape, nullptr) << c.mWhat;
        EXPECT_EQ(PolysOf(*shape), c.mPolys) << c.mWhat;
    }
}

TEST(IconShapeReader, OnlyEndedObjectsAreFoundAndTheFirstWins)
{
    const CIconShapeReader reader = ReadLines({"OBJECT\tship", "POLY", "VERT\t1\t1", "END", "END", "OBJECT\tship",
                                              "POLY", "VERT\t2\t2", "END", "END", "OBJECT\topen", "POLY",
                                              "VERT\t3\t3", "END"});
    ASSERT_NE(reader.Find("ship"), nullptr);
    EXPECT_EQ(PolysOf(*reader.Find("ship")), (SPolys{{{1.0f, 1.0f}}}));
    EXPECT_EQ(reader.Find("open"), nullptr);
    EXPECT_EQ(reader.Find("Ship"), nullptr);
    EXPECT_EQ(reader.GetShapeCount(), 2u);
}

TEST(IconShapeReader, ColourCarriesOverToLaterObjects)
{
    const CIconShapeReader reader = ReadLines({"OBJECT\tred", "COLOR\t1\t0\t0\t1", "END", "OBJECT\tplain", "END",
                                              "OBJECT\tshort", "COLOR\t0\t1", "END"});
    for (const char* name : {"red", "plain", "short"})
    {
        const SIconShape* shape = reader.Find(name);
        ASSERT_NE(shape, nullptr) << name;
        EXPECT_EQ(std::vector<float>(shape->mColor, shape->mColor + 4), (std::vector<float>{1, 0, 0, 1})) << name;
    }
}

class CIconShapeFile : public ::testing::Test
{
protected:
    std::string WriteFile(const std::string& bytes)
    {
        mPath = testing::TempDir() + "icon_reader_" + testing::UnitTest::GetInstance()->current_test_info()->name() +
                ".vsh";
        std::ofstream(mPath, std::ios::binary) << bytes;
        return mPath;
    }
    void TearDown() override
    {
        if (!mPath.empty())
            std::remove(mPath.c_str());
    }
    std::string mPath;
};

TEST_F(CIconShapeFile, CarriageReturnsAreDropped)
{
    CIconShapeReader reader;
    ASSERT_TRUE(reader.ReadFile(WriteFile("OBJECT\tship\r\nPOLY\r\nVERT\t1\t2\r\nEND\r\nEND\r\n").c_str()));
    ASSERT_NE(reader.Find("ship"), nullptr);
    EXPECT_EQ(PolysOf(*reader.Find("ship")), (SPolys{{{1.0f, 2.0f}}}));
}

TEST_F(CIconShapeFile, ALastLineWithoutNewlineIsNotRead)
{
    CIconShapeReader reader;
    ASSERT_TRUE(reader.ReadFile(WriteFile("OBJECT\tship\nPOLY\nVERT\t1\t2\nEND\nEND").c_str()));
    EXPECT_EQ(reader.Find("ship"), nullptr);
}

TEST_F(CIconShapeFile, AMissingFileIsReported)
{
    CIconShapeReader reader;
    EXPECT_FALSE(reader.ReadFile((testing::TempDir() + "no/such/shapes.vsh").c_str()));
    EXPECT_EQ(reader.GetShapeCount(), 0u);
}

TEST_F(CIconShapeFile, TheGamesShapeFileHasADrawableFirstShip)
{
    CIconShapeReader reader;
    ASSERT_TRUE(reader.ReadFile(QUORIX_SOURCE_DIR "/files/shapes.vsh"));
    const SIconShape* ship = reader.Find("player1");
    ASSERT_NE(ship, nullptr);
    std::size_t vertices = 0;
    for (const auto& poly : ship->mPolys)
        vertices += poly.size();
    EXPECT_GE(vertices, 3u);
}
