/*
 * Fixes the pad layouts' platform answer to Windows at build time.
 */
#include "app/CPadLayouts.h"

bool CPadLayouts::PlatformIsWindows()
{
    return true;
}
