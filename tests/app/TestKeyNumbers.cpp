// The keys a replay records are the classic SDL 1.2 numbers on every platform:
// each of the game's keys goes there and back, and a number this build has no
// key for reaches nothing.
#include <gtest/gtest.h>

#include "app/KeyNumbers.h"

namespace
{

TEST(KeyNumbers, TheGamesKeysRecordAsTheClassicNumbersAndPlayBack)
{
    struct SCase
    {
        SDLKey mKey;
        std::int32_t mClassic;
    };
    const SCase cases[] = {
        {SDLK_LEFT, 276}, {SDLK_RIGHT, 275}, {SDLK_UP, 273},  {SDLK_DOWN, 274}, {SDLK_DELETE, 127},
        {SDLK_TAB, 9},    {SDLK_1, 49},      {SDLK_2, 50},    {SDLK_ESCAPE, 27}, {SDLK_a, 97},
        {SDLK_d, 100},    {SDLK_w, 119},     {SDLK_s, 115},   {SDLK_F1, 282},    {SDLK_LSHIFT, 304},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(RecordedKey(c.mKey), c.mClassic) << c.mClassic;
        SDLKey played = SDLK_UNKNOWN;
        ASSERT_TRUE(PlayedKey(c.mClassic, &played)) << c.mClassic;
        EXPECT_EQ(played, c.mKey) << c.mClassic;
    }
    for (std::int32_t none : {-1, 0x10000})
    {
        SDLKey played = SDLK_UNKNOWN;
        EXPECT_FALSE(PlayedKey(none, &played)) << none;
    }
}

} // namespace
