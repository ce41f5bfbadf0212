#pragma once

#include <cstdio>

#include "support/CStartClock.h"

// Writes the marks of the start, one a line (seconds, step, detail; tab-separated),
// to the file path; false when it cannot be written.
inline bool WriteStartMarks(const char* path)
{
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr)
        return false;
    for (const CStartClock::SMark& mark : CStartClock::Marks())
        std::fprintf(out, "%.9f\t%s\t%s\n", mark.mSeconds, mark.mStep.c_str(), mark.mDetail.c_str());
    return std::fclose(out) == 0;
}
