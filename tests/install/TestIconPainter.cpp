/*
 * Tests how a ship's line shape becomes an icon. CIconPainter's Layout scales and places the
 * polylines, Paint draws them on a canvas and MakeSvg writes them as text. Layout serves as the
 * common reference: it is checked against hand-worked positions first, and the painted and SVG
 * results are then compared with it. The last test runs the built icongen program on good and bad
 * input and checks exit status, output files and error text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/TempDir.h"
#include "tools/icongen/CIconPainter.h"

// An arrow with its nose toward -y, as the game's ships are drawn, plus a stroke
// on its +x side that tells the two sides apart.
static SIconShape MakeArrow()
{
    SIconShape shape;
    shape.mName = "arrow";
    // The first polyline repeats its starting point to close the outline. It spans x from -15 to
    // 15 and y from -20 to 10, and the second one lies inside that box, so it does not change the
    // scale.
    shape.mPolys = {{{0.0f, -20.0f}, {15.0f, 10.0f}, {-15.0f, 10.0f}, {0.0f, -20.0f}}, {{10.0f, 0.0f}, {12.0f, 4.0f}}};
    shape.mColor[0] = 0.25f;
    shape.mColor[1] = 1.0f;
    shape.mColor[2] = 0.35f;
    shape.mColor[3] = 1.0f;
    return shape;
}

TEST(IconPainter, TheShipPointsUpAndFillsTheContentSquare)
{
    const double size = 128.0;
    const auto polys = CIconPainter(MakeArrow()).Layout(size);
    ASSERT_EQ(polys.size(), 2u);
    const SCanvasPoint nose = polys[0][0];
    const SCanvasPoint plusXWing = polys[0][1];
    const double padding = CIconPainter::GetPadding(size);

    // The box is 30 wide and 30 high: it spans the content square exactly.
    EXPECT_NEAR(nose.mY, padding, 1e-9);
    // The wings have the shape's largest y and land at the bottom, since y grows downwards on the
    // canvas.
    EXPECT_NEAR(plusXWing.mY, size - padding, 1e-9);
    EXPECT_NEAR(nose.mX, size / 2, 1e-9);
    // Half a turn, as the game draws a ship flying up: +x of the shape lies left.
    EXPECT_NEAR(plusXWing.mX, padding, 1e-9);
    // The mark at x = 10 must end up on the left as well. The symmetrical outline alone would not
    // reveal a swapped side by its look.
    EXPECT_LT(polys[1][0].mX, size / 2);
}

TEST(IconPainter, NarrowShapesAreCentredAndKeepTheirProportions)
{
    SIconShape shape;
    // The second polyline is a single point. It draws no line, but still widens the box to 10 by
    // 40.
    shape.mPolys = {{{100.0f, 0.0f}, {100.0f, 40.0f}}, {{110.0f, 0.0f}}};
    const auto polys = CIconPainter(shape).Layout(64.0);
    const double padding = CIconPainter::GetPadding(64.0);
    EXPECT_NEAR(polys[0][0].mY, padding, 1e-9);
    EXPECT_NEAR(polys[0][1].mY, 64.0 - padding, 1e-9);
    // 10 units wide against 40 high: a quarter of the content width, centred.
    const double content = 64.0 - 2 * padding;
    // One scale serves both axes, set by the height of 40, so 10 units become content / 4. The
    // sign is negative because x is mirrored: 110 lands to the left of 100.
    EXPECT_NEAR(polys[1][0].mX - polys[0][0].mX, -content / 4, 1e-9);
    EXPECT_NEAR((polys[0][0].mX + polys[1][0].mX) / 2, 32.0, 1e-9);
}

TEST(IconPainter, APointOrNothingAtAllStaysInTheMiddle)
{
    SIconShape dot;
    // The box of a single point has no width or height, so no scale can be derived by dividing by
    // its extent. The empty polyline keeps its place in the result, so indices still match those
    // of the shape.
    dot.mPolys = {{{5.0f, 5.0f}}, {}};
    const auto polys = CIconPainter(dot).Layout(48.0);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_DOUBLE_EQ(polys[0][0].mX, 24.0);
    EXPECT_DOUBLE_EQ(polys[0][0].mY, 24.0);
    EXPECT_TRUE(polys[1].empty());

    CIconCanvas canvas(48, 48);
    CIconPainter(SIconShape{}).Paint(&canvas);
    // A shape without lines still gets its background: the alpha of the middle pixel is full.
    EXPECT_EQ(canvas.GetRgba8()[(24 * 48 + 24) * 4 + 3], 255);
}

TEST(IconPainter, PaintedIconShowsTheShapeColourOnItsBackground)
{
    const int size = 64;
    CIconCanvas canvas(size, size);
    const CIconPainter painter(MakeArrow());
    painter.Paint(&canvas);
    const std::vector<std::uint8_t> bytes = canvas.GetRgba8();
    // Cuts the coordinates down to whole numbers, which picks the pixel that contains the point.
    // They must not be negative.
    auto pixel = [&](double x, double y) {
        const std::size_t i = (static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)) * 4;
        return std::vector<int>{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
    };
    // On the nose vertex: the line colour itself.
    const SCanvasPoint nose = painter.Layout(size)[0][0];
    // The shape colour on the 8-bit scale: 0.25 gives 63.75, rounded to 64, and 0.35 gives 89.25,
    // rounded to 89.
    EXPECT_EQ(pixel(nose.mX, nose.mY), (std::vector<int>{64, 255, 89, 255}));
    // Away from any line, inside the rounded square: opaque and dark.
    const std::vector<int> background = pixel(6, 32);
    EXPECT_EQ(background[3], 255);
    // The three channels together stay below 120, an average under 40 each.
    EXPECT_LT(background[0] + background[1] + background[2], 3 * 40);
    // Outside the rounded corner: clear.
    EXPECT_EQ(pixel(0, 0)[3], 0);
}

// The quoted values that follow each occurrence of prefix (which ends in the opening quote).
static std::vector<std::string> QuotedValuesAfter(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> values;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
    {
        at += prefix.size();
        const std::size_t end = text.find('"', at);
        // A value without a closing quote ends the search and is left out.
        if (end == std::string::npos)
            break;
        values.push_back(text.substr(at, end - at));
        // Resumes at the closing quote, so the text of a value is not searched for the prefix
        // again.
        at = end;
    }
    return values;
}

// Returns one flat list x0, y0, x1, y1, ... for each polyline in document order. The stroke widths
// are appended to the caller's string, each followed by a space.
static std::vector<std::vector<double>> SvgPolylines(const std::string& svg, std::string* strokeWidths)
{
    std::vector<std::vector<double>> result;
    // Takes a copy of each value, because the commas are turned into spaces below so that the
    // stream can read plain numbers.
    for (std::string points : QuotedValuesAfter(svg, "<polyline points=\""))
    {
        for (char& c : points)
            c = c == ',' ? ' ' : c;
        std::istringstream in(points);
        result.emplace_back();
        double value = 0.0;
        while (in >> value)
            result.back().push_back(value);
    }
    for (const std::string& width : QuotedValuesAfter(svg, "stroke-width=\""))
        *strokeWidths += width + " ";
    return result;
}

TEST(IconPainter, SvgDrawsTheSameGeometryAsThePicture)
{
    const CIconPainter painter(MakeArrow());
    const std::string svg = painter.MakeSvg(128);
    // With start position 0, rfind can match only at the very beginning, so this checks how the
    // text starts.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 128 128\""), std::string::npos);
    // 40, ff and 59 in hexadecimal are 64, 255 and 89, the same colour the painted icon shows at
    // its nose.
    EXPECT_NE(svg.find("stroke=\"#40ff59\""), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

    std::string widths;
    const auto polylines = SvgPolylines(svg, &widths);
    const auto layout = painter.Layout(128.0);
    // A glow pass and a line pass, each with every polyline.
    ASSERT_EQ(polylines.size(), 2 * layout.size());
    for (std::size_t pass = 0; pass < 2; ++pass)
    {
        for (std::size_t i = 0; i < layout.size(); ++i)
        {
            // The passes follow each other: with two polylines, the first one of the second pass
            // has index 1 * 2 + 0 = 2.
            const std::vector<double>& drawn = polylines[pass * layout.size() + i];
            ASSERT_EQ(drawn.size(), layout[i].size() * 2);
            for (std::size_t v = 0; v < layout[i].size(); ++v)
            {
                // Allows for coordinates written with two decimals, which can be off by up to
                // 0.005.
                EXPECT_NEAR(drawn[2 * v], layout[i][v].mX, 0.006);
                EXPECT_NEAR(drawn[2 * v + 1], layout[i][v].mY, 0.006);
            }
        }
    }
    // Formats the expected width with two decimals, so that it can be found as text among the
    // widths collected from the SVG.
    std::ostringstream lineWidth;
    lineWidth.setf(std::ios::fixed);
    lineWidth.precision(2);
    lineWidth << CIconPainter::GetLineWidth(128.0);
    EXPECT_NE(widths.find(lineWidth.str()), std::string::npos) << widths;
}

// The built tool, as the build runs it.
struct SToolCase
{
    const char* mWhat;
    std::string mArguments;
    int mStatus;
    bool mWritesOutput;
};

TEST(IconTool, WritesIconsOnlyForAShapeItCanDraw)
{
    CTempDir dir;
    const std::string tool = QUORIX_BINARY_DIR "/tools/icongen/icongen";
    const std::string fixture = QUORIX_SOURCE_DIR "/tests/install/fixtures/shapes.vsh";
    const std::string output = dir.File("icon_tool_output");
    const std::string empty = dir.Write("icon_tool_empty.vsh", "OBJECT\tnothing\nEND\n");
    const std::string broken = dir.Write("icon_tool_broken.vsh", "OBJECT\tplayer1\nPOLY\nVERT\t1\nVERT\t2\t2\nEND\nEND\n");
    // The expected status tells two kinds of failure apart: 1 when the shape cannot be read, found
    // or drawn, 2 when the size or the output type on the command line is unusable.
    const SToolCase cases[] = {
        {"a PNG of the first ship", fixture + " player1 " + output + ".png 48", 0, true},
        {"an SVG of the first ship", fixture + " player1 " + output + ".svg", 0, true},
        {"an object that is not there", fixture + " player9 " + output + ".png 48", 1, false},
        {"an object without lines", empty + " nothing " + output + ".png 48", 1, false},
        {"a missing shape file", fixture + ".missing player1 " + output + ".png 48", 1, false},
        {"a malformed shape file", broken + " player1 " + output + ".png 48", 1, false},
        {"a size out of range", fixture + " player1 " + output + ".png 0", 2, false},
        {"a size that is not a number", fixture + " player1 " + output + ".png 4x", 2, false},
        {"a PNG without a size", fixture + " player1 " + output + ".png", 2, false},
        {"an unknown picture type", fixture + " player1 " + output + ".gif 48", 2, false},
    };
    for (const SToolCase& c : cases)
    {
        // Both possible outputs are removed first, or a picture from an earlier case would count
        // as written by this one.
        std::remove((output + ".png").c_str());
        std::remove((output + ".svg").c_str());
        const int status = std::system((tool + " " + c.mArguments + " 2>/dev/null").c_str());
        // The exit code below has a meaning only if the process ended normally.
        ASSERT_TRUE(WIFEXITED(status)) << c.mWhat;
        EXPECT_EQ(WEXITSTATUS(status), c.mStatus) << c.mWhat;
        const bool written = std::ifstream(output + ".png").good() || std::ifstream(output + ".svg").good();
        EXPECT_EQ(written, c.mWritesOutput) << c.mWhat;
    }

    // The malformed file is named with the line the game's reader refused.
    const std::string messages = dir.File("messages.txt");
    // Runs the malformed case once more, this time with the error output sent to a file so that
    // its text can be checked.
    const int status = std::system((tool + " " + broken + " player1 " + output + ".png 48 2>" + messages).c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "the tool did not end normally on the malformed file";
    EXPECT_NE(CTempDir::Read(messages).find(broken + " line 3: VERT needs 2 field(s)"), std::string::npos)
        << CTempDir::Read(messages);
}
