#pragma once

#include <string>

// The graphics driver library to load ahead of the window (Linux, Mesa): the
// software driver swrast_dri.so in the first folder of driversPath (as
// LIBGL_DRIVERS_PATH lists them, null when unset), else in dri/ beside
// glLibrary, the file of the GL library the program calls. Empty when there is
// no such file.
// NOTE: from Mesa 24.2 on (Debian 13) that name leads to the X server's loader
// shim (libdril_dri.so and libgbm), not the driver, which Mesa's GLX library
// links itself. It is loaded all the same: leaving it out, and loading the GLX
// library with its driver ahead instead, were both measured and neither made
// the start shorter (SDL 2's own library loads wait for the loader meanwhile).
std::string GraphicsDriverFile(const std::string& glLibrary, const char* driversPath);
