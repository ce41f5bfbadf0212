#pragma once

#include <cstdint>

// The error record thrown by the shape reader and the further texture loaders,
// by value, caught by reference. NOTE: mText must outlive the handling, so
// throwers pass texts with static storage (or otherwise kept alive).
class CException
{
public:
    CException(std::int32_t code, const char* text) : mCode(code), mText(text) {}

    std::int32_t mCode;
    const char* mText;
};
