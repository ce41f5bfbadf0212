#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A fresh temporary directory for one test, removed with everything in it afterwards;
// the one temporary-directory fixture of all test kits. Optionally the working
// directory moves into it for the test's duration. mPath is empty if none could be made.
class CTempDir
{
public:
    explicit CTempDir(bool enter = false)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorix-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            mPath = pattern;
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
