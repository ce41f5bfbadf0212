/*
 * Copies the regular files of a folder into a map from URL path to bytes and media type, so that
 * Find is a plain lookup. Load empties the map before filling it again, so pointers that Find
 * returned earlier are dead after a new Load. The map has no lock: Load must be done before other
 * threads call Find.
 */
#include "server/CSite.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
constexpr std::uintmax_t sMaxFileBytes = 64u << 20;
constexpr std::size_t sMaxFiles = 1000;

std::string sTypeOf(const std::filesystem::path& file)
{
    static const std::map<std::string, std::string> sTypes = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},         {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},                 {".ico", "image/x-icon"},
        {".json", "application/json"},         {".txt", "text/plain; charset=utf-8"},
        {".data", "application/octet-stream"}, {".qrp", "application/octet-stream"},
        {".svg", "image/svg+xml"},             {".webmanifest", "application/manifest+json"}};
    // The match is exact and uses the last extension alone: "a.min.js" is looked up as ".js",
    // while "A.JS" falls to application/octet-stream.
    const auto found = sTypes.find(file.extension().string());
    return found != sTypes.end() ? found->second : "application/octet-stream";
}
} // namespace

bool CSite::Load(const std::string& folder, std::string* why)
{
    mFiles.clear();
    if (folder.empty())
        return true;
    std::error_code error;
    // An error from exists does not count as a missing folder; it leaves the answer to canonical
    // below.
    if (!std::filesystem::exists(folder, error) && !error)
    {
        *why = "no site folder " + folder + ": serving the table alone";
        return true;
    }
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_directory(root))
    {
        *why = "the site folder " + folder + " cannot be read";
        return false;
    }
    std::filesystem::recursive_directory_iterator it(root, error), end;
    for (; !error && it != end; it.increment(error))
    {
        const std::filesystem::path& file = it->path();
        const std::string name = file.filename().string();
        if (!name.empty() && name[0] == '.')
        {
            // Without this the walk would skip the hidden folder's own entry and still read the
            // files inside it.
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        // is_symlink is asked first because is_regular_file follows a link to its target.
        if (it->is_symlink() || !it->is_regular_file() || it->file_size() > sMaxFileBytes || mFiles.size() >= sMaxFiles)
            continue;
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail())
            continue;
        // The key is relative to root with forward slashes: root/js/app.js becomes "/js/app.js".
        mFiles["/" + std::filesystem::relative(file, root).generic_string()] = {sTypeOf(file), std::move(bytes)};
    }
    if (error)
    {
        *why = "the site folder " + folder + " cannot be read: " + error.message();
        return false;
    }
    return true;
}

const CSite::SFile* CSite::Find(const std::string& path) const
{
    const auto found = mFiles.find(path);
    return found != mFiles.end() ? &found->second : nullptr;
}
