#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/CSdlQuorix.h"
#include "support/CRandom.h"

// One game as the program records it, through its input handlers and without a
// screen: seed 1, 800x600, frames 0 to last, input(game, frame) delivering each
// frame's input before the frame runs. folder is the player folder the game was
// given (SetPlayerFolder). Returns the bytes of the replay the game wrote and
// removes it; "" when it wrote other than one.
// Used by the tests and the benchmark alike (no test framework in here).
inline std::string RecordGame(const std::filesystem::path& folder, std::uint32_t last,
                              const std::function<void(CSdlQuorix& game, std::uint32_t frame)>& input)
{
    CRandom::Seed(1);
    gGlobalScale = 800.0f / 1280.0f;
    gGlobalLineWidth = 1.0f;
    auto game = std::make_unique<CSdlQuorix>();
    game->mWidth = 800;
    game->mHeight = 600;
    game->SetResolution(800, 600);
    game->StartRecording();
    for (std::uint32_t frame = 0; frame <= last; ++frame)
    {
        input(*game, frame);
        game->RunFrame();
    }
    // The replay as the game wrote it when the game ended.
    const std::filesystem::path replays = folder / "replays";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(replays))
        files.push_back(entry.path());
    std::string bytes;
    if (files.size() == 1)
    {
        std::ifstream in(files[0], std::ios::binary);
        bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(replays);
    return bytes;
}
