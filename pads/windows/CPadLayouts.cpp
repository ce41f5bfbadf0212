/*
 * Answers the platform questions for Windows: yes, and no browser.
 */
#include "pads/CPadLayouts.h"

bool CPadLayouts::PlatformIsWindows()
{
    return true;
}

bool CPadLayouts::PlatformIsBrowser()
{
    return false;
}
