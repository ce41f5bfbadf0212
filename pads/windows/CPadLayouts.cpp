#include "pads/CPadLayouts.h"

bool CPadLayouts::PlatformIsWindows()
{
    return true;
}
