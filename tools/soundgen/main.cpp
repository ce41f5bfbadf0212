// soundgen <dir>: writes the game's thirteen WAV files into <dir>.
#include <cstdio>
#include <string>

#include "CSoundGen.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::printf("usage: soundgen <output directory>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    struct SOutput
    {
        std::string mName;
        CStereo mSound;
    };
    // All sounds are finished in memory before the first file is opened.
    std::vector<SOutput> outputs;
    outputs.push_back({"explosion1.wav", CSoundGen::Explosion1()});
    outputs.push_back({"explosion2.wav", CSoundGen::Explosion2()});
    outputs.push_back({"schuss2.wav", CSoundGen::Shot()});
    // File names count from 1 while levels count from 0: level 0 goes to 1_y.wav and level 9 to
    // 10_y.wav.
    for (int level = 0; level < CSoundGen::sBeatCount; ++level)
        outputs.push_back({std::to_string(level + 1) + "_y.wav", CSoundGen::Beat(level)});
    for (const SOutput& output : outputs)
    {
        const std::string path = dir + output.mName;
        // The first failure ends the run; files written before it stay in the directory.
        if (!WriteWav(path.c_str(), output.mSound.Pcm16()))
        {
            std::printf("soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
