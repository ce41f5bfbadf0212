#include <gtest/gtest.h>

#include <string>

#include "support/CStartClock.h"

namespace
{

// The marks come back in the order made, on a clock that never runs back, and a
// step repeated without end (a mark in a loop) stops adding to them.
TEST(CStartClockTest, MarksKeepTheirOrderAndStopGrowingAtTheirBound)
{
    const std::size_t before = CStartClock::Marks().size();
    const double start = CStartClock::Now();
    CStartClock::Mark("window");
    CStartClock::Mark("picture", "files/quorix.png");
    const std::vector<CStartClock::SMark>& marks = CStartClock::Marks();
    ASSERT_EQ(marks.size(), before + 2);
    EXPECT_EQ(marks[before].mStep, "window");
    EXPECT_EQ(marks[before].mDetail, "");
    EXPECT_EQ(marks[before + 1].mStep, "picture");
    EXPECT_EQ(marks[before + 1].mDetail, "files/quorix.png");
    EXPECT_GE(marks[before].mSeconds, start);
    EXPECT_GE(marks[before + 1].mSeconds, marks[before].mSeconds);
    EXPECT_GE(CStartClock::Now(), marks[before + 1].mSeconds);

    for (int i = 0; i < 1000; ++i)
        CStartClock::Mark("pass");
    EXPECT_EQ(CStartClock::Marks().size(), 256U);
    EXPECT_EQ(CStartClock::Marks()[before].mStep, "window") << "the first marks are the ones kept";
}

} // namespace
