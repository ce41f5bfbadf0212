/*
 * Writes small shape files into a temporary directory, reads one named shape from each and
 * compares its polygons, colour or error text with literal expectations. Tables of cases drive the
 * geometry and refusal tests, while two helpers turn lists of lines into file text and a shape
 * into nested vectors that compare in one step. The last test reads the game's own shape file from
 * the source tree instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/TempDir.h"
#include "tools/icongen/CIconShapeReader.h"

using SPolys = std::vector<std::vector<std::pair<float, float>>>;

// The comparison of the pairs is exact, so expected coordinates must be values a float holds
// exactly, such as 2.5.
static SPolys PolysOf(const SIconShape& shape)
{
    SPolys polys;
    for (const auto& poly : shape.mPolys)
    {
        // Added before its points, so a polygon without points still counts in the comparison.
        polys.emplace_back();
        for (const SIconPoint& point : poly)
            polys.back().emplace_back(point.mX, point.mY);
    }
    return polys;
}

static std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The icon tool takes its shapes from the game's reader: what it draws is what the game reads.
struct SGeometryCase
{
    const char* mWhat;
    std::vector<std::string> mLines;
    SPolys mPolys;
};

TEST(IconShapeReader, ShapesComeCentredAsTheGameReadsThem)
{
    CTempDir dir;
    // Centring subtracts the middle of the bounding box. In the first case x runs from 0 to 20 and
    // y from -20 to 10, so the centre is (10, -5) and (0, -20) becomes (-10, -15). In the second,
    // mirroring comes before centring: x runs from -20 to -5, the centre is (-12.5, 10), and the
    // mirrored -10 becomes 2.5.
    const SGeometryCase cases[] = {
        {"vertices in a POLY block, centred on their box",
         {"OBJECT\tship", "POLY", "VERT\t0\t-20", "VERT\t20\t10", "END", "END"},
         {{{-10.0f, -15.0f}, {10.0f, 15.0f}}}},
        {"MIRRORX negates x of SVG vertices only",
         {"OBJECT\tship", "MIRRORX", "POLY", "SVG\t10,5 L 20,5", "VERT\t-5\t15", "END", "END"},
         {{{2.5f, -5.0f}, {-7.5f, -5.0f}, {7.5f, 5.0f}}}},
        {"lines with something before the keyword are comments",
         {"OBJECT\tship", "POLY", " VERT\t7\t7", "\tVERT\t8\t8", "VERT\t1\t1", "VERT\t3\t1", "# VERT\t9\t9", "", "END",
          "END"},
         {{{-1.0f, 0.0f}, {1.0f, 0.0f}}}},
        {"a POLY after the object's END joins that shape uncentred",
         {"OBJECT\tship", "POLY", "VERT\t1\t1", "VERT\t3\t3", "END", "END", "POLY", "VERT\t2\t2", "END"},
         {{{-1.0f, -1.0f}, {1.0f, 1.0f}}, {{2.0f, 2.0f}}}},
    };
    for (const SGeometryCase& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        const std::string path = dir.Write("shapes.vsh", Lines(c.mLines));
        SIconShape shape;
        std::string error;
        ASSERT_TRUE(CIconShapeReader().Read(path.c_str(), "ship", &shape, &error)) << error;
        EXPECT_EQ(shape.mName, "ship");
        EXPECT_EQ(PolysOf(shape), c.mPolys);
    }
}

TEST(IconShapeReader, ColourCarriesOverAndIsClamped)
{
    CTempDir dir;
    const std::string path =
        dir.Write("shapes.vsh", Lines({"OBJECT\tbright", "COLOR\t2\t-1\t0.5\t1", "END", "OBJECT\tplain", "END"}));
    // Each pass has a new reader and a new shape, so plain can get its colour only from the COLOR
    // line in the block before it.
    for (const char* name : {"bright", "plain"})
    {
        SIconShape shape;
        std::string error;
        ASSERT_TRUE(CIconShapeReader().Read(path.c_str(), name, &shape, &error)) << name << ": " << error;
        EXPECT_EQ(std::vector<float>(shape.mColor, shape.mColor + 4), (std::vector<float>{1.0f, 0.0f, 0.5f, 1.0f}))
            << name;
    }
}

// What the tool's own reader once skipped silently is now the game's error, with file and line.
struct SRefusalCase
{
    const char* mWhat;
    const char* mText; // null: no file
    const char* mName;
    std::string mError; // "@" stands for the file's path
};

TEST(IconShapeReader, ABrokenFileOrAMissingShapeIsAnError)
{
    CTempDir dir;
    // Errors on lines before the wanted shape also fail the read. In the unclosed case the one END
    // closes POLY, which leaves OBJECT open at the end of the text, and the shape counts as not
    // found.
    const SRefusalCase cases[] = {
        {"a VERT line short of a field", "OBJECT\tship\nPOLY\nVERT\t4\nEND\nEND\n", "ship",
         "Shapefile @ line 3: VERT needs 2 field(s)"},
        {"an OBJECT line without a name", "OBJECT\nOBJECT\tship\nEND\n", "ship", "Shapefile @ line 1: OBJECT needs 1 field(s)"},
        {"an END with no open block", "END\nOBJECT\tship\nEND\n", "ship", "Shapefile @ line 1: END without an open block"},
        {"a shape that is not there", "OBJECT\tship\nEND\n", "player9", "Shape not found:player9"},
        {"a shape whose block never ends", "OBJECT\tship\nPOLY\nEND\n", "ship", "Shape not found:ship"},
        {"no file", nullptr, "ship", "Shapefile not found"},
    };
    for (const SRefusalCase& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        const std::string path = c.mText != nullptr ? dir.Write("broken.vsh", c.mText) : dir.File("absent.vsh");
        std::string expected = c.mError;
        // The path is known only after the file is written. Just the first "@" is replaced.
        if (expected.find('@') != std::string::npos)
            expected.replace(expected.find('@'), 1, path);
        SIconShape shape;
        std::string error;
        EXPECT_FALSE(CIconShapeReader().Read(path.c_str(), c.mName, &shape, &error));
        EXPECT_EQ(error, expected);
    }
}

TEST(IconShapeReader, TheGamesShapeFileHasADrawableFirstShip)
{
    SIconShape ship;
    std::string error;
    ASSERT_TRUE(CIconShapeReader().Read(QUORIX_SOURCE_DIR "/files/shapes.vsh", "player1", &ship, &error)) << error;
    // Summed over all polygons, so the three vertices need not belong to one of them.
    std::size_t vertices = 0;
    for (const auto& poly : ship.mPolys)
        vertices += poly.size();
    EXPECT_GE(vertices, 3u);
}
