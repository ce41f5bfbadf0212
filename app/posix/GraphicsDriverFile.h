#pragma once

#include <string>

// The graphics driver library worth loading ahead of the window (Linux, Mesa):
// the software driver swrast_dri.so in the first folder of driversPath (as
// LIBGL_DRIVERS_PATH lists them, null when unset), else in dri/ beside
// glLibrary, the file of the GL library the program calls. Empty when there is
// none, and when that file is only Mesa's loader shim (libdril_dri.so, Mesa
// 24.2 on), which the X server loads and the program never does: there Mesa's
// GLX library carries the driver itself.
std::string GraphicsDriverFile(const std::string& glLibrary, const char* driversPath);
