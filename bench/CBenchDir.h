#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// The benchmark's working directory while it lives: a fresh folder holding a
// link to the game's files; removed afterwards.
class CBenchDir
{
public:
    CBenchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorix-bench-XXXXXX").string();
        mDir = mkdtemp(pattern.data());
        std::filesystem::create_directory_symlink(
            std::filesystem::path(__FILE__).parent_path().parent_path() / "files", mDir / "files");
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mDir);
    }
    ~CBenchDir()
    {
        std::filesystem::current_path(mPrevious);
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }
    CBenchDir(const CBenchDir&) = delete;
    CBenchDir& operator=(const CBenchDir&) = delete;
    std::filesystem::path mDir;
    std::filesystem::path mPrevious;
};
