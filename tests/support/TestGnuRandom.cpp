/*
 * Compares CGnuRandom with recorded sequences and, where the GNU C library is present, with rand()
 * itself. The same sequences are then drawn through CRandom, which is used without an object and
 * keeps one state for all callers. For that reason the tests that draw from it end by seeding it
 * with 1, so their draws do not shift what later code gets.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "support/CGnuRandom.h"
#include "support/CRandom.h"

namespace
{
// The first draws of the GNU C library's rand() after srand(seed), as measured on Linux.
struct SKnownSequence
{
    unsigned mSeed;
    std::vector<int> mDraws;
};
const SKnownSequence sKnown[] = {
    {1, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}},
    {0, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}}, // 0 counts as 1
    {7, {1045618677, 1863967299, 1272579899, 461085871, 21961325}},
    {4294967295u, {254925627, 1205188300, 366127624, 1401405153, 76053476}},
};

TEST(GnuRandom, DrawsTheCLibrarysKnownSequences)
{
    for (const SKnownSequence& known : sKnown)
    {
        CGnuRandom generator(known.mSeed);
        std::vector<int> draws;
        for (std::size_t i = 0; i < known.mDraws.size(); ++i)
            draws.push_back(generator.Next());
        EXPECT_EQ(draws, known.mDraws) << "seed " << known.mSeed;
    }
}

TEST(GnuRandom, SeedStartsTheSequenceAgain)
{
    CGnuRandom generator;
    // A thousand draws carry the generator well away from its start, so the seed has to rebuild
    // the whole state.
    for (int i = 0; i < 1000; ++i)
        generator.Next();
    generator.Seed(1);
    EXPECT_EQ(generator.Next(), 1804289383);
}

// The game's generator is that one on every platform, so the demonstration plays the same everywhere.
TEST(GnuRandom, GameGeneratorIsTheSameOnEveryPlatform)
{
    for (const SKnownSequence& known : sKnown)
    {
        CRandom::Seed(known.mSeed);
        for (std::size_t i = 0; i < known.mDraws.size(); ++i)
            EXPECT_EQ(CRandom::Next(), known.mDraws[i]) << "seed " << known.mSeed << ", draw " << i;
    }
    CRandom::Seed(1);
}

// A replay saves where the game's generator stood and sets it there again.
TEST(GnuRandom, ASavedStateDrawsTheSameSequenceAgain)
{
    CRandom::Seed(3);
    // The draws move the generator on, so the saved state differs from one that Seed alone could
    // restore.
    for (int i = 0; i < 77; ++i)
        CRandom::Next();
    const CGnuRandom::SState saved = CRandom::GetState();
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(CRandom::Next());
    ASSERT_TRUE(CRandom::SetState(saved));
    std::vector<int> second;
    for (int i = 0; i < 100; ++i)
        second.push_back(CRandom::Next());
    EXPECT_EQ(first, second);
    CRandom::Seed(1);
}

TEST(GnuRandom, RefusesAStateNoGeneratorCanBeIn)
{
    CGnuRandom generator(9);
    // The draw is made on a copy, which tells the next value without advancing the generator under
    // test.
    const int next = CGnuRandom(generator).Next();
    CGnuRandom::SState bad = generator.GetState();
    // The table has 31 words, indices 0 to 30, and the two positions must stay 3 apart, counted
    // around its end. 31 and -1 are out of range although their distance fits; {0, 0} and {5, 1}
    // are in range but 0 and 4 apart.
    for (const std::pair<int, int>& positions : std::vector<std::pair<int, int>>{{0, 0}, {31, 28}, {-1, 27}, {5, 1}})
    {
        // The rest of the state stays valid, so only the positions can be the reason for a
        // refusal.
        bad.mFront = positions.first;
        bad.mRear = positions.second;
        EXPECT_FALSE(generator.SetState(bad)) << positions.first << "," << positions.second;
    }
    EXPECT_EQ(generator.Next(), next) << "a refused state leaves the generator alone";
}

#ifdef __GLIBC__
TEST(GnuRandom, MatchesTheCLibraryOverLongRuns)
{
    // The last seed is above the largest int, so it covers seeds that turn negative when taken as
    // signed.
    for (unsigned seed : {1u, 17u, 99u, 12345u, 2147483648u})
    {
        CGnuRandom generator(seed);
        std::srand(seed);
        // Both generators advance in step, and counting the differences gives one failure per seed
        // instead of up to 200000.
        int mismatches = 0;
        for (int i = 0; i < 200000; ++i)
            mismatches += generator.Next() != std::rand() ? 1 : 0;
        EXPECT_EQ(mismatches, 0) << "seed " << seed;
    }
    // rand() behaves as if seeded with 1 at program start, so this puts the shared generator back
    // to its default.
    std::srand(1);
}
#endif
} // namespace
