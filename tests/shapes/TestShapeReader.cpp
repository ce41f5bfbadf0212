/*
 * Writes small shape texts to a temporary directory, has the real reader parse them, and checks
 * the resulting shapes, the path parser and the errors raised for bad input. The fixture keeps the
 * shapes read and the display scale that the reader applies. Vertices are compared after centring:
 * the reader shifts an object by the middle of its bounding box when its END line comes. The last
 * tests go through the game object and the game's own shape file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <fstream>
#include <list>
#include <string>
#include <unistd.h>

#include "tests/common/CaseName.h"
#include "app/COpenGL.h"
#include "game/CSdlQuorix.h"
#include "shapes/CShapeReader.h"
#include "support/CException.h"
#include "tests/common/TempDir.h"

namespace
{

// A temporary directory with shape files written by the test; the reader reads real files.
class CShapeReaderTest : public ::testing::Test
{
protected:
    // Pins the scale to 1, so that expected coordinates are the file's numbers after centring. The
    // old value goes to mSavedScale because the scale is a global that outlives the test.
    void SetUp() override
    {
        ASSERT_FALSE(mDir.mPath.empty());
        mSavedScale = gGlobalScale;
        gGlobalScale = 1.0f;
    }

    void TearDown() override
    {
        gGlobalScale = mSavedScale;
        // The list holds raw pointers and the fixture owns them. A test that deletes a shape from
        // mShapes itself must also take it out of the list.
        for (CVectorShape* shape : mShapes)
            delete shape;
    }

    // Writes text as given (the test chooses the line ends) and returns the path.
    std::string Write(const std::string& text)
    {
        // The counter gives each call its own file, so a test can write a second text without
        // replacing the first.
        const std::string path = mDir.File("shape" + std::to_string(mFiles++) + ".vsh");
        // Binary mode keeps \n and \r\n exactly as given. The stream closes when Write returns, so
        // the text is complete on disk before a reader opens it.
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path;
    }

    void Read(const std::string& text)
    {
        CShapeReader reader;
        // Shapes are appended to the fixture's list. The temporary path string lives until the end
        // of this statement, so c_str() stays valid during the read.
        reader.ReadShapes(Write(text).c_str(), &mShapes);
    }

    CVectorShape* Find(const char* name)
    {
        CShapeReader reader;
        return reader.FindShape(mShapes, name);
    }

    CTempDir mDir;
    int mFiles = 0;
    std::list<CVectorShape*> mShapes;
    float mSavedScale = 1.0f;
};

// In each object the first END closes POLY and the second closes OBJECT. Object a spans 0..10 by
// 0..4, so its centre is 5,2; b is already centred on 0,0 and has no colour of its own.
const char* const sTwoObjects = "OBJECT\ta\n"
                                "COLOR\t1\t0\t0\t1\n"
                                "POLY\n"
                                "VERT\t0\t0\n"
                                "VERT\t10\t4\n"
                                "END\n"
                                "END\n"
                                "OBJECT\tb\n"
                                "POLY\n"
                                "VERT\t-2\t-2\n"
                                "VERT\t2\t2\n"
                                "END\n"
                                "END\n";

TEST_F(CShapeReaderTest, ReadsObjectsInFileOrderCentredWithColourCarriedOver)
{
    Read(sTwoObjects);
    ASSERT_EQ(2u, mShapes.size());
    CVectorShape* a = mShapes.front();
    CVectorShape* b = mShapes.back();
    EXPECT_EQ("a", a->mName);
    EXPECT_EQ("b", b->mName);
    ASSERT_EQ(1u, a->mPolys.size());
    // The first vertex 0,0 less the centre 5,2 gives -5,-2.
    EXPECT_FLOAT_EQ(-5.0f, a->mPolys[0].mVertices[0].x);
    EXPECT_FLOAT_EQ(-2.0f, a->mPolys[0].mVertices[0].y);
    // The second object has no COLOR line: the first one's red stays in force.
    EXPECT_FLOAT_EQ(1.0f, b->mColor[0]);
    EXPECT_FLOAT_EQ(0.0f, b->mColor[1]);
    EXPECT_FLOAT_EQ(0.0f, b->mColor[2]);
}

TEST_F(CShapeReaderTest, CarriageReturnsReadLikePlainLineEnds)
{
    std::string crlf;
    for (const char* p = sTwoObjects; *p != 0; ++p)
    {
        if (*p == '\n')
            crlf += '\r';
        crlf += *p;
    }
    Read(crlf);
    // These shapes are not in the fixture's list, so the loop below deletes each one after its
    // last comparison.
    std::list<CVectorShape*> plain;
    CShapeReader reader;
    reader.ReadShapes(Write(sTwoObjects).c_str(), &plain);
    // The loop steps through both lists with one bound, so equal sizes are a precondition and not
    // just a result.
    ASSERT_EQ(plain.size(), mShapes.size());
    auto it = plain.begin();
    for (CVectorShape* shape : mShapes)
    {
        EXPECT_EQ((*it)->mName, shape->mName);
        ASSERT_EQ((*it)->mPolys[0].mVertices.size(), shape->mPolys[0].mVertices.size());
        EXPECT_EQ((*it)->mPolys[0].mVertices[1].x, shape->mPolys[0].mVertices[1].x);
        delete *it;
        ++it;
    }
}

TEST_F(CShapeReaderTest, LastLineWithoutNewlineIsNotRead)
{
    std::string text = sTwoObjects;
    // Drops the newline after b's closing END. That line is then not read, b stays open, and only
    // a reaches the list.
    text.pop_back();
    Read(text);
    ASSERT_EQ(1u, mShapes.size());
    EXPECT_EQ("a", mShapes.front()->mName);
}

TEST_F(CShapeReaderTest, ShapeBeforeAnyColourIsWhite)
{
    Read("OBJECT\tw\nPOLY\nVERT\t0\t0\nEND\nEND\n");
    ASSERT_EQ(1u, mShapes.size());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(1.0f, mShapes.front()->mColor[i]);
}

TEST_F(CShapeReaderTest, ScaleResetsPerObjectAndMultipliesTheDisplayScale)
{
    // The file scale and the display scale multiply: big has 10 * 2 * 0.5 = 10, and plain falls
    // back to a file scale of 1, giving 10 * 1 * 0.5 = 5. The bounding box is scaled as well.
    gGlobalScale = 0.5f;
    Read("OBJECT\tbig\nSCALE\t2\nPOLY\nVERT\t-10\t0\nVERT\t10\t0\nEND\nEND\n"
         "OBJECT\tplain\nPOLY\nVERT\t-10\t0\nVERT\t10\t0\nEND\nEND\n");
    ASSERT_EQ(2u, mShapes.size());
    EXPECT_FLOAT_EQ(10.0f, mShapes.front()->mPolys[0].mVertices[1].x);
    EXPECT_FLOAT_EQ(5.0f, mShapes.back()->mPolys[0].mVertices[1].x);
    EXPECT_FLOAT_EQ(5.0f, mShapes.back()->mBound.mVertices[1].x);
}

TEST_F(CShapeReaderTest, IgnoresLinesWithoutAKeyword)
{
    // A keyword must start the line, be upper case and be followed directly by the tab. Had one of
    // the first lines opened an object, the OBJECT line for kept would be refused as nested. A
    // bare ROTATION line is accepted inside an object.
    Read("# comment\n\n OBJECT\tx\n\tOBJECT\ty\nobject\tz\nOBJECT \tq\n"
         "OBJECT\tkept\nPOLY\nVERT\t1\t1\nEND\nROTATION\nORIGIN\t5\t5\nEND\n");
    ASSERT_EQ(1u, mShapes.size());
    EXPECT_EQ("kept", mShapes.front()->mName);
}

TEST_F(CShapeReaderTest, BoundBlocksLeaveTheBoundingBox)
{
    // The box follows the POLY vertices at 3,1 and not the BOUND ones at 50,50. Vertex 0 holds the
    // smallest x and vertex 2 the largest y.
    Read("OBJECT\tb\nPOLY\nVERT\t-3\t-1\nVERT\t3\t1\nEND\nBOUND\nVERT\t-50\t-50\nVERT\t50\t50\nEND\nEND\n");
    ASSERT_EQ(1u, mShapes.size());
    const CBoundingObject& bound = mShapes.front()->mBound;
    ASSERT_EQ(5u, bound.mVertices.size());
    EXPECT_FLOAT_EQ(-3.0f, bound.mVertices[0].x);
    EXPECT_FLOAT_EQ(1.0f, bound.mVertices[2].y);
}

// One letter in mMirrorLines stands for one MIRROR line, in file order. The other fields are the
// two points expected from the path 10,5 L 20,5.
struct SMirrorCase
{
    const char* mMirrorLines;
    float mX0;
    float mY0;
    float mX1;
    float mY1;
};

// WithParamInterface adds the parameter to the existing fixture without bringing in a second
// ::testing::Test base.
class CShapeReaderMirror : public CShapeReaderTest, public ::testing::WithParamInterface<SMirrorCase>
{
};

TEST_P(CShapeReaderMirror, LaterMirrorLineReplacesTheEarlier)
{
    const SMirrorCase c = GetParam();
    // ParseSvg on the game object is the entry the file format uses.
    CSdlQuorix game;
    CPolylineObject poly;
    // ParseSvg takes the mirror as a number: 0 leaves the points alone, 1 negates x and 2 negates
    // y. XY maps to 2 because the last line wins.
    int mirror = 0;
    const std::string lines = c.mMirrorLines;
    if (lines == "X")
        mirror = 1;
    else if (lines == "XY")
        mirror = 2;
    std::string path = "10,5 L 20,5";
    game.ParseSvg(path, &poly, mirror);
    ASSERT_EQ(2u, poly.mVertices.size());
    EXPECT_EQ(c.mX0, poly.mVertices[0].x);
    EXPECT_EQ(c.mY0, poly.mVertices[0].y);
    EXPECT_EQ(c.mX1, poly.mVertices[1].x);
    EXPECT_EQ(c.mY1, poly.mVertices[1].y);

    // The same through a file: the mirror lines precede the SVG line; a far vertex fixes the box.
    std::string text = "OBJECT\tm\nPOLY\nVERT\t100\t100\nVERT\t-100\t-100\n";
    // The vertices at 100 and -100 put the centre of the box on 0,0, so centring shifts nothing.
    // They also take indexes 0 and 1, which puts the path's points at 2 and 3 and the last VERT at
    // 4.
    for (char m : lines)
        text += m == 'X' ? "MIRRORX\n" : "MIRRORY\n";
    text += "SVG\t10,5 L 20,5\nVERT\t7\t7\nEND\nEND\n";
    Read(text);
    ASSERT_EQ(1u, mShapes.size());
    const std::vector<CVector2<float>>& v = mShapes.front()->mPolys[0].mVertices;
    ASSERT_EQ(5u, v.size());
    EXPECT_EQ(c.mX0, v[2].x);
    EXPECT_EQ(c.mY0, v[2].y);
    EXPECT_EQ(c.mX1, v[3].x);
    EXPECT_EQ(c.mY1, v[3].y);
    // VERT lines are never mirrored.
    EXPECT_EQ(7.0f, v[4].x);
    EXPECT_EQ(7.0f, v[4].y);
}

// XY tells replacing from combining: applying both mirrors would give -10,-5, while the expected
// point is 10,-5.
INSTANTIATE_TEST_SUITE_P(Cases, CShapeReaderMirror,
                         ::testing::Values(SMirrorCase{"", 10, 5, 20, 5}, SMirrorCase{"X", -10, 5, -20, 5},
                                           SMirrorCase{"XY", 10, -5, 20, -5}),
                         [](const auto& info) {
                             // Test names must be unique within a suite, and the index differs for
                             // each case.
                             return CaseName(info.index, info.param.mMirrorLines, info.param.mX0, info.param.mY0);
                         });

TEST_F(CShapeReaderTest, MirrorEndsWithTheNextObject)
{
    // If the mirror were still on for b, its first x would come out as 2, the same as for a.
    Read("OBJECT\ta\nMIRRORX\nPOLY\nSVG\t-1,0 L 3,0\nEND\nEND\nOBJECT\tb\nPOLY\nSVG\t-1,0 L 3,0\nEND\nEND\n");
    ASSERT_EQ(2u, mShapes.size());
    // Centred on the box: a holds 1,0 and -3,0 (shifted by +1); b holds -1,0 and 3,0 (shifted by -1).
    EXPECT_FLOAT_EQ(2.0f, mShapes.front()->mPolys[0].mVertices[0].x);
    EXPECT_FLOAT_EQ(-2.0f, mShapes.back()->mPolys[0].mVertices[0].x);
}

// mCoords is a flat list of x and y values, two for each expected vertex.
struct SSvgCase
{
    const char* mPath;
    std::vector<float> mCoords;
};

class CSvgParsing : public ::testing::TestWithParam<SSvgCase>
{
};

TEST_P(CSvgParsing, ReadsOnlyLSeparatedPairs)
{
    const SSvgCase& c = GetParam();
    CShapeReader reader;
    CPolylineObject poly;
    reader.ParseSvg(c.mPath, &poly, 0);
    // A fatal check, since the loop indexes mCoords by the number of vertices parsed.
    ASSERT_EQ(c.mCoords.size() / 2, poly.mVertices.size()) << c.mPath;
    for (std::size_t i = 0; i < poly.mVertices.size(); ++i)
    {
        EXPECT_FLOAT_EQ(c.mCoords[2 * i], poly.mVertices[i].x) << c.mPath;
        EXPECT_FLOAT_EQ(c.mCoords[2 * i + 1], poly.mVertices[i].y) << c.mPath;
    }
}

// Only a capital L separates points. A coordinate that does not start with a number reads as 0, so
// "M 5" gives x = 0, and so does "l 1". A piece without a comma ("2") or with two pairs ("0,0
// 10,0") yields no vertex. Text after a number is ignored, as in "5z", and exponents are read.
INSTANTIATE_TEST_SUITE_P(
    Cases, CSvgParsing,
    ::testing::Values(SSvgCase{"0,-20 L 15,10 L -15,10 L 0,-20", {0, -20, 15, 10, -15, 10, 0, -20}},
                      SSvgCase{"M 5,5 L 10,0", {0, 5, 10, 0}}, SSvgCase{"0,0 10,0 L 5,5", {5, 5}},
                      SSvgCase{"0,0 L 5,5z", {0, 0, 5, 5}}, SSvgCase{"1.5,-2.25L3,4", {1.5f, -2.25f, 3, 4}},
                      SSvgCase{"l 1,1 L 2", {0, 1}}, SSvgCase{"", {}}, SSvgCase{"LLL", {}},
                      SSvgCase{" 7 , x L 1e2,-1e1", {7, 0, 100, -10}}),
                         [](const auto& info) { return CaseName(info.index, info.param.mPath); });

TEST_F(CShapeReaderTest, PolyAfterAnEndedObjectAppendsToItUncentred)
{
    // The first box is centred on 15,15. The late polygon goes to the same object but keeps its
    // 100; shifted along with the others it would be 85.
    Read("OBJECT\ta\nPOLY\nVERT\t10\t10\nVERT\t20\t20\nEND\nEND\nPOLY\nVERT\t100\t100\nEND\n");
    ASSERT_EQ(1u, mShapes.size());
    ASSERT_EQ(2u, mShapes.front()->mPolys.size());
    EXPECT_FLOAT_EQ(100.0f, mShapes.front()->mPolys[1].mVertices[0].x);
}

TEST_F(CShapeReaderTest, ObjectOpenAtEndOfFileIsNotListed)
{
    // The last END closes only the POLY. An object enters the list at its own END, so the open one
    // is never handed out.
    Read("OBJECT\tdone\nPOLY\nVERT\t1\t1\nEND\nEND\nOBJECT\topen\nPOLY\nVERT\t1\t1\nEND\n");
    ASSERT_EQ(1u, mShapes.size());
    EXPECT_EQ("done", mShapes.front()->mName);
}

TEST_F(CShapeReaderTest, FindShapeIsExactAndFirstWins)
{
    // Both objects named ship are kept, in file order, and the comparison by pointer shows which
    // one is found. Ship matches neither by ignoring case nor as the start of Ship2. An object
    // without polygons is listed too.
    Read("OBJECT\tship\nCOLOR\t1\t0\t0\t1\nEND\nOBJECT\tship\nCOLOR\t0\t1\t0\t1\nEND\nOBJECT\tShip2\nEND\n");
    ASSERT_EQ(3u, mShapes.size());
    EXPECT_EQ(mShapes.front(), Find("ship"));
    EXPECT_EQ(mShapes.back(), Find("Ship2"));
    EXPECT_THROW(Find("Ship"), CException);
    EXPECT_THROW(Find("ship2"), CException);
}

TEST_F(CShapeReaderTest, MissingFileThrowsCodeOne)
{
    CShapeReader reader;
    try
    {
        reader.ReadShapes(mDir.File("absent.vsh").c_str(), &mShapes);
        FAIL() << "no exception";
    }
    catch (const CException& e)
    {
        // The codes tell the failures apart: 1 for a file that cannot be found, 2 for malformed
        // content and 0 for an unknown shape name.
        EXPECT_EQ(1, e.mCode);
        EXPECT_STREQ("Shapefile not found", e.mText);
    }
    EXPECT_TRUE(mShapes.empty());
}

// mLine counts from 1 within mText alone, and mWhat is a part of the expected message.
struct SMalformedCase
{
    const char* mText;
    int mLine;
    const char* mWhat;
};

class CShapeReaderMalformed : public CShapeReaderTest, public ::testing::WithParamInterface<SMalformedCase>
{
};

TEST_P(CShapeReaderMalformed, RejectsTheFileNamingTheLine)
{
    const SMalformedCase& c = GetParam();
    // A finished object before the fault stays listed (and owned by the list).
    const std::string good = "OBJECT\tgood\nPOLY\nVERT\t1\t1\nEND\nEND\n";
    const std::string path = Write(good + c.mText);
    CShapeReader reader;
    try
    {
        reader.ReadShapes(path.c_str(), &mShapes);
        FAIL() << "no exception for " << c.mText;
    }
    catch (const CException& e)
    {
        EXPECT_EQ(2, e.mCode);
        ASSERT_NE(nullptr, e.mText);
        const std::string text = e.mText;
        EXPECT_NE(std::string::npos, text.find(path)) << text;
        EXPECT_NE(std::string::npos, text.find("line " + std::to_string(c.mLine + 5) + ":")) << text;
        EXPECT_NE(std::string::npos, text.find(c.mWhat)) << text;
    }
    // The object that the faulty text leaves open must not be listed beside the finished one.
    ASSERT_EQ(1u, mShapes.size());
    EXPECT_EQ("good", mShapes.front()->mName);
}

// BOUND is legal as the first line here because it applies to the finished good object. Its own
// END closes it, and only the second END has nothing left to close.
INSTANTIATE_TEST_SUITE_P(
    Cases, CShapeReaderMalformed,
    ::testing::Values(SMalformedCase{"OBJECT\tx\nPOLY\nVERT\t1\n", 3, "VERT needs 2"},
                      SMalformedCase{"OBJECT\tx\nCOLOR\t1\t0\t0\n", 2, "COLOR needs 4"},
                      SMalformedCase{"OBJECT\n", 1, "OBJECT needs 1"},
                      SMalformedCase{"OBJECT\tx\nSVG\n", 2, "SVG needs 1"},
                      SMalformedCase{"OBJECT\tx\nSCALE\n", 2, "SCALE needs 1"},
                      SMalformedCase{"OBJECT\tx\nORIGIN\t1\n", 2, "ORIGIN needs 2"},
                      SMalformedCase{"END\n", 1, "END without an open block"},
                      SMalformedCase{"BOUND\nEND\nEND\n", 3, "END without an open block"},
                      SMalformedCase{"OBJECT\tx\nOBJECT\ty\n", 2, "OBJECT inside an open block"},
                      SMalformedCase{"OBJECT\tx\nPOLY\nOBJECT\ty\n", 3, "OBJECT inside an open block"}),
                         [](const auto& info) { return CaseName(info.index, info.param.mWhat, info.param.mLine); });

// Faults before any OBJECT line: nothing is listed.
TEST_F(CShapeReaderTest, PolyOrOriginBeforeAnyObjectIsRejected)
{
    // These texts need their own test, since a finished object in front, as in the malformed
    // cases, would make POLY legal. The second one starts with an empty line.
    for (const char* text : {"POLY\nVERT\t1\t1\nEND\n", "\nORIGIN\t1\t2\n"})
    {
        const std::string path = Write(text);
        CShapeReader reader;
        try
        {
            reader.ReadShapes(path.c_str(), &mShapes);
            FAIL() << "no exception for " << text;
        }
        catch (const CException& e)
        {
            EXPECT_EQ(2, e.mCode);
            EXPECT_NE(nullptr, std::strstr(e.mText, "before any OBJECT")) << e.mText;
        }
    }
    EXPECT_TRUE(mShapes.empty());
}

TEST_F(CShapeReaderTest, GameClassReadsAndFindsWithTheExactErrorText)
{
    CSdlQuorix game;
    game.ReadShapes(Write(sTwoObjects).c_str());
    ASSERT_EQ(2u, game.mShapes.size());
    EXPECT_EQ(game.mShapes.back(), game.FindShape("b"));
    std::string kept;
    try
    {
        game.FindShape("enemy5");
        FAIL() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(0, e.mCode);
        // Copies the text while the exception still exists; it is gone once the handler ends.
        kept = e.mText;
    }
    EXPECT_EQ("Shape not found:enemy5", kept);
    for (CVectorShape* shape : game.mShapes)
        delete shape;
    // Leaves no dangling pointers in the list when the game object is destroyed.
    game.mShapes.clear();
}

} // namespace

namespace
{

// The game's own shape file: every name the game looks up is there, sized and coloured.
TEST(GameShapeFile, DefinesEveryShapeTheGameLooksUp)
{
    // There is no fixture here, so the test saves and restores the global scale and deletes the
    // shapes itself.
    const float saved = gGlobalScale;
    gGlobalScale = 1.0f;
    std::list<CVectorShape*> shapes;
    CShapeReader reader;
    ASSERT_NO_THROW(reader.ReadShapes(QUORIX_SOURCE_DIR "/files/shapes.vsh", &shapes));
    gGlobalScale = saved;
    for (const char* name : {"player1", "player2", "bait", "enemy1", "enemy2", "enemy3", "enemy4", "z0", "z1", "z2",
                             "z3", "z4", "z5", "z6", "z7", "z8", "z9"})
    {
        CVectorShape* shape = nullptr;
        // Fatal on a missing name, so the null pointer is not followed below.
        ASSERT_NO_THROW(shape = reader.FindShape(shapes, name)) << name;
        EXPECT_FALSE(shape->mPolys.empty()) << name;
        // The sum must exceed 1, so a pure red of 1, 0, 0 would not pass.
        EXPECT_GT(shape->mColor[0] + shape->mColor[1] + shape->mColor[2], 1.0f) << name;
    }
    // The two ships differ in colour at a glance.
    const float* p1 = reader.FindShape(shapes, "player1")->mColor;
    const float* p2 = reader.FindShape(shapes, "player2")->mColor;
    // Adds up the differences of the three colour parts: equal colours give 0, and pure red
    // against pure green gives 2. The pointers lead into the shapes, so this has to come before
    // they are deleted.
    EXPECT_GT(std::fabs(p1[0] - p2[0]) + std::fabs(p1[1] - p2[1]) + std::fabs(p1[2] - p2[2]), 0.8f);
    for (CVectorShape* shape : shapes)
        delete shape;
}

} // namespace
