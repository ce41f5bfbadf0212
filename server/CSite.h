#pragma once

#include <map>
#include <string>

// The web build's site, read whole into memory when the server starts: a
// request is answered from this map by its exact path, so no path a request
// names ever reaches the file system.
class CSite
{
public:
    struct SFile
    {
        std::string mType;
        std::string mBytes;
    };
    // NOTE: files above 64 MB, hidden names and links are left out.
    // False with *why when folder cannot be read; an empty folder name gives an
    // empty site, and so does a folder that does not exist (a warning in *why).
    bool Load(const std::string& folder, std::string* why);
    // The file at the request's path ("/index.html"), null when the site has none.
    const SFile* Find(const std::string& path) const;
    std::size_t Size() const { return mFiles.size(); }

private:
    std::map<std::string, SFile> mFiles;
};
