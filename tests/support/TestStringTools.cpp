/*
 * Checks CStringTool's splitting, quote trimming and number reading, and the ranges and
 * repeatability of CRandom. The string tests run tables of inputs through temporary tool objects.
 * Seed and Next are static and the generator's state is shared by its objects, so a test that
 * needs known numbers seeds right before drawing.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/CRandom.h"
#include "support/CStringTool.h"

namespace
{
struct SSplitCase
{
    const char* mText;
    char mSeparator;
    std::vector<std::string> mFields;
};

// The field count is the number of separators plus one, so an empty text gives one empty field and
// a trailing tab gives an empty last field.
TEST(StringTool, SplitKeepsEveryFieldBoundary)
{
    const SSplitCase cases[] = {
        {"a,b,,c", ',', {"a", "b", "", "c"}},
        {"OBJECT\tplayer1\t", '\t', {"OBJECT", "player1", ""}},
        {"", ',', {""}},
        {",x", ',', {"", "x"}},
        {" a b\r", ',', {" a b\r"}},
    };
    for (const SSplitCase& c : cases)
    {
        std::vector<std::string> fields;
        EXPECT_EQ(CStringTool().SplitString(c.mText, &fields, c.mSeparator), static_cast<int>(c.mFields.size()))
            << c.mText;
        EXPECT_EQ(fields, c.mFields) << c.mText;
    }
}

TEST(StringTool, SplitAppendsToExistingFields)
{
    std::vector<std::string> fields = {"one", "two"};
    // The result is the size of the whole vector, 2 old fields plus 1 new, not the number added.
    EXPECT_EQ(CStringTool().SplitString("three", &fields, ','), 3);
    EXPECT_EQ(fields.back(), "three");
}

// Quotes go only as a pair at both ends, and one pair per call: ""x"" keeps its inner quotes. A
// lone quote counts as both ends and leaves an empty text.
TEST(StringTool, TrimRemovesOnePairOfQuotes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\"hello\"", "hello"}, {"\"hello", "\"hello"}, {"\"\"x\"\"", "\"x\""}, {"\"", ""}, {"", ""}, {" \"a\"", " \"a\""}};
    for (const auto& c : cases)
    {
        std::string text = c.first;
        CStringTool().TrimString(&text);
        EXPECT_EQ(text, c.second) << c.first;
    }
}

// Leading spaces are skipped and reading stops at the first character that does not fit; with no
// number at the start the result is 0.
TEST(StringTool, StringToReadsTheLeadingNumber)
{
    const std::pair<const char*, float> cases[] = {
        {"1.5abc", 1.5f}, {"  -10", -10.0f}, {"2e1", 20.0f}, {"-help", 0.0f}, {"", 0.0f}, {"abc", 0.0f}, {".25", 0.25f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CStringTool().StringTo<float>(c.first), c.second) << c.first;
}

TEST(Random, DrawsStayInTheirRanges)
{
    CRandom random;
    // Indexed by the face itself, 1 to 6. GetInt includes both limits, while Get01 and Get leave
    // out the upper one.
    bool seen[8] = {};
    for (int i = 0; i < 20000; ++i)
    {
        const double unit = random.Get01();
        ASSERT_GE(unit, 0.0);
        ASSERT_LT(unit, 1.0);
        ASSERT_EQ(random.GetInt(0, 0), 0);
        const int die = random.GetInt(1, 6);
        ASSERT_GE(die, 1);
        ASSERT_LE(die, 6);
        seen[die] = true;
        const float f = random.Get(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LT(f, 3.0f);
    }
    for (int face = 1; face <= 6; ++face)
        EXPECT_TRUE(seen[face]) << face;
}

TEST(Random, SameSeedGivesSameSequence)
{
    CRandom random;
    CRandom::Seed(1);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(random.GetInt(0, 1000));
    CRandom::Seed(1);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(random.GetInt(0, 1000), first[i]);
}

TEST(Random, Get01IsNextOverTwoToThe31)
{
    CRandom::Seed(7);
    const int expected = CRandom::Next();
    CRandom::Seed(7);
    // Dividing by 2 to the 31st keeps the result below 1 for any non-negative int.
    EXPECT_DOUBLE_EQ(CRandom().Get01(), expected / 2147483648.0);
}
} // namespace
