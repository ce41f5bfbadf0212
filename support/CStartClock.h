#pragma once

#include <string>
#include <vector>

// The moments the program's start reaches, step by step from main to the first
// frame, kept for the start benchmark (bench/bench_start.cpp). A mark is one
// clock read and one append; nothing is printed and nothing else changes.
class CStartClock
{
public:
    struct SMark
    {
        // The step that has just ended, and what it worked on (a file), or empty.
        std::string mStep;
        std::string mDetail;
        // The monotonic clock (CLOCK_MONOTONIC on Linux) in seconds, comparable across processes.
        double mSeconds;
    };

    // Notes that step (on detail) has ended now.
    // NOTE: keeps the first 256 marks only, so steps that repeat cost no memory.
    static void Mark(const char* step, const char* detail = "");
    // Every mark made so far, oldest first.
    static const std::vector<SMark>& Marks();
    // The monotonic clock now, in seconds.
    static double Now();
};
