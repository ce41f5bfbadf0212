#pragma once

#include <cstdlib>

// Sets an environment variable of the test process (SDL reads its drivers from
// there), on POSIX and on Windows, whose C library has no setenv.
inline void SetTestVariable(const char* name, const char* value, bool overwrite = true)
{
    if (!overwrite && std::getenv(name) != nullptr)
        return;
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

// Removes an environment variable of the test process.
inline void RemoveTestVariable(const char* name)
{
#ifdef _WIN32
    _putenv_s(name, ""); // an empty value removes the variable on Windows
#else
    unsetenv(name);
#endif
}
