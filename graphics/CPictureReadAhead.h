#pragma once

#include <string>
#include <vector>

class CGraflib;

// Picture files read on a thread of their own while the program does other
// work (opens its window and the GL context), then handed to the texture loader
// in place of reading them itself: the same pixels, and every message about
// them printed by the loader at the moment it would print it anyway.
// NOTE: only where the platform runs threads (ProgramCanRunThreads); elsewhere,
// and for a file not read ahead, the loader reads as before.
class CPictureReadAhead
{
public:
    // What reading a file gave: the reader for its type (null: no reader for
    // it) and whether it read pixels. The taker owns the reader.
    struct SRead
    {
        CGraflib* mPicture = nullptr;
        bool mRead = false;
        int mType = 0;
    };

    // Starts reading the files (as CGL_Texture::LoadTexture reads one) on a
    // thread, after what an earlier start read was waited for and dropped.
    static void Start(const std::vector<std::string>& paths);
    // The file's result, once the reading has finished, for the first taker;
    // false when it was not read ahead (or was taken already).
    static bool Take(const std::string& path, SRead* read);
    // How a file is read: the reader its type calls for, and the reading.
    static SRead Read(const std::string& path);
};
