/*
 * Lets std::filesystem convert UTF-8 bytes to the platform's native path encoding.
 */
#include "support/PlatformFiles.h"

std::filesystem::path Utf8Path(const std::string& name)
{
    return std::filesystem::u8path(name);
}
