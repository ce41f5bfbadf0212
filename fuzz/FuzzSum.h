#pragma once

#include <cstddef>
#include <cstdint>

// Adds up count bytes, so that every byte a reader hands out is really read (and
// checked by AddressSanitizer). The loop is left out of the coverage feedback: it
// is the target's own, its trip count says nothing about the reader, and tracing
// each of its comparisons would cost more than the reading itself (kept out of
// line, or the tracing comes back with it into the caller).
__attribute__((no_sanitize("coverage"), noinline)) inline std::uint64_t FuzzSum(const unsigned char* bytes,
                                                                                std::size_t count)
{
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < count; ++k)
        sum += bytes[k];
    return sum;
}
