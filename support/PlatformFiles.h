#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Files and folders by UTF-8 name. Every name the game hands to the system goes
// through here, so a player called José or a game unpacked into such a folder
// works on every platform; each platform has its own implementation beside this
// header (posix/, windows/).

// What a name refers to.
enum EPathKind
{
    EPATHKIND_MISSING = 0,
    EPATHKIND_FILE = 1,
    EPATHKIND_FOLDER = 2,
    EPATHKIND_OTHER = 3
};

// The UTF-8 name as a path the standard streams and std::filesystem open correctly.
std::filesystem::path Utf8Path(const std::string& name);

// Opens a file like std::fopen, the name in UTF-8; null on failure with errno set.
std::FILE* OpenFileUtf8(const char* name, const char* mode);

// What name is; EPATHKIND_MISSING when it cannot be examined.
EPathKind GetPathKind(const char* name);

// Makes one folder (its parent must exist); true when the folder exists afterwards.
bool MakeFolder(const char* name);

// Every entry of a folder in the order the system lists them, "." and ".." included,
// as UTF-8 names; false when the folder cannot be read.
bool ListFolder(const char* folder, std::vector<std::string>* names);

// Replaces the file's whole content by way of a new file beside it that is written,
// flushed to the disk and then moved over the old one, so a failure at any point
// leaves the old content or the new, never an empty or missing file. false if the
// new content did not arrive (the old one is then untouched and no helper file stays),
// with the system's reason in why when given. A file another program holds open is
// waited for a short while where the system refuses to replace it (Windows).
bool ReplaceFileContent(const char* name, const std::string& content, std::string* why = nullptr);
