#pragma once

#include <map>
#include <string>

// A request target split into its path and its query's fields (percent-decoded).
// False for a target that is not a path, holds a bad escape or over 16 fields.
bool ParseTarget(const std::string& target, std::string* path, std::map<std::string, std::string>* query);

// The fields of a multipart/form-data body by name (a file's field holds its
// bytes). At most 8 parts; false with *why for anything malformed.
bool ParseMultipart(const std::string& contentType, const std::string& body,
                    std::map<std::string, std::string>* fields, std::string* why);
