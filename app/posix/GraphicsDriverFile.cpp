/*
 * Forms one candidate path and gives it back only if it resolves to a regular file.
 */
#include "app/posix/GraphicsDriverFile.h"

#include <filesystem>
#include <system_error>

std::string GraphicsDriverFile(const std::string& glLibrary, const char* driversPath)
{
    namespace fs = std::filesystem;
    fs::path folder;
    if (driversPath != nullptr)
    {
        const std::string paths = driversPath;
        // "/a:/b" gives "/a"; without a colon the whole text stays; ":/b" gives an empty folder,
        // with no fallback to glLibrary.
        folder = paths.substr(0, paths.find(':'));
    }
    else if (glLibrary.find('/') != std::string::npos)
        folder = fs::path(glLibrary).parent_path() / "dri";
    if (folder.empty())
        return "";
    const fs::path driver = folder / "swrast_dri.so";
    std::error_code error;
    const fs::path file = fs::canonical(driver, error);
    if (error || !fs::is_regular_file(file, error) || error)
        return "";
    // The path as built, links unresolved: the canonical one serves only the check.
    return driver.string();
}
