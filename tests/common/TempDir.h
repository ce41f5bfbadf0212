#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A fresh temporary directory for one test, removed with everything in it afterwards;
// the one temporary-directory fixture of all test kits. Optionally the working
// directory moves into it for the test's duration. mPath is empty if none could be made.
class CTempDir
{
public:
    explicit CTempDir(bool enter = false)
    {
        // create_directory reports whether it made the folder, so a name another
        // process took first is never shared; a few tries find a free one.
        std::random_device seed;
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        for (int attempt = 0; attempt < 100 && mPath.empty() && !error; ++attempt)
        {
            const std::filesystem::path candidate = base / ("quorix-test-" + std::to_string(seed()));
            if (std::filesystem::create_directory(candidate, error))
                mPath = candidate;
        }
        if (enter && !mPath.empty())
        {
            mPrevious = std::filesystem::current_path();
            std::filesystem::current_path(mPath);
        }
    }
    ~CTempDir()
    {
        if (!mPrevious.empty())
            std::filesystem::current_path(mPrevious);
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    // Full path of a name inside the directory.
    std::string File(const std::string& name) const { return (mPath / name).string(); }

    // Writes bytes to a file inside the directory and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
        return File(name);
    }

    // The whole content of a file, empty if it is missing.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path mPath;

private:
    std::filesystem::path mPrevious;
};
