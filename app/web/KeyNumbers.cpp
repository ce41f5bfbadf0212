#include "app/KeyNumbers.h"

namespace
{
// The browser's SDL gives a key with a character its character (as the
// classic SDL does) and one without 1024 + its USB scancode; these are the
// latter with the classic SDL 1.2 numbers.
const int sScancodeFlag = 1 << 10;
struct SKeyPair
{
    int mScancode;
    int mClassic;
};
const SKeyPair sKeyPairs[] = {
    {79, 275},  {80, 276},  {81, 274},  {82, 273},  {73, 277},  {74, 278},  {75, 280},  {77, 279},  {78, 281},
    {58, 282},  {59, 283},  {60, 284},  {61, 285},  {62, 286},  {63, 287},  {64, 288},  {65, 289},  {66, 290},
    {67, 291},  {68, 292},  {69, 293},  {57, 301},  {83, 300},  {71, 302},  {72, 19},   {70, 316},  {84, 267},
    {85, 268},  {86, 269},  {87, 270},  {88, 271},  {89, 257},  {90, 258},  {91, 259},  {92, 260},  {93, 261},
    {94, 262},  {95, 263},  {96, 264},  {97, 265},  {98, 256},  {99, 266},  {225, 304}, {229, 303}, {224, 306},
    {228, 305}, {226, 308}, {230, 307}, {227, 311}, {231, 312},
};
} // namespace

std::int32_t RecordedKey(SDLKey key)
{
    const int code = static_cast<int>(key);
    for (const SKeyPair& pair : sKeyPairs)
    {
        if (code == (pair.mScancode | sScancodeFlag))
            return pair.mClassic;
    }
    // A key the classic numbering lacks keeps the browser's number, which no
    // classic key has.
    return code;
}

bool PlayedKey(std::int32_t recorded, SDLKey* key)
{
    for (const SKeyPair& pair : sKeyPairs)
    {
        if (recorded == pair.mClassic)
        {
            *key = static_cast<SDLKey>(pair.mScancode | sScancodeFlag);
            return true;
        }
    }
    // The characters (below 256) and the browser's own numbers are its keys; the
    // classic numbers of keys it lacks (256 to 1023) are none.
    if (recorded < 0 || (recorded >= 256 && recorded < sScancodeFlag) || recorded > 0xFFFF)
        return false;
    *key = static_cast<SDLKey>(recorded);
    return true;
}
