#pragma once

#include <cstdint>

// Error record of the picture readers, thrown by value and caught by reference.
// Codes: 0 unknown, 1 open for reading failed, 2 open for writing failed.
// NOTE: mText is not owned and must outlive the handling (usually the file name).
class CGraflibException
{
public:
    CGraflibException(std::int32_t code, const char* text) : mCode(code), mText(text) {}

    std::int32_t mCode;
    const char* mText;
};
