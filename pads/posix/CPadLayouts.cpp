/*
 * Answers both platform questions with no: neither Windows nor browser.
 */
#include "pads/CPadLayouts.h"

bool CPadLayouts::PlatformIsWindows()
{
    return false;
}

bool CPadLayouts::PlatformIsBrowser()
{
    return false;
}
