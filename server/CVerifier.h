#pragma once

#include <string>
#include <vector>

#include "server/ReplayVerdict.h"
#include "server/Sandbox.h"

// Starts quorix-verify for one replay and waits for its verdict, within the
// wall-time bound (then it is killed). Safe to call from many threads at once.
class CVerifier
{
public:
    // program: the quorix-verify binary; dataFolder: the folder holding files/.
    CVerifier(std::string program, std::string dataFolder, SVerifyLimits limits);

    SReplayVerdict Verify(const std::string& replay) const;

private:
    std::string mProgram;
    std::string mDataFolder;
    SVerifyLimits mLimits;
    // The sanitizers' settings pass through to the child; nothing else of the server's environment.
    std::vector<std::string> mEnvironment;
};
