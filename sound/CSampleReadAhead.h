#pragma once

#include <string>
#include <vector>

class CSdlWavSound;

// Sample files read (and converted to the mixing format) on a thread of their
// own while the program does other work (opens its window and the GL context),
// then handed to the mixer in place of reading them itself: the same data. A
// file that fails there is handed nobody: the mixer reads it again and prints
// why, at the moment it would print it anyway.
// NOTE: only where the platform runs threads (the caller asks), and only once
// SDL is started: the compatibility layer over SDL 2 needs that. Elsewhere, and
// for a file not read ahead, the mixer reads as before.
class CSampleReadAhead
{
public:
    // Starts reading the files in turn on a thread (a file named twice is read
    // twice), after what an earlier start read was waited for and dropped.
    static void Start(const std::vector<std::string>& paths);
    // Gives sample the first result for path not yet taken, once the reading
    // has finished; false when the file was not read ahead, was taken as often
    // as it was named, or could not be read there (sample is left alone).
    static bool Take(const std::string& path, CSdlWavSound* sample);
};
